#include "features/quran_base/controller/return_anchor.h"

#include "testing/fake_clock.h"

#include <gtest/gtest.h>

namespace {

class ReturnAnchorTest : public ::testing::Test {
protected:
    // Rests `seconds` on the page shown, then turns to `page`.
    bool turn(int page, double seconds) {
        clock.advanceMs(qint64(seconds * 1000));
        return anchor.onPage(page);
    }

    FakeClock clock;
    ReturnAnchor anchor;
};

TEST_F(ReturnAnchorTest, AJumpOffersThePageBeingReadUntilTheReaderSettles) {
    anchor.reset(10);
    EXPECT_FALSE(turn(11, 5));
    EXPECT_EQ(anchor.homePage(), 11);
    EXPECT_FALSE(anchor.anchorPage());

    EXPECT_TRUE(turn(300, 1));
    EXPECT_EQ(anchor.anchorPage(), 11);
    // Three slow turns on from there drop the offer.
    EXPECT_FALSE(turn(301, 3));
    EXPECT_FALSE(turn(302, 4));
    EXPECT_EQ(anchor.forwardStreak(), 2);
    EXPECT_TRUE(turn(303, 3));
    EXPECT_FALSE(anchor.anchorPage());
    EXPECT_EQ(anchor.homePage(), 303);
}

TEST_F(ReturnAnchorTest, GoingBackOrAQuickTurnKeepOrDropTheOffer) {
    anchor.reset(10);
    turn(11, 5);
    turn(300, 5);
    // Back to the offered page: the offer is taken up.
    EXPECT_TRUE(turn(11, 1));
    EXPECT_FALSE(anchor.anchorPage());
    EXPECT_EQ(anchor.homePage(), 11);

    turn(300, 5);
    turn(301, 3);
    EXPECT_EQ(anchor.forwardStreak(), 1);
    EXPECT_FALSE(turn(302, 1)) << "a quick flick keeps the offer";
    EXPECT_EQ(anchor.anchorPage(), 11);
    EXPECT_EQ(anchor.forwardStreak(), 0);

    // Turns made in the overview never count as reading.
    anchor.browsing = true;
    turn(303, 5);
    turn(304, 5);
    turn(305, 5);
    EXPECT_EQ(anchor.anchorPage(), 11);
    anchor.browsing = false;

    EXPECT_TRUE(anchor.settleHere());
    EXPECT_EQ(anchor.homePage(), 305);
    EXPECT_FALSE(anchor.settleHere()) << "nothing left to settle";
}

TEST_F(ReturnAnchorTest, TheSpreadTurnsByLeaves) {
    anchor.leafSpan = 2;
    anchor.reset(21);
    EXPECT_FALSE(turn(22, 0.1)) << "21 and 22 face each other";
    EXPECT_FALSE(anchor.anchorPage());
    EXPECT_FALSE(turn(23, 4));
    EXPECT_EQ(anchor.homePage(), 23);
    // The first page fed after nothing resets at it.
    ReturnAnchor fresh;
    EXPECT_FALSE(fresh.onPage(40));
    EXPECT_EQ(fresh.homePage(), 40);
}

}  // namespace
