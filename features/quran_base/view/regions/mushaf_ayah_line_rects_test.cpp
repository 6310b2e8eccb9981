#include "features/quran_base/view/regions/mushaf_ayah_line_rects.h"

#include "features/quran_base/view/regions/test_support/regions_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Rectangles by their edges, as the geometry speaks of them.
QRectF edges(double left, double top, double right, double bottom) {
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

int outlines(const QPainterPath& path) { return static_cast<int>(path.toSubpathPolygons().size()); }

MushafAyahRegion ayahWith(const QList<MushafRegionSegment>& segments, int page = 3) {
    MushafAyahRegion region;
    region.surah = 2;
    region.ayah = 9;
    region.page = page;
    region.regions = {MushafPageRegion{page, segments}};
    return region;
}

MushafRegionSegment box(double left, double top, double right, double bottom, std::optional<QString> kind = {}) {
    return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}, std::move(kind)};
}

TEST(MushafAyahLineRectsTest, InkBoxesAreTrimmedAndMergedPerLine) {
    EXPECT_EQ(insetAyahInkRect(edges(0, 0, 50, 60)), edges(0, 8, 50, 52)) << "18% of 60 exceeds 8";
    EXPECT_EQ(insetAyahInkRect(edges(0, 0, 50, 20)), edges(0, 3.6, 50, 16.4));

    // On a 100 × 100 image: two boxes of one line, a line below, and what
    // adds nothing.
    const QRectF image(0, 0, 100, 100);
    const QList<QRectF> rects =
        mergedInkLineRectsForMushafAyah(ayahWith({
                                            box(0.5, 0.10, 0.9, 0.20),
                                            box(0.1, 0.10, 0.4, 0.20),
                                            box(0.1, 0.40, 0.9, 0.50),
                                            box(0.1, 0.60, 0.9, 0.70, QStringLiteral("marker")),
                                            box(0.1, 0.60, 0.9, 0.70, QStringLiteral("hit")),
                                            box(0.1, 0.80, 0.9, 0.80),  // a flat polygon has no ink box
                                            MushafRegionSegment{},
                                        }),
                                        image, 3);
    ASSERT_EQ(rects.size(), 2);
    EXPECT_NEAR(rects[0].left(), 10, 1e-9);
    EXPECT_NEAR(rects[0].top(), 11.8, 1e-9);
    EXPECT_NEAR(rects[0].right(), 90, 1e-9);
    EXPECT_NEAR(rects[0].bottom(), 18.2, 1e-9);
    EXPECT_NEAR(rects[1].top(), 41.8, 1e-9);

    // The same ink on another page, and a page holding only a roundel.
    EXPECT_TRUE(mergedInkLineRectsForMushafAyah(ayahWith({box(0.1, 0.1, 0.9, 0.2)}), image, 4).isEmpty());
    EXPECT_TRUE(mergedInkLineRectsForMushafAyah(ayahWith({box(0.1, 0.1, 0.9, 0.2, QStringLiteral("marker"))}), image, 3)
                    .isEmpty());
}

TEST(MushafAyahLineRectsTest, TouchingBoxesMergeAndAnyGapKeepsThemApart) {
    const QRectF image(0, 0, 1000, 1000);
    // Heights of 100 are trimmed by 8 each side; a box whose top is 16 under
    // the other's bottom touches it after the trim.
    const auto lines = [&](double secondTop) {
        return mergedInkLineRectsForMushafAyah(
                   ayahWith({box(0.1, 0.1, 0.9, 0.2), box(0.1, secondTop, 0.9, secondTop + 0.1)}), image, 3)
            .size();
    };
    EXPECT_EQ(lines(0.184), 1);
    EXPECT_EQ(lines(0.185), 2);
}

TEST(MushafAyahLineRectsTest, CornerRadiusFollowsTheLineHeight) {
    const QList<std::pair<double, double>> cases = {{10, 3}, {20, 4.8}, {50, 12}, {100, 14}};
    for (auto [height, radius] : cases) EXPECT_DOUBLE_EQ(highlightCornerRadius(height), radius) << height;
}

