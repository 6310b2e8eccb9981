/*
 * Checks the sheet physics without any widget: springs against their closed form and their
 * differential equation, then snap choice, the size model, drag and release routing, complete
 * settles and friction. A helper builds extents with a fixed pixel height, and settles are stepped
 * with explicit times at 60 frames per second, so no clock or event loop is involved. Exact
 * comparisons appear where a listed or clamped value must come back unchanged, near ones where
 * arithmetic leaves rounding.
 */
#include "ui/widgets/sheets/spring_sheet_physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

const Tolerance kTol = Tolerance::forDevicePixelRatio(1);  // 1 px, 20 px/s

// A sheet laid out so that its maximum stands for `pixels`.
SheetExtent extentOf(qreal initial, qreal min, qreal max, QList<qreal> snaps = {}, qreal pixels = 1000) {
    // The omitted fields keep their defaults, so snap and closeAtMinimum are true in these
    // extents.
    SheetSizes sizes{initial, min, max, nullptr};
    if (!snaps.isEmpty()) sizes.snapSizes = std::make_shared<const QList<qreal>>(snaps);
    SheetExtent e(sizes);
    e.setAvailablePixels(pixels);
    return e;
}

}  // namespace

TEST(SpringSheetPhysics, SettleSpringIsCriticallyDampedAt420ms) {
    const auto& s = kSheetSettleSpring();
    EXPECT_DOUBLE_EQ(s.mass, 1.0);
    EXPECT_NEAR(s.stiffness, 223.80, 0.01);
    EXPECT_NEAR(s.damping, 29.92, 0.01);
    // Critical damping means c² = 4mk, the condition under which the closed form in the next test
    // holds.
    EXPECT_NEAR(s.damping * s.damping, 4 * s.mass * s.stiffness, 1e-9);
}

// x(t) = end + (d + (v + ωd) t) e^(−ωt), ω = 2π / 0.42, d = start − end.
TEST(SpringSheetPhysics, CriticalSpringFollowsClosedForm) {
    const qreal w = 2 * std::numbers::pi / 0.42;
    struct Case {
        qreal start, end, v, t;
    };
    // Covers the start instant, starts at rest, moving starts in both directions, and a moving
    // start on the target, where d is 0 and x reduces to end + v t e^(−ωt).
    const Case cases[] = {
        {0, 100, 0, 0},          {0, 100, 0, 0.05},      {0, 100, 0, 0.2},      {0, 100, 0, 0.42},
        {300, 120, -2000, 0.03}, {300, 120, -2000, 0.1}, {50, 400, 5000, 0.15}, {400, 400, 800, 0.08},
    };
    for (const auto& c : cases) {
        SpringSimulation sim(kSheetSettleSpring(), c.start, c.end, c.v, kTol);
        const qreal d = c.start - c.end;
        const qreal e = std::exp(-w * c.t);
        const qreal x = c.end + (d + (c.v + w * d) * c.t) * e;
        // The derivative of x above; the two ωd terms that stand outside the factor t cancel,
        // leaving v alone.
        const qreal dx = e * (c.v - w * (c.v + w * d) * c.t);
        EXPECT_NEAR(sim.x(c.t), x, 1e-9) << c.start << "→" << c.end << " v=" << c.v << " t=" << c.t;
        EXPECT_NEAR(sim.dx(c.t), dx, 1e-7) << c.start << "→" << c.end << " v=" << c.v << " t=" << c.t;
    }
}

