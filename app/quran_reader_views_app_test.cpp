// The reader's views in the assembled program, on the shipped pages: the
// spread and the single page on their snapping pager, turned by the wheel
// and by jumps, the leaf overview opened by the zoom-out key and left by a
// tap, the zoom keys walking through frame, overview and scale, the pull
// from the top that opens the search, and the continuous list scrolling by
// itself from its row until the end of the book.

#include "app/test_support/ayah_tray_steps.h"
#include "app/test_support/mushaf_reader_app.h"
#include "features/quran_base/reader_settings.h"

#include "ui/widgets/app_toast.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/snapping_pager.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_auto_scroll_row.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_zoom_viewer.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "testing/touch_screen.h"
#include "platform/prefs/tolerant_read.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

const QSize kWide{1440, 900};
const QSize kNarrow{480, 860};

QuranController& quran() { return Registry::instance().find<QuranController>(); }

MushafReaderScreen* openReader(AssembledApp& app) { return openMushafReader(app); }

bool drawn(MushafPage* page) { return mushafPageDrawn(page); }

SnappingPager* pagerOf(MushafReaderScreen* reader) {
    auto* paged = dynamic_cast<ReaderPagedView*>(reader->view());
    return paged ? paged->pager() : nullptr;
}

// One notch of a mouse wheel over the middle of the page, rolled toward
// the user (on) or away (back), as the platform stamps it. The platform's
// own event passes up from the page, which leaves a wheel at fit alone; a
// made-up one does not travel, so it goes to the reader directly.
void wheelNotch(MushafReaderScreen* reader, bool forward, quint64 atMs) {
    const QPointF centre = QPointF(reader->rect().center());
    QWheelEvent wheel(centre, reader->mapToGlobal(centre), QPoint(), QPoint(0, forward ? -120 : 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    wheel.setTimestamp(atMs);
    QApplication::sendEvent(reader, &wheel);
}

void key(AssembledApp& app, Qt::Key k, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    QTest::keyClick(&app.window(), k, mods);
    AssembledApp::pump(20);
}

// Zoom out until the overview opens: where the page has a printed frame
// the first step brings it in (and is let come to rest), the next opens
// the overview.
void zoomOutToOverview(AssembledApp& app, MushafReaderScreen* reader) {
    key(app, Qt::Key_Minus);
    if (!reader->fullPage().target()) return;
    AssembledApp::waitFor([&] { return !reader->fullPage().isAnimating(); }, 3000);
    key(app, Qt::Key_Minus);
}

bool overviewAtRest(MushafReaderScreen* reader, double t) {
    return AssembledApp::waitFor([&] { return reader->overviewT() == t; }, 3000);
}

TEST(QuranReaderViewsApp, TheSpreadTurnsByTheWheelAndLeafsThroughTheOverview) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->layoutMode(), ReaderLayoutMode::spread);
    awaitTask(reader->jumpToPage(100));
    ASSERT_EQ(pagerOf(reader)->position(), 49) << "the leaf of pages 99 and 100";
    EXPECT_EQ(quran().currentPage.value(), 100);

    // The wheel: one notch turns one leaf; a second within 350 ms does not.
    wheelNotch(reader, true, 10'000);
    EXPECT_EQ(quran().currentPage.value(), 101) << "the spread's position is its odd page";
    wheelNotch(reader, true, 10'100);
    EXPECT_EQ(quran().currentPage.value(), 101);
    wheelNotch(reader, true, 10'500);
    EXPECT_EQ(quran().currentPage.value(), 103);
    wheelNotch(reader, false, 11'000);
    EXPECT_EQ(quran().currentPage.value(), 101);
    // A two-finger trackpad swipe up turns one leaf for the whole gesture.
    const auto swipe = [&](Qt::ScrollPhase phase, int dy) {
        const QPointF centre = QPointF(reader->rect().center());
        QWheelEvent e(centre, reader->mapToGlobal(centre), QPoint(0, dy), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      phase, false);
        QApplication::sendEvent(reader, &e);
    };
    swipe(Qt::ScrollBegin, -30);
    swipe(Qt::ScrollUpdate, -30);
    EXPECT_EQ(quran().currentPage.value(), 101) << "60 is short of a swipe";
    swipe(Qt::ScrollUpdate, -30);
    EXPECT_EQ(quran().currentPage.value(), 103);
    swipe(Qt::ScrollUpdate, -200);
    swipe(Qt::ScrollEnd, 0);
    EXPECT_EQ(quran().currentPage.value(), 103) << "one leaf a gesture";
    swipe(Qt::ScrollBegin, 40);
    swipe(Qt::ScrollUpdate, 40);
    EXPECT_EQ(quran().currentPage.value(), 101) << "fingers down lead back";
    swipe(Qt::ScrollEnd, 0);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return drawn(reader->view()->pageShowing(101)) && drawn(reader->view()->pageShowing(102)); }, 20000));

    // Zoom out: the printed frame first where the page has one, then the
    // overview; a third press does nothing more.
    zoomOutToOverview(app, reader);
    ASSERT_TRUE(reader->overviewOn());
    ASSERT_TRUE(overviewAtRest(reader, 1));
    key(app, Qt::Key_Minus);
    EXPECT_TRUE(reader->overviewOn());
    // The neighbouring leaves have come into view at the sides.
    SnappingPager* pager = pagerOf(reader);
    QWidget* next = pager->leafAt(51);
    ASSERT_TRUE(next);
    const QRect nextOnScreen(next->mapTo(reader, QPoint(0, 0)), next->size());
    EXPECT_TRUE(reader->rect().intersects(nextOnScreen)) << "the next leaf shows on the left";
    EXPECT_LT(nextOnScreen.center().x(), reader->width() / 2);
    AssembledApp::waitFor([&] { return drawn(reader->view()->pageShowing(103)); }, 20000);
    AssembledApp::pump(300);
    app.keep(QStringLiteral("quran_reader_views"), QStringLiteral("overview_spread_ar_light_1440x900"));

    // A tap beside the central leaf turns a leaf, a tap on it closes.
    auto* taps = reader->findChild<QWidget*>(QStringLiteral("mushafOverviewTaps"));
    ASSERT_TRUE(taps && taps->isVisible());
    QTest::mouseClick(taps, Qt::LeftButton, {}, QPoint(40, reader->height() / 2));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran().currentPage.value() == 103; }, 2000))
        << "the left side leads on";
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !pager->isScrolling(); }, 2000));
    QTest::mouseClick(taps, Qt::LeftButton, {}, QPoint(reader->width() - 40, reader->height() / 2));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran().currentPage.value() == 101; }, 2000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !pager->isScrolling(); }, 2000));
    QTest::mouseClick(taps, Qt::LeftButton, {}, reader->rect().center());
    EXPECT_FALSE(reader->overviewOn());
    ASSERT_TRUE(overviewAtRest(reader, 0));
    EXPECT_FALSE(taps->isVisible());

    // Zoom in from the overview closes it, then hides the frame, then scales.
    zoomOutToOverview(app, reader);
    ASSERT_TRUE(reader->overviewOn());
    key(app, Qt::Key_Equal);
    EXPECT_FALSE(reader->overviewOn());
    if (reader->fullPage().target()) {
        key(app, Qt::Key_Equal);
        EXPECT_FALSE(reader->fullPage().target());
    }
    key(app, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    auto* leaf = static_cast<ReaderPagedView*>(reader->view())->spreadLeaf(50);
    ASSERT_TRUE(leaf);
    EXPECT_NEAR(leaf->zoom().scale(), 1.25, 1e-6);
    key(app, Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(leaf->zoom().scale(), 1.25, 1e-6) << "Ctrl+Shift+0 is no reset";
    key(app, Qt::Key_0);
    EXPECT_TRUE(leaf->zoom().value().isIdentity());

    // Pinches on the spread: in at fit opens the overview and out closes it;
    // with the printed frame shown, spreading the fingers takes the frame
    // away instead of zooming.
    const auto pinch = [&](Qt::NativeGestureType type, double value) {
        const QPointF at = QPointF(reader->rect().center());
        QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, at, at, reader->mapToGlobal(at), value,
                              QPointF());
        QApplication::sendEvent(reader, &e);
        AssembledApp::pump(30);
    };
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->fullPage().value() == 0; }, 3000));
    pinch(Qt::BeginNativeGesture, 0);
    pinch(Qt::ZoomNativeGesture, -0.1);
    pinch(Qt::ZoomNativeGesture, -0.1);
    EXPECT_GT(reader->overviewT(), 0) << "the overview follows the pinch";
    pinch(Qt::EndNativeGesture, 0);
    EXPECT_TRUE(reader->overviewOn()) << "released past 0.3, it opens";
    ASSERT_TRUE(overviewAtRest(reader, 1));
    pinch(Qt::BeginNativeGesture, 0);
    pinch(Qt::ZoomNativeGesture, 0.3);
    pinch(Qt::EndNativeGesture, 0);
    EXPECT_FALSE(reader->overviewOn());
    ASSERT_TRUE(overviewAtRest(reader, 0));
    key(app, Qt::Key_Minus);
    if (reader->fullPage().target()) {
        ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->fullPage().isAnimating(); }, 3000));
        pinch(Qt::BeginNativeGesture, 0);
        pinch(Qt::ZoomNativeGesture, 0.2);
        EXPECT_LT(reader->fullPage().value(), 1) << "the frame follows the fingers";
        pinch(Qt::EndNativeGesture, 0);
        EXPECT_TRUE(leaf->zoom().value().isIdentity());
        ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->fullPage().value() == 0; }, 3000));
    }

    // Two fingers, one on each page, spread apart: the spread zooms as one.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->fullPage().isAnimating(); }, 3000));
    key(app, Qt::Key_0);
    ASSERT_TRUE(leaf->zoom().value().isIdentity());
    const std::unique_ptr<QPointingDevice> fingersDevice = makeTouchScreen();
    QPointingDevice* fingers = fingersDevice.get();
    QWidget* right = reader->view()->pageShowing(101);
    QWidget* left = reader->view()->pageShowing(102);
    ASSERT_TRUE(right && left);
    const QPoint spine = reader->mapTo(&app.window(), reader->rect().center());
    const QPoint a = spine + QPoint(60, 0), b = spine - QPoint(60, 0);
    ASSERT_TRUE(right->rect().contains(right->mapFrom(&app.window(), a)));
    ASSERT_TRUE(left->rect().contains(left->mapFrom(&app.window(), b)));
    QTest::touchEvent(&app.window(), fingers).press(0, a).press(1, b);
    for (int i = 1; i <= 6; ++i) {
        QTest::touchEvent(&app.window(), fingers).move(0, a + QPoint(20 * i, 0)).move(1, b - QPoint(20 * i, 0));
        AssembledApp::pump(16);
    }
    EXPECT_GT(leaf->zoom().scale(), 1.5) << "the fingers lay on different pages";
    EXPECT_FALSE(reader->overviewOn());
    QTest::touchEvent(&app.window(), fingers).release(0, a + QPoint(120, 0)).release(1, b - QPoint(120, 0));
    AssembledApp::pump(50);
    EXPECT_GT(leaf->zoom().scale(), 1.5) << "the zoom stays when the fingers lift";
    key(app, Qt::Key_0);
    EXPECT_TRUE(leaf->zoom().value().isIdentity());
}

