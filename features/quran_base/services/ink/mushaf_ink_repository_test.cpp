/*
 * Runs the repository against a small drawing in a temporary folder, with the real builder behind
 * a step that counts builds and can hold or fail them. The tests follow a request from regions to
 * runs, through the pool and the word table into the cache, then check sharing, eviction, revision
 * changes and retries. Holding the semaphore's permits freezes a build midway, which is how the
 * tests act while one is running.
 */
#include "features/quran_base/services/ink/mushaf_ink_repository.h"

#include "features/quran_base/services/ink/mushaf_ink_workers.h"
#include "features/quran_base/services/words/mushaf_word_index.h"
#include "features/quran_base/services/words/mushaf_word_repository.h"
#include "features/quran_base/services/words/test_support/word_table_bytes.h"
#include "platform/assets/asset_bundle.h"
#include "features/quran_base/services/ink/test_support/settle.h"
#include "platform/base/errors.h"
#include "platform/compress/compression.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace std::chrono_literals;
namespace wt = word_table_bytes;

// A 1000 × 1000 page: two glyphs of ayah 3:7 on one line, then a numeral
// inside the roundel of 3:8.
const QByteArray kPage = QByteArrayLiteral(
    "<svg viewBox=\"0 0 1000 1000\">"
    "<path fill=\"var(--mushaf-text,#101010)\" d=\"M500 185h30v30h-30zM600 185h30v30h-30zM205 195h10v10h-10z\"/>"
    "</svg>");

// Lists the corners around the rectangle; leaving out the kind makes an ink segment.
MushafRegionSegment segment(QRectF r, std::optional<QString> kind = std::nullopt) {
    return {QList<QPointF>{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}, std::move(kind)};
}

MushafAyahRegionRef ayah(int surah, int number, QList<MushafPageRegion> regions) {
    auto a = std::make_shared<MushafAyahRegion>();
    a->surah = surah;
    a->ayah = number;
    a->page = regions.isEmpty() ? 0 : regions.front().page;
    a->regions = std::move(regions);
    return a;
}

// The regions of the fixture page, on any page number.
QList<MushafAyahRegionRef> regionsOn(int page) {
    // 3:8 comes first here, so 3:7 gets index 0 only through the sort in `inkRunsFor`. The marker
    // box spans x 0.19 to 0.23 and holds the numeral at 0.205 to 0.215; the ink box spans x 0.45
    // to 0.70 and holds the glyphs starting at 0.50 and 0.60.
    return {ayah(3, 8, {{page, {segment({0.19, 0.18, 0.04, 0.04}, QStringLiteral("marker"))}}}),
            ayah(3, 7, {{page, {segment({0.45, 0.17, 0.25, 0.06})}}})};
}

// The real builder, counted and optionally paced.
struct CountedBuild {
    // Atomic, like `failing`, because the step runs on worker threads while the test thread reads
    // or sets them.
    std::atomic<int> builds{0};
    // Enough permits that builds run freely until a test takes them away.
    QSemaphore permits{1000};
    std::atomic<bool> failing{false};
    MushafInkWorkers::BuildStep step() {
        return [this](const MushafInkRequest& r) {
            // Waiting comes before counting, so a held build is not in `builds` yet, while a
            // failing one is counted.
            permits.acquire();
            ++builds;
            if (failing) throw StateError(QStringLiteral("damaged page"));
            return buildInkPayload(r);
        };
    }
};

// The member order matters: the bundle needs the folder's path, the pool's step points into
// `counted`, and the repository uses the pool. Destruction runs the other way, so the pool's
// threads end while `counted` still exists.
struct Fixture {
    TempDir folder;
    AssetBundle bundle{folder.path()};
    CountedBuild counted;
    MushafInkWorkers pool{2, 30s, counted.step()};
    std::shared_ptr<MushafWordRepository> words = std::make_shared<MushafWordRepository>(&bundle);
    MushafInkRepository repository{words, &pool, &bundle};

    explicit Fixture(std::initializer_list<int> pages = {9}) {
        for (int p : pages) folder.write(MushafInkRepository::assetFor(p), Compression::gzip(kPage));
    }
    // Runs before the members are destroyed. The pool's destructor waits for its threads, and a
    // build still held at the semaphore would block it forever.
    ~Fixture() { counted.permits.release(1000); }
};

TEST(MushafInkRepository, AssetPathsHaveThreeDigitPages) {
    EXPECT_EQ(MushafInkRepository::assetFor(7), QStringLiteral("assets/images/mushaf_libya/pages_svgz/007.svgz"));
    EXPECT_EQ(MushafInkRepository::assetFor(602), QStringLiteral("assets/images/mushaf_libya/pages_svgz/602.svgz"));
}

