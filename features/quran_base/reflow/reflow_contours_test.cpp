/*
 * Checks the geometry helpers behind the reflowed page on small hand-made paths whose results can
 * be worked out on paper. Path strings go through splitContours to become subpaths, which are
 * flattened directly or wrapped as contours for the unit functions. The unit tests follow the
 * order a page build uses: bounds first, then the profile, whose offsets are measured from those
 * bounds. The line comb and the point-in-polygon rule are tested alone on plain numbers.
 */
#include "features/quran_base/reflow/reflow_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ReflowFlatten, SegmentsAreFlattenedInFixedSteps) {
    struct Case {
        const char* name;
        QString data;
        // Counts the start point and the closing return to it, which is added even after a Z. The
        // arc case therefore has 3 points: start, end, start.
        size_t count;                                  // points
        std::vector<std::pair<size_t, QPointF>> some;  // point index → expected point
    };
    // Curve midpoints give the expected numbers. For the smooth cubic after a line, point 4 is the
    // third of six steps, t = 0.5, with controls (6,0) and (6,6): x = (6 + 18 + 18 + 12) / 8 =
    // 6.75 and y = (0 + 0 + 18 + 6) / 8 = 3. After the quadratic, control (4,8) mirrored at (8,0)
    // becomes (12,-8), so the middle of the next curve is (12,-4).
    const Case cases[] = {
        {"cubic then close: six curve points, then the start twice",
         QStringLiteral("M0 0C0 60 60 60 60 0Z"),
         9,
         {{0, {0, 0}}, {3, {30, 45}}, {6, {60, 0}}, {7, {0, 0}}, {8, {0, 0}}}},
        {"bare pairs after a moveto are lines",
         QStringLiteral("M10 10 20 10 20 20"),
         4,
         {{1, {20, 10}}, {2, {20, 20}}, {3, {10, 10}}}},
        {"an arc gives its end only", QStringLiteral("M0 0A5 5 0 0 1 10 0"), 3, {{1, {10, 0}}}},
        {"relative lines and lengths",
         QStringLiteral("m5 5l10 0h5v5z"),
         6,
         {{1, {15, 5}}, {2, {20, 5}}, {3, {20, 10}}, {4, {5, 5}}}},
        {"smooth cubic after a line starts at the current point",
         QStringLiteral("M0 0L6 0s0 6 6 6"),
         9,
         {{4, {6.75, 3}}, {7, {12, 6}}}},
        {"smooth cubic after a cubic reflects its control point",
         QStringLiteral("M0 0C0 6 6 6 6 0S12 -6 12 0"),
         14,
         {{9, {9, -4.5}}, {12, {12, 0}}}},
        {"quadratic in four steps",
         QStringLiteral("M0 0Q4 8 8 0"),
         6,
         {{1, {2, 3}}, {2, {4, 4}}, {3, {6, 3}}, {4, {8, 0}}}},
        {"smooth quadratic reflects its control point",
         QStringLiteral("M0 0Q4 8 8 0T16 0"),
         10,
         {{6, {12, -4}}, {8, {16, 0}}}},
        {"a stray character is skipped", QStringLiteral("M0 0L1 1#L2 2"), 4, {{1, {1, 1}}, {2, {2, 2}}}},
    };
    for (const Case& c : cases) {
        const MushafSubpath s = splitContours(c.data).front();
        const std::vector<double> got = flattenSubpath(c.data, s.start, s.end, s.relative, s.startX, s.startY);
        // Two doubles per point. The assertion stops the test here on a wrong size, so the
        // indexing below stays in range.
        ASSERT_EQ(got.size(), 2 * c.count) << c.name;
        EXPECT_EQ(QPointF(got[0], got[1]), QPointF(s.startX, s.startY)) << c.name;
        for (const auto& [i, p] : c.some) {
            EXPECT_NEAR(got[2 * i], p.x(), 1e-9) << c.name << " point " << i;
            EXPECT_NEAR(got[2 * i + 1], p.y(), 1e-9) << c.name << " point " << i;
        }
    }
}

// The y's are all 0 because the tests using this helper depend on the vertices' x alone.
ReflowCut cutWith(bool first, std::vector<double> xs) {
    ReflowCut cut;
    cut.first = first;
    for (double x : xs) cut.polygon.insert(cut.polygon.end(), {x, 0});
    return cut;
}

// The first word owns the right part and starts at the leftmost inside vertex, 40; the second ends
// at the rightmost, 55. Vertex 90 lies outside 30 to 80. With no vertex inside, the middle (30 +
// 80) / 2 = 55 is used.
TEST(ReflowCutX, EachWordTakesTheNearestPolygonVertexInsideTheSpan) {
    EXPECT_EQ(reflowCutX(cutWith(true, {40, 55, 90}), 30, 80), 40);
    EXPECT_EQ(reflowCutX(cutWith(false, {40, 55, 90}), 30, 80), 55);
    // Vertices on the span's ends do not count.
    EXPECT_EQ(reflowCutX(cutWith(true, {30, 80, 95}), 30, 80), 55);
    EXPECT_EQ(reflowCutX(cutWith(false, {30, 80, 95}), 30, 80), 55);
}

