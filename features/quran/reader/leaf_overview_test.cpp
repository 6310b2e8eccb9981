#include "features/quran/reader/leaf_overview.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(LeafOverviewTest, TheCombinedScaleMapsBackToTByBisection) {
    EXPECT_EQ(LeafOverview::tAtScale(1.2), 0);
    EXPECT_EQ(LeafOverview::tAtScale(1.0), 0);
    EXPECT_EQ(LeafOverview::tAtScale(0.5), 1);
    EXPECT_EQ(LeafOverview::tAtScale(0.703), 1);
    EXPECT_NEAR(LeafOverview::tAtScale(0.87 * 0.975), 0.5, 1e-7);
    // Round trips over the open range.
    for (double t : {0.1, 0.25, 0.75, 0.9}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(LeafOverview::tAtScale(LeafOverview::pagerScale(t) * LeafOverview::leafScale(t)), t, 1e-6);
    }
}

TEST(LeafOverviewTest, MovesAndReleasedPinchesComeToRestAsTheyShould) {
    const auto full = LeafOverview::moveBetween(0, 1);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->durationMs, 400);
    EXPECT_EQ(full->curve, QEasingCurve::InOutCubic);
    const auto half = LeafOverview::moveBetween(0.5, 0);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->durationMs, 270);
    EXPECT_EQ(half->curve, QEasingCurve::OutCubic);
    EXPECT_FALSE(LeafOverview::moveBetween(1, 1));

    struct Case {
        double startT, t, velocity;
        bool open;
    };
    const Case cases[] = {
        {0, 0.25, -0.8, true},                        // a fast pinch-in opens
        {0, 0.25, 0, false},                          // slowly it closes
        {0, 0.35, 0, true},    {1, 0.8, 0.7, false},  // began open, released spreading fast
        {1, 0.8, 0.5, true},   {1, 0.65, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startT << " " << c.t << " " << c.velocity);
        EXPECT_EQ(LeafOverview::pinchEndsOpen(c.startT, c.t, c.velocity), c.open);
    }
}

TEST(LeafOverviewTest, APinchDrivesTFromWhereItStartedAndAnAnimationRunsToTheFlag) {
    int ticks = 0;
    LeafOverview overview([&] { ++ticks; });
    EXPECT_FALSE(overview.endPinch(0)) << "no pinch, no outcome";
    overview.beginPinch();
    overview.updatePinch(0.87 * 0.975);
    EXPECT_NEAR(overview.t(), 0.5, 1e-6);
    overview.updatePinch(0.3);
    EXPECT_EQ(overview.t(), 1);
    overview.updatePinch(0.9);
    const double released = overview.t();
    EXPECT_NEAR(released, LeafOverview::tAtScale(0.9), 1e-12);
    EXPECT_EQ(overview.endPinch(-0.8), std::optional<bool>(true));
    EXPECT_FALSE(overview.pinchStart());
    overview.updatePinch(0.5);
    EXPECT_EQ(overview.t(), released) << "outside a pinch the scale moves nothing";
    EXPECT_GT(ticks, 0);

    // From a half-open overview, a pinch counts from there.
    overview.setT(0.5);
    overview.beginPinch();
    overview.updatePinch(1.0);
    EXPECT_NEAR(overview.t(), 0.5, 1e-6);
    overview.updatePinch(1.0 / (0.87 * 0.975));
    EXPECT_EQ(overview.t(), 0) << "spread back to full size";
    EXPECT_EQ(overview.endPinch(0), std::optional<bool>(false)) << "begun half open and spread back, it closes";

    overview.setOn(true);
    overview.animateTo(true);
    EXPECT_TRUE(overview.animating());
    // The animation's own length, but a busy machine delays its frames.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !overview.animating(); }, 3000));
    EXPECT_DOUBLE_EQ(overview.t(), 1);
}

TEST(LeafOverviewTest, LeavesShrinkAboutThePagersCentreAndPairTowardTheSpine) {
    LeafOverview overview({});
    const QSizeF pager(1000, 800);
    const QRectF centre(130, 0, 740, 800);
    EXPECT_EQ(overview.leafRect(centre, pager, -1), centre) << "at rest nothing moves";

    overview.setShifts(20, 10);
    overview.setT(1);
    const QRectF shrunk = overview.leafRect(centre, pager, 0);
    EXPECT_NEAR(shrunk.width(), 740 * 0.74 * 0.95, 1e-9);
    EXPECT_NEAR(shrunk.center().x(), 500, 1e-9);
    EXPECT_NEAR(shrunk.center().y(), 410, 1e-9) << "moved down by the shift";
    // The next leaf of a right-to-left book, one leaf to the left, comes in
    // at the pager's scale; an odd page draws left toward its partner.
    const QRectF next = overview.leafRect(centre.translated(-740, 0), pager, -1);
    EXPECT_NEAR(next.center().x(), 500 - 740 * 0.74 - 20, 1e-9);
    EXPECT_NEAR(overview.leafRect(centre, pager, 1).center().x(), 520, 1e-9);

    // Half way, the shifts are half.
    overview.setT(0.5);
    EXPECT_NEAR(overview.leafRect(centre, pager, 1).center().x(), 510, 1e-9);
}

TEST(LeafOverviewTest, ShiftsBringPaperEdgesTogetherAndCentreTheFreeBand) {
    // A page whose paper stands 50 in from the spine side of its slot.
    const QRectF odd(50, 0, 600, 900);
    EXPECT_NEAR(LeafOverview::pairShift(700, odd, true), (350 * 0.05 + 50 * 0.95) * 0.74, 1e-9);
    const QRectF even(50, 0, 600, 900);  // right margin 50 in a 700 slot
    EXPECT_NEAR(LeafOverview::pairShift(700, even, false), (350 * 0.05 + 50 * 0.95) * 0.74, 1e-9);
    EXPECT_NEAR(LeafOverview::pairShift(700, QRectF(-200, 0, 600, 900), true), 0, 1e-9) << "never negative";

    EXPECT_NEAR(LeafOverview::shiftY(900, 0, 0, 0, 0), 0, 1e-9) << "no bars: the middle stays";
    // Bars of 66 on top and none below push the band's middle down by 33.
    EXPECT_NEAR(LeafOverview::shiftY(900, 0, 0, 66, 0), 33, 1e-9);
    EXPECT_EQ(LeafOverview::dim(true).alpha(), 102);
    EXPECT_EQ(LeafOverview::dim(false).alpha(), 18);
}

}  // namespace
