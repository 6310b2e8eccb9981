// The ayah tray in the assembled program: a click on an ayah of the shipped
// mushaf opens the tray for that ayah over the reader, its cards are reached
// from the all-tools card and by the arrow keys, a click on another ayah
// moves it there, and Escape steps back to the first card, then closes it;
// in both languages, both themes and three window sizes.

#include "app/test_support/assembled_app.h"
#include "app/test_support/mushaf_taps.h"

#include "data/quran/mushaf_bookmarks.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran/tray/tray_tool_list.h"
#include "features/quran/tray/tray_widgets.h"
#include "core/services/study_text_scale.h"
#include "ui/theme/app_text_style.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "features/quran_base/view/regions/mushaf_ayah_hit_testing.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool pageReady(MushafReaderScreen* screen) {
    MushafPage* page = screen->page();
    return page && page->vectorPage()->baseSlot().verified() && !page->pageAyahs().isEmpty();
}

// An ayah wholly on the page and not its first line (a whole ayah in the
// middle of the text).
MushafAyahRegionRef middleAyah(MushafPage* page, int skip = 0) {
    const QList<MushafAyahRegionRef>& ayahs = page->pageAyahs();
    int seen = 0;
    for (const MushafAyahRegionRef& a : ayahs)
        if (a->regions.size() == 1 && a->regions.first().page == page->inputs().page &&
            seen++ >= ayahs.size() / 3 + skip)
            return a;
    return ayahs.isEmpty() ? nullptr : ayahs.first();
}

// Clicks an ayah in the middle of page 50 once the page is drawn; the ayah
// clicked, or none when the page never came.
MushafAyahRegionRef clickAyahOfPage50(MushafReaderScreen* screen) {
    if (screen->currentPage() != 50) awaitTask(screen->jumpToPage(50));
    if (!AssembledApp::waitFor([&] { return pageReady(screen); }, 20000)) return nullptr;
    AssembledApp::pump(50);
    MushafPage* page = screen->page();
    const MushafAyahRegionRef ayah = middleAyah(page);
    if (ayah) QTest::mouseClick(page->body(), Qt::LeftButton, {}, mushafAyahPoint(page, ayah));
    return ayah;
}

