/*
 * Checks how gzipped JSON becomes a MushafRegionMap and how the start page of an ayah follows from
 * its geometry. Each test gzips JSON text, passes it to parseMushafRegionMap and reads the
 * resulting map, so unpacking, decoding and type checks run together with the part under test. One
 * test reads the shared fixture; the others write small JSON texts inline, mostly through oneAyah.
 * No state is shared between tests, since each one parses its own map.
 */
#include "features/quran_base/view/regions/mushaf_region_map.h"

#include "core/content/content_loader.h"
#include "features/quran_base/view/regions/test_support/regions_fixture.h"
#include "platform/compress/compression.h"

#include <gtest/gtest.h>

namespace {

MushafRegionMapRef parseText(const QByteArray& json) { return parseMushafRegionMap(Compression::gzip(json)); }

// One ayah whose regions are `regions` (JSON list text).
QByteArray oneAyah(const QByteArray& regions, const QByteArray& extra = {}) {
    // `extra` is spliced in straight after the page number, so it must start with a comma and hold
    // whole members, as `, "printed_ayah": null` does. The ayah is fixed as 2:7 on page 5, which
    // the start page cases rely on.
    return R"({"meta": {"verified": true}, "ayahs": [{"surah": 2, "ayah": 7, "page": 5)" + extra + R"(, "regions": )" +
           regions + "}]}";
}

TEST(MushafRegionMapTest, ReadsTheFixtureFile) {
    const MushafRegionMapRef map = parseMushafRegionMap(Compression::gzip(regions_fixture::json()));
    EXPECT_TRUE(map->verified);
    ASSERT_EQ(map->ayahs.size(), 3);
    EXPECT_EQ(map->ayahs[1]->key(), QStringLiteral("2:2"));
    EXPECT_EQ(map->pageMetrics.value(4).height, 1600);
    // Asserted before use, because the lines below dereference the pointer and index into its
    // lists.
    const MushafAyahRegionRef second = map->find(2, 2);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->regions.size(), 2);
    EXPECT_EQ(second->regions[1].page, 4);
    // Compares an optional with a plain string: a segment without a kind would compare unequal
    // here rather than fail to read.
    EXPECT_EQ(second->regions[0].segments[2].kind, QStringLiteral("hit"));
    EXPECT_EQ(second->regions[0].segments[2].polygon.size(), 6);
    EXPECT_FALSE(second->regions[0].segments[0].kind.has_value());
    // A roundel and a sliver on the page before do not move 2:3's start back.
    EXPECT_EQ(map->find(2, 3)->startPage(), 4);
}

TEST(MushafRegionMapTest, ReadsLenientFormsOfValidValues) {
    // Integer corners are reals, items past the pair are ignored, null means
    // absent, and an object without "meta" is an unverified file.
    const MushafRegionMapRef map =
        parseText(oneAyah(R"([{"page": 5, "segments": [{"kind": null, "polygon": [[0, 1, "label"], [1, 0.5]]}]}])",
                          R"(, "printed_ayah": null, "canonical_ayahs": null)"));
    const MushafRegionSegment& segment = map->ayahs[0]->regions[0].segments[0];
    EXPECT_FALSE(segment.kind.has_value());
    // Two corners enclose no area, yet the polygon is kept as it is, so code using segments must
    // cope with fewer than three points.
    ASSERT_EQ(segment.polygon.size(), 2);
    EXPECT_EQ(segment.polygon[0], QPointF(0.0, 1.0));
    EXPECT_EQ(segment.polygon[1], QPointF(1.0, 0.5));

    // This ayah has no "regions" either, so that key may be left out. Page metrics are read from
    // inside "meta", which is why none are found.
    const MushafRegionMapRef unmarked = parseText(R"({"ayahs": [{"surah": 1, "ayah": 1, "page": 1}]})");
    EXPECT_FALSE(unmarked->verified);
    EXPECT_EQ(unmarked->ayahs.size(), 1);
    EXPECT_TRUE(unmarked->pageMetrics.isEmpty());
}

TEST(MushafRegionMapTest, ARepeatedAyahKeepsItsPlaceAndTakesTheLaterValue) {
    const MushafRegionMapRef map = parseText(R"({"ayahs": [
        {"surah": 1, "ayah": 1, "page": 1},
        {"surah": 1, "ayah": 2, "page": 1},
        {"surah": 1, "ayah": 1, "page": 9}]})");
    // Three entries give two ayahs: the third has the key 1:1 again, so it replaces the value at
    // index 0 and its page 9 wins over page 1.
    ASSERT_EQ(map->ayahs.size(), 2);
    EXPECT_EQ(map->ayahs[0]->key(), QStringLiteral("1:1"));
    EXPECT_EQ(map->ayahs[0]->page, 9);
    // Compares the pointers, not the contents: the lookup by key has to lead to the replacing
    // object, the same one the list holds.
    EXPECT_EQ(map->find(1, 1), map->ayahs[0]);
}

