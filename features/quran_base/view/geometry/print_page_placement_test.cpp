/*
 * Covers the placement data from the compressed asset to the queries on the parsed pages. The
 * first tests write an asset into a temporary bundle, load it through the art object and check
 * both the result and the signals a load gives, for one good file and four broken ones. The others
 * call the parser directly with short JSON texts, separating input that must throw from input that
 * is skipped, and check the computed opening pages.
 */
#include "features/quran_base/view/geometry/print_full_page_art.h"
#include "features/quran_base/view/geometry/print_page_placement.h"

#include "core/content/content_loader.h"
#include "core/content/json_asset.h"
#include "platform/compress/compression.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Text that is not valid JSON comes back as an empty object, not as an error. A typo in one of the
// skipping cases below would therefore still produce no pages and pass unnoticed.
QJsonValue json(const char* text) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Wraps the awaited data in a task that awaitTask() can run. It holds the art by reference, so the
// art must outlive the task.
QCoro::Task<std::shared_ptr<const PrintFullPageData>> awaitData(PrintFullPageArt& art) {
    co_return co_await art.data();
}

// A bundle holding the placement asset as shipped: Brotli-compressed JSON.
struct PlacementBundle {
    // The directory is declared before the bundle because the bundle is built from its path;
    // members are destroyed in reverse, so the directory also goes last.
    TempDir dir;
    AssetBundle bundle{dir.path()};
    void ship(const QByteArray& bytes) { dir.write(PrintFullPageArt::kAssetPath, bytes); }
};

}  // namespace

TEST(PrintFullPageArt, LoadsTheShippedPlacementsOnce) {
    PlacementBundle fixture;
    fixture.ship(Compression::brotliEncode(
        fixtures::readSource(QStringLiteral("features/quran_base/view/geometry/testdata/placement.json"))));
    PrintFullPageArt art(&fixture.bundle);
    // Constructing the art leaves nothing loaded; the data appears after it has been asked for.
    EXPECT_EQ(art.loaded(), nullptr);
    int heard = 0;
    const Subscription sub = art.revision.subscribe([&](int) { ++heard; });

    const auto data = awaitTask(awaitData(art));
    const auto again = awaitTask(awaitData(art));
    // These are shared pointers, so equality means the very same object and not a second parse
    // with equal contents. The revision of 1 and the single notification confirm that two requests
    // made one load.
    EXPECT_EQ(again, data);
    EXPECT_EQ(art.loaded(), data);
    EXPECT_EQ(art.revision.value(), 1);
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(art.failure());

    // Opening pages and keys that are not numbers are skipped; an 8-entry
    // matrix drops page 4 alone.
    EXPECT_EQ(data->pages.keys(), (QList<int>{3, 5, 6, 7}));
    EXPECT_FALSE(data->hasFrame(1));
    EXPECT_FALSE(data->hasFrame(2));
    EXPECT_FALSE(data->hasFrame(4));
    // A one-element canvas keeps the default.
    EXPECT_EQ(data->canvas, QSizeF(5220, 7291));

    // The map is const, so indexing returns a copy, and binding it to a reference keeps that copy
    // alive to the end of the test. The medallion references below point into it.
    const PrintPagePlacement& p3 = data->pages[3];
    EXPECT_EQ(p3.matrix, PrintMat3({1.01, 0.002, 640, -0.003, 1.0, 880, 0, 0, 1}));
    EXPECT_EQ(p3.corners, (std::vector<QPointF>{{640, 880}, {4583, 868}, {4594, 6384}, {651, 6396}}));
    EXPECT_TRUE(p3.odd);
    EXPECT_EQ(p3.bodySize, QSizeF(3904, 5504));
    EXPECT_TRUE(p3.fromPrint);
    // Indexing a const map with a missing key gives a default placement, whose side is odd. The
    // checks on pages 6 and 7 mean something only because the key list above has shown that both
    // pages exist.
    EXPECT_FALSE(data->pages[5].odd);  // "s": "e"
    EXPECT_TRUE(data->pages[6].odd);   // "s": "o"
    EXPECT_TRUE(data->pages[7].odd);   // no "s"

    // The three-number box yields no medallion; the others keep file order.
    ASSERT_EQ(p3.medallions.size(), 4u);
    const PrintMedallion& sajdaOnly = p3.medallions[0];
    EXPECT_TRUE(sajdaOnly.sajda);
    EXPECT_EQ(sajdaOnly.label, QStringLiteral("سجدة"));
    // A mark equal to the hit box is what an entry gets when it has no usable "d".
    EXPECT_EQ(sajdaOnly.mark, sajdaOnly.bounds);
    // The box is built from two corners, so its size is 100 × 100 and not 110 × 120.
    EXPECT_EQ(sajdaOnly.bounds, QRectF(QPointF(10, 20), QPointF(110, 120)));

    const PrintMedallion& thumn = p3.medallions[1];
    EXPECT_FALSE(thumn.sajda);
    EXPECT_EQ(thumn.mark, QRectF(QPointF(30, 220), QPointF(90, 280)));
    EXPECT_EQ(thumn.thumn, 17);
    EXPECT_EQ(thumn.hizb, 3);
    EXPECT_EQ(thumn.eighth, 1);
    EXPECT_EQ(thumn.label, QStringLiteral("ربع"));
    EXPECT_EQ(thumn.surah, 2);
    EXPECT_EQ(thumn.ayah, 142);

    const PrintMedallion& both = p3.medallions[2];
    EXPECT_TRUE(both.sajda);
    EXPECT_EQ(both.surah, 7);
    EXPECT_EQ(both.ayah, 206);

    // A one-number "sj" is absent: not a sajda; "p" wins over the rules.
    const PrintMedallion& printed = p3.medallions[3];
    EXPECT_FALSE(printed.sajda);
    EXPECT_EQ(printed.label, QStringLiteral("حزب"));
    EXPECT_FALSE(printed.surah);

    // Page 1 has no frame, yet it has a placement, since other pages were loaded. Page 4 was
    // dropped and gets nothing.
    EXPECT_EQ(data->placementOf(1)->bodySize, QSizeF(4800, 7020));
    EXPECT_FALSE(data->placementOf(4));
    // On the odd side the reach is the largest corner x, which page 3 sets at 4594. On the even
    // side it is counted back from the canvas width, so the corner nearest to the left edge
    // decides.
    EXPECT_EQ(data->textReach(true), 4594);
    EXPECT_EQ(data->textReach(false), 5220 - 300);
    EXPECT_EQ(data->textSpan().top, 400);
    // The lowest corner is page 3's at 6396, while the top of 400 must come from another page, as
    // page 3 starts at 868.
    EXPECT_EQ(data->textSpan().bottom, 6396);
}

