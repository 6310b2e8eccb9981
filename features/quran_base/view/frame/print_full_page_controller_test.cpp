/*
 * Drives the reveal through springs, pinches and zoom steps and checks where it goes and which
 * side it settles on. The springs run on real time, so the tests wait for them to come to rest,
 * with a limit of five seconds. Values in between are set by hand with a pinch, because a new
 * controller starts at 0 or 1.
 */
#include "features/quran_base/view/frame/print_full_page_controller.h"
#include "testing/assert_soon.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <vector>

namespace {

// Negative, as the zoom factor is below 1: a scale above 1 lowers the reveal.
const double lnR = std::log(PrintFullPageController::kRevealZoom);

// Waits until the spring came to rest `count` times in all.
bool settles(PrintFullPageController& c, int count) {
    // The count alone would not do, since pinchBegin raises it too without any spring having run.
    return QTest::qWaitFor([&] { return c.settleCount.value() >= count && !c.isAnimating(); }, 5000);
}

}  // namespace

TEST(PrintFullPageController, TheSpringEndsExactlyOnItsGoalWithinRangeAndCountsEachRest) {
    PrintFullPageController c(true);
    EXPECT_EQ(c.value(), 1.0);
    // The setting does not change, so no spring starts.
    c.setAlways(true);
    EXPECT_FALSE(c.isAnimating());

    std::vector<double> heard;
    auto sub = c.listen([&](double v) { heard.push_back(v); });
    c.setAlways(false);
    EXPECT_FALSE(c.target());
    ASSERT_TRUE(settles(c, 1));
    EXPECT_EQ(c.value(), 0.0);
    EXPECT_EQ(c.settleCount.value(), 1);
    ASSERT_GT(heard.size(), 3u);
    for (size_t i = 1; i < heard.size(); ++i) EXPECT_LE(heard[i], heard[i - 1]) << "critically damped: no overshoot";

    // At the goal already: only the target changes, unless there is a
    // velocity, which runs a spring that still comes to rest on the goal.
    c.animateTo(false);
    EXPECT_FALSE(c.isAnimating());
    c.animateTo(true);
    ASSERT_TRUE(settles(c, 2));
    heard.clear();
    // On the goal but moving at 4 per second, the spring swings past 1; the clamp in setValue
    // keeps what listeners hear at 1 or below.
    c.animateTo(true, 4);
    EXPECT_TRUE(c.isAnimating());
    ASSERT_TRUE(settles(c, 3));
    EXPECT_EQ(c.value(), 1.0);
    for (double v : heard) EXPECT_LE(v, 1.0);

    // Once disposed, animateTo returns before it touches the target, which therefore stays true.
    c.dispose();
    c.animateTo(false);
    EXPECT_TRUE(c.target());
    EXPECT_FALSE(c.isAnimating());
}

TEST(PrintFullPageController, APinchMovesTheRevealByHandAndItsEndDecidesTheSide) {
    struct Case {
        double start;
        double scale;
        double velocity;
        double during;
        bool shown;
    };
    const std::vector<Case> cases{
        {1, 1.2, 0, 1 + std::log(1.2) / lnR, false},   // 0.372 is not above 0.78
        {1, 1.05, 0, 1 + std::log(1.05) / lnR, true},  // 0.832 is
        {0.5, 1, -2, 0.5, true},                       // a fling outwards reveals
        {0.5, 1, 2, 0.5, false},
        {0.3, 0.95, 0, 0.3 + std::log(0.95) / lnR, true},  // from below half, past 0.22
        {0.3, 1.05, 0, 0.3 + std::log(1.05) / lnR, false},
    };
    for (const Case& k : cases) {
        PrintFullPageController c(false);
        // Pinched to the start value and held there: a new pinch begins.
        c.pinchBegin();
        // From a start of 0, a scale of kRevealZoom^k gives ln(scale) / ln(kRevealZoom) = k, so
        // the value lands on the wanted start.
        c.pinchUpdate(std::pow(PrintFullPageController::kRevealZoom, k.start));
        c.pinchBegin();
        ASSERT_NEAR(c.value(), k.start, 1e-9);
        EXPECT_TRUE(c.pinchWants(1.01));
        // Read after both pinchBegin calls, each of which raised the count, so the one further
        // rest comes from the closing spring.
        const int rests = c.settleCount.value();
        c.pinchUpdate(k.scale);
        c.pinchUpdate(0);  // ignored
        EXPECT_NEAR(c.value(), k.during, 1e-3) << k.start << " " << k.scale;
        c.pinchEnd(k.velocity);
        EXPECT_EQ(c.target(), k.shown) << k.start << " " << k.scale << " " << k.velocity;
        EXPECT_FALSE(c.isPinching());
        ASSERT_TRUE(settles(c, rests + 1));
        EXPECT_EQ(c.value(), k.shown ? 1.0 : 0.0);
    }
}

