// Choosing ayahs on the printed page in the assembled program: a long press
// selects the ayah under it, the tray walks from ayah to ayah and on to the
// next and previous page, a range is picked on the page and lit, a long
// press on a surah's opening band opens its card, and the page's named
// actions open the cards and trays without a gesture.

#include "app/test_support/assembled_app.h"
#include "app/test_support/mushaf_taps.h"
#include "app/test_support/shipped_data_without.h"

#include "ui/guide/guide_targets.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_page_cards.h"
#include "features/quran/view/page/mushaf_tray_walk.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "features/quran_base/view/regions/mushaf_ayah_line_rects.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool pageReady(MushafReaderScreen* screen, int number) {
    MushafPage* page = screen->page();
    return page && page->inputs().page == number && page->vectorPage()->baseSlot().verified() &&
           !page->pageAyahs().isEmpty();
}

MushafPage* openPage(MushafReaderScreen* screen, int number) {
    if (screen->currentPage() != number) awaitTask(screen->jumpToPage(number));
    if (!AssembledApp::waitFor([&] { return pageReady(screen, number); }, 20000)) return nullptr;
    AssembledApp::pump(80);
    return screen->page();
}

QString toastText() {
    const OverlayEntryRef entry = AppToast::current();
    return entry && entry->isMounted() ? entry->widget()->accessibleName() : QString();
}

// Holds the button down until the long press has done what `took` looks
// for, then lets go: a fixed hold that a busy machine overruns would let go
// before the hold timer fired, and the press would be a tap.
void longPress(QWidget* body, QPoint at, const std::function<bool()>& took) {
    QTest::mousePress(body, Qt::LeftButton, {}, at);
    AssembledApp::waitFor(took, 5000);
    QTest::mouseRelease(body, Qt::LeftButton, {}, at);
}

// The reader in a window of `size`, on page `number` of the shipped mushaf
// when one is given, with that page's ayahs in reading order.
struct OpenReader {
    explicit OpenReader(QSize size, int number = 0) : app(AssembledApp::Options{.windowSize = size}) {
        if (!app.untilHome()) return;
        // The first frame brings the window's overlays (toasts, sheets).
        app.firstFrame();
        app.router().push(QStringLiteral("/quran/mushaf"));
        screen = shownMushafScreen(app);
        if (screen && number) page = openPage(screen, number);
        if (page) ordered = mushafReadingOrder(page->pageAyahs());
    }
    AssembledApp app;
    MushafReaderScreen* screen = nullptr;
    MushafPage* page = nullptr;
    QList<MushafAyahRegionRef> ordered;
};

bool trayOn(AyahTrayHost* host, int surah, int ayah) {
    return host->tray() && host->tray()->config().surah == surah && host->tray()->config().ayah == ayah;
}

}  // namespace

