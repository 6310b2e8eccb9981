/*
 * Checks the grid numbers against values worked out by hand: the layout rules, the mapping between
 * slots and points, the shifts during a drag, and the scroll, float and shadow curves. Everything
 * under test is a pure function, so each test calls it directly with no setup. Most of the grid
 * tests share an 800 wide desktop grid of four columns, where one step is 203.5 across and 275.5
 * down.
 */
#include "features/quran_audio/reciter_slot_geometry.h"

#include <gtest/gtest.h>

namespace {

// One layout request followed by the geometry expected from it; the name is printed when a check
// fails.
struct GeometryCase {
    const char* name;
    ReciterLayout layout;
    qreal width;
    qreal scale;
    bool desktop;
    int columns;
    qreal columnGap, cellWidth, cellHeight, rowGap;
};

TEST(ReciterSlotGeometry, LayoutsGiveTheirColumnsGapsAndCellSizes) {
    // Six columns leave five gaps: (800 - 70) / 6 is about 121.7. That is under 130, so the
    // smaller extra height of 46 + 11 = 57 applies.
    const qreal three800 = (800 - 5 * 14) / 6.0;
    // The rows sit on both sides of the rules: column counts below, inside and above their clamps,
    // the narrow gap under width 500, and cells under and over 130. At list scale 1 the minimum of
    // 56 wins over 44, giving 80; at 1.5 the text wins with 66, giving 90.
    const GeometryCase cases[] = {
        {"desktop two, 800", ReciterLayout::twoColumns, 800, 1, true, 4, 14, 189.5, 257.5, 18},
        {"desktop three, 800 clamps up to 6", ReciterLayout::threeColumns, 800, 1, true, 6, 14, three800, three800 + 57,
         18},
        {"desktop two, 1300 clamps to 6", ReciterLayout::twoColumns, 1300, 1, true, 6, 14, 205, 205 + 68, 18},
        {"desktop three, 1300 clamps to 8", ReciterLayout::threeColumns, 1300, 1, true, 8, 14, (1300 - 98) / 8.0,
         (1300 - 98) / 8.0 + 68, 18},
        {"phone two, 400", ReciterLayout::twoColumns, 400, 1, false, 2, 14, 193, 193 + 68, 18},
        {"phone three, 400: narrow gaps", ReciterLayout::threeColumns, 400, 1, false, 3, 10, 380 / 3.0, 380 / 3.0 + 57,
         14},
        {"phone two, 600", ReciterLayout::twoColumns, 600, 1, false, 3, 14, (600 - 28) / 3.0, (600 - 28) / 3.0 + 68,
         18},
        {"phone three, 800", ReciterLayout::threeColumns, 800, 1, false, 6, 14, three800, three800 + 57, 18},
        {"list at scale 1", ReciterLayout::list, 700, 1, true, 1, 0, 700, 80, 10},
        {"list at scale 1.5", ReciterLayout::list, 700, 1.5, true, 1, 0, 700, 90, 10},
        {"names at scale 1.2", ReciterLayout::names, 700, 1.2, true, 1, 0, 700, 44 * 1.2 + 20, 8},
        {"grid text scale", ReciterLayout::twoColumns, 800, 1.3, true, 4, 14, 189.5, 189.5 + 56 * 1.3 + 12, 18},
    };
    for (const GeometryCase& c : cases) {
        const ReciterSlotGeometry g = ReciterSlotGeometry::forLayout(c.layout, c.width, c.scale, c.desktop);
        EXPECT_EQ(g.columns, c.columns) << c.name;
        EXPECT_DOUBLE_EQ(g.columnGap, c.columnGap) << c.name;
        EXPECT_DOUBLE_EQ(g.cellWidth, c.cellWidth) << c.name;
        EXPECT_DOUBLE_EQ(g.cellHeight, c.cellHeight) << c.name;
        EXPECT_DOUBLE_EQ(g.rowGap, c.rowGap) << c.name;
        EXPECT_DOUBLE_EQ(g.width, c.width) << c.name;
    }
}

// Four columns come from 814 / 194, rounded down. Each cell is (800 - 42) / 4 = 189.5 wide and
// 189.5 + 68 = 257.5 high.
TEST(ReciterSlotGeometry, SlotsRunFromTheRightAndPointsFindTheirSlot) {
    const ReciterSlotGeometry g = ReciterSlotGeometry::forLayout(ReciterLayout::twoColumns, 800, 1, true);
    EXPECT_EQ(g.slot(0), QPointF(800 - 189.5, 0));
    EXPECT_EQ(g.slot(3), QPointF(0, 0));
    // Index 5 is the second column from the right in the second row.
    EXPECT_EQ(g.slot(5), QPointF(800 - 203.5 - 189.5, 275.5));
    EXPECT_DOUBLE_EQ(g.heightFor(9), 3 * 257.5 + 2 * 18);
    EXPECT_DOUBLE_EQ(g.heightFor(0), 0);
    // The centre of every slot must lead back to its index, including the two cells of the
    // unfilled third row.
    for (int i = 0; i < 10; ++i) {
        const QPointF centre = g.slot(i) + QPointF(g.cellWidth / 2, g.cellHeight / 2);
        EXPECT_EQ(g.indexAt(centre, 10), i);
    }
    // Below the last cell: the last index; above the first row: a slot of
    // the first row; past either side: the column at that side.
    EXPECT_EQ(g.indexAt({400, 5000}, 10), 9);
    EXPECT_EQ(g.indexAt({700, -300}, 10), 0);
    EXPECT_EQ(g.indexAt({10, -300}, 10), 3);
    // Right of the grid the column comes out as -1 and is clamped to 0; y = 300 lies in the second
    // row, so the slot is 4.
    EXPECT_EQ(g.indexAt({900, 300}, 10), 4);
    // 850 / 203.5 gives column 4, clamped to 3, and 4 + 3 = 7.
    EXPECT_EQ(g.indexAt({-50, 300}, 10), 7);
    EXPECT_EQ(g.indexAt({10, 10}, 0), 0);
}

TEST(ReciterSlotGeometry, CellsMakeRoomBetweenTheCarriedCellsSlots) {
    const ReciterSlotGeometry g = ReciterSlotGeometry::forLayout(ReciterLayout::twoColumns, 800, 1, true);
    // Carried from 2 to 5: 3, 4 and 5 stand in 2, 3 and 4.
    EXPECT_EQ(reciterShiftFor(g, 2, 2, 5), g.slot(5) - g.slot(2));
    // Index 4 opens the second row, so its step to slot 3 runs up and across the whole grid.
    // QPointF compares approximately, which absorbs the rounding of the subtraction and addition.
    for (int i : {3, 4, 5}) EXPECT_EQ(g.slot(i) + reciterShiftFor(g, i, 2, 5), g.slot(i - 1)) << i;
    for (int i : {0, 1, 6, 7}) EXPECT_EQ(reciterShiftFor(g, i, 2, 5), QPointF()) << i;
    // From 5 to 2: 2, 3 and 4 stand in 3, 4 and 5.
    for (int i : {2, 3, 4}) EXPECT_EQ(g.slot(i) + reciterShiftFor(g, i, 5, 2), g.slot(i + 1)) << i;
    for (int i : {1, 6}) EXPECT_EQ(reciterShiftFor(g, i, 5, 2), QPointF()) << i;
    // A cell carried to its own slot does not move.
    EXPECT_EQ(reciterShiftFor(g, 3, 3, 3), QPointF());
}

TEST(ReciterSlotGeometry, AutoScrollSpeedGrowsWithTheDepthIntoTheBand) {
    const qreal top = 200, bottom = 700;
    // 40 of the band's 80 pixels give half of the full speed of 900.
    EXPECT_DOUBLE_EQ(reciterAutoScrollVelocity(160, top, bottom), -450);
    EXPECT_DOUBLE_EQ(reciterAutoScrollVelocity(120, top, bottom), -900);
    // Beyond the band the speed stays at its maximum.
    EXPECT_DOUBLE_EQ(reciterAutoScrollVelocity(-40, top, bottom), -900);
    EXPECT_DOUBLE_EQ(reciterAutoScrollVelocity(740, top, bottom), 450);
    EXPECT_DOUBLE_EQ(reciterAutoScrollVelocity(900, top, bottom), 900);
    EXPECT_DOUBLE_EQ(reciterAutoScrollVelocity(450, top, bottom), 0);
    // The limit itself still belongs to the still zone.
    EXPECT_DOUBLE_EQ(reciterAutoScrollVelocity(top, top, bottom), 0);
}

TEST(ReciterSlotGeometry, EqualityAndHashCoverEveryField) {
    const ReciterSlotGeometry a = ReciterSlotGeometry::forLayout(ReciterLayout::threeColumns, 900, 1, true);
    const ReciterSlotGeometry b = ReciterSlotGeometry::forLayout(ReciterLayout::threeColumns, 900, 1, true);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // One change for each field of the geometry; a new field needs its own entry here to be
    // covered.
    const std::function<void(ReciterSlotGeometry&)> changes[] = {
        [](ReciterSlotGeometry& g) { g.columns += 1; },      [](ReciterSlotGeometry& g) { g.cellWidth += 0.5; },
        [](ReciterSlotGeometry& g) { g.cellHeight += 0.5; }, [](ReciterSlotGeometry& g) { g.columnGap += 1; },
        [](ReciterSlotGeometry& g) { g.rowGap += 1; },       [](ReciterSlotGeometry& g) { g.width += 1; },
    };
    for (const auto& change : changes) {
        ReciterSlotGeometry c = a;
        change(c);
        EXPECT_FALSE(c == a);
        // Hashes may collide in general; this check relies on these particular values not doing
        // so.
        EXPECT_NE(qHash(c), qHash(a));
    }
}

TEST(ReciterSlotGeometry, FloatPhaseIsTheSameOnEveryRunAndTheLiftFollowsIt) {
    // FNV-1a of the id modulo 97: fixed values, whatever the process's seed.
    EXPECT_DOUBLE_EQ(reciterFloatPhase(QStringLiteral("talvorin_qaloon")), 51 / 97.0);
    EXPECT_DOUBLE_EQ(reciterFloatPhase(QStringLiteral("abc")), 41 / 97.0);
    EXPECT_DOUBLE_EQ(reciterFloatLift(0, 0), 0);
    EXPECT_NEAR(reciterFloatLift(0.5, 0), 1, 1e-12);
    // The phase is added to the controller's value, so 0.25 and 0.25 reach the same peak as 0.5
    // alone.
    EXPECT_NEAR(reciterFloatLift(0.25, 0.25), 1, 1e-12);
    EXPECT_NEAR(reciterFloatLift(0.25, 0), 0.5, 1e-12);
}

// No value, zero and a negative lift all count as rest. The shadow then follows the lift in
// proportion, so half a lift gives half of 0.28, 12 and 24.
TEST(ReciterSlotGeometry, TheLiftShadowGrowsOnlyWithALift) {
    EXPECT_FALSE(reciterLiftShadow(std::nullopt));
    EXPECT_FALSE(reciterLiftShadow(0.0));
    EXPECT_FALSE(reciterLiftShadow(-0.2));
    const auto half = reciterLiftShadow(0.5);
    ASSERT_TRUE(half);
    EXPECT_DOUBLE_EQ(half->opacity, 0.14);
    EXPECT_DOUBLE_EQ(half->offsetY, 6);
    EXPECT_DOUBLE_EQ(half->blur, 12);
}

}  // namespace
