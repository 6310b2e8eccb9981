// The tray's controls in the assembled program, on the shipped mushaf: the
// rail's play slot starts the recitation from the ayah (and says why it
// cannot without a recitation server), the recitation card follows, the
// all-tools card counts what each tool holds and starts a passage, the
// passage bar copies it, and the text-size menu steps the study text.

#include "app/test_support/assembled_app.h"
#include "app/test_support/ayah_tray_steps.h"
#include "app/test_support/mushaf_taps.h"
#include "testing/kept_renders.h"
#include "ui/theme/reduced_motion.h"

#include "core/l10n/numerals.h"
#include "core/services/study_text_scale.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/overlay_host.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/tray/ayah_range_bar.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/recitation_failure.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "features/quran_base/view/regions/mushaf_ayah_hit_testing.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

MushafPage* readyPage50(MushafReaderScreen* screen) { return readyMushafPage(screen, 50); }

QString toastText() {
    const OverlayEntryRef entry = AppToast::current();
    return entry && entry->isMounted() ? entry->widget()->accessibleName() : QString();
}

// The reader on page 50 in the assembled program.
MushafReaderScreen* openReader(AssembledApp& app) {
    if (!app.untilHome()) return nullptr;
    app.firstFrame();
    app.router().push(QStringLiteral("/quran/mushaf"));
    return shownMushafScreen(app);
}

// The tray on an ayah of page 50 in the assembled program; none when a
// step fails.
AyahActionCarouselOverlay* trayOnPage50(AssembledApp& app) {
    MushafReaderScreen* screen = openReader(app);
    MushafPage* page = screen ? readyPage50(screen) : nullptr;
    return page ? openTrayOn(screen, page, ayahOnPage(page, 0)) : nullptr;
}

TEST(AyahTrayControlsApp, PlayingFromTheRailOpensTheRecitationCardAndSaysWhyItCannotPlay) {
    AssembledApp app(AssembledApp::Options{.windowSize = {480, 860}});
    MushafReaderScreen* screen = openReader(app);
    ASSERT_TRUE(screen);
    MushafPage* page = readyPage50(screen);
    ASSERT_TRUE(page);
    AyahActionCarouselOverlay* tray = openTrayOn(screen, page, ayahOnPage(page, 0));
    ASSERT_TRUE(tray);

    // Six buttons in the rail, in their order from the right.
    QWidget* rail = tray->findChild<QWidget*>(QStringLiteral("tray-foot-rail"));
    ASSERT_TRUE(rail);
    QList<TrayFaButton*> buttons;
    for (QAbstractButton* b : rail->findChildren<QAbstractButton*>())
        if (auto* fa = dynamic_cast<TrayFaButton*>(b)) buttons << fa;
    std::sort(buttons.begin(), buttons.end(), [rail](TrayFaButton* a, TrayFaButton* b) {
        return a->mapTo(rail, QPoint()).x() > b->mapTo(rail, QPoint()).x();
    });
    QStringList labels;
    for (TrayFaButton* b : buttons) labels << b->accessibleName();
    EXPECT_EQ(labels,
              (QStringList{"تشغيل من هذه الآية", "المشاركة", "نسخ الآية", "أدوات الآية", "التفسير", "حفظ الآية"}));
    EXPECT_EQ(buttons.first()->width(), 48);

    // This installation cannot recite the ayah (no timings, no server).
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
    // The ayah has no timing, so the surah is tried from its start; without
    // a server that fails too, and the listener is told that cause, not
    // silence nor a guess.
    QuranAudioService& audio = Registry::instance().find<QuranAudioService>();
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return audio.currentState().status == QuranPlaybackStatus::error; }, 15000));
    EXPECT_FALSE(audio.currentState().errorMessage.value_or(QString()).isEmpty());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return toastText() == recitationNoAddressMessage(); }, 3000))
        << toastText().toStdString();
    const int audioPage = static_cast<int>(tray->cardTools().indexOf(TrayTool::audio)) + 1;
    ASSERT_GT(audioPage, 0);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return tray->currentPage() == audioPage && !tray->carousel()->scrolling(); }, 3000));
    QWidget* card = tray->carousel()->pageWidget(audioPage);
    auto* status = card->findChild<QLabel*>(QStringLiteral("tray-audio-status"));
    ASSERT_TRUE(status);
    // The failed start leaves the engine in error, which reads as idle here.
    EXPECT_EQ(status->text(), QStringLiteral("اضغط للبدء من هذه الآية"));
    auto* name = card->findChild<QLabel*>(QStringLiteral("tray-reciter-name"));
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->text().isEmpty());
    EXPECT_TRUE(card->findChild<TrayFaButton*>(QStringLiteral("tray-audio-back")));
    EXPECT_TRUE(card->findChild<TrayFaButton*>(QStringLiteral("tray-audio-forward")));
    app.keep(QStringLiteral("ayah_tray_controls"), QStringLiteral("recitation_card_480x860"));

    // Without a recitation going on, the next-ayah button walks the tray.
    const int before = tray->config().ayah;
    QTest::mouseClick(card->findChild<TrayFaButton*>(QStringLiteral("tray-audio-forward")), Qt::LeftButton);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return tray->config().ayah == before + 1; }, 3000));
    EXPECT_EQ(tray->currentPage(), audioPage);
}

