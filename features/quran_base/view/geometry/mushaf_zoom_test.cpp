/*
 * Exercises zooming, clamping, the viewport table and the settled view with exact numbers. The
 * zoom cases use a 400 by 600 viewport and the default margin of 72, so the expected translations
 * can be worked out by hand. Controllers are local to each test, which also clears their entries
 * from the shared viewport table.
 */
#include "features/quran_base/view/geometry/mushaf_zoom.h"

#include <gtest/gtest.h>

#include <memory>

// Asking for 10 stops at 5, and about (200, 300) that gives 200 - 5 * 200 = -800 and 300 - 5 * 300
// = -1200. Halving 1.5 gives 0.75, raised to 1, and 1.0009 is under the 1.001 threshold; both end
// as the identity.
TEST(MushafZoom, ZoomByKeepsTheFocalPointAndClampsTheScale) {
    const struct Case {
        const char* name;
        QTransform before;
        double factor;
        double scale, tx, ty;
    } cases[] = {
        {"double about the centre", QTransform(), 2, 2, -200, -300},
        {"upper clamp", QTransform(), 10, 5, -800, -1200},
        {"back to fit drops the pan", QTransform(1.5, 0, 0, 1.5, -40, -60), 0.5, 1, 0, 0},
        {"just above fit is the identity", QTransform(), 1.0009, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MushafZoomController controller;
        controller.setValue(c.before);
        int changes = 0;
        // Connected after the starting value is set, so that only the zoom is counted.
        QObject::connect(&controller, &MushafZoomController::changed, [&] { ++changes; });
        MushafZoom::zoomBy(controller, QPointF(200, 300), QSizeF(400, 600), c.factor);
        EXPECT_EQ(changes, 1);
        EXPECT_DOUBLE_EQ(controller.scale(), c.scale);
        EXPECT_DOUBLE_EQ(controller.value().dx(), c.tx);
        EXPECT_DOUBLE_EQ(controller.value().dy(), c.ty);
    }
}

// At scale 2 the translation may run from 400 - 800 - 72 = -472 to 72, and at scale 1 from -72 to
// 72.
TEST(MushafZoom, ClampedHoldsThePageWithinTheMargin) {
    const struct {
        double tx, s, want;
    } cases[] = {{100, 2, 72}, {-500, 2, -472}, {-200, 2, -200}, {-50, 1, -50}, {-100, 1, -72}, {100, 1, 72}};
    for (const auto& c : cases) {
        const QTransform t = MushafZoom::clamped(QSizeF(400, 600), c.tx, 0, c.s);
        EXPECT_DOUBLE_EQ(t.dx(), c.want) << c.tx << " at " << c.s;
        EXPECT_DOUBLE_EQ(t.m11(), c.s);
        EXPECT_DOUBLE_EQ(t.m22(), c.s);
    }
    // Content point p shows at s·p + t.
    EXPECT_EQ(MushafZoom::clamped(QSizeF(400, 600), -100, -50, 2).map(QPointF(10, 20)), QPointF(-80, -10));
}

// Without a registered size, or with an empty one, the zoom leaves the transform untouched.
TEST(MushafZoom, ZoomAtCentreUsesTheViewportLastLaidOut) {
    MushafZoomController never;
    MushafZoom::zoomAtCentre(never, 2);
    EXPECT_EQ(never.value(), QTransform());

    MushafZoomController empty;
    MushafZoom::registerViewport(empty, QSizeF(0, 0));
    MushafZoom::zoomAtCentre(empty, 2);
    EXPECT_EQ(empty.value(), QTransform());

    MushafZoomController laidOut;
    MushafZoom::registerViewport(laidOut, QSizeF(100, 100));
    // The later size wins: 100 by 100 would have given a translation of -50 on both axes.
    MushafZoom::registerViewport(laidOut, QSizeF(400, 600));
    MushafZoom::zoomAtCentre(laidOut, 2);
    EXPECT_EQ(laidOut.value(), QTransform(2, 0, 0, 2, -200, -300));

    auto gone = std::make_unique<MushafZoomController>();
    MushafZoom::registerViewport(*gone, QSizeF(400, 600));
    // Destruction triggers the removal of the entry while the table lives on.
    gone.reset();
    MushafZoomController next;
    EXPECT_TRUE(MushafZoom::viewportOf(next).isEmpty());
}

TEST(MushafSettledView, EverySettleRaisesTheGenerationButSmallChangesKeepTheZoom) {
    const MushafSettledView start;
    EXPECT_EQ(start, (MushafSettledView{1.0, 0}));
    const MushafSettledView once = start.settled(1.5);
    EXPECT_EQ(once, (MushafSettledView{1.5, 1}));
    EXPECT_EQ(once.settled(1.5), (MushafSettledView{1.5, 2}));
    EXPECT_EQ(once.toString(), QStringLiteral("MushafSettledView(zoom: 1.5, generation: 1)"));

    const struct {
        // From 1.5, a scale of 1.53 is within 0.05 and is ignored, while 1.56 is taken. 1.02
        // counts as 1, and from 1 the step to 1.04 is too small but 1.05 is enough.
        double from, scale, want;
    } cases[] = {{1.5, 1.53, 1.5}, {1.5, 1.56, 1.56}, {1.5, 1.02, 1.0}, {1.0, 1.04, 1.0}, {1.0, 1.05, 1.05}};
    for (const auto& c : cases) {
        const MushafSettledView v = MushafSettledView{c.from, 4}.settle(c.scale);
        EXPECT_DOUBLE_EQ(v.zoom, c.want) << c.from << " → " << c.scale;
        // Checked for the kept zooms too: the generation goes from 4 to 5 in every case.
        EXPECT_EQ(v.generation, 5);
    }
}