TEST(QuranReaderViewsApp, ASinglePageTurnsOnItsPagerAndTheOverviewDrawsPagesIntoPairs) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->layoutMode(), ReaderLayoutMode::single);
    awaitTask(reader->jumpToPage(10));
    SnappingPager* pager = pagerOf(reader);
    ASSERT_TRUE(pager);

    // One page on is one animated turn.
    // A jump first waits up to 220 ms for its pages to be drawn.
    auto turn = reader->jumpToPage(11);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return pager->isScrolling() && pager->position() > 9; }, 2000))
        << "moving, not jumped";
    EXPECT_LT(pager->position(), 10);
    awaitTask(std::move(turn));
    EXPECT_EQ(pager->position(), 10);
    // Far away: the page before it at once, then the last turn.
    auto far = reader->jumpToPage(300);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return pager->position() > 297.5; }, 2000));
    EXPECT_LT(pager->position(), 299);
    awaitTask(std::move(far));
    EXPECT_EQ(reader->view()->shownPage(), 300);
    EXPECT_EQ(quran().currentPage.value(), 300);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return drawn(reader->page()); }, 20000));

    // A drag with the mouse turns the page like a finger.
    const QPoint middle = reader->rect().center();
    QTest::mousePress(pager, Qt::LeftButton, {}, pager->mapFrom(reader, middle));
    for (int x = 20; x <= 200; x += 20) QTest::mouseMove(pager, pager->mapFrom(reader, middle + QPoint(x, 0)));
    QTest::mouseRelease(pager, Qt::LeftButton, {}, pager->mapFrom(reader, middle + QPoint(200, 0)));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !pager->isScrolling(); }, 2000));
    EXPECT_EQ(quran().currentPage.value(), 301) << "dragged right, the next page comes in from the left";
    // Two fingers on the glass hold the pager still while they pinch.
    MushafTouches* touches = reader->page()->inputs().touches;
    ASSERT_TRUE(touches);
    const QSizeF window(reader->size());
    touches->pointerDown(1, 1000, {200, 400}, window, MushafTouches::Kind::touch);
    touches->pointerDown(2, 1100, {260, 420}, window, MushafTouches::Kind::touch);
    EXPECT_FALSE(pager->interactive());
    touches->pointerUp(1);
    touches->pointerUp(2);
    EXPECT_TRUE(pager->interactive());

    zoomOutToOverview(app, reader);
    ASSERT_TRUE(reader->overviewOn());
    ASSERT_TRUE(overviewAtRest(reader, 1));
    // Page 301 (odd, on the right of its pair) draws left toward page 302.
    QWidget* odd = pager->leafAt(300);
    QWidget* even = pager->leafAt(301);
    ASSERT_TRUE(odd && even);
    const auto paperIn = [&](QWidget* leaf) {
        auto* page = static_cast<MushafPage*>(leaf);
        return page->paperRect().translated(QPointF(page->body()->mapTo(reader, QPoint(0, 0))));
    };
    AssembledApp::waitFor([&] { return drawn(static_cast<MushafPage*>(even)); }, 20000);
    EXPECT_NEAR(paperIn(odd).left(), paperIn(even).right(), 2.0) << "paper meets paper at the spine";
    AssembledApp::pump(300);
    app.keep(QStringLiteral("quran_reader_views"), QStringLiteral("overview_single_ar_light_480x860"));

    // Back closes the overview before it closes the reader.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : reader, Qt::Key_Escape);
    AssembledApp::pump(20);
    EXPECT_FALSE(reader->overviewOn());
    EXPECT_EQ(app.router().currentPage(), reader);
    ASSERT_TRUE(overviewAtRest(reader, 0));

    // A trackpad pinch at fit leads the same way: the printed frame comes
    // in, then the overview opens; spreading the fingers closes it.
    key(app, Qt::Key_0);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->fullPage().value() == 0; }, 3000));
    MushafPage* current = reader->page();
    ASSERT_TRUE(current && current->viewer());
    const auto pinch = [&](Qt::NativeGestureType type, double value) {
        const QPointF at = QPointF(current->viewer()->rect().center());
        QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, at, at,
                              current->viewer()->mapToGlobal(at), value, QPointF());
        QApplication::sendEvent(current->viewer(), &e);
        AssembledApp::pump(30);
    };
    pinch(Qt::BeginNativeGesture, 0);
    for (int i = 0; i < 40 && !reader->overviewOn(); ++i) pinch(Qt::ZoomNativeGesture, -0.08);
    EXPECT_TRUE(reader->overviewOn());
    EXPECT_TRUE(current->pageZoom().value().isIdentity()) << "the pinch never scaled the page";
    pinch(Qt::ZoomNativeGesture, 0.1);
    pinch(Qt::EndNativeGesture, 0);
    EXPECT_FALSE(reader->overviewOn());
    ASSERT_TRUE(overviewAtRest(reader, 0));
    zoomOutToOverview(app, reader);
    ASSERT_TRUE(reader->overviewOn());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : reader, Qt::Key_Escape);
    AssembledApp::pump(20);
    EXPECT_FALSE(reader->overviewOn());
    EXPECT_EQ(app.router().currentPage(), reader);

    // The pull from the top of the page opens the search.
    ASSERT_TRUE(overviewAtRest(reader, 0));
    ASSERT_TRUE(reader->searchPullEnabled());
    QWidget* top = reader->childAt(QPoint(reader->width() / 2, 100));
    ASSERT_TRUE(top);
    const auto at = [&](QPoint p) { return top->mapFrom(reader, p); };
    QTest::mousePress(top, Qt::LeftButton, {}, at({240, 100}));
    QTest::mouseMove(top, at({270, 150}));
    EXPECT_EQ(app.router().currentPage(), reader) << "50 down is not yet a pull";
    QTest::mouseMove(top, at({280, 200}));
    QTest::mouseRelease(top, Qt::LeftButton, {}, at({280, 200}));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPage() != reader; }, 3000));
}