TEST(PrintFullPageController, PinchesAndZoomStepsLeaveAHiddenOrAlwaysShownFrameAlone) {
    PrintFullPageController hidden(false);
    EXPECT_FALSE(hidden.pinchWants(1.2));
    EXPECT_FALSE(hidden.pinchWants(0.8));
    EXPECT_FALSE(hidden.nudge(0.9));
    EXPECT_EQ(hidden.value(), 0.0);

    PrintFullPageController always(true);
    EXPECT_FALSE(always.pinchWants(1.2));
    EXPECT_FALSE(always.nudge(1.1));

    // Fully revealed: only a pinch outwards or a zoom in takes it back.
    PrintFullPageController shown(false);
    // Brought to 1 by a spring and not by the constructor, because a controller set to always
    // refuses pinches and steps outright.
    shown.animateTo(true);
    ASSERT_TRUE(settles(shown, 1));
    EXPECT_FALSE(shown.pinchWants(0.9));
    EXPECT_TRUE(shown.pinchWants(1.1));
    EXPECT_FALSE(shown.nudge(0.9));
    // Zero and negative factors have no logarithm, and 1 is no step at all.
    for (double bad : {0.0, -1.0, 1.0}) EXPECT_FALSE(shown.nudge(bad)) << bad;
}

TEST(PrintFullPageController, ZoomStepsMoveTheRevealAndSettleTowardsTheLastStep) {
    struct Case {
        double factor;
        double after;
        bool shown;
    };
    // 1.6487 is about e^0.5, a move of 0.5 / -0.2905 ≈ -1.72; from 0.5 that ends below 0 and is
    // clamped.
    const std::vector<Case> cases{
        {0.95, 0.5 + std::log(0.95) / lnR, true},   // ≈ 0.677
        {1.05, 0.5 + std::log(1.05) / lnR, false},  // ≈ 0.332
        {1.6487, 0, false},                         // far past the text block
    };
    for (const Case& k : cases) {
        PrintFullPageController c(false);
        // Held half revealed, nothing running.
        c.pinchBegin();
        c.pinchUpdate(std::pow(PrintFullPageController::kRevealZoom, 0.5));
        ASSERT_NEAR(c.value(), 0.5, 1e-9);
        ASSERT_TRUE(c.nudge(k.factor));
        EXPECT_NEAR(c.value(), std::max(0.0, k.after), 1e-3);
        EXPECT_TRUE(c.nudgePending());
        EXPECT_FALSE(c.isAnimating());
        ASSERT_SOON_WITHIN(!c.nudgePending(), 5000);
        EXPECT_EQ(c.target(), k.shown);
        // Waits on isAnimating and not on the count: in the last case the value already sits on 0,
        // so no spring runs and no rest is counted.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c.isAnimating(); }, 5000));
        EXPECT_EQ(c.value(), k.shown ? 1.0 : 0.0);
    }
}
