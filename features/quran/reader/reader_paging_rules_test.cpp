/*
 * Checks the paging rules with plain numbers, no window and no real clock. Each table row feeds a
 * fresh object or a pure function, so rows do not affect one another. The longer sequences reuse
 * one object on purpose, to show what state outlives a gesture.
 */
#include "features/quran/reader/reader_paging_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct WheelEvent {
    double dy;
    qint64 at;
    int turn;
};

TEST(LeafWheelTest, ADeliberateScrollTurnsOneLeafAndAFastWheelQueuesNoMore) {
    struct Case {
        const char* name;
        std::vector<WheelEvent> events;
    };
    // Each event is its travel, its time and the turn expected. In the first case 45 is reached at
    // 20 ms and turns; at 360 ms only 340 ms have passed since then, so the sum waits, and at 370
    // ms exactly 350 have passed and it turns. A pause of 600 ms keeps the sum, 601 drops it.
    const Case cases[] = {
        {"a burst past 40 turns once, then holds for 350 ms",
         {{15, 0, 0}, {15, 10, 0}, {15, 20, 1}, {60, 30, 0}, {60, 200, 0}, {60, 360, 0}, {60, 370, 1}}},
        {"backward", {{-30, 0, 0}, {-30, 16, -1}}},
        {"small deltas with pauses over 600 ms never add up", {{30, 0, 0}, {30, 601, 0}, {30, 1202, 0}, {30, 1803, 0}}},
        {"a pause within 600 ms keeps the sum", {{30, 0, 0}, {30, 600, 1}}},
        {"held back by the rate limit, the sum is kept for later",
         {{50, 0, 1}, {20, 100, 0}, {20, 200, 0}, {5, 360, 1}}},
        {"no vertical travel is nothing", {{0, 0, 0}, {0, 10, 0}}},
        {"back and forth cancel out", {{30, 0, 0}, {-30, 10, 0}, {35, 20, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeafWheel wheel;
        for (const WheelEvent& e : c.events) EXPECT_EQ(wheel.onScroll(e.dy, e.at), e.turn) << "at " << e.at;
    }
}

TEST(TrackpadTurnTest, OneClearlyVerticalSwipeTurnsOneLeafPerGesture) {
    struct Case {
        QPointF pan;
        double scale;
        int turn;
    };
    const Case cases[] = {
        {{60, 80}, 1, 0},     // 80 < 1.5 × 60
        {{40, 80}, 1, -1},    // fingers down: back
        {{0, -70}, 1, 1},     // fingers up: forward
        {{0, -69}, 1, 0},     // short of 70
        {{0, 120}, 1.05, 0},  // a pinch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan.y());
        TrackpadTurn t;
        t.begin();
        EXPECT_EQ(t.onUpdate(c.pan, c.scale), c.turn);
    }
    // One object across two gestures: the turn is spent until begin() is called again.
    TrackpadTurn t;
    t.begin();
    EXPECT_EQ(t.onUpdate({0, -80}, 1), 1);
    EXPECT_EQ(t.onUpdate({0, -300}, 1), 0) << "the rest of the gesture turns no more";
    t.begin();
    EXPECT_EQ(t.onUpdate({0, -80}, 1), 1) << "a new gesture turns again";
}

TEST(SearchPullTest, APullDownFiresOnceAndASecondPointerCancelsIt) {
    SearchPull pull;
    pull.down({100, 10});
    EXPECT_FALSE(pull.move({140, 70})) << "40 sideways is more than 0.6 of 60 down";
    EXPECT_FALSE(pull.move({100, 60})) << "50 down is short of 56";
    // The refused moves left the origin at (100, 10), so travel is still measured from where the
    // pointer landed.
    EXPECT_TRUE(pull.move({150, 110})) << "100 down and 50 sideways";
    EXPECT_FALSE(pull.move({150, 300})) << "the same pull fires once";
    pull.up();
    EXPECT_EQ(pull.pointers(), 0);

    pull.down({100, 10});
    EXPECT_TRUE(pull.move({100, 70})) << "a new pull fires again";
    pull.up();

    pull.down({100, 10});
    pull.down({200, 10});
    EXPECT_FALSE(pull.move({100, 200})) << "a second finger cancels the pull";
    pull.up();
    EXPECT_FALSE(pull.move({100, 200})) << "and lifting it does not bring the pull back";
    pull.up();
    // One up() more than there were downs, to show that the count stops at zero.
    pull.up();
    EXPECT_EQ(pull.pointers(), 0) << "never below none";
}

TEST(ContinuousSlotsTest, SlotsFollowTheColumnAndThePageFollowsTheNearestSlot) {
    EXPECT_DOUBLE_EQ(ContinuousSlots::columnWidth(1000, 16), 820);
    // 820 / 0.68376… is 1199.25, and the gap of 36 makes 1235.25.
    EXPECT_DOUBLE_EQ(ContinuousSlots::slotHeight(820), 1235.25);
    EXPECT_DOUBLE_EQ(ContinuousSlots::columnWidth(200, 16), 240);
    EXPECT_DOUBLE_EQ(ContinuousSlots::slotHeight(240), 387);
    EXPECT_DOUBLE_EQ(ContinuousSlots::columnWidth(600, 20), 560);

    const double s = 1000;
    struct Case {
        double offset;
        int current;
        bool settled;
        std::optional<int> page;
    };
    // Offsets are in slots of 1000. The row at 601.5 slots rounds up to page 603, is clamped to
    // 602 and so equals the current page. The one at 5.5 slots rounds to page 7, four away from
    // page 3, which is taken only once settled.
    const Case cases[] = {
        {0.4 * s, 1, false, std::nullopt},  // still page 1
        {0.6 * s, 1, false, 2},
        {-300, 2, false, 1},  // overscroll above the top
        {601 * s + 500, 602, true, std::nullopt},
        {601 * s, 600, true, 602},          // the end of the list, settled
        {5.5 * s, 3, false, std::nullopt},  // a fling past several slots waits...
        {5.5 * s, 3, true, 7},              // ...until the list settles
        {3.4 * s, 5, false, 4},             // one back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(ContinuousSlots::pageAt(c.offset, s, c.current, 602, c.settled), c.page);
    }
    EXPECT_EQ(ContinuousSlots::pageAt(500, 0, 1, 602, true), std::nullopt) << "no slot measured yet";
    EXPECT_EQ(ContinuousSlots::pageAt(std::nan(""), s, 1, 602, true), std::nullopt);
}

}  // namespace