// Every spring form satisfies m x'' + c x' + k (x − end) = 0 and starts where asked.
TEST(SpringSheetPhysics, EverySpringFormSolvesTheSpringEquation) {
    const SpringDescription springs[] = {{1, 100, 2}, {1, 100, 40}, {2, 50, 5}, kSheetSettleSpring()};
    for (const auto& s : springs) {
        SpringSimulation sim(s, 10, 90, -30, kTol);
        EXPECT_NEAR(sim.x(0), 10, 1e-9);
        EXPECT_NEAR(sim.dx(0), -30, 1e-9);
        for (qreal t : {0.05, 0.3, 0.9}) {
            const qreal h = 1e-5;
            // The simulation offers no acceleration, so it is taken as the central difference of
            // dx over 2h, hence the looser tolerance. The same step then checks that dx is the
            // slope of x.
            const qreal ddx = (sim.dx(t + h) - sim.dx(t - h)) / (2 * h);
            EXPECT_NEAR(s.mass * ddx + s.damping * sim.dx(t) + s.stiffness * (sim.x(t) - 90), 0, 1e-3)
                << "k=" << s.stiffness << " c=" << s.damping << " t=" << t;
            EXPECT_NEAR((sim.x(t + h) - sim.x(t - h)) / (2 * h), sim.dx(t), 1e-4);
        }
    }
    SpringSimulation settle(kSheetSettleSpring(), 0, 100, 0, kTol);
    // At 0.3 s, ωt is about 4.49, which leaves about 6 px to go at about 75 px/s, both above the
    // tolerance. By 1 s less than 0.001 px remains.
    EXPECT_FALSE(settle.isDone(0.3));
    EXPECT_TRUE(settle.isDone(1.0));
}

TEST(SpringSheetPhysics, ImpliedSnapSizes) {
    const QList<qreal> empty;
    const QList<qreal> mid{0.5};
    const QList<qreal> ends{0.3, 0.6, 0.9};
    EXPECT_EQ(impliedSnapSizes(0.3, 0.9, nullptr), (QList<qreal>{0.3, 0.9}));
    EXPECT_EQ(impliedSnapSizes(0.3, 0.9, &empty), (QList<qreal>{0.3, 0.9}));
    EXPECT_EQ(impliedSnapSizes(0.3, 0.9, &mid), (QList<qreal>{0.3, 0.5, 0.9}));
    EXPECT_EQ(impliedSnapSizes(0.3, 0.9, &ends), ends);
}

TEST(SpringSheetPhysics, SnapTargetForReleasesAndFlings) {
    const QList<qreal> snaps{320, 620, 940};
    struct Case {
        qreal p, v, target;
        const char* why;
    };
    const Case cases[] = {
        {500, 0, 620, "nearer the larger"},
        {400, 0, 320, "nearer the smaller"},
        {470, 0, 620, "exactly half-way takes the larger"},
        {600, -500, 320, "a fling down goes to the smaller even when the larger is nearer"},
        {340, 500, 620, "a fling up goes to the larger"},
        {600, -19, 620, "no faster than the tolerance counts as a release"},
        {620, -5000, 620, "on a snap size stays"},
        {100, -5000, 320, "below the first size"},
        {990, 0, 940, "above the last size"},
    };
    // Exact equality works because the function returns an entry of the list and computes no new
    // position.
    for (const auto& c : cases) EXPECT_EQ(sheetSnapTarget(snaps, c.p, c.v, kTol), c.target) << c.why;
}

TEST(SpringSheetPhysics, FlingSpeedIsBoundedAndNeverOvershootsTheEnds) {
    const QList<qreal> snaps{320, 940};
    // A hard fling up from 900 towards 940: start speed capped at 29.92 × 40.
    SpringSnappingSimulation up(kSheetSettleSpring(), 900, 100000, snaps, kTol);
    EXPECT_EQ(up.target(), 940);
    EXPECT_NEAR(up.startVelocity(), 2 * std::sqrt(kSheetSettleSpring().stiffness) * 40, 1e-9);
    EXPECT_NEAR(up.startVelocity(), 29.92 * 40, 0.5);
    SpringSnappingSimulation down(kSheetSettleSpring(), 330, -100000, snaps, kTol);
    // From 330 the target is 10 px away, so the cap is about 299 px/s downwards.
    EXPECT_NEAR(down.startVelocity(), -29.92 * 10, 0.2);
    // At the cap the bare spring would pass 940 by about 40 × e^(−2) = 5.4 px, so these bounds
    // exercise the clamp as well as the cap.
    for (qreal t = 0; t < 1.5; t += 0.004) {
        EXPECT_LE(up.x(t), 940);
        EXPECT_GE(down.x(t), 320);
    }
    EXPECT_EQ(up.x(2), 940) << "done lands exactly on the target";
    EXPECT_EQ(up.dx(2), 0);
    // A slow release keeps its speed.
    SpringSnappingSimulation slow(kSheetSettleSpring(), 500, 100, snaps, kTol);
    EXPECT_EQ(slow.startVelocity(), 100);
}