TEST(AyahTrayApp, AClickOnAnAyahOpensItsTrayWhoseToolsAndBackWork) {
    AssembledApp app(AssembledApp::Options{.windowSize = {480, 860}});
    ASSERT_TRUE(app.untilHome());
    app.router().push(QStringLiteral("/quran/mushaf"));
    MushafReaderScreen* screen = shownMushafScreen(app);
    ASSERT_TRUE(screen);
    const MushafAyahRegionRef ayah = clickAyahOfPage50(screen);
    ASSERT_TRUE(ayah);
    MushafPage* page = screen->page();
    AyahTrayHost* host = screen->trayHost();
    ASSERT_TRUE(host && host->tray());
    AyahActionCarouselOverlay* tray = host->tray();
    EXPECT_EQ(tray->config().surah, ayah->surah);
    EXPECT_EQ(tray->config().ayah, ayah->ayah);
    EXPECT_TRUE(tray->isVisible());
    // The selected ayah stays lit while its tray is open.
    QuranController& controller = Registry::instance().find<QuranController>();
    EXPECT_EQ(controller.highlightedAyah.value(), ayah);
    QString name;
    for (const SurahModel& s : controller.surahs.value())
        if (s.num == ayah->surah) name = s.nameAr;
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(tray->config().ayahLabel,
              QStringLiteral("سورة ") + name + QStringLiteral(" · آية ") + QString::number(ayah->ayah));
    // The ayah's own text, from the shipped Quran text, in place of the label.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return tray->config().ayahText != tray->config().ayahLabel; }, 5000));
    EXPECT_TRUE(tray->config().ayahText.contains(QChar(0x0644)));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return tray->landed(); }, 3000));
    // The tray stands beside the ayah, not over it.
    const QRectF ayahRect = tray->config().ayahRect;
    EXPECT_FALSE(ayahRect.isEmpty());
    EXPECT_FALSE(QRectF(tray->detailLayer()->geometry()).intersects(ayahRect.adjusted(0, 10, 0, -10)));
    // Every load has answered on the shipped stores.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            for (TrayLoader l : trayLoaderOrder())
                if (tray->load(l).loading) return false;
            return true;
        },
        15000));
    EXPECT_FALSE(tray->load(TrayLoader::translation).empty()) << "the built-in translation answers every ayah";
    app.keep(QStringLiteral("ayah_tray"), QStringLiteral("opened_480x860"));

    // The rail at the sheet's head copies the ayah and saves it.
    auto* copy = tray->findChild<TrayFaButton*>(QStringLiteral("tray-rail-copy"));
    ASSERT_TRUE(copy);
    QTest::mouseClick(copy, Qt::LeftButton);
    // The ayah with its reference in place of its closing number, then the
    // attribution.
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("﴿") + tray->config().ayahText.left(20))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("﴾ [%1: %2]").arg(name).arg(ayah->ayah))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("من تطبيق «Sabelune» · رواية قالون")));
    const auto bookmark = [&] { return tray->findChild<TrayFaButton*>(QStringLiteral("tray-rail-bookmark")); };
    ASSERT_TRUE(bookmark());
    EXPECT_EQ(bookmark()->accessibleName(), QStringLiteral("حفظ الآية"));
    QTest::mouseClick(bookmark(), Qt::LeftButton);
    EXPECT_TRUE(AyahBookmarkStore::instance().contains(ayah->surah, ayah->ayah));
    EXPECT_TRUE(tray->config().bookmarked);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return bookmark() && bookmark()->accessibleName() == QStringLiteral("إزالة علامة الآية"); }, 2000));
    EXPECT_EQ(bookmark()->glyph(), faSolid(0xE0BB));
    // And unsaves it again.
    QTest::mouseClick(bookmark(), Qt::LeftButton);
    EXPECT_FALSE(AyahBookmarkStore::instance().contains(ayah->surah, ayah->ayah));
    EXPECT_FALSE(tray->config().bookmarked);

    // The all-tools card opens a tool; the arrow keys walk the cards.
    auto* cell = tray->carousel()->pageWidget(0)->findChild<TrayToolCell*>(QStringLiteral("tray-cell-asbab"));
    ASSERT_TRUE(cell);
    QTest::mouseClick(cell, Qt::LeftButton);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !tray->carousel()->scrolling(); }, 2000));
    EXPECT_EQ(tray->currentPage(), tray->cardTools().indexOf(TrayTool::asbab) + 1);
    EXPECT_EQ(AyahTrayCards::currentCard(), tray->currentPage());
    const int onAsbab = tray->currentPage();
    tray->setFocus();
    QTest::keyClick(tray, Qt::Key_Left);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !tray->carousel()->scrolling(); }, 2000));
    EXPECT_EQ(tray->currentPage(), onAsbab + 1);
    app.keep(QStringLiteral("ayah_tray"), QStringLiteral("tool_card_480x860"));

    // Another ayah moves the same tray there.
    const MushafAyahRegionRef other = middleAyah(page, 2);
    ASSERT_TRUE(other && other != ayah);
    QTest::mouseClick(page->body(), Qt::LeftButton, {}, mushafAyahPoint(page, other));
    EXPECT_EQ(host->tray(), tray);
    EXPECT_EQ(tray->config().ayah, other->ayah);
    EXPECT_EQ(tray->ayahGeneration(), 1);
    // A new selection opens on the first card.
    EXPECT_EQ(tray->currentPage(), 0);

    // Escape: back to the first card, then the tray closes and the reader
    // stays.
    tray->jumpToCard(2);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return tray->currentPage() == 2; }, 2000));
    QTest::keyClick(screen, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return tray->currentPage() == 0; }, 2000));
    ASSERT_TRUE(host->tray());
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_FALSE(host->tray());
    EXPECT_FALSE(controller.highlightedAyah.value());
    EXPECT_EQ(shownMushafScreen(app), screen);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !host->leaving(); }, 2000));
}