// A recitation card lower than even the compact player needs draws the
// whole player smaller: every part stays whole inside the card, in order,
// none cut at its foot, in the upright and in the wide tray.
TEST(AyahTrayControlsApp, AShortRecitationCardDrawsItsWholePlayerSmallerRatherThanCuttingIt) {
    for (const QSize window : {QSize(480, 860), QSize(1100, 800)}) {
        SCOPED_TRACE(window.width());
        AssembledApp app(AssembledApp::Options{.windowSize = window});
        AyahActionCarouselOverlay* tray = trayOnPage50(app);
        ASSERT_TRUE(tray);
        tray->openTool(TrayTool::audio);
        const int audioPage = static_cast<int>(tray->cardTools().indexOf(TrayTool::audio)) + 1;
        ASSERT_GT(audioPage, 0);
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return tray->currentPage() == audioPage && !tray->carousel()->scrolling(); }, 3000));
        QWidget* card = tray->carousel()->pageWidget(audioPage);
        const auto part = [card](const char* name) { return card->findChild<QWidget*>(QString::fromLatin1(name)); };
        QWidget* play = part("tray-audio-play");
        ASSERT_TRUE(play);
        const int roomy = play->height();
        // As low as an upright tray's card with nothing fitted; only the
        // card's own layout runs before the look, so that the tray does not
        // place it again meanwhile.
        card->resize(card->width(), 204);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_EQ(card->height(), 204);
        int above = -1;
        for (const char* name : {"tray-audio-ayah", "tray-audio-status", "tray-audio-play"}) {
            SCOPED_TRACE(name);
            QWidget* w = part(name);
            ASSERT_TRUE(w);
            EXPECT_TRUE(w->isVisibleTo(card));
            const QRect r(w->mapTo(card, QPoint()), w->size());
            EXPECT_TRUE(card->rect().contains(r)) << r.y() << "+" << r.height();
            EXPECT_GE(r.top(), above);
            above = r.bottom();
        }
        for (const char* name : {"tray-audio-back", "tray-audio-forward"}) {
            QWidget* w = part(name);
            ASSERT_TRUE(w);
            EXPECT_TRUE(card->rect().contains(QRect(w->mapTo(card, QPoint()), w->size()))) << name;
        }
        // Smaller than the compact play button: the column shrank as a whole.
        EXPECT_LT(play->height(), 44);
        EXPECT_LT(play->height(), roomy);
        if (kept_renders::enabled())
            kept_renders::keep(card->grab().toImage(), QStringLiteral("ayah_tray_controls"),
                               QStringLiteral("short_recitation_card_%1x%2").arg(window.width()).arg(window.height()));
    }
}

