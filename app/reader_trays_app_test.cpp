// The reader's trays in the assembled program: the page of a short wide
// window scrolls under its header with the tray following its ayah, the
// tray's openings are counted for the recitation, a walk stops at the ends
// of the mushaf, and the all-tools list and the tool chooser move as they
// are used.

#include "app/test_support/assembled_app.h"
#include "app/test_support/ayah_tray_steps.h"
#include "app/test_support/mushaf_taps.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"

#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran_base/reflow/reflow_prefs.h"
#include "features/quran/reflow/reflow_reader_mount.h"
#include "features/quran/reflow/reflow_reader_view.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/tray/tray_tool_chooser.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_zoom_viewer.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

constexpr const char* kShots = "reader_trays";

MushafReaderScreen* openReader(AssembledApp& app) {
    if (!app.untilHome()) return nullptr;
    app.firstFrame();
    app.router().push(QStringLiteral("/quran/mushaf"));
    return shownMushafScreen(app);
}

// The veil's own paint, without the window's ground under it.
int veilAlpha(QWidget* scrim) {
    QImage drawn(scrim->size(), QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    scrim->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    return drawn.pixelColor(2, 2).alpha();
}

bool scrollPage(MushafPage* page, int notches) {
    const QPointF at(page->width() / 2.0, page->height() / 2.0);
    QWheelEvent e(at, page->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // A made-up wheel event is not handed on from the viewer to its page as
    // the platform's are: the page is given it.
    QApplication::sendEvent(page, &e);
    return e.isAccepted();
}

// An ayah of the page whose ink lies within the part of the page in view.
MushafAyahRegionRef ayahInView(MushafPage* page) {
    for (const MushafAyahRegionRef& a : mushafReadingOrder(page->pageAyahs())) {
        const QPoint at = mushafAyahPoint(page, a);
        if (at.isNull()) continue;
        const QPoint shown = page->body()->mapTo(page, at);
        if (shown.y() > 80 && shown.y() < page->height() - 80) return a;
    }
    return nullptr;
}

}  // namespace

TEST(ReaderTraysApp, AShortWideWindowScrollsThePageUnderItsHeaderAndTheTrayFollowsItsAyah) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1000, 560}});
    MushafReaderScreen* screen = openReader(app);
    ASSERT_TRUE(screen);
    for (const bool english : {false, true})
        for (const bool dark : {false, true}) {
            app.chooseLanguage(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
            app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            AssembledApp::pump(150);
            screen = shownMushafScreen(app);
            ASSERT_TRUE(screen);
            MushafPage* page = readyMushafPage(screen, 50);
            ASSERT_TRUE(page);
            ASSERT_TRUE(page->landscapeScroll());
            // The page takes the full width and runs below the window.
            EXPECT_NEAR(page->imageRect().width(), page->width() - 4, 0.5);
            EXPECT_GT(page->landscape().maxOffset(), 300);
            EXPECT_TRUE(scrollPage(page, 3));
            EXPECT_DOUBLE_EQ(page->landscape().offset(), 180);
            AssembledApp::pump(150);
            const QString tag = QStringLiteral("_1000x560") +
                                (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) +
                                (english ? QStringLiteral("_en") : QStringLiteral("_ar"));
            app.keep(QString::fromLatin1(kShots), QStringLiteral("landscape_scrolled") + tag);
            page->landscape().setOffset(0);
        }
    app.chooseLanguage(QLocale(QLocale::Arabic));
    app.chooseTheme(QStringLiteral("light"));
    AssembledApp::pump(150);
    screen = shownMushafScreen(app);
    ASSERT_TRUE(screen);
    MushafPage* page = readyMushafPage(screen, 50);
    ASSERT_TRUE(page && page->landscapeScroll());
    AyahTrayHost* host = screen->trayHost();

    // A tray over the scrolled page is veiled, and follows its ayah when
    // the page scrolls under it.
    page->landscape().setOffset(120);
    const MushafAyahRegionRef ayah = ayahInView(page);
    ASSERT_TRUE(ayah);
    AyahActionCarouselOverlay* tray = openTrayOn(screen, page, ayah);
    ASSERT_TRUE(tray);
    ASSERT_TRUE(host->scrim());
    EXPECT_NEAR(veilAlpha(host->scrim()), qRound(255 * 0.4), 1);
    const QPointF before = tray->config().anchor;
    page->landscape().setOffset(160);
    EXPECT_NEAR(host->tray()->config().anchor.y(), std::max(0.0, before.y() - 40), 1.0);
    EXPECT_DOUBLE_EQ(host->tray()->config().anchor.x(), before.x());
    // The wheel over the veil still scrolls the page.
    const QPointF at(screen->width() / 2.0, 20);
    QWheelEvent wheel(at, screen->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(host->scrim(), &wheel);
    EXPECT_DOUBLE_EQ(page->landscape().offset(), 100);
    AssembledApp::pump(200);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("landscape_tray_1000x560"));
    // A click on the veil lets the tray go.
    QTest::mouseClick(host->scrim(), Qt::LeftButton, {}, QPoint(8, screen->height() - 8));
    EXPECT_FALSE(host->tray());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !host->leaving() && !host->scrim(); }, 2000));
    // With the bars away, the page chrome's header stands over the page.
    AssembledApp::pump(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("landscape_header_1000x560"));

    // Another page opens at its top.
    page = readyMushafPage(screen, 51);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->landscape().offset(), 0);
    EXPECT_EQ(screen->pageChrome()->layout(), PersistentReaderChrome::Layout::landscapeHeader);
    // The header row names the juz, from where the juz begins.
    EXPECT_FALSE(screen->pageChrome()->juzChip()->isHidden());
    EXPECT_FALSE(screen->pageChrome()->juzChip()->accessibleName().isEmpty());
    EXPECT_EQ(screen->pageChrome()->headerBand(), page->landscape().headerReserve())
        << "the page starts under the header";

    // At the end of the scroll the printed foot stands under the page,
    // with the page's number on its plate.
    AssembledApp::pump(100);
    QWidget* foot = page->landscape().footer();
    ASSERT_TRUE(foot && foot->isVisible());
    auto* footChrome = dynamic_cast<PersistentReaderChrome*>(foot);
    ASSERT_TRUE(footChrome);
    EXPECT_EQ(footChrome->layout(), PersistentReaderChrome::Layout::footer);
    EXPECT_EQ(footChrome->foot()->page(), 51);
    EXPECT_TRUE(footChrome->foot()->isVisible());
    page->landscape().setOffset(1e6);
    AssembledApp::pump(150);
    const QWidget* viewer = page->viewer();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(foot->geometry().top(), viewer->geometry().bottom() + 1);
    EXPECT_EQ(foot->geometry().bottom(), page->height() - 1) << "the scroll ends with the foot";
    EXPECT_EQ(foot->height(), 8 + footChrome->foot()->height() + 10) << "the foot and its padding";
    app.keep(QString::fromLatin1(kShots), QStringLiteral("landscape_foot_1000x560"));
    page->landscape().setOffset(0);

    // A window as wide but taller is a tablet: its page is contained.
    app.window().resize(1000, 700);
    AssembledApp::pump(300);
    page = screen->page();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->landscapeScroll());
    EXPECT_LE(page->imageRect().bottom(), page->height() + 0.5);
}