TEST(MushafPageSelectionApp, ALongPressSelectsAndTheTrayWalksOnToTheNeighbouringPages) {
    OpenReader reader({480, 860}, 50);
    AssembledApp& app = reader.app;
    MushafReaderScreen* screen = reader.screen;
    MushafPage* page = reader.page;
    ASSERT_TRUE(page);
    const QList<MushafAyahRegionRef>& ordered = reader.ordered;
    ASSERT_GE(ordered.size(), 4);
    AyahTrayHost* host = screen->trayHost();
    QuranController& controller = Registry::instance().find<QuranController>();

    // The tour finds the page, a sample ayah and its tray.
    EXPECT_TRUE(GuideTargets::instance().rectOf(QStringLiteral("reader.page")));
    EXPECT_TRUE(GuideTargets::instance().outlineOf(QStringLiteral("reader.ayah")));
    // The action opens the tray only on the page in view once it is shown;
    // under load the reader may still be settling on it.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return controller.currentPage.value() == 50 && page->body() && page->body()->isVisible(); }, 5000));
    awaitTask(GuideActions::instance().run(QStringLiteral("reader.openSampleTray")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return host->tray() != nullptr; }, 3000));
    host->dismiss();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !host->leaving(); }, 2000));

    const MushafAyahRegionRef pressed = ordered[ordered.size() / 2];
    longPress(page->body(), mushafAyahPoint(page, pressed),
              [&] { return trayOn(host, pressed->surah, pressed->ayah); });
    ASSERT_TRUE(trayOn(host, pressed->surah, pressed->ayah));
    EXPECT_EQ(controller.highlightedAyah.value(), pressed);
    // The page lights the selected ayah.
    EXPECT_TRUE(page->navigationHighlight().key().startsWith(pressed->key() + QLatin1Char('-')))
        << page->navigationHighlight().key().toStdString();
    EXPECT_TRUE(MushafTrayWalk::shared().selected.value());
    app.keep(QStringLiteral("page_selection"), QStringLiteral("long_press_480x860"));

    // A step walks to the next ayah in reading order on the page.
    const MushafAyahRegionRef next = ordered[ordered.size() / 2 + 1];
    host->tray()->config().onStep(1);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return trayOn(host, next->surah, next->ayah); }, 3000));
    EXPECT_EQ(controller.highlightedAyah.value(), next);

    // From the page's last ayah, on to the next page and back.
    const MushafAyahRegionRef last = ordered.last();
    page->selectAyahByKey(last);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return trayOn(host, last->surah, last->ayah); }, 3000));
    host->tray()->config().onStep(1);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return screen->currentPage() == 51 && host->tray() && host->tray()->config().ayah != last->ayah; },
        15000));
    const AyahTrayConfig& onNext = host->tray()->config();
    EXPECT_TRUE(onNext.surah > last->surah || (onNext.surah == last->surah && onNext.ayah > last->ayah));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return pageReady(screen, 51); }, 10000));
    bool onPage51 = false;
    for (const MushafAyahRegionRef& a : screen->page()->pageAyahs())
        onPage51 = onPage51 || (a->surah == onNext.surah && a->ayah == onNext.ayah);
    EXPECT_TRUE(onPage51);
    // The tray points at the ayah on the page now shown.
    EXPECT_TRUE(QRectF(screen->rect()).contains(onNext.anchor));
    app.keep(QStringLiteral("page_selection"), QStringLiteral("walked_to_page_51_480x860"));
    host->tray()->config().onStep(-1);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return screen->currentPage() == 50 && trayOn(host, last->surah, last->ayah); }, 15000));

    host->dismiss();
    EXPECT_FALSE(MushafTrayWalk::shared().selected.value());
    EXPECT_TRUE(screen->page()->navigationHighlight().key().isEmpty());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !host->leaving(); }, 2000));
}

TEST(MushafPageSelectionApp, ARangeIsPickedOnThePageAndLit) {
    OpenReader reader({1440, 900}, 50);
    AssembledApp& app = reader.app;
    MushafReaderScreen* screen = reader.screen;
    MushafPage* page = reader.page;
    ASSERT_TRUE(page);
    const QList<MushafAyahRegionRef>& ordered = reader.ordered;
    ASSERT_GE(ordered.size(), 5);
    AyahTrayHost* host = screen->trayHost();
    const MushafAyahRegionRef first = ordered[1];
    MushafAyahRegionRef end;
    for (qsizetype i = ordered.size() - 1; i > 1 && !end; --i)
        if (ordered[i]->surah == first->surah) end = ordered[i];
    ASSERT_TRUE(end);

    QTest::mouseClick(page->body(), Qt::LeftButton, {}, mushafAyahPoint(page, first));
    ASSERT_TRUE(trayOn(host, first->surah, first->ayah));
    host->tray()->config().onBeginRange();
    EXPECT_TRUE(AssembledApp::waitFor([] { return toastText() == QStringLiteral("اختر آخر آية في المقطع"); }, 2000));
    ASSERT_EQ(page->rangeRegionsOnPage(), QList<MushafAyahRegionRef>{first}) << "the armed anchor is lit";
    // No glow over the page while the range waits for its end.
    QTest::mouseMove(page->body(), mushafAyahPoint(page, ordered[2]));
    EXPECT_FALSE(page->hoverGlow().target().value());

    QTest::mouseClick(page->body(), Qt::LeftButton, {}, mushafAyahPoint(page, end));
    const QList<MushafAyahRegionRef> lit = page->rangeRegionsOnPage();
    ASSERT_FALSE(lit.isEmpty());
    for (const MushafAyahRegionRef& a : lit) {
        EXPECT_EQ(a->surah, first->surah);
        EXPECT_TRUE(a->ayah >= first->ayah && a->ayah <= end->ayah);
    }
    EXPECT_TRUE(lit.contains(end) && lit.contains(first));
    AssembledApp::pump(100);
    app.keep(QStringLiteral("page_selection"), QStringLiteral("range_1440x900"));
    Registry::instance().find<QuranController>().rangeSelection.clear();
    EXPECT_TRUE(page->rangeRegionsOnPage().isEmpty());

    // In the spread the walk from the right page's last ayah goes on to the
    // facing page without turning the leaf.
    MushafPage* right = nullptr;
    for (QWidget* w : screen->findChildren<QWidget*>())
        if (auto* p = dynamic_cast<MushafPage*>(w); p && p->inputs().page == 49 && p->isVisible()) right = p;
    ASSERT_TRUE(right && !right->pageAyahs().isEmpty());
    const MushafAyahRegionRef end49 = mushafReadingOrder(right->pageAyahs()).last();
    right->selectAyahByKey(end49);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return trayOn(host, end49->surah, end49->ayah); }, 3000));
    host->tray()->config().onStep(1);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return host->tray() && !trayOn(host, end49->surah, end49->ayah) &&
                   !host->tray()->config().ayahRect.isEmpty();
        },
        5000));
    const AyahTrayConfig& facing = host->tray()->config();
    bool onPage50 = false;
    for (const MushafAyahRegionRef& a : page->pageAyahs())
        onPage50 = onPage50 || (a->surah == facing.surah && a->ayah == facing.ayah);
    EXPECT_TRUE(onPage50);
    EXPECT_TRUE(screen->currentPage() == 49 || screen->currentPage() == 50);
    // The tray points into the left page.
    EXPECT_LT(facing.anchor.x(), screen->width() / 2.0);
    host->dismiss();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !host->leaving(); }, 2000));
}