// On the i'rab card of the shipped data, choosing the second tab moves the
// gold fill to it over 200 ms, from the chip that had it.
TEST(AyahTrayControlsApp, ChoosingAMergedCardsTabMovesTheGoldFillToItOverTwoHundredMilliseconds) {
    setReducedMotionForTesting(false);
    AssembledApp app(AssembledApp::Options{.windowSize = {480, 860}});
    AyahActionCarouselOverlay* tray = trayOnPage50(app);
    ASSERT_TRUE(tray);
    tray->openTool(TrayTool::irab);
    const int irabPage = static_cast<int>(tray->cardTools().indexOf(TrayTool::irab)) + 1;
    ASSERT_GT(irabPage, 0);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return tray->currentPage() == irabPage && !tray->carousel()->scrolling(); }, 3000));
    const auto chip = [&](const char* name) {
        return tray->carousel()->pageWidget(irabPage)->findChild<QAbstractButton*>(QString::fromLatin1(name));
    };
    // Beside the pill's rounded end, clear of its label.
    const auto fill = [&](const char* name) {
        QAbstractButton* c = chip(name);
        return c ? c->grab().toImage().pixelColor(8, c->height() / 2) : QColor();
    };
    const QColor gold(0xB8, 0x9A, 0x45);
    const auto nearGold = [&](QColor c) {
        return std::abs(c.red() - gold.red()) + std::abs(c.green() - gold.green()) + std::abs(c.blue() - gold.blue()) <
               24;
    };
    ASSERT_TRUE(chip("tray-tab-sarf"));
    EXPECT_TRUE(nearGold(fill("tray-tab-irab")));
    // The click builds the card afresh; its chips start moving when they
    // are first drawn, here by the looks below.
    chip("tray-tab-sarf")->click();
    EXPECT_FALSE(nearGold(fill("tray-tab-sarf")));
    EXPECT_TRUE(nearGold(fill("tray-tab-irab")));
    AssembledApp::pump(80);
    if (kept_renders::enabled())
        kept_renders::keep(tray->carousel()->pageWidget(irabPage)->grab().toImage(),
                           QStringLiteral("ayah_tray_controls"), QStringLiteral("merged_tabs_moving"));
    AssembledApp::pump(300);
    EXPECT_TRUE(nearGold(fill("tray-tab-sarf")));
    EXPECT_FALSE(nearGold(fill("tray-tab-irab")));
    if (kept_renders::enabled())
        kept_renders::keep(tray->carousel()->pageWidget(irabPage)->grab().toImage(),
                           QStringLiteral("ayah_tray_controls"), QStringLiteral("merged_tabs_moved"));
    setReducedMotionForTesting(std::nullopt);
}