TEST(QuranReaderViewsApp, TheContinuousListScrollsByItselfFromItsRowUntilTheEndOfTheBook) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();  // the toasts' overlay comes with the first frame
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->autoScrollRow()->isVisible()) << "no row on a paged portrait window";
    app.settings<ReaderSettings>().setReaderSinglePage(true);
    ASSERT_EQ(reader->layoutMode(), ReaderLayoutMode::continuous);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return viewOnPosition(reader); }, 2000));
    EXPECT_FALSE(reader->overviewAvailable());
    // Zoom out brings in the printed frame where the page has one, and then
    // changes nothing: no overview, no scale below 1.
    key(app, Qt::Key_Minus);
    key(app, Qt::Key_Minus);
    EXPECT_FALSE(reader->overviewOn()) << "the continuous list has no overview";
    ASSERT_TRUE(reader->page());
    EXPECT_TRUE(reader->page()->pageZoom().value().isIdentity());
    key(app, Qt::Key_0);
    EXPECT_FALSE(reader->fullPage().target()) << "reset takes the frame away again";

    ReaderAutoScrollRow* row = reader->autoScrollRow();
    ASSERT_TRUE(row->isVisible());
    EXPECT_EQ(row->label(), QStringLiteral("تمرير تلقائي"));
    auto* list = static_cast<ReaderContinuousView*>(reader->view());
    const double start = list->offset();
    ASSERT_TRUE(app.click(QStringLiteral("readerAutoScrollToggle")));
    ASSERT_TRUE(reader->autoScroll().running());
    EXPECT_EQ(row->label(), QStringLiteral("جاري التمرير"));
    auto* pulse = reader->findChild<QWidget*>(QStringLiteral("readerAutoScrollPulse"));
    ASSERT_TRUE(pulse);
    EXPECT_TRUE(pulse->isVisible()) << "the edge shows that the scroll runs";
    EXPECT_EQ(pulse->x(), 0) << "on the end edge of a right-to-left reader";
    AssembledApp::pump(1000);
    // 48 pixels a second at the default level, less what a loaded machine's
    // stalled frames skip.
    EXPECT_GT(list->offset() - start, 10);
    EXPECT_LT(list->offset() - start, 60);
    ASSERT_TRUE(app.click(QStringLiteral("readerAutoScrollFaster")));
    EXPECT_EQ(reader->autoScroll().level(), 9);
    EXPECT_EQ(prefs::readInt(Preferences::instance(), QStringLiteral("reader_auto_scroll_level")), 9);
    app.keep(QStringLiteral("quran_reader_views"), QStringLiteral("autoscroll_running_ar_light_480x860"));

    // A turn of the wheel is the user's own scroll: it stops the steady one.
    QWheelEvent wheel(QPointF(list->rect().center()), list->mapToGlobal(QPointF(list->rect().center())), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
    EXPECT_FALSE(reader->autoScroll().running());
    EXPECT_FALSE(pulse->isVisible());

    // A double tap on the page starts it again and flashes the play glyph.
    MushafPage* page = reader->page();
    ASSERT_TRUE(page);
    QWidget* body = page->childAt(page->rect().center());
    ASSERT_TRUE(body);
    QTest::mouseDClick(body, Qt::LeftButton, {}, body->rect().center());
    EXPECT_TRUE(reader->autoScroll().running());
    EXPECT_TRUE(reader->autoScrollGlyphVisible());
    EXPECT_EQ(pulse->width(), 6) << "flashing with the glyph";
    app.keep(QStringLiteral("quran_reader_views"), QStringLiteral("autoscroll_glyph_ar_light_480x860"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->autoScrollGlyphVisible(); }, 2000));
    EXPECT_EQ(pulse->width(), 2);

    // Choosing an ayah stops the scroll, and it cannot start under the tray.
    MushafPage* shown = reader->page();
    ASSERT_TRUE(openTrayOn(reader, shown, shown ? ayahOnPage(shown, 0) : nullptr));
    EXPECT_FALSE(reader->autoScroll().running());
    reader->toggleAutoScroll();
    EXPECT_FALSE(reader->autoScroll().running());
    reader->trayHost()->dismiss();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->trayHost()->tray(); }, 3000));
    reader->toggleAutoScroll();
    ASSERT_TRUE(reader->autoScroll().running());

    // At the last page it scrolls to the end and stops there with a word.
    auto toEnd = reader->jumpToPage(reader->lastPage());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->autoScroll().running(); }, 10000));
    EXPECT_NEAR(list->offset(), list->maxOffset(), 0.5);
    const OverlayEntryRef toast = AppToast::current();
    ASSERT_TRUE(toast && toast->isMounted());
    EXPECT_EQ(toast->widget()->accessibleName(), QStringLiteral("نهاية المصحف"));
    app.keep(QStringLiteral("quran_reader_views"), QStringLiteral("autoscroll_end_ar_light_480x860"));
    awaitTask(std::move(toEnd));
    EXPECT_EQ(quran().currentPage.value(), reader->lastPage());
}

}  // namespace