TEST(MushafAyahLineRectsTest, ASingleLineIsARoundedRectangleWithQuarterArcCorners) {
    // Radius 12 for a line 50 high: the corner at (100, 100) is an arc about
    // (112, 112).
    const QPainterPath path = roundedHighlightPath({edges(100, 100, 300, 150)});
    EXPECT_EQ(outlines(path), 1);
    EXPECT_TRUE(path.fillRule() == Qt::WindingFill);
    const QPointF centre(112, 112);
    const QPointF diagonal(-std::sqrt(0.5), -std::sqrt(0.5));
    EXPECT_TRUE(path.contains(centre + diagonal * 11.9));
    EXPECT_FALSE(path.contains(centre + diagonal * 12.1));
    EXPECT_TRUE(path.contains(QPointF(100.5, 125))) << "the straight side between the corners";
    EXPECT_TRUE(path.contains(QPointF(299.5, 149.5 - 12)));

    // A line 10 high keeps radius 3, not 2.4.
    const QPainterPath thin = roundedHighlightPath({edges(0, 0, 100, 10)});
    EXPECT_FALSE(thin.contains(QPointF(3, 3) + diagonal * 3.1));
    EXPECT_TRUE(thin.contains(QPointF(3, 3) + diagonal * 2.9));
    EXPECT_TRUE(roundedHighlightPath({}).isEmpty());
    EXPECT_TRUE(roundedHighlightPath({edges(0, 0, 100, 0)}).isEmpty());
}

TEST(MushafAyahLineRectsTest, PiecesOfALineJoinAcrossSmallGaps) {
    // Lines 10 high: a gap of 9 joins (0.9 × 10), one of 9.5 does not.
    EXPECT_EQ(outlines(roundedHighlightPath({edges(0, 0, 50, 10), edges(59, 0, 100, 10)})), 1);
    EXPECT_EQ(outlines(roundedHighlightPath({edges(0, 0, 50, 10), edges(59.5, 0, 100, 10)})), 2);
    // Overlapping boxes a little apart in height are still one line.
    EXPECT_EQ(outlines(roundedHighlightPath({edges(0, 0, 50, 10), edges(40, 2, 100, 12)})), 1);
}

TEST(MushafAyahLineRectsTest, LinesUnderEachOtherBecomeOneSteppedOutline) {
    // Three full lines: one outline, as tall as the three.
    const QPainterPath full =
        roundedHighlightPath({edges(0, 0, 300, 20), edges(0, 21, 300, 41), edges(0, 42, 300, 62)});
    EXPECT_EQ(outlines(full), 1);
    EXPECT_NEAR(full.boundingRect().height(), 62, 1e-6);
    EXPECT_TRUE(full.contains(QPointF(150, 20.5))) << "the gap between lines is filled";

    // A first line from mid-width over a full second: a notch top left.
    const QPainterPath stepped = roundedHighlightPath({edges(150, 0, 300, 20), edges(0, 21, 300, 41)});
    EXPECT_EQ(outlines(stepped), 1);
    EXPECT_FALSE(stepped.contains(QPointF(60, 10))) << "the notch";
    EXPECT_TRUE(stepped.contains(QPointF(160, 20.5)));
    EXPECT_TRUE(stepped.contains(QPointF(60, 30)));

    // Two pieces under one: shapes of their own, no fused contour; where
    // they overlap the fill stays whole.
    const QPainterPath split =
        roundedHighlightPath({edges(0, 0, 300, 20), edges(0, 15, 100, 35), edges(200, 15, 300, 35)});
    EXPECT_EQ(outlines(split), 3);
    EXPECT_TRUE(split.contains(QPointF(50, 17)));
    EXPECT_FALSE(split.contains(QPointF(150, 30)));
}

TEST(MushafAyahLineRectsTest, BridgeDecidesWhetherCloseLinesFuse) {
    // Height 20, 2 apart: more than 1.5 without a bridge, within 10 with 0.5.
    const QList<QRectF> two = {edges(0, 0, 200, 20), edges(0, 22, 200, 42)};
    EXPECT_EQ(outlines(roundedHighlightPath(two, 0)), 2);
    EXPECT_EQ(outlines(roundedHighlightPath(two, 0.5)), 1);
    EXPECT_EQ(outlines(roundedHighlightPath({edges(0, 0, 200, 20), edges(0, 21.5, 200, 41.5)}, 0)), 1);
}

TEST(MushafAyahLineRectsTest, NearlyAlignedEdgesOfConsecutiveLinesSnap) {
    // Height 25: radius 6, snap distance 2.
    const auto right = [](double secondRight) {
        return roundedHighlightPath({edges(0, 0, 200, 25), edges(0, 26, secondRight, 51)}).boundingRect().right();
    };
    EXPECT_NEAR(right(201.5), 200, 1e-6) << "aligned with the line above";
    EXPECT_NEAR(right(202.5), 202.5, 1e-6) << "keeps its step";
    EXPECT_NEAR(roundedHighlightPath({edges(10, 0, 200, 25), edges(8.5, 26, 200, 51)}).boundingRect().left(), 10, 1e-6);
}

}  // namespace
