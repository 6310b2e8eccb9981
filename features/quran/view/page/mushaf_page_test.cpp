/*
 * Drives one page view through its whole life: loading its data, drawing, highlighting, zooming,
 * selecting an ayah and scrolling. A fake data source answers the page's loads, a fixture compiler
 * and placement file feed its pictures and frame, and made-up mouse, wheel and gesture input is
 * sent straight to its widgets. A fixture builds each page around the same data, frame reveal and
 * touch state, so a test acts by changing that shared state or by handing the page new inputs.
 * Loads are coroutines and fades run over time, so the tests wait for a condition before they
 * measure, click or compare pixels. The later tests also share a process-wide tray walk, which has
 * to be cleared between them.
 */
#include "features/quran/view/page/mushaf_page.h"

#include "core/startup/error_hooks.h"
#include "features/quran_base/view/frame/print_frame_art.h"
#include "features/quran_base/view/geometry/print_full_page_art.h"
#include "features/quran/view/page/mushaf_page_cards.h"
#include "features/quran/view/page/mushaf_tray_walk.h"
#include "features/quran/view/page/mushaf_zoom_viewer.h"
#include "features/quran_base/view/regions/mushaf_ayah_line_rects.h"
#include "features/quran_base/view/pictures/test_support/mushaf_pictures_fixture.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "platform/assets/asset_bundle.h"
#include "platform/compress/compression.h"
#include "testing/assert_soon.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <QApplication>
#include <QCoroFuture>
#include <QPromise>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace pictures_fixture;

namespace {

// The reader's side of a page: answers at once, later (held until the test
// lets go) or with a failure, and counts the questions.
class FakePageData : public MushafPageData {
public:
    // Waits before it looks at `failing`, so a test can decide the outcome while the question is
    // still held. The future is taken from the promise when the question is asked, so clearing
    // `held` later does not affect a question already waiting.
    QCoro::Task<std::optional<MushafPageMetrics>> pageMetrics(int page) override {
        ++asked;
        if (held) co_await held->future();
        if (failing.contains(page)) throw std::runtime_error("regions unreadable");
        // The size of 100 by 140 sets the scale for the tests: heights written as n / 140.0 are
        // units of this page, and the expected height is 1.4 times the width.
        co_return MushafPageMetrics{page, 100, 140};
    }
    // Neither waits nor counts; holding a load back works through the metrics alone. A failing
    // page throws here as well, so both halves of its data are missing.
    QCoro::Task<QList<MushafAyahRegionRef>> ayahsOnPage(int page) override {
        if (failing.contains(page)) throw std::runtime_error("regions unreadable");
        // The page's own ayah comes first, which lets tests take the first entry as the ayah
        // numbered like the page. A page with no entry in `extra` adds an empty list.
        co_return QList<MushafAyahRegionRef>{regionOn(page)} + extra.value(page);
    }

    // Surah 2, ayah `page`, inked over the page's second band.
    static MushafAyahRegionRef regionOn(int page) {
        auto region = std::make_shared<MushafAyahRegion>();
        region->surah = 2;
        region->ayah = page;
        region->page = page;
        MushafRegionSegment ink;
        // The band runs from 28 to 40 of 140, so the tests aim at its middle, 34 / 140.0, to hit
        // this ayah.
        ink.polygon = {{0.1, 28 / 140.0}, {0.9, 28 / 140.0}, {0.9, 40 / 140.0}, {0.1, 40 / 140.0}};
        region->regions = {MushafPageRegion{page, {ink}}};
        return region;
    }
    // The ayah after it, inked over a band lower down.
    static MushafAyahRegionRef nextOn(int page) {
        // Works on a copy, so surah and page carry over from the page's own ayah while the number
        // and the ink are replaced.
        auto region = std::make_shared<MushafAyahRegion>(*regionOn(page));
        region->ayah = page + 1;
        MushafRegionSegment ink;
        // This band runs from 60 to 72 of 140 with its middle at 66, well clear of the first
        // ayah's ink that ends at 40.
        ink.polygon = {{0.1, 60 / 140.0}, {0.9, 60 / 140.0}, {0.9, 72 / 140.0}, {0.1, 72 / 140.0}};
        region->regions = {MushafPageRegion{page, {ink}}};
        return region;
    }

    int asked = 0;
    // Pages whose loads throw, for metrics and ayahs alike; it is looked up at each load, so a
    // page that loaded once can fail the next time.
    QSet<int> failing;
    // More ayahs of a page, after its own.
    QHash<int, QList<MushafAyahRegionRef>> extra;
    // Null means that metrics are answered at once. It is shared so that a test can keep a copy,
    // clear the field for later questions and still finish the old promise.
    std::shared_ptr<QPromise<void>> held;
};

// Placements of the printed frame for pages 1 to 7 (page 3 from the print).
struct Placements {
    // The members are built before this body runs, so the file is written when the bundle and the
    // art already exist. The placements are found because they are read later than that, and tests
    // wait for them to load.
    Placements() {
        dir.write(PrintFullPageArt::kAssetPath, Compression::brotliEncode(fixtures::readSource(QStringLiteral(
                                                    "features/quran_base/view/geometry/testdata/placement.json"))));
    }
    // The order of these members matters: the bundle takes its path from the directory, the art
    // points to the bundle and the frames point to both. Destruction runs the other way, so
    // nothing outlives what it points to.
    TempDir dir;
    AssetBundle bundle{dir.path()};
    PrintFullPageArt art{&bundle};
    PrintFrameArt frames{&art, &bundle};
};

// The page gets plain pointers to the data, the reveal and the touches kept here. Pages are locals
// of the test bodies and so are gone before these members are.
class MushafPageTest : public ::testing::Test {
protected:
    // `more` runs after the defaults are set and before the page is built, so a test can override
    // any input, including the shared reveal.
    std::unique_ptr<MushafPage> make(int page, std::function<void(MushafPage::Inputs&)> more = {}) {
        MushafPage::Inputs in;
        in.page = page;
        in.data = &data;
        in.isTablet = false;
        in.fullPage = &reveal;
        in.touches = &touches;
        // Logs a registration as "+7" and a withdrawal as "-7", which lets one list show both the
        // pages and the order of the calls.
        in.onZoomControllerChanged = [this](int p, MushafZoomController*, bool attach) {
            registrations.push_back((attach ? "+" : "-") + std::to_string(p));
        };
        in.onZoomChanged = [this](bool zoomed) { zoomReports.push_back(zoomed); };
        if (more) more(in);
        auto view = std::make_unique<MushafPage>(
            std::move(in), MushafPageServices{store, &placements.art, &placements.frames, nullptr});
        // The zoom and gesture numbers in the tests count on this size: the middle of the view is
        // (200, 300).
        view->resize(400, 600);
        view->show();
        return view;
    }
    // Starts from a mid grey, so a spot the page leaves unpainted can be told from its own
    // background.
    QImage shot(MushafPage& page) {
        QImage image(page.size(), QImage::Format_ARGB32);
        image.fill(QColor(128, 128, 128));
        page.render(&image);
        return image;
    }
    // Turns fractions of the drawn page into the page widget's coordinates. It needs a laid-out
    // image rectangle, and a click sent to the body must still be mapped into the body.
    static QPointF at(const MushafPage& page, double fx, double fy) {
        const QRectF r = page.imageRect();
        return {r.left() + fx * r.width(), r.top() + fy * r.height()};
    }