TEST(MushafInkRepository, RunsComeFromInkAndMarkerSegmentsInAyahOrder) {
    const QList<MushafAyahRegionRef> regions{
        ayah(2, 10,
             {{4, {segment({0.1, 0.1, 0.2, 0.05}), segment({0.3, 0.1, 0.05, 0.05}, QStringLiteral("marker"))}},
              {5, {segment({0.5, 0.5, 0.1, 0.1})}}}),
        ayah(2, 9, {{4, {segment({0.6, 0.1, 0.2, 0.05}, QStringLiteral("hit")), segment({0.7, 0.2, 0.1, 0.05})}}}),
        ayah(1, 7, {{4, {segment({0.6, 0.3, 0.2, 0.05}, QStringLiteral("hit")), {QList<QPointF>{}, std::nullopt}}}}),
    };
    // Only page 4 is asked for, so the page 5 segment of 2:10 adds nothing. Ayahs are compared as
    // numbers, which puts 9 before 10; as text they would be the other way round.
    const MushafInkRuns runs = inkRunsFor(4, regions);
    // 1:7 has only a tap area and an empty polygon: no runs and no key.
    EXPECT_EQ(runs.keys, (QStringList{"2:9", "2:10"}));
    const std::vector<double> expected{0, 0, 0.7, 0.2, 0.8,  0.25,  //
                                       1, 0, 0.1, 0.1, 0.3,  0.15,  //
                                       1, 1, 0.3, 0.1, 0.35, 0.15};
    ASSERT_EQ(runs.runs.size(), expected.size());
    // Compared with a tolerance because sides such as 0.7 + 0.1 are not exact in binary.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(runs.runs[i], expected[i], 1e-12) << i;
    // An ayah whose only run is its marker still has its key.
    const MushafInkRuns marker = inkRunsFor(9, regionsOn(9));
    EXPECT_EQ(marker.keys, (QStringList{"3:7", "3:8"}));
    // Runs are six numbers long, so 6 + 1 is the marker flag of the second run.
    EXPECT_EQ(marker.runs[6 + 1], 1.0);
}

TEST(MushafInkRepository, AMapIsBuiltOnThePoolRefinedByTheWordTableAndKept) {
    // First without a word table: the builder's map.
    {
        Fixture f;
        const MushafInkMapRef map = awaitTask(f.repository.mapFor(9, regionsOn(9)));
        ASSERT_TRUE(map);
        // One contour for each of the three closed squares in the drawing.
        ASSERT_EQ(map->contours.size(), 3u);
        EXPECT_EQ(map->keys, (QStringList{"3:7", "3:8"}));
        EXPECT_EQ(map->contours[0].kind, MushafInkKind::ayah);
        EXPECT_EQ(map->contours[0].ayah, 0);
        EXPECT_EQ(map->contours[2].kind, MushafInkKind::numeral);
        EXPECT_EQ(map->contours[2].ayah, 1);
        EXPECT_EQ(f.pool.workersStarted(), 1);
        // Compares pointers: the cache holds the very map the caller got. The repeated request
        // below gets it too, so the build count stays at 1.
        EXPECT_EQ(f.repository.peek(9), map);
        EXPECT_EQ(awaitTask(f.repository.mapFor(9, regionsOn(9))), map);
        EXPECT_EQ(f.counted.builds, 1);
    }
    // With a table made for this drawing: the first glyph belongs to no
    // word, the second to 3:8's first word, the numeral stays the builder's.
    Fixture f;
    // Built directly, without the repository, to get the drawing's fingerprint for the table and a
    // map to compare with.
    const MushafPageInkMap plain =
        buildInkPayload(
            {9, {}, Compression::gzip(kPage), inkRunsFor(9, regionsOn(9)).runs, inkRunsFor(9, regionsOn(9)).keys})
            ->toMap();
    // The four-digit values stand for the three contours in drawing order, and 0x0001 picks the
    // word {3, 8, 1}.
    wt::Page words{9, mushafInkFingerprint(plain), {{3, 8, 1}}, {0x0000, 0x0001, 0xFFFF}, {}};
    f.folder.write(QString::fromLatin1(MushafWordRepository::kAssetName),
                   Compression::brotliEncode(wt::table({words})));
    const MushafInkMapRef map = awaitTask(f.repository.mapFor(9, regionsOn(9)));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->contours[0].kind, MushafInkKind::other);
    EXPECT_EQ(map->contours[0].ayah, -1);
    EXPECT_EQ(map->contours[1].kind, MushafInkKind::ayah);
    // Index 1 is 3:8, although the glyph lies in the box of 3:7: the word table overrules the
    // regions.
    EXPECT_EQ(map->contours[1].ayah, 1);
    EXPECT_EQ(map->contours[2], plain.contours[2]);

    // A table made for another drawing of the page changes nothing.
    Fixture other;
    // Flipping one bit is sure to give a different fingerprint, so the table no longer matches the
    // drawing.
    words.fingerprint ^= 1;
    other.folder.write(QString::fromLatin1(MushafWordRepository::kAssetName),
                       Compression::brotliEncode(wt::table({words})));
    EXPECT_EQ(awaitTask(other.repository.mapFor(9, regionsOn(9)))->contours, plain.contours);
}