TEST(ReaderTraysApp, OpeningsAreCountedAndAWalkStopsAtTheEndsOfTheMushaf) {
    AssembledApp app(AssembledApp::Options{.windowSize = {480, 860}});
    MushafReaderScreen* screen = openReader(app);
    ASSERT_TRUE(screen);
    AyahTrayHost* host = screen->trayHost();
    MushafPage* page = readyMushafPage(screen, 1);
    ASSERT_TRUE(page);
    const QList<MushafAyahRegionRef> ordered = mushafReadingOrder(page->pageAyahs());
    ASSERT_GE(ordered.size(), 2);
    const int serial = host->trayOpenSerial();
    AyahActionCarouselOverlay* tray = openTrayOn(screen, page, ordered.first());
    ASSERT_TRUE(tray);
    EXPECT_EQ(host->trayOpenSerial(), serial + 1);
    EXPECT_EQ(host->trayPage(), 1);
    // A step along the page moves the open tray: the same opening.
    tray->config().onStep(1);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return host->tray() && host->tray()->config().ayah == ordered[1]->ayah; }, 3000));
    EXPECT_EQ(host->trayOpenSerial(), serial + 1);

    // Back from the first ayah of the first page: nothing moves, and the
    // next tray opens on its first card.
    page->selectAyahByKey(ordered.first());
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return host->tray() && host->tray()->config().ayah == ordered.first()->ayah; }, 3000));
    host->tray()->jumpToCard(2);
    AssembledApp::pump(300);
    host->tray()->config().onStep(-1);
    EXPECT_TRUE(AssembledApp::waitFor([] { return !AyahTrayCards::carriedCard(); }, 5000));
    AssembledApp::pump(200);
    ASSERT_TRUE(host->tray());
    EXPECT_EQ(host->tray()->config().surah, ordered.first()->surah);
    EXPECT_EQ(host->tray()->config().ayah, ordered.first()->ayah);
    EXPECT_EQ(screen->currentPage(), 1);
    host->dismiss();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !host->leaving(); }, 2000));

    // On from the last ayah of the last page: nothing moves either.
    const int lastPage = Registry::instance().find<QuranController>().totalPages.value();
    page = readyMushafPage(screen, lastPage);
    ASSERT_TRUE(page);
    const MushafAyahRegionRef last = mushafReadingOrder(page->pageAyahs()).last();
    page->selectAyahByKey(last);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return host->tray() && host->tray()->config().ayah == last->ayah; }, 3000));
    EXPECT_EQ(host->trayOpenSerial(), serial + 2);
    host->tray()->jumpToCard(1);
    AssembledApp::pump(300);
    host->tray()->config().onStep(1);
    EXPECT_TRUE(AssembledApp::waitFor([] { return !AyahTrayCards::carriedCard(); }, 5000));
    AssembledApp::pump(200);
    ASSERT_TRUE(host->tray());
    EXPECT_EQ(host->tray()->config().ayah, last->ayah);
    EXPECT_EQ(screen->currentPage(), lastPage);
    host->dismiss();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !host->leaving(); }, 2000));
}