    Compiler compiler;
    // Takes its service from the compiler declared above it, so the two must stay in this order.
    MushafPagePictures store{compiler.service()};
    Placements placements;
    FakePageData data;
    PrintFullPageController reveal{false};
    MushafTouches touches;
    std::vector<std::string> registrations;
    std::vector<bool> zoomReports;
};

TEST_F(MushafPageTest, TheZoomIsRegisteredAtStartReRegisteredOnATurnAndWithdrawnAtDisposal) {
    auto page = make(7);
    EXPECT_EQ(registrations, (std::vector<std::string>{"+7"}));
    // Zooms before the turn, so that the check after it can tell a kept zoom from one that is
    // merely at its default.
    page->pageZoom().setValue(QTransform(2, 0, 0, 2, -100, -100));
    MushafPage::Inputs in = page->inputs();
    in.page = 8;
    page->setInputs(in);
    // The old page is withdrawn before the new one is registered, so a listener keyed by page does
    // not see both at once.
    EXPECT_EQ(registrations, (std::vector<std::string>{"+7", "-7", "+8"}));
    // The file number is padded to three digits: page 8 reads 008, while 602 below needs no
    // padding.
    EXPECT_EQ(page->vectorPage()->asset(), QStringLiteral("assets/images/mushaf_libya/pages_svgz/008.svgz"));
    EXPECT_DOUBLE_EQ(page->pageZoom().scale(), 2) << "the zoom is the reader's to reset";
    page.reset();
    EXPECT_EQ(registrations.back(), "-8");
    EXPECT_EQ(MushafPage::assetPath(602), QStringLiteral("assets/images/mushaf_libya/pages_svgz/602.svgz"));
}

TEST_F(MushafPageTest, PageDataIsKeptWhenALoadFailsAndTheFailureIsReportedAsHandled) {
    QStringList reported;
    // The handler is process-wide and the one set here writes to a local list, so the earlier
    // handler has to be put back before that list is gone.
    const auto previous = ErrorHooks::uncaughtHandler();
    ErrorHooks::setUncaughtHandler([&](const QString& error, const QString&) {
        reported << error;
        return true;
    });
    auto page = make(3);
    ASSERT_SOON(page->pageMetrics().has_value());
    ASSERT_EQ(page->pageAyahs().size(), 1);
    EXPECT_EQ(page->pageAyahs()[0]->ayah, 3);

    // The same page read again fails: what the page had stays.
    data.failing = {3};
    // Page 4 is not in the failing set, so it loads and replaces the data of page 3. The return to
    // page 3 then fails, which is why ayah 4, not 3, is what remains.
    MushafPage::Inputs in = page->inputs();
    in.page = 4;
    page->setInputs(in);
    in.page = 3;
    page->setInputs(in);
    // Gives both loads time to end, as there is no single state to wait for: the failing one
    // leaves the page's data unchanged.
    QTest::qWait(20);
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_TRUE(reported.last().contains(QStringLiteral("regions unreadable"))) << reported.last().toStdString();
    EXPECT_EQ(page->pageAyahs().size(), 1);
    EXPECT_EQ(page->pageAyahs()[0]->ayah, 4) << "the data of the last page that loaded stays";
    ErrorHooks::setUncaughtHandler(previous);
}

TEST_F(MushafPageTest, AnAnswerForAPageNoLongerShownIsDropped) {
    data.held = std::make_shared<QPromise<void>>();
    // The promise is started before the page is made, so the page's question about its metrics is
    // already held when it is asked.
    data.held->start();
    auto page = make(5);
    MushafPage::Inputs in = page->inputs();
    in.page = 6;
    page->setInputs(in);
    // Keeps the promise alive while the field is cleared; a QPromise destroyed before it finishes
    // cancels its future instead of completing it.
    auto held = data.held;
    data.held.reset();
    // Releases the questions for pages 5 and 6 together, so the stale answer gets its chance to
    // overwrite the current one.
    held->finish();
    ASSERT_SOON(!page->pageAyahs().isEmpty());
    // Waits on after the first data is in, so a late answer for page 5 would show up in the checks
    // below.
    QTest::qWait(20);
    EXPECT_EQ(page->pageAyahs()[0]->ayah, 6);
    EXPECT_EQ(page->pageMetrics()->page, 6);

    // Nor does an answer reach a page that is gone.
    data.held = std::make_shared<QPromise<void>>();
    data.held->start();
    auto gone = make(7);
    held = data.held;
    // The page goes while its question is still waiting, and the finish below resumes that
    // question. There is no value to check: the test passes if the resumed load does not touch the
    // destroyed page.
    gone.reset();
    held->finish();
    QTest::qWait(20);
}

TEST_F(MushafPageTest, EachNewHighlightOfTheSameAyahPlaysAgain) {
    auto page = make(3);
    ASSERT_SOON(!page->pageAyahs().isEmpty());
    // The first point lies inside the ink band of 28 to 40; the second, at 3, is above it and
    // serves as the control that must not change.
    const QPointF onAyah = at(*page, 0.5, 34 / 140.0), paper = at(*page, 0.5, 3 / 140.0);
    const QImage before = shot(*page);
    data.highlight.set(MushafPageHighlight{2, 3, 1});
    EXPECT_EQ(page->navigationHighlight().key(), QStringLiteral("2:3-3-1"));
    ASSERT_SOON(page->navigationHighlight().progress() >= 1.0);
    const QImage lit = shot(*page);
    EXPECT_NE(lit.pixel(onAyah.toPoint()), before.pixel(onAyah.toPoint())) << "the wash is drawn over the page";
    EXPECT_EQ(lit.pixel(paper.toPoint()), before.pixel(paper.toPoint()));

    data.highlight.set(MushafPageHighlight{2, 3, 2});
    // Surah, ayah and page are as before and just the last number went from 1 to 2. That alone
    // makes a new key, which is what starts the fade again.
    EXPECT_EQ(page->navigationHighlight().key(), QStringLiteral("2:3-3-2"));
    EXPECT_LT(page->navigationHighlight().progress(), 1.0) << "the fade starts over";
    data.highlight.set(std::nullopt);
    // An empty key is how the layer shows that it has nothing to highlight.
    EXPECT_TRUE(page->navigationHighlight().key().isEmpty());
}

TEST_F(MushafPageTest, TheRecitedAyahStaysWashedWhileItSoundsAndFadesInOncePerAyah) {
    auto page = make(3);
    ASSERT_SOON(!page->pageAyahs().isEmpty());
    // Drawn first, so that the pictures compared differ only by the wash.
    ASSERT_SOON(page->vectorPage()->baseSlot().verified());
    const QPointF onAyah = at(*page, 0.5, 34 / 140.0), paper = at(*page, 0.5, 3 / 140.0);
    const QImage before = shot(*page);
    data.recited.set(RecitedAyah{2, 3, true});
    // Lit at once, while the fade is still on its way; the pixels are compared after the progress
    // reaches 1.
    ASSERT_TRUE(page->recitedLayer().lit());
    EXPECT_EQ(page->recitedLayer().lit()->ayah, 3);
    ASSERT_SOON(page->recitedLayer().progress() >= 1.0);
    const QImage playing = shot(*page);
    EXPECT_NE(playing.pixel(onAyah.toPoint()), before.pixel(onAyah.toPoint())) << "the wash is drawn over the ayah";
    EXPECT_EQ(playing.pixel(paper.toPoint()), before.pixel(paper.toPoint()));

    // Paused, the same ayah stays lit, paler, without fading in again.
    data.recited.set(RecitedAyah{2, 3, false});
    // Checked straight after the change, without waiting: a restarted fade would read below 1
    // here.
    EXPECT_DOUBLE_EQ(page->recitedLayer().progress(), 1.0);
    const QImage waiting = shot(*page);
    EXPECT_NE(waiting.pixel(onAyah.toPoint()), before.pixel(onAyah.toPoint()));
    // Together with the check above this asks for three different colours at one point: no wash,
    // the paused wash and the playing one.
    EXPECT_NE(waiting.pixel(onAyah.toPoint()), playing.pixel(onAyah.toPoint()));

    // An ayah with no ink here, or none at all, lights nothing on the page.
    for (const std::optional<RecitedAyah>& elsewhere :
         {std::optional(RecitedAyah{2, 4, true}), std::optional<RecitedAyah>()}) {
        data.recited.set(elsewhere);
        // Page 3 holds ayah 3 alone, so ayah 4 finds no region to light; an empty value ends in
        // the same state.
        EXPECT_FALSE(page->recitedLayer().lit());
        EXPECT_EQ(shot(*page).pixel(onAyah.toPoint()), before.pixel(onAyah.toPoint()));
    }
    data.recited.set(RecitedAyah{2, 3, true});
    EXPECT_LT(page->recitedLayer().progress(), 1.0) << "back on the ayah, it fades in anew";
}

TEST_F(MushafPageTest, ThePageDrawingIsZoomedAndTheLayersStackInOrder) {
    auto page = make(9);
    ASSERT_SOON(page->vectorPage()->baseSlot().verified());
    const MushafPalette& palette = page->mushafPalette();
    // A height of 16 of 140 lies in the gold band of the drawn test page and above the ayah ink,
    // so no wash can colour it.
    const QPointF gold = at(*page, 0.5, 16 / 140.0);
    QImage image = shot(*page);
    EXPECT_EQ(QColor(image.pixel(gold.toPoint())), palette.gold);
    EXPECT_EQ(QColor(image.pixel(at(*page, 0.04, 0.5).toPoint())), palette.background);
    // Two pixels from the top of the view the grey put in by `shot` is still there, so the page
    // starts lower down.
    EXPECT_EQ(image.pixel(200, 2), qRgb(128, 128, 128)) << "nothing is drawn above the page";

    // Zoomed by 2, the gold band moves with it.
    page->pageZoom().setValue(QTransform(2, 0, 0, 2, -200, 0));
    image = shot(*page);
    // The transform sends x to 2x - 200, which leaves the middle at 200, and doubles y. The point
    // therefore moves straight down and the gold must be found there.
    const QPointF moved = page->pageZoom().value().map(gold);
    EXPECT_EQ(QColor(image.pixel(moved.toPoint())), palette.gold);

    // The frame's layer lies under the page's, the marks over it.
    const QObjectList layers = page->body()->children();
    ASSERT_GE(layers.size(), 2);
    // Child order is stacking order, so exactly one layer, the marks, may follow the drawing of
    // the page.
    EXPECT_EQ(layers.indexOf(page->vectorPage()) + 1, layers.size() - 1);
}

TEST_F(MushafPageTest, TheSettledZoomFollowsTheTransformAfterItRests) {
    auto page = make(3);
    MushafZoomController& zoom = page->pageZoom();
    zoom.setValue(QTransform(2, 0, 0, 2, -100, -100));
    // The pair is the settled scale and a generation that goes up by one at each settling, so a
    // change can be noticed even when the scale is the same.
    ASSERT_SOON_EQ(page->settledView(), (MushafSettledView{2.0, 1}));
    zoom.setValue(QTransform(2, 0, 0, 2, -150, -100));  // a pan
    ASSERT_SOON_EQ(page->settledView(), (MushafSettledView{2.0, 2}));
    zoom.setValue(QTransform(2.03, 0, 0, 2.03, -150, -100));
    ASSERT_SOON_EQ(page->settledView(), (MushafSettledView{2.0, 3}));
    // Nothing settles while a gesture runs.
    page->gestures().start({200, 300});
    zoom.setValue(QTransform(3, 0, 0, 3, -150, -100));
    // Waits 80 ms past the settling time, so an unchanged generation means that the gesture held
    // it back and not that it was read too early.
    QTest::qWait(MushafZoomSettle::kSettleMs + 80);
    EXPECT_EQ(page->settledView().generation, 3);
    page->gestures().end(0);
    // The end of the gesture lets the pending zoom settle: the generation goes straight from 3 to
    // 4, with nothing counted in between.
    ASSERT_SOON_EQ(page->settledView(), (MushafSettledView{3.0, 4}));
    EXPECT_EQ(zoomReports.front(), true);
}

TEST_F(MushafPageTest, AWheelZoomThatEndsNextToFitSnapsBack) {
    auto page = make(3);
    // From 1.067 one step of 10 px down ends at 1.015.
    const double start = 1.015 / std::exp(-10.0 / 200);
    // The start is worked backwards from the wheel step, which multiplies the scale by exp(-10 /
    // 200) = 0.951: 1.015 / 0.951 is about 1.067.
    page->pageZoom().setValue(QTransform(start, 0, 0, start, 0, 0));
    const QPointF p(200, 300);
    QWheelEvent e(p, page->viewer()->mapToGlobal(p), QPoint(0, -10), QPoint(0, -20), Qt::NoButton, Qt::ControlModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(page->viewer(), &e);
    // The result is the exact identity, not a scale of 1.015, so the leftover offset is gone as
    // well.
    EXPECT_TRUE(page->pageZoom().value().isIdentity());
    EXPECT_EQ(zoomReports.back(), false);
}

TEST_F(MushafPageTest, ADoubleTapHidesTheFrameReturnsToFitOrTogglesAutoScroll) {
    int toggles = 0;
    auto plain = make(9);  // no placement: no frame
    // At fit, with no frame and no auto-scroll callback, a double tap has nothing to do.
    EXPECT_EQ(plain->gestures().doubleTapAction(), MushafDoubleTapAction::none);
    plain->pageZoom().setValue(QTransform(2, 0, 0, 2, -100, -100));
    EXPECT_EQ(plain->gestures().doubleTapAction(), MushafDoubleTapAction::returnToFit);
    QTest::mouseDClick(plain->body(), Qt::LeftButton, {}, QPoint(200, 300));
    EXPECT_TRUE(plain->pageZoom().value().isIdentity());

    auto scrolling = make(9, [&](MushafPage::Inputs& in) { in.onAutoScrollDoubleTap = [&] { ++toggles; }; });
    // The callback makes the difference: the same page at fit now passes the double tap on to
    // auto-scroll.
    scrolling->gestures().handleDoubleTap();
    EXPECT_EQ(toggles, 1);
    // Not while fingers pinch.
    touches.pointerDown(1, 0, {200, 300}, {800, 600}, MushafTouches::Kind::touch);
    // The second finger makes it a pinch. The touches belong to the fixture and not to the page,
    // so they must be cancelled before the next part.
    touches.pointerDown(2, 10, {300, 300}, {800, 600}, MushafTouches::Kind::touch);
    QTest::mouseDClick(scrolling->body(), Qt::LeftButton, {}, QPoint(200, 300));
    EXPECT_EQ(toggles, 1);
    touches.cancelAll();

    // With the frame shown, a double tap takes it back first.
    auto framed = make(3, [&](MushafPage::Inputs& in) { in.onAutoScrollDoubleTap = [&] { ++toggles; }; });
    ASSERT_SOON(framed->fullGeometry());
    reveal.animateTo(true);
    // Waits for the animation to stop as well as for the value, so the double tap meets a frame at
    // rest.
    ASSERT_SOON(reveal.value() >= 1 && !reveal.isAnimating());
    framed->gestures().handleDoubleTap();
    // The target turns false at once while the value is still falling. The toggle count stays at
    // 1, so one double tap does one thing.
    EXPECT_FALSE(reveal.target());
    EXPECT_EQ(toggles, 1);
    ASSERT_SOON(reveal.value() <= 0);
}

TEST_F(MushafPageTest, APinchOnARevealedFrameMovesTheRevealNotThePage) {
    auto page = make(3);
    // The frame gestures depend on the placement file, which loads on its own; a pinch sent
    // earlier would find no frame to move.
    ASSERT_SOON(page->fullGestures());
    reveal.animateTo(true);
    ASSERT_SOON(reveal.value() >= 1 && !reveal.isAnimating());
    page->gestures().start({200, 300});
    // Spreading two fingers to 1.2 brings the frame's reveal down from 1, as zooming in leads back
    // to the plain page.
    page->gestures().update({200, 300}, 1.2, 2);
    EXPECT_TRUE(reveal.isPinching());
    EXPECT_LT(reveal.value(), 1);
    EXPECT_TRUE(page->pageZoom().value().isIdentity());
    page->gestures().end(0);
    EXPECT_FALSE(reveal.isPinching());

    // At rest a pinch is no frame pinch: once past 1.02 it is plain zoom.
    reveal.animateTo(false);
    ASSERT_SOON(reveal.value() <= 0 && !reveal.isAnimating());
    page->gestures().start({200, 300});
    page->gestures().update({200, 300}, 1.05, 2);
    // The gesture was decided at 1.05, so closing to 0.9 within it does not hand it to the frame.
    page->gestures().update({200, 300}, 0.9, 2);
    EXPECT_FALSE(reveal.isPinching());
    page->gestures().end(0);
}

TEST_F(MushafPageTest, APinchInAtFitThatTheFrameDoesNotTakeDrivesTheOverview) {
    // One row gives the state before the pinch and the number of calls expected after it.
    // `outFirst` has a default, so just the last row has to name it.
    struct Case {
        const char* name;
        bool accept;      // the reader takes the pinch
        double zoomFrom;  // the page's scale when the pinch begins
        int starts, updates, ends;
        bool outFirst = false;  // the fingers spread past 1.02 before closing
    };
    // In the first row 0.99 is ignored, 0.9 starts the overview and is also its first update, and
    // 0.8 is the second: one start, two updates, one end.
    const Case cases[] = {
        {"taken", true, 1.0, 1, 2, 1},
        {"refused: asked once, nothing follows", false, 1.0, 1, 0, 0},
        {"a zoomed page zooms out instead", true, 2.0, 0, 0, 0},
        {"a pinch that zoomed in first stays a zoom", true, 1.0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int starts = 0, updates = 0, ends = 0;
        double last = 0;
        // Page 1 has no printed frame of its own: nothing else takes the pinch.
        auto page = make(1, [&](MushafPage::Inputs& in) {
            // The answer decides the rest of the gesture: after false the page does not ask again
            // at 0.8 and sends neither updates nor an end.
            in.onOverviewPinchStart = [&] {
                ++starts;
                return c.accept;
            };
            in.onOverviewPinchUpdate = [&](double scale) {
                ++updates;
                last = scale;
            };
            in.onOverviewPinchEnd = [&](double) { ++ends; };
        });
        QTest::qWait(10);
        if (c.zoomFrom > 1) page->pageZoom().setValue(QTransform::fromScale(c.zoomFrom, c.zoomFrom));
        page->gestures().start({200, 300});
        if (c.outFirst) page->gestures().update({200, 300}, 1.05, 2);
        page->gestures().update({200, 300}, 0.99, 2);  // too little to tell
        page->gestures().update({200, 300}, 0.9, 2);
        page->gestures().update({200, 300}, 0.8, 2);
        page->gestures().end(0);
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(updates, c.updates);
        EXPECT_EQ(ends, c.ends);
        if (c.updates) {
            // The overview is given the scale of the gesture as it is, not counted from the point
            // where the pinch was recognised.
            EXPECT_DOUBLE_EQ(last, 0.8);
            EXPECT_TRUE(page->pageZoom().value().isIdentity()) << "the page stays at fit under the overview";
        }
    }
}

TEST_F(MushafPageTest, OnlyAPageOfThePrintWithItsOwnZoomDrivesTheFrame) {
    // Declared outside the loop, since the page in the spread keeps a pointer to it and must go
    // first.
    MushafZoomController spread;
    struct Case {
        int page;
        bool inSpread;
        bool gestures;
    };
    for (const Case c : {Case{1, false, false}, Case{2, false, false}, Case{3, true, false}, Case{3, false, true}}) {
        SCOPED_TRACE(c.page);
        auto page = make(c.page, [&](MushafPage::Inputs& in) {
            in.inSpread = c.inSpread;
            if (c.inSpread) in.sharedZoom = &spread;
        });
        ASSERT_SOON(placements.art.loaded());
        // Three of the four rows expect no gestures, so this leaves time for them to appear
        // wrongly after the placements are in.
        QTest::qWait(10);
        EXPECT_EQ(page->fullGestures(), c.gestures);
        // In a spread the zoom belongs to the shared controller, so the page has no zoom viewer of
        // its own.
        EXPECT_EQ(page->viewer() != nullptr, !c.inSpread);
        if (c.page <= 2) {
            EXPECT_TRUE(page->fullGeometry()) << "the opening pages have a geometry but no frame";
        }
    }
}

TEST_F(MushafPageTest, AZoomedSwipeThatRanOutOfThePageTurnsIt) {
    std::vector<double> swipes;
    auto page =
        make(3, [&](MushafPage::Inputs& in) { in.onZoomedEdgeSwipe = [&](double dx) { swipes.push_back(dx); }; });
    // At scale 2 the view of 400 shows a page 800 wide, whose right edge meets the view's at 400 -
    // 800 = -400. The zoom margin of 72 beyond that gives the starting offset of -472.
    for (double travel : {50.0, 80.0}) {
        SCOPED_TRACE(travel);
        // Zoomed by 2 and already at its right edge.
        page->pageZoom().setValue(QTransform(2, 0, 0, 2, -472, -300));
        page->gestures().start({100, 300});
        page->gestures().update({100 + travel, 300}, 1, 1);
        page->gestures().end(0);
    }
    // Of the two drags the one of 50 is too short to turn the page; the one of 80 is reported with
    // its full travel.
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0], 80);
    // Turning the page by a swipe also brings the zoom back to fit.
    EXPECT_TRUE(page->pageZoom().value().isIdentity());
    // Both margins are 18 % of the width: 0.18 × 400 = 72 and 0.18 × 1000 = 180.
    EXPECT_EQ(MushafPage::zoomMargin({400, 700}), 72);
    EXPECT_EQ(MushafPage::zoomMargin({1000, 1400}), 180);
}

}  // namespace