// Each case breaks a different stage: finding the asset, decompressing it, reading the JSON and
// checking its types. All four must end alike, with usable empty data instead of an exception
// reaching the caller.
TEST(PrintFullPageArt, AFailedLoadLeavesEveryPageWithoutAFrame) {
    const struct Case {
        const char* name;
        QByteArray shipped;  // empty: not shipped
    } cases[] = {
        {"missing", {}},
        {"not Brotli", QByteArray("{\"pages\": {}}")},
        {"not JSON", Compression::brotliEncode("{\"pages\": ")},
        {"wrong type", Compression::brotliEncode("{\"pages\": {\"3\": [1]}}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacementBundle fixture;
        if (!c.shipped.isEmpty()) fixture.ship(c.shipped);
        PrintFullPageArt art(&fixture.bundle);
        // The capture has to be in place before the load starts, or the message checked at the end
        // would be missed.
        DebugCapture debug;
        const auto data = awaitTask(awaitData(art));
        // The result is compared by pointer with the shared empty object.
        EXPECT_EQ(data, PrintFullPageData::empty());
        EXPECT_TRUE(data->pages.isEmpty());
        // Even the opening pages, which are computed and not read, have no placement after a
        // failed load.
        EXPECT_FALSE(data->placementOf(1));
        // A failed load also moves the revision, so subscribers learn that the wait is over and
        // can look at failure().
        EXPECT_EQ(art.revision.value(), 1);
        ASSERT_TRUE(art.failure());
        EXPECT_TRUE(debug.contains(QStringLiteral("full page placement: "))) << debug.lines().join('\n').toStdString();
    }
}

TEST(PrintFullPageData, AWrongTypeAnywhereFailsTheFileAWrongLengthSkipsTheItem) {
    // Each text carries its wrong type at a different depth, from the top level to a medallion's
    // label. The page "1" entry matters most: its key would be skipped anyway, but its value is
    // still checked and must throw. A bad box likewise throws where a short one would be skipped.
    const char* failing[] = {
        R"({"pages": {"3": {"m": [1, 0, 0, 0, "1", 0, 0, 0, 1], "c": [0, 0, 1, 0, 1, 1, 0, 1]}}})",
        R"({"pages": {"3": {"m": [1, 0, 0, 0, 1, 0, 0, 0, 1], "c": [0, 0, 1, 0, 1, 1, 0, true]}}})",
        R"({"pages": {"3": 7}})",
        R"({"pages": {"3": {"m": [1, 0, 0, 0, 1, 0, 0, 0, 1], "c": [0, 0, 1, 0, 1, 1, 0, 1], "md": ["x"]}}})",
        R"({"pages": {"3": {"m": [1, 0, 0, 0, 1, 0, 0, 0, 1], "c": [0, 0, 1, 0, 1, 1, 0, 1], "md": [{"b": [0, 0, 1, 1], "p": 5}]}}})",
        R"({"pages": {"3": {"m": [1, 0, 0, 0, 1, 0, 0, 0, 1], "c": [0, 0, 1, 0, 1, 1, 0, 1], "md": [{"b": [0, 0, 1, 1], "l": []}]}}})",
        R"({"pages": {"3": {"m": [1, 0, 0, 0, 1, 0, 0, 0, 1], "c": [0, 0, 1, 0, 1, 1, 0, 1], "md": [{"b": [0, "0", 1, 1]}]}}})",
        R"({"canvas": [5000, "7000"], "pages": {}})",
        R"({"pages": {"1": 7}})",
        R"([1, 2])",
    };
    for (const char* text : failing) EXPECT_THROW(PrintFullPageData::parse(json(text)), ContentFormatError) << text;

    // These values have acceptable types but cannot be used: eight numbers in "m", seven in "c",
    // no "m" at all, page 0, and "pages" given as a string, which reads as having no pages.
    const char* skipping[] = {
        R"({"pages": {"3": {"m": [1, 0, 0, 0, 1, 0, 0, 0], "c": [0, 0, 1, 0, 1, 1, 0, 1]}}})",
        R"({"pages": {"3": {"m": [1, 0, 0, 0, 1, 0, 0, 0, 1], "c": [0, 0, 1, 0, 1, 1, 0]}}})",
        R"({"pages": {"3": {"c": [0, 0, 1, 0, 1, 1, 0, 1]}}})",
        R"({"pages": {"0": {"m": [1, 0, 0, 0, 1, 0, 0, 0, 1], "c": [0, 0, 1, 0, 1, 1, 0, 1]}}})",
        R"({"pages": "none"})",
    };
    for (const char* text : skipping) EXPECT_TRUE(PrintFullPageData::parse(json(text)).pages.isEmpty()) << text;

    // The canvas is read before "pages" is looked at, so it is kept even when there are none.
    const auto canvas = PrintFullPageData::parse(json(R"({"canvas": [5000, 7000]})"));
    EXPECT_EQ(canvas.canvas, QSizeF(5000, 7000));
}

TEST(PrintPagePlacement, OpeningPagesAreScaledToTheCanvasHeightAndCentred) {
    const PrintPagePlacement first = PrintPagePlacement::opening(1);
    // 7291 / 7020, the same on both axes, so the drawing keeps its proportions.
    EXPECT_DOUBLE_EQ(first.matrix.m[0], 1.0386039886039886);
    EXPECT_DOUBLE_EQ(first.matrix.m[4], 1.0386039886039886);
    // Half of what the scaled width leaves free: (5220 − 4800 · 1.0386…) / 2.
    EXPECT_NEAR(first.matrix.m[2], 117.35042735042725, 1e-9);
    EXPECT_EQ(first.matrix.m[5], 0);
    EXPECT_TRUE(first.odd);
    EXPECT_FALSE(first.fromPrint);
    // Without corners, an opening placement has no printed outline to offer.
    EXPECT_TRUE(first.corners.empty());
    EXPECT_FALSE(PrintPagePlacement::opening(2).odd);
    EXPECT_NEAR(first.matrix.apply({4800, 7020}).y(), 7291, 1e-9);
}