TEST(AyahTrayControlsApp, TheAllToolsCardCountsItsToolsAndStartsAPassageThatTheBarCopies) {
    AssembledApp app(AssembledApp::Options{.windowSize = {480, 860}});
    MushafReaderScreen* screen = openReader(app);
    ASSERT_TRUE(screen);
    MushafPage* page = readyPage50(screen);
    ASSERT_TRUE(page);
    const MushafAyahRegionRef first = ayahOnPage(page, 0);
    const MushafAyahRegionRef last = ayahOnPage(page, 2);
    ASSERT_TRUE(first && last && first->surah == last->surah);
    AyahActionCarouselOverlay* tray = openTrayOn(screen, page, first);
    ASSERT_TRUE(tray);

    // Each cell sums up its tool for this ayah; the tafsir cell is never
    // faded.
    const TrayRows rows = tray->toolRows();
    QWidget* allTools = tray->carousel()->pageWidget(0);
    auto* tafsir = allTools->findChild<TrayToolCell*>(QStringLiteral("tray-cell-tafsir"));
    ASSERT_TRUE(tafsir);
    EXPECT_FALSE(tafsir->dimmed());
    EXPECT_EQ(tafsir->toolTip(), rows.at(TrayTool::tafsir).subtitle);
    int cells = 0;
    for (QAbstractButton* button : allTools->findChildren<QAbstractButton*>()) {
        auto* cell = dynamic_cast<TrayToolCell*>(button);
        if (!cell) continue;
        const std::optional<TrayTool> tool = trayToolNamed(cell->objectName().mid(QStringLiteral("tray-cell-").size()));
        if (!tool || TrayTools::isMergedHead(*tool)) continue;
        EXPECT_EQ(cell->dimmed(), rows.at(*tool).dimmed) << cell->objectName().toStdString();
        const std::optional<int> badge = rows.at(*tool).badge();
        EXPECT_EQ(cell->badge(), badge ? formatNumerals(QString::number(*badge)) : QString());
        ++cells;
    }
    EXPECT_GE(cells, 4);
    QWidget* grid = allTools->findChild<QWidget*>(QStringLiteral("tray-eight-grid"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->property("columns").toInt(), 4) << "eight titles do not fit a narrow sheet";

    // The groups open on the toggle and end in the passage action.
    AyahTrayCards::allToolsExpanded() = false;
    tray->jumpToCard(0);
    auto* toggle =
        tray->carousel()->pageWidget(0)->findChild<QAbstractButton*>(QStringLiteral("tray-all-tools-toggle"));
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->accessibleName().endsWith(QStringLiteral(" أداة أخرى")));
    EXPECT_FALSE(tray->carousel()->pageWidget(0)->findChild<TrayToolCell*>(QStringLiteral("tray-cell-range")));
    QTest::mouseClick(toggle, Qt::LeftButton);
    TrayToolCell* range = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return (range =
                        tray->carousel()->pageWidget(0)->findChild<TrayToolCell*>(QStringLiteral("tray-cell-range")));
        },
        2000));
    AssembledApp::pump(100);
    app.keep(QStringLiteral("ayah_tray_controls"), QStringLiteral("all_tools_open_480x860"));

    QTest::mouseClick(range, Qt::LeftButton);
    QuranController& controller = Registry::instance().find<QuranController>();
    EXPECT_TRUE(controller.rangeSelection.isArming());
    EXPECT_FALSE(screen->trayHost()->tray());
    EXPECT_TRUE(AssembledApp::waitFor([] { return toastText() == QStringLiteral("اختر آخر آية في المقطع"); }, 2000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !screen->trayHost()->leaving(); }, 2000));

    // The second ayah completes the passage and the bar comes up.
    QTest::mouseClick(page->body(), Qt::LeftButton, {}, mushafAyahPoint(page, last));
    EXPECT_FALSE(screen->trayHost()->tray()) << "a click while picking ends the passage, it opens no tray";
    ASSERT_EQ(controller.rangeSelection.range(), (AyahRange{first->surah, first->ayah, last->ayah}));
    AyahRangeBar* bar = screen->trayHost()->rangeBar();
    ASSERT_TRUE(bar && bar->isVisible());
    // The surah stands in the print's lettering, as the reader's titles.
    auto* name = bar->findChild<SurahNameGlyph*>(QStringLiteral("ayahRangeName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->number(), first->surah);
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("ayahRangeCount"))->text(),
              QString::number(last->ayah - first->ayah + 1) + QStringLiteral(" آيات · ") +
                  QString::number(first->ayah) + QStringLiteral("–") + QString::number(last->ayah));
    AssembledApp::pump(150);
    int trays = 0;
    for (QWidget* w : screen->findChildren<QWidget*>())
        if (dynamic_cast<AyahActionCarouselOverlay*>(w) && w->isVisible()) ++trays;
    EXPECT_EQ(trays, 0) << "the tray that began the passage is gone";
    app.keep(QStringLiteral("ayah_tray_controls"), QStringLiteral("range_bar_480x860"));

    QApplication::clipboard()->clear();
    QTest::mouseClick(bar->findChild<TrayFaButton*>(QStringLiteral("ayahRangeCopy")), Qt::LeftButton);
    ASSERT_TRUE(AssembledApp::waitFor([] { return toastText() == QStringLiteral("تم نسخ المقطع"); }, 5000));
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("﴿")));
    EXPECT_TRUE(copied.contains(QChar(0x0644)));
    EXPECT_FALSE(controller.rangeSelection.isActive());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !screen->trayHost()->rangeBar(); }, 2000));

    // A passage across two surahs is refused and the picking goes on.
    controller.rangeSelection.begin({first->surah + 1, 1});
    QTest::mouseClick(page->body(), Qt::LeftButton, {}, mushafAyahPoint(page, last));
    EXPECT_TRUE(AssembledApp::waitFor([] { return toastText() == QStringLiteral("المقطع لا يمتد بين سورتين"); }, 2000));
    EXPECT_TRUE(controller.rangeSelection.isArming());
    // Escape lets it go.
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_FALSE(controller.rangeSelection.isActive());
    AyahTrayCards::allToolsExpanded() = false;
}