namespace {

// A phone held sideways reads page by page, but its row is offered: playing
// turns the continuous list on and starts it once the list is in place.
TEST(QuranReaderViewsApp, PlayingOnAPhoneLandscapePageSwitchesToTheListAndScrolls) {
    AssembledApp app(AssembledApp::Options{.windowSize = {820, 420}});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->layoutMode(), ReaderLayoutMode::single);
    EXPECT_FALSE(reader->overviewAvailable()) << "no overview on a phone held sideways";
    EXPECT_FALSE(reader->searchPullEnabled());
    ASSERT_TRUE(reader->autoScrollRow()->isVisible());
    ASSERT_TRUE(app.click(QStringLiteral("readerAutoScrollToggle")));
    EXPECT_TRUE(app.settings<ReaderSettings>().readerSinglePage.value()) << "the continuous setting is turned on";
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->autoScroll().running(); }, 2000));
    EXPECT_EQ(reader->layoutMode(), ReaderLayoutMode::continuous);
    // Back to pages, and the scroll stops with the switch.
    app.settings<ReaderSettings>().setReaderSinglePage(false);
    EXPECT_EQ(reader->layoutMode(), ReaderLayoutMode::single);
    EXPECT_FALSE(reader->autoScroll().running());
}

// The overview of a spread on a wide window and the running auto-scroll row
// on a narrow one, in both languages and both themes, for looking at.
TEST(QuranReaderViewsApp, RendersOfTheOverviewAndTheAutoScrollRow) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    for (const ReaderLook& look : readerLooks()) {
        SCOPED_TRACE(look.suffix().toStdString());
        app.resize(kWide.width(), kWide.height());
        chooseLook(app, look);
        const QString suffix = look.suffix();
        MushafReaderScreen* reader = openReader(app);
        ASSERT_TRUE(reader);
        awaitTask(reader->jumpToPage(50));
        zoomOutToOverview(app, reader);
        ASSERT_TRUE(reader->overviewOn());
        ASSERT_TRUE(overviewAtRest(reader, 1));
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return drawn(reader->view()->pageShowing(49)) && drawn(reader->view()->pageShowing(51)); }, 20000));
        AssembledApp::settleForShot(300);
        app.keep(QStringLiteral("quran_reader_views"), QStringLiteral("overview_spread_%1_1440x900").arg(suffix));

        key(app, Qt::Key_0);
        ASSERT_TRUE(overviewAtRest(reader, 0));
        app.resize(kNarrow.width(), kNarrow.height());
        app.settings<ReaderSettings>().setReaderSinglePage(true);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return viewOnPosition(reader); }, 2000));
        ASSERT_TRUE(app.click(QStringLiteral("readerAutoScrollToggle")));
        ASSERT_TRUE(reader->autoScroll().running());
        ASSERT_TRUE(AssembledApp::waitFor([&] { return drawn(reader->page()); }, 20000));
        app.keep(QStringLiteral("quran_reader_views"), QStringLiteral("autoscroll_%1_480x860").arg(suffix));
        app.settings<ReaderSettings>().setReaderSinglePage(false);
        ASSERT_TRUE(backToHome(app));
    }
}

}  // namespace