TEST(SpringSheetPhysics, ExtentResizesWithinItsRangeAndNotifiesChanges) {
    SheetExtent e = extentOf(0.62, 0.32, 0.94, {}, 940);
    QList<qreal> notified;
    e.onSizeChanged = [&](const SheetSizeNotification& n) {
        notified << n.size;
        EXPECT_EQ(n.minSize, 0.32);
        EXPECT_EQ(n.initialSize, 0.62);
        EXPECT_TRUE(n.closeAtMinimum);
    };
    EXPECT_NEAR(e.currentPixels(), 620, 1e-9);
    ASSERT_EQ(e.pixelSnapSizes().size(), 2);
    EXPECT_NEAR(e.pixelSnapSizes()[0], 320, 1e-9);
    EXPECT_NEAR(e.pixelSnapSizes()[1], 940, 1e-9);
    EXPECT_FALSE(e.hasDragged());
    // 100 of 940 px at a maximum of 0.94 is a step of 0.1, taking 0.62 to 0.72.
    e.addPixelDelta(100);
    EXPECT_NEAR(e.currentSize(), 0.72, 1e-12);
    EXPECT_TRUE(e.hasDragged());
    e.addPixelDelta(10000);
    EXPECT_EQ(e.currentSize(), 0.94);
    EXPECT_TRUE(e.isAtMax());
    e.addPixelDelta(50);  // already at the maximum: no notification
    e.addPixelDelta(-10000);
    EXPECT_EQ(e.currentSize(), 0.32);
    EXPECT_TRUE(e.isAtMin());
    // Four deltas were applied, but the one at the maximum changed nothing, which leaves 0.72,
    // 0.94 and 0.32.
    ASSERT_EQ(notified.size(), 3);
    EXPECT_EQ(notified.last(), 0.32);

    bool cancelled = false;
    e.cancelActivity = [&] { cancelled = true; };
    e.addPixelDelta(1);
    EXPECT_TRUE(cancelled);
    // The callback is emptied before it is called, so it fires once and later deltas do not repeat
    // it.
    EXPECT_FALSE(e.cancelActivity);
}

TEST(SpringSheetPhysics, DragRouting) {
    struct Case {
        qreal offset;
        bool atMin, atMax;
        qreal delta;
        bool resizes;
        const char* why;
    };
    // A negative delta is the pointer moving up. The last two rows show that a scrolled content
    // offset wins over whatever the extent would allow.
    const Case cases[] = {
        {0, false, false, -5, true, "between the ends either way"},
        {0, false, false, 5, true, "between the ends either way"},
        {0, false, true, -5, false, "up at the maximum scrolls the content"},
        {0, false, true, 5, true, "down at the maximum shrinks"},
        {0, true, false, -5, true, "up at the minimum grows"},
        {0, true, false, 5, false, "down at the minimum overscrolls the content"},
        {40, false, true, 5, false, "scrolled content scrolls back first"},
        {40, false, false, -5, false, "scrolled content keeps the drag"},
    };
    for (const auto& c : cases) EXPECT_EQ(sheetDragResizes(c.offset, c.atMin, c.atMax, c.delta), c.resizes) << c.why;
}

TEST(SpringSheetPhysics, ReleaseGoesToContentOrSettles) {
    // 0.5 is not a snap size here, yet shouldSnap stays false until the sheet has been dragged.
    SheetExtent untouched = extentOf(0.5, 0.3, 0.9);
    EXPECT_TRUE(sheetReleaseGoesToContent(untouched, 0, 0, kTol)) << "no drag yet: nothing to snap";

    SheetExtent onSnap = extentOf(0.5, 0.3, 0.9, {0.5});
    // This moves the size by 0.00045, inside the 1 px tolerance, which is 0.0009 as a size.
    onSnap.addPixelDelta(0.5);  // has dragged, within a pixel of 0.5
    EXPECT_TRUE(sheetReleaseGoesToContent(onSnap, 0, 0, kTol)) << "released on a snap size";

    SheetExtent between = extentOf(0.5, 0.3, 0.9);
    between.addPixelDelta(30);
    EXPECT_FALSE(sheetReleaseGoesToContent(between, 0, 0, kTol));
    EXPECT_TRUE(sheetReleaseGoesToContent(between, -300, 12, kTol)) << "content scrolled: it takes a fling down";
    EXPECT_FALSE(sheetReleaseGoesToContent(between, -300, 0, kTol));

    SheetExtent atMax = extentOf(0.9, 0.3, 0.9);
    atMax.addPixelDelta(5);
    EXPECT_TRUE(sheetReleaseGoesToContent(atMax, 300, 0, kTol)) << "a fling up at the maximum scrolls";
}

