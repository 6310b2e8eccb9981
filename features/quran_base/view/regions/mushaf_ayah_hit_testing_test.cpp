/*
 * Checks which ayah a point resolves to, first on the fixture's pages and then on small maps
 * written as JSON for one rule at a time. The handmade maps go through the same parser as the
 * fixture, and results are compared by ayah key, with "none" for a miss. The last test skips the
 * map and asks single segments about containment, where thin, slanted and empty polygons behave
 * differently with and without a tolerance.
 */
#include "features/quran_base/view/regions/mushaf_ayah_hit_testing.h"

#include "features/quran_base/view/regions/test_support/regions_fixture.h"

#include <gtest/gtest.h>

namespace {

QString keyOf(const MushafAyahRegionRef& region) { return region ? region->key() : QStringLiteral("none"); }

class MushafAyahHitTestTest : public ::testing::Test {
protected:
    MushafRegionMapRef map = parseMushafRegionMap(Compression::gzip(regions_fixture::json()));
    // Regions of the page as the page index lists them.
    QList<MushafAyahRegionRef> onPage(int page) const {
        // An ayah is appended once for each of its regions on the page, in map order, and that
        // order decides ties.
        QList<MushafAyahRegionRef> listed;
        for (const auto& ayah : map->ayahs)
            for (const auto& region : ayah->regions)
                if (region.page == page) listed.append(ayah);
        return listed;
    }
};

TEST_F(MushafAyahHitTestTest, RoundelsWinOverTapAreasWhichWinOverInk) {
    struct Case {
        const char* what;
        int page;
        QPointF point;
        const char* ayah;
    };
    // The points are chosen where several ayahs compete. With a tolerance, a tap area also takes
    // points in its bounding box, which is why 2:2's L wins over 2:1's ink in the second case.
    const QList<Case> cases = {
        {"2:1's roundel inside 2:2's L-shaped tap area", 3, {0.55, 0.17}, "2:1"},
        {"2:1's ink inside the L's box, outside the L itself", 3, {0.75, 0.17}, "2:2"},
        {"inside the L's box only, away from every edge", 3, {0.48, 0.165}, "2:2"},
        {"2:1's first line, alone", 3, {0.3, 0.12}, "2:1"},
        {"near 2:2's ink and 2:3's wider line: the smaller ink", 4, {0.7, 0.145}, "2:2"},
        {"the same gap under 2:3's own first line", 4, {0.3, 0.145}, "2:3"},
        {"2:3's roundel on page 4", 4, {0.05, 0.17}, "2:3"},
        {"2:3's sliver on page 3", 3, {0.89, 0.29}, "2:3"},
        {"blank margin", 3, {0.5, 0.6}, "none"},
        {"2:1's place on a page it is not on", 4, {0.3, 0.2}, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyOf(hitTestMushafAyahs(onPage(c.page), c.point, c.page)), QLatin1String(c.ayah)) << c.what;
}

// The number %2 stands twice, so a single `arg` call fills the page of the ayah and of its region
// alike. The segments go in last, so no later `arg` call scans their text.
QByteArray ayahJson(int ayah, const QByteArray& segments, int page = 5) {
    return QStringLiteral(R"({"surah": 3, "ayah": %1, "page": %2, "regions": [{"page": %2, "segments": [%3]}]})")
        .arg(ayah)
        .arg(page)
        .arg(QString::fromUtf8(segments))
        .toUtf8();
}

// The list is copied out of a temporary map; its shared pointers keep the regions alive once the
// map is gone.
QList<MushafAyahRegionRef> ayahs(const QList<QByteArray>& items) {
    return parseMushafRegionMap(
               Compression::gzip(R"({"meta": {"verified": true}, "ayahs": [)" + items.join(',') + "]}"))
        ->ayahs;
}

TEST(MushafAyahHitTest, TiesAndNearnessAmongMarkers) {
    // Two overlapping roundels: the nearer centre wins, the first listed on
    // a tie (the centres are 0.375 and 0.5 across).
    const QByteArray first =
        ayahJson(1, R"({"kind": "marker", "polygon": [[0.25, 0.25], [0.5, 0.25], [0.5, 0.75], [0.25, 0.75]]})");
    const QByteArray second =
        ayahJson(2, R"({"kind": "marker", "polygon": [[0.375, 0.25], [0.625, 0.25], [0.625, 0.75], [0.375, 0.75]]})");
    const QList<MushafAyahRegionRef> pair = ayahs({first, second});
    // Distances to the centres are 0.045 and 0.08 here, and 0.095 and 0.03 for the next point.
    EXPECT_EQ(keyOf(hitTestMushafAyahs(pair, {0.42, 0.5}, 5)), QStringLiteral("3:1"));
    EXPECT_EQ(keyOf(hitTestMushafAyahs(pair, {0.47, 0.5}, 5)), QStringLiteral("3:2"));
    // Exactly 0.0625 from both centres. These values are exact in binary, so it is a true tie, and
    // listing the pair in reverse turns the result round.
    EXPECT_EQ(keyOf(hitTestMushafAyahs(pair, {0.4375, 0.5}, 5)), QStringLiteral("3:1"));
    EXPECT_EQ(keyOf(hitTestMushafAyahs(ayahs({second, first}), {0.4375, 0.5}, 5)), QStringLiteral("3:2"));
    // Two equal inks: the first listed.
    const QByteArray ink = R"({"polygon": [[0.1, 0.1], [0.3, 0.1], [0.3, 0.2], [0.1, 0.2]]})";
    EXPECT_EQ(keyOf(hitTestMushafAyahs(ayahs({ayahJson(4, ink), ayahJson(5, ink)}), {0.2, 0.15}, 5)),
              QStringLiteral("3:4"));
}

TEST(MushafAyahHitTest, ToleranceDependsOnThePage) {
    EXPECT_DOUBLE_EQ(mushafAyahHitTolerance(1), 0.018);
    EXPECT_DOUBLE_EQ(mushafAyahHitTolerance(2), 0.018);
    EXPECT_DOUBLE_EQ(mushafAyahHitTolerance(3), 0.008);
    const QByteArray box = R"({"polygon": [[0.5, 0.5], [0.6, 0.5], [0.6, 0.55], [0.5, 0.55]]})";
    struct Case {
        int page;
        double x;
        bool hit;
    };
    // The left edge is at 0.5, so the points lie 0.007 and 0.009 outside it against a tolerance of
    // 0.008, then 0.015 and 0.019 against 0.018.
    const QList<Case> cases = {{5, 0.493, true}, {5, 0.491, false}, {2, 0.485, true}, {2, 0.481, false}};
    for (const Case& c : cases) {
        // The box is placed on the page under test, because regions of other pages are passed
        // over.
        const QList<MushafAyahRegionRef> one = ayahs({ayahJson(1, box, c.page)});
        EXPECT_EQ(hitTestMushafAyahs(one, {c.x, 0.52}, c.page) != nullptr, c.hit) << "page " << c.page << " x " << c.x;
    }
}

TEST(MushafAyahHitTest, ContainmentOfAwkwardPolygons) {
    MushafRegionSegment flat;
    flat.polygon = {{0.1, 0.5}, {0.9, 0.5}};  // a horizontal edge through the point's line
    // The point lies on the line itself, so distance alone brings it in; at 0.52 it is 0.02 away,
    // beyond the tolerance.
    EXPECT_TRUE(flat.contains({0.5, 0.5}, 0.008));
    EXPECT_FALSE(flat.contains({0.5, 0.52}, 0.008));
    EXPECT_FALSE(flat.contains({0.5, 0.5}, 0)) << "no area, no tolerance";
    MushafRegionSegment nearlyFlatTop;
    // The top edge falls by one ten-millionth over its whole width, and the point tested first
    // lies halfway along it.
    nearlyFlatTop.polygon = {{0.1, 0.5}, {0.9, 0.5000001}, {0.9, 0.9}, {0.1, 0.9}};
    EXPECT_TRUE(nearlyFlatTop.contains({0.5, 0.50000005}, 0)) << "an edge too flat to divide by";
    EXPECT_FALSE(nearlyFlatTop.contains({0.5, 0.4999}, 0));

    MushafRegionSegment triangle;
    // The slanted edge is x + y = 0.6. The point (0.45, 0.45) is about 0.21 beyond it and still
    // counts once there is a tolerance, because the bounding box then counts too.
    triangle.polygon = {{0.1, 0.1}, {0.5, 0.1}, {0.1, 0.5}};
    EXPECT_TRUE(triangle.contains({0.2, 0.2}, 0));
    EXPECT_FALSE(triangle.contains({0.45, 0.45}, 0)) << "outside the edge, no tolerance";
    EXPECT_TRUE(triangle.contains({0.45, 0.45}, 0.008)) << "inside its bounding box";
    // The box's right edge does not belong to it, and the slanted edge is about 0.14 away.
    EXPECT_FALSE(triangle.contains({0.5, 0.3}, 0.008)) << "on the box's right edge, far from the polygon";

    MushafRegionSegment none;
    // Without points the bounds are an empty rectangle at the origin, and even the origin itself
    // is not contained.
    EXPECT_EQ(none.bounds(), QRectF());
    EXPECT_FALSE(none.contains({0.0, 0.0}, 0.008));
}

}  // namespace