TEST(AyahTrayApp, TheTrayRendersInBothLanguagesBothThemesAndThreeWindowSizes) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.router().push(QStringLiteral("/quran/mushaf"));
    ASSERT_TRUE(shownMushafScreen(app));
    for (const char* language : {"ar", "en"}) {
        app.chooseLanguage(QLocale(QString::fromLatin1(language)));
        for (const char* mode : {"light", "dark"}) {
            app.chooseTheme(QString::fromLatin1(mode));
            for (const QSize size : {QSize(1440, 900), QSize(1000, 640), QSize(480, 860)}) {
                MushafReaderScreen* screen = shownMushafScreen(app);
                ASSERT_TRUE(screen);
                app.resize(size.width(), size.height());
                const QSize shown = app.window().size();
                SCOPED_TRACE(std::string(language) + mode + std::to_string(shown.width()));
                ASSERT_TRUE(clickAyahOfPage50(screen));
                AyahTrayHost* host = screen->trayHost();
                ASSERT_TRUE(host->tray());
                ASSERT_TRUE(AssembledApp::waitFor([&] { return host->tray()->landed(); }, 3000));
                AssembledApp::pump(100);
                const AyahTrayLayout& layout = host->tray()->layoutNow();
                EXPECT_EQ(layout.wide, shown.width() >= 900);
                // The docked sheet carries the rail in its head on the narrow
                // window; the wide one shows the rail only over a spread.
                if (!layout.wide) {
                    EXPECT_TRUE(layout.onFoot);
                }
                // Without a rail, the ayah's actions stand in the first card's head.
                QWidget* first = static_cast<TrayCardFrame*>(host->tray()->carousel()->pageWidget(0))->content();
                EXPECT_EQ(first->findChild<TrayGlyphButton*>(QStringLiteral("tray-button-copy")) != nullptr,
                          layout.railHidden);
                EXPECT_TRUE(host->tray()->detailLayer()->isVisible());
                app.keep(QStringLiteral("ayah_tray"), QStringLiteral("tray_%1_%2_%3x%4")
                                                          .arg(QLatin1String(language), QLatin1String(mode))
                                                          .arg(shown.width())
                                                          .arg(shown.height()));
                QTest::keyClick(screen, Qt::Key_Escape);
                EXPECT_FALSE(host->tray());
                ASSERT_TRUE(AssembledApp::waitFor([&] { return !host->leaving(); }, 2000));
            }
        }
    }
    app.chooseLanguage(QLocale(QLocale::Arabic));
    app.chooseTheme(QStringLiteral("light"));
}

TEST(AyahTrayApp, TheAllToolsCellsFitTheLargestTextAndTheListFadesOnlyWhileItScrolls) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1100, 800}});
    ASSERT_TRUE(app.untilHome());
    app.router().push(QStringLiteral("/quran/mushaf"));
    MushafReaderScreen* screen = shownMushafScreen(app);
    ASSERT_TRUE(screen);
    bool faded = false;
    for (const double scale : {1.0, 1.5}) {
        StudyTextScale::set(scale);
        for (const bool expanded : {false, true}) {
            SCOPED_TRACE(testing::Message() << scale << (expanded ? " open" : " closed"));
            AyahTrayCards::allToolsExpanded() = expanded;
            ASSERT_TRUE(clickAyahOfPage50(screen));
            AyahTrayHost* host = screen->trayHost();
            ASSERT_TRUE(host->tray());
            ASSERT_TRUE(AssembledApp::waitFor([&] { return host->tray()->landed(); }, 3000));
            AssembledApp::pump(100);
            QWidget* first = host->tray()->carousel()->pageWidget(0);
            auto* list = first->findChild<TrayFadedToolList*>();
            ASSERT_TRUE(list);
            int cells = 0;
            // The cells are no meta-objects of their own: found among the
            // buttons by type.
            for (QAbstractButton* button : first->findChildren<QAbstractButton*>()) {
                const auto* cell = dynamic_cast<TrayToolCell*>(button);
                if (!cell || !cell->objectName().startsWith(QStringLiteral("tray-cell-"))) continue;
                ++cells;
                EXPECT_LE(cell->titlePixels(), 12.5 * scale + 1e-9);
                QFont f = cell->font();
                setLogicalPixelSize(f, cell->titlePixels());
                f.setWeight(QFont::DemiBold);
                for (const QString& word : cell->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    EXPECT_LE(QFontMetricsF(f).horizontalAdvance(word), cell->width() - 6) << word.toStdString();
                EXPECT_EQ(cell->height(), qRound(list->grid().cellHeight()));
            }
            EXPECT_GE(cells, 8);
            QScrollBar* bar = first->findChild<QScrollArea*>(QStringLiteral("tray-card-body"))->verticalScrollBar();
            EXPECT_EQ(list->fading(), bar->maximum() - bar->value() > 24);
            faded |= list->fading();
            app.keep(QStringLiteral("ayah_tray"),
                     QStringLiteral("all_tools_%1_%2")
                         .arg(scale)
                         .arg(expanded ? QStringLiteral("open") : QStringLiteral("closed")));
            // At the end of the list nothing lies below: no fade.
            bar->setValue(bar->maximum());
            AssembledApp::pump(20);
            EXPECT_FALSE(list->fading());
            QTest::keyClick(screen, Qt::Key_Escape);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return !host->tray() && !host->leaving(); }, 2000));
        }
    }
    // The open groups overflow the card at this size.
    EXPECT_TRUE(faded);
    StudyTextScale::set(1.0);
    AyahTrayCards::allToolsExpanded() = false;
}

}  // namespace