TEST(SpringSheetPhysics, SettleLandsExactlyOnTheTarget) {
    SheetExtent e = extentOf(0.5, 0.3, 0.9, {}, 900);  // snaps 300 and 900 px
    e.addPixelDelta(-150);                             // 350 px: nearer 300
    // Zero velocity rules out handOff, so the loop must end with done even though the sheet
    // reaches its minimum.
    SheetSettleMotion settle(e, 0, kTol);
    EXPECT_EQ(settle.simulation().target(), 300);
    SheetSettleMotion::Step step;
    qreal t = 0;
    do {
        t += 1.0 / 60;
        step = settle.advance(t);
        EXPECT_GE(e.currentSize(), 0.3);
    } while (step.kind == SheetSettleMotion::Step::Kind::running && t < 3);
    EXPECT_EQ(step.kind, SheetSettleMotion::Step::Kind::done);
    // Exact because the settle ends on the stored snap size and not on the sum of the frame
    // deltas.
    EXPECT_EQ(e.currentSize(), 0.3);
    EXPECT_LT(t, 1.0);
}

TEST(SpringSheetPhysics, SettleReachingTheMaximumHandsMomentumToTheContent) {
    SheetExtent e = extentOf(0.5, 0.3, 0.9, {}, 900);
    e.addPixelDelta(100);  // 600 px
    // Fast enough (past ω × distance) for the capped spring to reach 900.
    SheetSettleMotion settle(e, 20000, kTol);
    SheetSettleMotion::Step step;
    qreal t = 0;
    do {
        t += 1.0 / 60;
        step = settle.advance(t);
    } while (step.kind == SheetSettleMotion::Step::Kind::running && t < 3);
    ASSERT_EQ(step.kind, SheetSettleMotion::Step::Kind::handOff);
    EXPECT_TRUE(e.isAtMax());
    EXPECT_GT(step.contentVelocity, kTol.velocity) << "the remaining upward momentum scrolls the content";
}

TEST(SpringSheetPhysics, ReplacementKeepsAMovedSizeAndResetsAnUntouchedOne) {
    SheetExtent untouched = extentOf(0.5, 0.3, 0.9);
    SheetSizes next{0.6, 0.4, 0.8, nullptr};
    EXPECT_EQ(untouched.replacedBy(next).currentSize(), 0.6);

    SheetExtent moved = extentOf(0.5, 0.3, 0.9);
    // −190 px × 0.9 / 1000 is −0.171, which puts the size below the new minimum of 0.4.
    moved.addPixelDelta(-190);  // 0.329
    const SheetExtent replaced = moved.replacedBy(next);
    EXPECT_EQ(replaced.currentSize(), 0.4) << "clamped into the new range";
    EXPECT_TRUE(replaced.hasDragged());
    EXPECT_EQ(replaced.availablePixels(), 1000);
}

TEST(SpringSheetPhysics, FrictionMomentumDecays) {
    FrictionSimulation f(100, 1000, kTol);
    EXPECT_NEAR(f.x(0), 100, 1e-9);
    EXPECT_NEAR(f.dx(1), 135, 1e-9);
    EXPECT_GT(f.x(1), f.x(0.5));
    // After 50 s the decay term is negligible, leaving the start plus about 499.4 px.
    EXPECT_NEAR(f.x(50), 100 - 1000 / std::log(0.135), 1e-6) << "coasts to a finite distance";
    // The speed is about 2.5 px/s at 3 s and about 367 px/s at 0.5 s, on either side of the 20
    // px/s tolerance.
    EXPECT_TRUE(f.isDone(3));
    EXPECT_FALSE(f.isDone(0.5));
}