TEST(MushafInkRepository, PagesWithoutRunsOrDrawingsGiveNoMapAndNoWorker) {
    Fixture f;
    const QList<MushafAyahRegionRef> tapOnly{ayah(3, 7, {{9, {segment({0.4, 0.1, 0.3, 0.1}, QStringLiteral("hit"))}}})};
    // Neither a tap area nor an empty list yields a run, so both requests end before the drawing
    // is loaded.
    EXPECT_FALSE(awaitTask(f.repository.mapFor(9, tapOnly)));
    EXPECT_FALSE(awaitTask(f.repository.mapFor(9, {})));
    EXPECT_EQ(f.pool.workersStarted(), 0);
    // This page has runs, but the fixture wrote only page 9. The failed load ends the build before
    // the pool is asked.
    EXPECT_FALSE(awaitTask(f.repository.mapFor(10, regionsOn(10))));  // not installed
    EXPECT_EQ(f.pool.workersStarted(), 0);
    EXPECT_TRUE(f.repository.cachedPages().isEmpty());
}

TEST(MushafInkRepository, CallersOfAPageBeingBuiltShareOneBuild) {
    Fixture f;
    // With no permits left, the worker takes the job and stops inside the step, so the page stays
    // in `building` for the second caller.
    f.counted.permits.acquire(f.counted.permits.available());  // hold the builds
    testing_support::Running<MushafInkMapRef> first(f.repository.mapFor(9, regionsOn(9)));
    testing_support::Running<MushafInkMapRef> second(f.repository.mapFor(9, regionsOn(9)));
    ASSERT_TRUE(settle([&] { return f.pool.busyWorkers() == 1; }));
    f.counted.permits.release(1000);
    const MushafInkMapRef a = first.wait();
    EXPECT_TRUE(a);
    // The same pointer, not merely an equal map.
    EXPECT_EQ(second.wait(), a);
    EXPECT_EQ(f.counted.builds, 1);
    EXPECT_EQ(f.pool.workersStarted(), 1);
}

TEST(MushafInkRepository, TheSixPagesUsedLastAreKept) {
    Fixture f({1, 2, 3, 4, 5, 6, 7});
    for (int p = 1; p <= 6; ++p) ASSERT_TRUE(awaitTask(f.repository.mapFor(p, regionsOn(p))));
    EXPECT_EQ(f.repository.cachedPages(), (QList<int>{1, 2, 3, 4, 5, 6}));
    // The order becomes 2, 3, 4, 5, 6, 1, so page 7 pushes out page 2 instead of page 1.
    ASSERT_TRUE(f.repository.peek(1));  // now the newest
    ASSERT_TRUE(awaitTask(f.repository.mapFor(7, regionsOn(7))));
    EXPECT_EQ(f.repository.cachedPages(), (QList<int>{3, 4, 5, 6, 1, 7}));
    EXPECT_FALSE(f.repository.peek(2));
    // One build per page: a peek never builds, not even for the dropped page 2.
    EXPECT_EQ(f.counted.builds, 7);
}

TEST(MushafInkRepository, AWordTableChangeDropsKeptMapsAndWhatWasBuiltMeanwhile) {
    Fixture f({1, 2});
    ASSERT_TRUE(awaitTask(f.repository.mapFor(1, regionsOn(1))));
    // The repository's subscription clears the cache on this change.
    f.words->revision.set(1);
    EXPECT_TRUE(f.repository.cachedPages().isEmpty());

    f.counted.permits.acquire(f.counted.permits.available());
    testing_support::Running<MushafInkMapRef> building(f.repository.mapFor(2, regionsOn(2)));
    ASSERT_TRUE(settle([&] { return f.pool.busyWorkers() == 1; }));
    // The build noted revision 1 when it started and finds 2 at its end, so its map is returned
    // but not kept.
    f.words->revision.set(2);
    f.counted.permits.release(1000);
    EXPECT_TRUE(building.wait());  // the caller still gets it
    EXPECT_FALSE(f.repository.peek(2));
    // Asked again, the page is built anew and kept.
    EXPECT_TRUE(awaitTask(f.repository.mapFor(2, regionsOn(2))));
    EXPECT_TRUE(f.repository.peek(2));
    // Page 1 was built once and page 2 twice.
    EXPECT_EQ(f.counted.builds, 3);
}

TEST(MushafInkRepository, AFailedBuildReachesTheCallerAndIsTriedAgain) {
    Fixture f;
    f.counted.failing = true;
    try {
        awaitTask(f.repository.mapFor(9, regionsOn(9)));
        FAIL() << "a failed build gave a map";
    } catch (const StateError& e) {
        // The pool puts "ink map: " before the message thrown by the step.
        EXPECT_EQ(e.message(), QStringLiteral("ink map: damaged page"));
    }
    EXPECT_FALSE(f.repository.peek(9));
    f.counted.failing = false;
    EXPECT_TRUE(awaitTask(f.repository.mapFor(9, regionsOn(9))));
    // The failed attempt and the retry are both counted.
    EXPECT_EQ(f.counted.builds, 2);
    EXPECT_EQ(f.pool.workersStarted(), 1);  // the worker stayed
}

}  // namespace