TEST(MushafPageSelectionApp, ASurahsOpeningBandAndThePagesNamedActionsOpenItsCardAndTrays) {
    // Without the built-in tafsir, so that the card's tafsir chooser has no book.
    const ShippedDataWithout noBuiltInTafsir({QStringLiteral("assets/data/library/tafsir")});
    OpenReader reader({1440, 900});
    AssembledApp& app = reader.app;
    MushafReaderScreen* screen = reader.screen;
    ASSERT_TRUE(screen);
    QuranController& controller = Registry::instance().find<QuranController>();
    // A page on which a surah opens below another's end.
    int number = 0;
    for (int p = 40; p <= 120 && !number; ++p) {
        const QList<MushafAyahRegionRef> ayahs = mushafReadingOrder(awaitTask(controller.listAyahsOnPage(p)));
        for (qsizetype i = 1; i < ayahs.size(); ++i)
            if (ayahs[i]->ayah == 1) number = p;
    }
    ASSERT_TRUE(number);
    MushafPage* page = openPage(screen, number);
    ASSERT_TRUE(page);
    const QList<MushafAyahRegionRef> ordered = mushafReadingOrder(page->pageAyahs());
    qsizetype opening = 1;
    while (ordered[opening]->ayah != 1) ++opening;
    const MushafAyahRegionRef opens = ordered[opening];
    const QList<QRectF> above = mergedInkLineRectsForMushafAyah(*ordered[opening - 1], page->imageRect(), number);
    const QList<QRectF> lines = mergedInkLineRectsForMushafAyah(*opens, page->imageRect(), number);
    ASSERT_FALSE(above.isEmpty() || lines.isEmpty());

    // A long press in the band between the two surahs opens the card of
    // the one below.
    const QPointF band(page->imageRect().center().x(), (above.last().bottom() + lines.first().top()) / 2);
    MushafSurahCard* card = nullptr;
    longPress(page->body(), band.toPoint(),
              [&] { return (card = app.window().findChild<MushafSurahCard*>()) && card->isVisible(); });
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (card = app.window().findChild<MushafSurahCard*>()) && card->isVisible(); }, 5000));
    EXPECT_TRUE(GuideTargets::instance().rectOf(QStringLiteral("reader.surahHeader")));
    EXPECT_EQ(card->data().surah.num, opens->surah);
    EXPECT_EQ(card->data().page, number);
    EXPECT_FALSE(screen->trayHost()->tray()) << "a card is no ayah selection";
    EXPECT_TRUE(card->findChild<QPushButton*>(QStringLiteral("surahCardPlay")));
    EXPECT_TRUE(card->findChild<QPushButton*>(QStringLiteral("surahCardExport"))) << "the export service is registered";
    AssembledApp::pump(400);
    app.keep(QStringLiteral("page_selection"), QStringLiteral("surah_card_1440x900"));
    auto* tafsir = card->findChild<QPushButton*>(QStringLiteral("surahCardTafsir"));
    ASSERT_TRUE(tafsir);
    QTest::mouseClick(tafsir, Qt::LeftButton);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !app.window().findChild<MushafSurahCard*>(); }, 5000));
    // No tafsir book is installed: the chooser says so.
    QWidget* noBook = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                for (QWidget* w : top->findChildren<QWidget*>(QStringLiteral("tafsirChoicesEmpty")))
                    if (w->isVisible()) noBook = w;
            return noBook != nullptr;
        },
        4000));
    SmoothDraggableSheet::close(noBook);
    AssembledApp::pump(500);

    // The page as assistive technologies see it.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(page->body());
    ASSERT_TRUE(access && access->actionInterface());
    EXPECT_TRUE(access->text(QAccessible::Name).startsWith(QStringLiteral("صفحة ")));
    const QStringList names = access->actionInterface()->actionNames();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_TRUE(names.first().startsWith(QStringLiteral("بطاقة سورة "))) << names.first().toStdString();
    EXPECT_EQ(names.size(), ordered.size() + 1) << "one surah card, then the tools of every ayah";
    const QString tools = names.last();
    EXPECT_TRUE(tools.startsWith(QStringLiteral("أدوات الآية ")));
    EXPECT_TRUE(tools.contains(QStringLiteral(" من سورة "))) << "the page holds two surahs";
    access->actionInterface()->doAction(tools);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return trayOn(screen->trayHost(), ordered.last()->surah, ordered.last()->ayah); }, 3000));
    screen->trayHost()->dismiss();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !screen->trayHost()->leaving(); }, 2000));
}