namespace {

// In every language and theme at one window size; each size is a test of
// its own, on a program of its own, so that the two run side by side.
void moreAndChooserIn(QSize size) {
    AssembledApp app(AssembledApp::Options{.windowSize = size});
    MushafReaderScreen* screen = openReader(app);
    ASSERT_TRUE(screen);
    for (const bool english : {false, true})
        for (const bool dark : {false, true}) {
            app.chooseLanguage(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
            app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            AssembledApp::settleForShot(150);
            screen = shownMushafScreen(app);
            ASSERT_TRUE(screen);
            MushafPage* page = readyMushafPage(screen, 50);
            ASSERT_TRUE(page);
            AyahActionCarouselOverlay* tray = openTrayOn(screen, page, ayahOnPage(page, 0));
            ASSERT_TRUE(tray);
            const QString tag = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height()) +
                                (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) +
                                (english ? QStringLiteral("_en") : QStringLiteral("_ar"));
            // The all-tools list, when tools lie below it, nods its pill.
            auto* pill = dynamic_cast<TrayMorePill*>(tray->findChild<QWidget*>(QStringLiteral("tray-more-pill")));
            if (pill && pill->hasMore()) {
                EXPECT_TRUE(AssembledApp::waitFor([&] { return pill->bobbing() || pill->shows(); }, 1000));
            }

            // The chooser opens from the tools; a held handle raises its row.
            startDetached(TrayToolChooser::choose(tray));
            QPointer<TrayToolChooserRow> row;
            ASSERT_TRUE(AssembledApp::waitFor(
                [&] {
                    for (QWidget* top : QApplication::topLevelWidgets())
                        for (TrayToolChooser* c : top->findChildren<TrayToolChooser*>())
                            if ((row =
                                     c->findChild<TrayToolChooserRow*>(QStringLiteral("tray-tools-row-translation"))) &&
                                row->isVisible())
                                return true;
                    return false;
                },
                3000));
            // The sheet's way in, before its row is held.
            if (SheetRoute* route = SheetRoute::of(row))
                AssembledApp::waitFor([&] { return route->progress() >= 1.0; }, 3000);
            else
                AssembledApp::pump(400);
            QWidget* handle = nullptr;
            const QString dragName = QCoreApplication::translate("TrayToolChooser", "اسحب لترتيب %1").arg(QString());
            for (QWidget* w : row->findChildren<QWidget*>())
                if (w->accessibleName().startsWith(dragName)) handle = w;
            ASSERT_TRUE(handle);
            const QPoint grip = handle->rect().center();
            QTest::mousePress(handle, Qt::LeftButton, {}, grip);
            QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(0, 30)),
                             handle->mapToGlobal(QPointF(grip + QPoint(0, 30))), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return row->lift() >= 0.999; }, 1000));
            app.keep(QString::fromLatin1(kShots), QStringLiteral("chooser_row_lifted") + tag);
            // Let go where it was: the order stays.
            const QList<TrayTool> order = TrayTools::ordered();
            QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(0, 30));
            EXPECT_EQ(TrayTools::ordered(), order);
            EXPECT_FALSE(row->lifted());
            SmoothDraggableSheet::close(row);
            AssembledApp::waitFor([&] { return !row; }, 3000);
            AssembledApp::flush();
            if (screen->trayHost()->tray()) screen->trayHost()->dismiss();
            AssembledApp::waitFor([&] { return !screen->trayHost()->leaving(); }, 2000);
        }
}

}  // namespace