TEST(MushafRegionMapTest, AnyWrongTypeFailsTheWholeFile) {
    struct Case {
        const char* what;
        QByteArray json;
    };
    // Several cases put a wrong type in a field that the map does not keep, such as
    // "printed_ayah", "reconciliation_source" or "ayah_count"; these must fail the load too. The
    // two number cases named "past the integers" use 3e9 and 99999999999, both above 2147483647,
    // the largest 32-bit int.
    const QList<Case> cases = {
        {"a point with one number", oneAyah(R"([{"page": 5, "segments": [{"polygon": [[0.5]]}]}])")},
        {"a point of text", oneAyah(R"([{"page": 5, "segments": [{"polygon": [["0.5", 0.5]]}]}])")},
        {"a fractional page", oneAyah(R"([{"page": 5.5}])")},
        {"a page past the integers", oneAyah(R"([{"page": 3e9}])")},
        {"a page as text", oneAyah(R"([{"page": "5"}])")},
        {"a region without its page", oneAyah(R"([{"segments": []}])")},
        {"a kind that is not text", oneAyah(R"([{"page": 5, "segments": [{"kind": 1}]}])")},
        {"segments that are not a list", oneAyah(R"([{"page": 5, "segments": {}}])")},
        {"a segment that is not an object", oneAyah(R"([{"page": 5, "segments": [[0.1, 0.2]]}])")},
        {"a printed ayah as a real", oneAyah("[]", R"(, "printed_ayah": 7.25)")},
        {"a canonical ayah without its surah", oneAyah("[]", R"(, "canonical_ayahs": [{"ayah": 7}])")},
        {"a reconciliation source as a number", oneAyah("[]", R"(, "reconciliation_source": 3)")},
        {"a shared print region as a number", oneAyah("[]", R"(, "shared_print_region": 1)")},
        {"an ayah without its surah", R"({"ayahs": [{"ayah": 1, "page": 1}]})"},
        {"an ayah number past the integers", R"({"ayahs": [{"surah": 1, "ayah": 99999999999, "page": 1}]})"},
        {"verified as text", R"({"meta": {"verified": "yes"}})"},
        {"an ayah count as a real", R"({"meta": {"ayah_count": 6214.5}})"},
        {"page metrics without a height", R"({"meta": {"page_metrics": [{"page": 1, "width": 10}]}})"},
        {"meta that is not an object", R"({"meta": []})"},
        {"ayahs that are not a list", R"({"ayahs": {}})"},
        {"a list at the top", "[]"},
        {"JSON that does not parse", R"({"ayahs": [)"},
    };
    for (const Case& c : cases) EXPECT_ANY_THROW(parseText(c.json)) << c.what;

    // The JSON itself is well formed, so what fails here is the unpacking. The decoder throws its
    // own error type, hence no exact type is expected.
    EXPECT_ANY_THROW(parseMushafRegionMap(QByteArray("{\"ayahs\": []}"))) << "not gzipped";
    // The byte 0xFF cannot occur anywhere in UTF-8. The error type is checked here because the
    // stream unpacks properly and the failure comes after the decoder.
    EXPECT_THROW(parseMushafRegionMap(Compression::gzip(QByteArray("{\"meta\": \"\xff\"}"))), ContentFormatError)
        << "not UTF-8";
}

// Each case gives ayah 2:7 a different set of regions and compares the page on which it is taken
// to start.
TEST(MushafRegionMapTest, StartPageMovesBackOnlyForWideEnoughEarlierInk) {
    // Ayah 2:7 belongs to page 5.
    const QByteArray marker = R"({"kind": "marker", "polygon": [[0.1, 0.9], [0.2, 0.9], [0.2, 0.95]]})";
    // 0.82 - 0.80 = 0.02 of the page width, below the 0.03 needed.
    const QByteArray sliver = R"({"polygon": [[0.80, 0.9], [0.82, 0.9], [0.82, 0.95]]})";
    // 0.53 - 0.50 = 0.03, right at the limit, which counts as wide enough.
    const QByteArray wide = R"({"polygon": [[0.50, 0.9], [0.53, 0.9], [0.53, 0.95]]})";
    const QByteArray wideHit = R"({"kind": "hit", "polygon": [[0.1, 0.9], [0.5, 0.9]]})";
    struct Case {
        const char* what;
        QByteArray regions;
        int startPage;
    };
    // With wide ink on pages 4 and 3 the answer is 3 although page 4 is listed first, so the
    // result must not depend on file order. An empty polygon has zero width and cannot move the
    // start, and page 6 is not before page 5.
    const QList<Case> cases = {
        {"no earlier region", R"([{"page": 5, "segments": [)" + wide + "]}]", 5},
        {"a roundel and a 0.02 sliver before", R"([{"page": 4, "segments": [)" + marker + "," + sliver + "]}]", 5},
        {"0.03 of ink before", R"([{"page": 4, "segments": [)" + sliver + "," + wide + "]}]", 4},
        {"a wide tap area before", R"([{"page": 4, "segments": [)" + wideHit + "]}]", 4},
        {"a wide roundel only",
         R"([{"page": 4, "segments": [{"kind": "marker", "polygon": [[0.1, 0.9], [0.5, 0.9]]}]}])", 5},
        {"an empty polygon", R"([{"page": 4, "segments": [{"polygon": []}]}])", 5},
        {"wide ink on pages 4 and 3",
         R"([{"page": 4, "segments": [)" + wide + R"(]}, {"page": 3, "segments": [)" + wide + "]}]", 3},
        {"a later page", R"([{"page": 6, "segments": [)" + wide + "]}]", 5},
    };
    for (const Case& c : cases) {
        const MushafRegionMapRef map = parseText(oneAyah(c.regions));
        EXPECT_EQ(map->ayahs[0]->startPage(), c.startPage) << c.what;
    }
}

}  // namespace