TEST(MushafPageSelectionApp, TheCardAndTheSelectionRenderInBothLanguagesAndThemes) {
    OpenReader reader({1440, 900});
    AssembledApp& app = reader.app;
    ASSERT_TRUE(reader.screen);
    for (const char* language : {"ar", "en"}) {
        app.chooseLanguage(QLocale(QString::fromLatin1(language)));
        for (const char* mode : {"light", "dark"}) {
            app.chooseTheme(QString::fromLatin1(mode));
            for (const QSize size : {QSize(1440, 900), QSize(480, 860)}) {
                app.resize(size.width(), size.height());
                MushafReaderScreen* screen = shownMushafScreen(app);
                ASSERT_TRUE(screen);
                const QString tag = QStringLiteral("%1_%2_%3x%4")
                                        .arg(QLatin1String(language), QLatin1String(mode))
                                        .arg(app.window().width())
                                        .arg(app.window().height());
                SCOPED_TRACE(tag.toStdString());
                MushafPage* page = openPage(screen, 50);
                ASSERT_TRUE(page);
                const MushafAyahRegionRef ayah = mushafReadingOrder(page->pageAyahs()).at(3);
                longPress(page->body(), mushafAyahPoint(page, ayah),
                          [&] { return trayOn(screen->trayHost(), ayah->surah, ayah->ayah); });
                ASSERT_TRUE(trayOn(screen->trayHost(), ayah->surah, ayah->ayah));
                ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->trayHost()->tray()->landed(); }, 3000));
                app.keep(QStringLiteral("page_selection"), QStringLiteral("selected_") + tag);
                screen->trayHost()->dismiss();
                ASSERT_TRUE(AssembledApp::waitFor([&] { return !screen->trayHost()->leaving(); }, 2000));
                page->showSurahCardFor(ayah->surah);
                MushafSurahCard* card = nullptr;
                ASSERT_TRUE(
                    AssembledApp::waitFor([&] { return (card = app.window().findChild<MushafSurahCard*>()); }, 5000));
                AssembledApp::settleForShot(400);
                app.keep(QStringLiteral("page_selection"), QStringLiteral("surah_card_") + tag);
                QTest::keyClick(card, Qt::Key_Escape);
                ASSERT_TRUE(AssembledApp::waitFor([&] { return !app.window().findChild<MushafSurahCard*>(); }, 5000));
            }
        }
    }
    app.chooseLanguage(QLocale(QLocale::Arabic));
}