TEST(AyahTrayControlsApp, TheTextSizeMenuStepsTheStudyTextAndClosesOnATapOutside) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    MushafReaderScreen* screen = openReader(app);
    ASSERT_TRUE(screen);
    for (const char* language : {"ar", "en"})
        for (const char* mode : {"light", "dark"})
            for (const QSize size : {QSize(1440, 900), QSize(480, 860)}) {
                app.chooseLanguage(QLocale(QString::fromLatin1(language)));
                app.chooseTheme(QString::fromLatin1(mode));
                app.resize(size.width(), size.height());
                screen = shownMushafScreen(app);
                ASSERT_TRUE(screen);
                MushafPage* page = readyPage50(screen);
                ASSERT_TRUE(page);
                SCOPED_TRACE(std::string(language) + mode + std::to_string(size.width()));
                AyahActionCarouselOverlay* tray = openTrayOn(screen, page, ayahOnPage(page, 0));
                ASSERT_TRUE(tray);
                const QString tag = QStringLiteral("%1_%2_%3x%4")
                                        .arg(QLatin1String(language), QLatin1String(mode))
                                        .arg(size.width())
                                        .arg(size.height());
                AssembledApp::pump(80);
                app.keep(QStringLiteral("ayah_tray_controls"), QStringLiteral("all_tools_") + tag);

                tray->openTool(TrayTool::audio);
                int audioPage = -1;
                ASSERT_TRUE(AssembledApp::waitFor(
                    [&] { return (audioPage = static_cast<int>(tray->cardTools().indexOf(TrayTool::audio)) + 1) > 0; },
                    2000));
                ASSERT_TRUE(AssembledApp::waitFor(
                    [&] { return tray->currentPage() == audioPage && !tray->carousel()->scrolling(); }, 3000));
                AssembledApp::pump(80);
                app.keep(QStringLiteral("ayah_tray_controls"), QStringLiteral("recitation_") + tag);

                // The text-size button on a study card opens the menu.
                tray->openTool(TrayTool::tafsir);
                const int tafsirPage = static_cast<int>(tray->cardTools().indexOf(TrayTool::tafsir)) + 1;
                ASSERT_TRUE(AssembledApp::waitFor(
                    [&] { return tray->currentPage() == tafsirPage && !tray->carousel()->scrolling(); }, 3000));
                auto* aa = qobject_cast<QAbstractButton*>(
                    tray->carousel()->pageWidget(tafsirPage)->findChild<QWidget*>(QStringLiteral("tray-text-size")));
                ASSERT_TRUE(aa);
                QTest::mouseClick(aa, Qt::LeftButton);
                ASSERT_EQ(tray->openMenu(), TrayMenu::textSize);
                QWidget* menu = tray->menuPanel();
                ASSERT_TRUE(menu && menu->isVisible());
                // Beside its button, inside the tray.
                EXPECT_TRUE(QRect(QPoint(), tray->size()).contains(menu->geometry()));
                StudyTextScale::set(1.0);
                AssembledApp::pump(30);
                menu = tray->menuPanel();
                auto* bigger = menu->findChild<TrayFaButton*>(QStringLiteral("tray-text-bigger"));
                ASSERT_TRUE(bigger);
                QTest::mouseClick(bigger, Qt::LeftButton);
                EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 1.08);
                menu = tray->menuPanel();
                ASSERT_TRUE(menu);
                // English writes its own percent sign.
                const bool english = QLatin1String(language) == QLatin1String("en");
                EXPECT_EQ(menu->findChild<QLabel*>(QStringLiteral("tray-text-percent"))->text(),
                          formatNumerals(QStringLiteral("108")) +
                              (english ? QStringLiteral("%") : QStringLiteral("٪")));
                AssembledApp::pump(80);
                app.keep(QStringLiteral("ayah_tray_controls"), QStringLiteral("text_size_menu_") + tag);
                QTest::mouseClick(menu->findChild<TrayFaButton*>(QStringLiteral("tray-text-smaller")), Qt::LeftButton);
                EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 1.0);
                // A tap beside the menu closes it.
                QTest::mouseClick(tray->findChild<QWidget*>(QStringLiteral("tray-menu-barrier")), Qt::LeftButton, {},
                                  QPoint(4, 4));
                EXPECT_FALSE(tray->openMenu());
                QTest::keyClick(screen, Qt::Key_Escape);
                QTest::keyClick(screen, Qt::Key_Escape);
                ASSERT_TRUE(AssembledApp::waitFor(
                    [&] { return !screen->trayHost()->tray() && !screen->trayHost()->leaving(); }, 3000));
            }
    app.chooseLanguage(QLocale(QLocale::Arabic));
    app.chooseTheme(QStringLiteral("light"));
}

}  // namespace