TEST(ReaderTraysApp, TheMorePillNodsAndADraggedToolRowIsRaisedInAWideWindow) { moreAndChooserIn(QSize(1440, 900)); }
TEST(ReaderTraysApp, TheMorePillNodsAndADraggedToolRowIsRaisedInANarrowWindow) { moreAndChooserIn(QSize(480, 860)); }

TEST(ReaderTraysApp, OverTheReflowedTextTheTrayIsVeiledAndSaysNoPassageCanBePicked) {
    ReflowPrefs::instance().resetForTesting();
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    awaitTask(reader->jumpToPage(60));
    ReflowPrefs::instance().set(1.5);
    ReflowReaderView* view = reader->reflow() ? reader->reflow()->view() : nullptr;
    ASSERT_TRUE(view);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return view->centreSurah() && !view->forward().empty() && !view->opening(); }, 60000));
    const QPoint at = view->rect().center();
    ASSERT_TRUE(view->wordAt(view->mapToGlobal(QPointF(at))));
    QTest::mouseClick(view, Qt::RightButton, {}, at);
    AyahTrayHost* host = reader->trayHost();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return host->tray() != nullptr; }, 3000));
    ASSERT_TRUE(host->scrim());
    EXPECT_NEAR(veilAlpha(host->scrim()), qRound(255 * 0.4), 1);
    AssembledApp::pump(200);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("reflow_tray_1440x900"));
    host->tray()->config().onBeginRange();
    EXPECT_FALSE(host->tray());
    EXPECT_FALSE(Registry::instance().find<QuranController>().rangeSelection.isActive());
    ASSERT_TRUE(AssembledApp::waitFor(
        [] {
            const OverlayEntryRef toast = AppToast::current();
            return toast && toast->isMounted() &&
                   toast->widget()->accessibleName() == QStringLiteral("تحديد عدة آيات في الخط الكبير غير متاح حالياً");
        },
        2000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !view->selected(); }, 3000));
    ReflowPrefs::instance().set(1.0);
    ReflowPrefs::instance().resetForTesting();
}