// A box as the only entry of a contour list.
std::vector<ReflowContour> boxContour(double l, double t, double r, double b) {
    // The contour keeps the string alive through the shared pointer, since its subpath holds
    // offsets into that text.
    auto data = std::make_shared<const QString>(QStringLiteral("M%1 %2H%3V%4H%1Z").arg(l).arg(t).arg(r).arg(b));
    std::vector<ReflowContour> out;
    out.emplace_back(splitContours(*data).front(), MushafLayerRole::text, true, data);
    return out;
}

TEST(ReflowExtend, ACutSideBoundsTheUnitFromItsCutX) {
    const std::vector<ReflowContour> list = boxContour(30, 10, 80, 50);
    for (bool first : {true, false}) {
        ReflowUnitGeom unit;
        ReflowCut cut = cutWith(first, {40, 55, 90});
        // Index into the contour list, which holds just the box.
        cut.contour = 0;
        unit.cuts.push_back(cut);
        extendReflowUnit(unit, list);
        EXPECT_EQ(unit.left, first ? 40 : 30);
        EXPECT_EQ(unit.right, first ? 80 : 55);
        EXPECT_EQ(unit.top, 10);
        EXPECT_EQ(unit.bottom, 50);
        // The profile holds only the word's side of the contour: the right
        // edge for the first word, the left for the second.
        profileReflowUnit(unit, list, 50);
        // Heights 10 to 50 seen from baseline 50 are -40 to 0, which is rows -5 to 0, six in all.
        ASSERT_EQ(unit.profileRows(), 6);
        for (int r = 0; r < 6; ++r) {
            EXPECT_EQ(unit.profile[size_t(2 * r)], first ? 40 : 0) << r;
            EXPECT_EQ(unit.profile[size_t(2 * r + 1)], first ? 40 : 0) << r;
        }
    }
    // Without contours or cuts the bounds keep their infinite start values, which counts as no
    // geometry.
    ReflowUnitGeom empty;
    extendReflowUnit(empty, list);
    EXPECT_FALSE(empty.hasGeometry());
}

TEST(ReflowProfile, RowsAreCountedFromTheBaselineAndHoldTheInkSpan) {
    const std::vector<ReflowContour> list = boxContour(100, 200, 160, 300);
    ReflowUnitGeom unit;
    unit.contours = {0};
    extendReflowUnit(unit, list);
    // The baseline is y 270, so the box runs from -70 to 30 around it: floor(-70 / 8) = -9 up to
    // floor(30 / 8) = 3, thirteen rows.
    profileReflowUnit(unit, list, unit.top + 70);
    EXPECT_EQ(unit.profileTop, -9);
    ASSERT_EQ(unit.profileRows(), 13);
    // Every row holds the box's two sides.
    for (int r = 0; r < 13; ++r) {
        EXPECT_EQ(unit.profile[size_t(2 * r)], 0) << r;
        EXPECT_EQ(unit.profile[size_t(2 * r + 1)], 60) << r;
    }
}

TEST(ReflowProfile, ARowCrossedOnlyBetweenCentresStaysEmpty) {
    // A sliver from y 9 to 11 between the centres 4 and 12 of rows 0 and 1.
    auto data = std::make_shared<const QString>(QStringLiteral("M0 9L20 11L0 11Z"));
    std::vector<ReflowContour> list;
    list.emplace_back(splitContours(*data).front(), MushafLayerRole::text, true, data);
    ReflowUnitGeom u;
    u.contours = {0};
    // Bounds are set by hand, wider than the sliver, to get empty rows around it: -16 to 30 gives
    // rows -2 to 3.
    u.top = -16;
    u.bottom = 30;
    u.left = 0;
    u.right = 20;
    profileReflowUnit(u, list, 0);
    ASSERT_EQ(u.profileRows(), 6);
    // Row 1 (8..16) holds the vertices; rows 2 and 3 stay empty.
    EXPECT_FALSE(std::isnan(u.profile[2 * (1 + 2)]));
    // Index r stands for row r - 2, so index 3, left out here, is row 1.
    for (int r : {0, 1, 2, 4, 5}) EXPECT_TRUE(std::isnan(u.profile[size_t(2 * r)])) << r;
}

TEST(ReflowComb, LinesFitAPitchCloseToThePrintsOrKeepIt) {
    struct Case {
        const char* name;
        std::vector<double> ys;
        double offset;
        double pitch;
    };
    // A measured pitch of 360 is 7 away from the print's 353 and is accepted; 380 is 27 away, so
    // 353 stays and the offset is the first line's y.
    const Case cases[] = {
        {"no lines", {}, 0, 353},
        {"one line", {812.5}, 812.5, 353},
        {"360 apart", {1000, 1360}, 1000, 360},
        {"380 apart", {1000, 1380}, 1000, 353},
        {"three on a comb", {1000, 1353, 1706}, 1000, 353},
    };
    for (const Case& c : cases) {
        const auto [offset, pitch] = reflowComb(c.ys);
        EXPECT_NEAR(offset, c.offset, 1e-9) << c.name;
        EXPECT_NEAR(pitch, c.pitch, 1e-9) << c.name;
    }
}

TEST(ReflowPolygon, CrossingRuleCountsEdgesToTheRight) {
    // The first corner is repeated to close the polygon. From (5,5) one edge lies to the right, an
    // odd count; from (15,5) none does.
    const std::vector<double> square{0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    EXPECT_TRUE(polygonContains(square, 5, 5));
    EXPECT_FALSE(polygonContains(square, 15, 5));
    EXPECT_FALSE(polygonContains(square, 5, -1));
}

}  // namespace