namespace {

TEST_F(MushafPageTest, AClickReportsTheAyahUnderItAndADragReportsNothing) {
    std::vector<MushafAyahTap> taps;
    auto page =
        make(4, [&](MushafPage::Inputs& in) { in.onAyahTap = [&](const MushafAyahTap& t) { taps.push_back(t); }; });
    ASSERT_SOON(!page->pageAyahs().isEmpty() && !page->imageRect().isEmpty());
    QWidget* body = page->body();
    // The point is worked out in the page's coordinates but the click goes to the body, so it has
    // to be mapped first.
    const QPoint onInk = body->mapFrom(page.get(), at(*page, 0.5, 34 / 140.0).toPoint());
    QTest::mouseClick(body, Qt::LeftButton, {}, onInk);
    ASSERT_EQ(taps.size(), 1u);
    ASSERT_TRUE(taps[0].region);
    EXPECT_EQ(taps[0].region->ayah, 4);
    EXPECT_EQ(taps[0].page, 4);
    EXPECT_EQ(taps[0].globalPosition, QPointF(body->mapToGlobal(onInk)));
    // The clicked line on the screen, 10 wider on each side and 1.6 times
    // as tall, about its middle.
    const QList<QRectF> lines = mergedInkLineRectsForMushafAyah(*taps[0].region, page->imageRect(), 4);
    ASSERT_EQ(lines.size(), 1);
    const QRectF line(body->mapToGlobal(lines.first().topLeft().toPoint()), lines.first().size());
    // The tolerance of 1.5 allows for the rounding to whole pixels in the mapping to the screen.
    EXPECT_NEAR(taps[0].globalAyahRect.left(), line.left() - 10, 1.5);
    EXPECT_NEAR(taps[0].globalAyahRect.width(), line.width() + 20, 1.5);
    EXPECT_NEAR(taps[0].globalAyahRect.height(), (line.height() + 20) * 1.6, 1.5);
    EXPECT_NEAR(taps[0].globalAyahRect.center().y(), line.center().y(), 1.5);

    // Off the text: a click with no ayah, which lets a tray go.
    QTest::mouseClick(body, Qt::LeftButton, {}, body->mapFrom(page.get(), at(*page, 0.5, 0.8).toPoint()));
    ASSERT_EQ(taps.size(), 2u);
    // A click off the text is still reported, with a null region, so whoever handles a tap must
    // check the region before using it.
    EXPECT_FALSE(taps[1].region);

    // A press that moves on before it lets go pans; it selects nothing.
    QTest::mousePress(body, Qt::LeftButton, {}, onInk);
    QMouseEvent move(QEvent::MouseMove, QPointF(onInk + QPoint(30, 0)),
                     body->mapToGlobal(QPointF(onInk + QPoint(30, 0))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // The move carries the held left button, which is what makes it a drag and not a hover; 30 px
    // is enough to cancel the click.
    QApplication::sendEvent(body, &move);
    QTest::mouseRelease(body, Qt::LeftButton, {}, onInk + QPoint(30, 0));
    EXPECT_EQ(taps.size(), 2u);
}

TEST_F(MushafPageTest, AClickOnTheRecitedWashPutsItOutUntilAnotherAyahIsRecited) {
    const MushafAyahRegionRef next = FakePageData::nextOn(4);
    data.extra[4] = {next};
    std::vector<MushafAyahTap> taps;
    auto page =
        make(4, [&](MushafPage::Inputs& in) { in.onAyahTap = [&](const MushafAyahTap& t) { taps.push_back(t); }; });
    ASSERT_SOON(page->pageAyahs().size() == 2 && !page->imageRect().isEmpty());
    // The page's drawing must be in before the unlit picture is taken, or its arrival would look
    // like a change of the wash.
    ASSERT_SOON(page->vectorPage()->baseSlot().verified());
    QWidget* body = page->body();
    const auto click = [&](double fy) {
        QTest::mouseClick(body, Qt::LeftButton, {}, body->mapFrom(page.get(), at(*page, 0.5, fy).toPoint()));
    };
    // Gives 0 when nothing is lit, which cannot be mistaken for an ayah, as the ones used here are
    // 4 and 5.
    const auto litAyah = [&] { return page->recitedLayer().lit() ? page->recitedLayer().lit()->ayah : 0; };
    const QPoint onFour = at(*page, 0.5, 34 / 140.0).toPoint();
    const QImage unlit = shot(*page);
    data.recited.set(RecitedAyah{2, 4, true});
    ASSERT_EQ(litAyah(), 4);
    ASSERT_SOON(page->recitedLayer().progress() >= 1.0);
    ASSERT_NE(shot(*page).pixel(onFour), unlit.pixel(onFour));

    // A click on the wash puts it out and opens nothing; it stays out while
    // that ayah sounds, paused or playing, and the next click on the ayah
    // opens its tray.
    click(34 / 140.0);
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(litAyah(), 0);
    EXPECT_EQ(shot(*page).pixel(onFour), unlit.pixel(onFour));
    // Both changes of the playing state are tried, since each one is a new value that could light
    // the ayah again.
    for (bool playing : {false, true}) {
        data.recited.set(RecitedAyah{2, 4, playing});
        EXPECT_EQ(litAyah(), 0);
    }
    // With the wash out, the same click on the same spot is an ordinary tap, so the first tap is
    // recorded here.
    click(34 / 140.0);
    ASSERT_EQ(taps.size(), 1u);
    ASSERT_TRUE(taps[0].region);
    EXPECT_EQ(taps[0].region->ayah, 4);

    // The next ayah recited is lit; clicks off its wash, on another ayah or
    // off the text, are reported as before and leave it lit.
    data.recited.set(RecitedAyah{2, 5, true});
    // Being put out belongs to ayah 4 alone and does not carry over to the next one.
    EXPECT_EQ(litAyah(), 5);
    click(34 / 140.0);
    click(0.8);
    ASSERT_EQ(taps.size(), 3u);
    ASSERT_TRUE(taps[1].region);
    EXPECT_EQ(taps[1].region->ayah, 4);
    EXPECT_FALSE(taps[2].region);
    EXPECT_EQ(litAyah(), 5);

    // Heard again after another ayah, the ayah tapped away is lit again.
    data.recited.set(RecitedAyah{2, 4, true});
    EXPECT_EQ(litAyah(), 4);
}

}  // namespace

namespace {

TEST_F(MushafPageTest, TheHoverGlowDipsToSixTenthsWhenItMovesToAnotherAyah) {
    const MushafAyahRegionRef next = FakePageData::nextOn(5);
    data.extra[5] = {next};
    auto page = make(5);
    ASSERT_SOON(page->pageAyahs().size() == 2 && !page->imageRect().isEmpty());
    QWidget* body = page->body();
    // Sends a move with no button held, which is what counts as hovering; with a button down it
    // would be a drag.
    const auto hover = [&](double fy) {
        const QPointF p = body->mapFrom(page.get(), at(*page, 0.5, fy).toPoint());
        QMouseEvent move(QEvent::MouseMove, p, body->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(body, &move);
    };
    hover(34 / 140.0);
    ASSERT_SOON(page->hoverGlow().fade() >= 1);
    ASSERT_EQ(page->hoverGlow().target().value()->region->ayah, 5);
    // Along the same ayah the glow stays full.
    hover(35 / 140.0);
    // Still full right after the move, so a move within one ayah does not restart the fade.
    EXPECT_EQ(page->hoverGlow().fade(), 1);
    hover(66 / 140.0);
    EXPECT_EQ(page->hoverGlow().target().value()->region->ayah, 6);
    // The fade is read right after the move. The upper bound of 0.61 leaves room for a first small
    // step of the animation up from 0.6.
    EXPECT_LE(page->hoverGlow().fade(), 0.61);
    EXPECT_GE(page->hoverGlow().fade(), 0.6);
    ASSERT_SOON(page->hoverGlow().fade() >= 1);
    // Just above the page, within the hit tolerance of ink along its top
    // edge, nothing glows: the pointer is off the page.
    auto top = std::make_shared<MushafAyahRegion>(*next);
    top->ayah = 7;
    MushafRegionSegment edge;
    // The ink starts at height 0, so a point 2 px above the page is as near to it as can be
    // without being on the page.
    edge.polygon = {{0.1, 0}, {0.9, 0}, {0.9, 0.05}, {0.1, 0.05}};
    top->regions = {MushafPageRegion{5, {edge}}};
    data.extra[5] = {next, top};
    // A new page is needed because changing `extra` tells no one; it is read when a page loads its
    // ayahs.
    auto edged = make(5);
    ASSERT_SOON(edged->pageAyahs().size() == 3 && !edged->imageRect().isEmpty());
    const QPointF above = edged->body()->mapFrom(
        edged.get(), QPointF(edged->imageRect().center().x(), edged->imageRect().top() - 2).toPoint());
    QMouseEvent off(QEvent::MouseMove, above, edged->body()->mapToGlobal(above), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
    QApplication::sendEvent(edged->body(), &off);
    EXPECT_FALSE(edged->hoverGlow().target().value());
}

// ----- selecting an ayah for the tray

class MushafPageSelectionTest : public MushafPageTest {
protected:
    // The walk outlives the test, so a tray left waiting would be taken by a page of the next
    // test, and a selection left set would stop its hover glow.
    void TearDown() override {
        MushafTrayWalk::shared().drop();
        MushafTrayWalk::shared().selected.set(std::nullopt);
    }
    // Gives an input change to pass to `make`. Pages made with it write to the same list, so a tap
    // tells its page by its own `page` field.
    std::function<void(MushafPage::Inputs&)> recording() {
        return [this](MushafPage::Inputs& in) { in.onAyahTap = [this](const MushafAyahTap& t) { taps.push_back(t); }; };
    }
    // Runs rounds of the event loop without waiting for time to pass, which lets retries that were
    // queued for later take their turn.
    static void frames(int n = 8) {
        for (int i = 0; i < n; ++i) QCoreApplication::processEvents();
    }
    std::vector<MushafAyahTap> taps;
};

TEST_F(MushafPageSelectionTest, ASelectionByKeyPointsAtTheFirstLineAndWaitsForTheLayout) {
    auto page = make(7, recording());
    ASSERT_SOON(!page->pageAyahs().isEmpty());
    const MushafAyahRegionRef ayah = page->pageAyahs().first();
    // Never laid out: the tries run out without a selection.
    page->hide();
    page->selectAyahByKey(ayah);
    frames();
    EXPECT_TRUE(taps.empty());
    // Laid out after the first try: a later try selects.
    page->selectAyahByKey(ayah);
    page->show();
    frames();
    // Exactly one tap, though two selections were asked for: the one whose tries ran out does not
    // come back when the page is shown.
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_TRUE(taps[0].byKey);
    EXPECT_EQ(taps[0].region, ayah);
    const QList<QRectF> lines = mergedInkLineRectsForMushafAyah(*ayah, page->imageRect(), 7);
    ASSERT_FALSE(lines.isEmpty());
    // A selection by key has no pointer position, so the middle of the ayah's first line stands in
    // for it.
    EXPECT_EQ(taps[0].globalPosition.toPoint(), page->body()->mapToGlobal(lines.first().center().toPoint()));
    EXPECT_FALSE(taps[0].globalAyahRect.isEmpty());
}

TEST_F(MushafPageSelectionTest, AHandedTrayIsTakenByItsOwnPageOnceItsAyahsAreIn) {
    MushafTrayWalk& walk = MushafTrayWalk::shared();
    auto eight = make(8, recording());
    // Page 8 must be loaded before the answers are held, so that its not taking the tray cannot be
    // put down to missing data.
    ASSERT_SOON(!eight->pageAyahs().isEmpty());
    data.held = std::make_shared<QPromise<void>>();
    data.held->start();
    auto seven = make(7, recording());
    walk.handTo({2, 7, 7});
    frames();
    // Page 8 is not named; page 7 is still loading.
    EXPECT_TRUE(taps.empty());
    // The tray stays on offer while its page loads; dropping it here would lose the walk on a slow
    // load.
    ASSERT_TRUE(walk.pending());
    data.held->finish();
    ASSERT_SOON(taps.size() == 1);
    EXPECT_EQ(taps[0].page, 7);
    EXPECT_EQ(taps[0].region->ayah, 7);
    EXPECT_TRUE(taps[0].byKey);
    EXPECT_FALSE(walk.pending());
    // An ayah the page does not hold is dropped.
    walk.handTo({2, 99, 7});
    frames();
    // The named page clears the offer even when it cannot use it, so the tray does not wait for an
    // ayah that will not come.
    EXPECT_FALSE(walk.pending());
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(MushafPageSelectionTest, ALongPressSelectsTheAyahUnderItAndItsReleaseIsNoClick) {
    auto page = make(7, recording());
    ASSERT_SOON(!page->pageAyahs().isEmpty());
    const QPoint on = at(*page, 0.5, 34 / 140.0).toPoint();
    QTest::mousePress(page->body(), Qt::LeftButton, {}, on);
    // Longer than the page needs to take a press for a long press; the selection comes while the
    // button is still down.
    QTest::qWait(650);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].region, page->pageAyahs().first());
    EXPECT_FALSE(taps[0].byKey);
    QTest::mouseRelease(page->body(), Qt::LeftButton, {}, on);
    EXPECT_EQ(taps.size(), 1u) << "the release of a long press is no click";
    // A press that moves is a drag, not a long press.
    QTest::mousePress(page->body(), Qt::LeftButton, {}, on);
    QTest::mouseMove(page->body(), on + QPoint(20, 0));
    QTest::qWait(650);
    QTest::mouseRelease(page->body(), Qt::LeftButton, {}, on + QPoint(20, 0));
    // Still one tap: the move of 20 px ended the long press, and the release after it is not a
    // click either.
    EXPECT_EQ(taps.size(), 1u);
    // A short click is still a click.
    QTest::mouseClick(page->body(), Qt::LeftButton, {}, on);
    EXPECT_EQ(taps.size(), 2u);
}

TEST_F(MushafPageSelectionTest, NoAyahGlowsWhileATrayIsOpen) {
    auto page = make(7);
    ASSERT_SOON(!page->pageAyahs().isEmpty());
    const QPoint on = at(*page, 0.5, 34 / 140.0).toPoint();
    QTest::mouseMove(page->body(), on);
    ASSERT_TRUE(page->hoverGlow().target().value());
    // The tray stands on page 9 and not on this one, yet the glow here must go out too.
    MushafTrayWalk::shared().selected.set(MushafHandOver{2, 9, 9});
    ASSERT_SOON(!page->hoverGlow().target().value());
    // A further move over the same ink must not light it again while the tray is open.
    QTest::mouseMove(page->body(), on + QPoint(2, 0));
    EXPECT_FALSE(page->hoverGlow().target().value());
}

TEST_F(MushafPageSelectionTest, AMedallionIsFoundUnderItsPointOfTheRevealedFrame) {
    // Revealed from the start, so there is no animation to wait for. It is declared before the
    // page, which points to it, and so outlives it.
    PrintFullPageController shown{true};
    auto page = make(3, [&](MushafPage::Inputs& in) { in.fullPage = &shown; });
    ASSERT_SOON(placements.art.loaded());
    ASSERT_SOON(page->fullGeometry() != nullptr);
    const PrintFullPageGeometry& g = *page->fullGeometry();
    // Takes a point of the print's canvas to the page at a full reveal of 1, the state this page
    // is in.
    const auto canvasPoint = [&](QPointF canvas) { return g.canvasToPage(1).apply(canvas); };
    ASSERT_TRUE(page->medallions() && page->medallions()->size() >= 3);
    // The margin art stands moved by the single odd page's shift of -17.5.
    const auto marked = [&](double x, double y) { return page->medallionAt(canvasPoint({x - 17.5, y})); };
    EXPECT_EQ(marked(60, 70), 0);
    EXPECT_EQ(marked(60, 250), 1);
    // Within 90 of two boxes the nearer mark wins, the first on a tie.
    EXPECT_EQ(marked(60, 330), 1);
    // A height of 350 is midway between marks 1 and 2, so 330 goes to the first, 370 to the second
    // and 350 to the lower index.
    EXPECT_EQ(marked(60, 370), 2);
    EXPECT_EQ(marked(60, 350), 1);
    EXPECT_EQ(marked(-75, 70), 0);
    EXPECT_EQ(marked(-85, 70), std::nullopt);
    EXPECT_EQ(marked(250, 250), std::nullopt);
    // The cards of the medallions are among the page's named actions.
    QStringList labels;
    for (const MushafPageAction& a : page->pageSemanticsActions()) labels << a.label;
    EXPECT_TRUE(labels.contains(QStringLiteral("بطاقة السجدة"))) << labels.join(u'|').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("بطاقة الربع"))) << labels.join(u'|').toStdString();

    // Without a thumn list the quarter's card still opens, naming its hizb's
    // divisions, with nothing to step to.
    page->showMedallionCard(1);
    MushafThumnCard* card = nullptr;
    // The card does not open at once, so the search is repeated until it finds one, and the
    // pointer is kept for the checks that follow.
    ASSERT_SOON((card = page->window()->findChild<MushafThumnCard*>()));
    // Worked out from the number of the thumn, with eight to a hizb: (17 - 1) / 8 + 1 = 3, and
    // hizb 3 begins at (3 - 1) × 8 + 1 = 17.
    EXPECT_EQ(card->data().mark.hizb, 3);
    EXPECT_EQ(card->data().mark.label, QStringLiteral("ربع"));
    ASSERT_TRUE(card->data().divisions[0]);
    EXPECT_EQ(card->data().divisions[0]->thumn, 17);
    EXPECT_FALSE(card->findChild<QWidget*>(QStringLiteral("thumnCardNext")));
}

// ----- the phone-landscape page

TEST_F(MushafPageSelectionTest, AShortWidePageScrollsUnderTheHeaderAndStartsAgainAtTheTopOnATurn) {
    auto page = make(7, [](MushafPage::Inputs& in) { in.pageChromeEnabled = true; });
    page->resize(1000, 560);
    ASSERT_SOON(!page->pageAyahs().isEmpty());
    ASSERT_TRUE(page->landscapeScroll());
    const double reserve = page->landscape().headerReserve();
    EXPECT_GT(reserve, 0);
    // The page is laid out at the full width (metrics 100 × 140) under the
    // header reserve, and runs well past the body.
    EXPECT_DOUBLE_EQ(page->imageRect().width(), 996);
    EXPECT_NEAR(page->imageRect().height(), 996 * 1.4, 1e-6);
    EXPECT_EQ(page->viewer()->y(), qRound(reserve));
    const double most = page->landscape().maxOffset();
    // The content is the header reserve, 8 above the page, the page's 1394.4 and 4 below it. Less
    // the 560 in view, that leaves the reserve plus 846.4 to scroll.
    EXPECT_NEAR(most, reserve + 8 + 996 * 1.4 + 4 - 560, 1.0);

    // Positive notches scroll down. The result says whether the page used the wheel; false means
    // that the event is left for the pager.
    const auto wheel = [&](int notches) {
        QWheelEvent e(QPointF(500, 300), page->mapToGlobal(QPointF(500, 300)), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // The zoom viewer leaves an unzoomed page's wheel to the page; a
        // made-up event is not handed on, so the page is given it.
        QApplication::sendEvent(page->viewer(), &e);
        if (!e.isAccepted()) QApplication::sendEvent(page.get(), &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(wheel(5));
    // Five notches move the page by 300, so one notch is worth 60.
    EXPECT_DOUBLE_EQ(page->landscape().offset(), 300);
    EXPECT_EQ(page->viewer()->y(), qRound(reserve - 300));
    // Past the end the scroll stops, and the wheel goes on to the pager.
    EXPECT_TRUE(wheel(100));
    // A hundred notches would be 6000, far past the end, so the offset stops at the maximum and
    // the next wheel down finds nothing left to move.
    EXPECT_DOUBLE_EQ(page->landscape().offset(), most);
    EXPECT_FALSE(wheel(1));

    // A tray open on this page hears how far the page moved since.
    MushafTrayWalk& walk = MushafTrayWalk::shared();
    walk.selected.set(MushafHandOver{2, 7, 7});
    // Read after the tray is selected, so that the one step counted below comes from the scroll
    // alone.
    const int before = walk.scrolls.value();
    page->landscape().setOffset(most - 120);
    EXPECT_EQ(walk.scrolls.value(), before + 1);
    EXPECT_EQ(walk.scrolledPage(), 7);
    // Measured from where the page stood when the tray opened: (most - 120) - most = -120,
    // negative because the page scrolled back up.
    EXPECT_DOUBLE_EQ(walk.scrolledBy(), -120);
    walk.selected.set(std::nullopt);

    // Zoomed in, or with two fingers down, the page does not scroll.
    page->pageZoom().setValue(QTransform::fromScale(2, 2));
    // Two notches up would move the offset if the page scrolled, as it is not at its top.
    wheel(-2);
    EXPECT_DOUBLE_EQ(page->landscape().offset(), most - 120);
    page->pageZoom().setValue(QTransform());

    // Another page opens at its top.
    MushafPage::Inputs next = page->inputs();
    next.page = 8;
    page->setInputs(std::move(next));
    // The offset was well down the page before the turn, so 0 shows that it was reset and not just
    // left alone.
    EXPECT_EQ(page->landscape().offset(), 0);
    EXPECT_EQ(page->viewer()->y(), qRound(reserve));
}

TEST_F(MushafPageSelectionTest, OnlyASingleShortWidePageScrollsByItself) {
    const struct Case {
        const char* name;
        QSize size;
        bool tablet;
        bool continuous;
        bool scrolls;
        bool crease;
    } cases[] = {
        {"phone landscape", {1000, 560}, false, false, true, false},
        {"tablet landscape", {1000, 700}, true, false, false, true},
        {"portrait", {560, 1000}, false, false, false, true},
        {"continuous", {1000, 560}, false, true, false, false},
    };
    for (const Case& c : cases) {
        auto page = make(7, [&](MushafPage::Inputs& in) {
            in.isTablet = c.tablet;
            in.continuous = c.continuous;
        });
        // The fixture makes a page of 400 by 600, so the shape under test comes from this resize
        // and the page has to decide anew.
        page->resize(c.size);
        EXPECT_EQ(page->landscapeScroll(), c.scrolls) << c.name;
        EXPECT_EQ(page->creaseShown(), c.crease) << c.name;
        // A page that does not scroll by itself keeps its viewer over the full widget, with no
        // header reserve above it.
        if (!c.scrolls) {
            EXPECT_EQ(page->viewer()->geometry(), page->rect()) << c.name;
        }
    }
    // Without the page chrome there is no header reserve: the content starts
    // at the top, the page 8 below it.
    auto bare = make(7);
    bare->resize(1000, 560);
    ASSERT_SOON(!bare->pageAyahs().isEmpty());
    EXPECT_EQ(bare->landscape().headerReserve(), 0);
    EXPECT_EQ(bare->viewer()->y(), 0);
    EXPECT_DOUBLE_EQ(bare->imageRect().top(), 8);
}

}  // namespace
