/*
 * Runs the repository against region files written to a temporary asset folder, driving each
 * coroutine to its end or holding it pending on purpose. A repository keeps the outcome of its
 * first load, so each failure case gets a folder, bundle and repository of its own. Captured debug
 * output shows that a good load is silent and a failed one reports once.
 */
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"

#include "core/content/json_asset.h"
#include "features/quran_base/view/regions/test_support/regions_fixture.h"
#include "platform/assets/asset_bundle.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Turns a list into keys such as "2:1", so that one comparison checks content, order and repeats
// together.
QStringList keys(const QList<MushafAyahRegionRef>& regions) {
    QStringList out;
    for (const auto& r : regions) out.append(r->key());
    return out;
}

class MushafGeometryRepositoryTest : public ::testing::Test {
protected:
    // The order of these members matters: the bundle is built from the folder's path and the
    // repository from the bundle, and destruction runs the other way. The region file is not there
    // yet, so a test must install it before its first query, or the failed load stays.
    TempDir folder;
    AssetBundle bundle{folder.path()};
    MushafGeometryRepository repository{&bundle};
};

TEST_F(MushafGeometryRepositoryTest, AnswersFromTheInstalledFile) {
    regions_fixture::install(folder);
    DebugCapture debug;

    EXPECT_EQ(keys(awaitTask(repository.listAyahsOnPage(3))), QStringList({"2:1", "2:2", "2:3"}));
    EXPECT_EQ(keys(awaitTask(repository.listAyahsOnPage(4))), QStringList({"2:2", "2:3"}))
        << "2:3 has two regions on page 4 and is listed once";
    EXPECT_TRUE(awaitTask(repository.listAyahsOnPage(5)).isEmpty());

    // Held for the comparisons below, which compare shared pointers: they pass for the same
    // object, not for an equal copy.
    const MushafAyahRegionRef second = awaitTask(repository.getAyah(2, 2));
    ASSERT_TRUE(second);
    EXPECT_EQ(second, awaitTask(repository.listAyahsOnPage(4)).first()) << "one object per ayah for the run";
    EXPECT_FALSE(awaitTask(repository.getAyah(2, 4)));

    EXPECT_EQ(keys(awaitTask(repository.listAyahsInOrder())), QStringList({"2:1", "2:2", "2:3"}));
    EXPECT_EQ(awaitTask(repository.listAyahsInSurah(2)).size(), 3);
    EXPECT_TRUE(awaitTask(repository.listAyahsInSurah(3)).isEmpty());
    EXPECT_EQ(awaitTask(repository.pageRangeForSurah(2)), (MushafPageRange{3, 4}));
    EXPECT_EQ(awaitTask(repository.pageRangeForSurah(1)), std::nullopt);
    EXPECT_EQ(awaitTask(repository.getDisplaySurahForPage(4)), 2);
    EXPECT_EQ(awaitTask(repository.getDisplaySurahForPage(9)), std::nullopt);

    // ASSERT ends the test here if there are no metrics; the next line dereferences the optional
    // and must not run on an empty one.
    ASSERT_TRUE(awaitTask(repository.getPageMetrics(3)).has_value());
    EXPECT_EQ(awaitTask(repository.getPageMetrics(3))->width, 1000);
    EXPECT_EQ(awaitTask(repository.getPageMetrics(7)), std::nullopt);

    // Both points lie at height 0.17, where two ayahs share the line, so the horizontal position
    // alone decides between 2:1 and 2:2. The third point lies on no ayah.
    EXPECT_EQ(awaitTask(repository.hitTest({0.55, 0.17}, 3)), awaitTask(repository.getAyah(2, 1)));
    EXPECT_EQ(awaitTask(repository.hitTest({0.75, 0.17}, 3)), second);
    EXPECT_FALSE(awaitTask(repository.hitTest({0.5, 0.6}, 3)));

    // 2:3's roundel and sliver at the foot of page 3 count.
    const std::optional<MushafInkExtent> extent = awaitTask(repository.surahInkExtentOnPage(2, 3));
    ASSERT_TRUE(extent.has_value());
    EXPECT_DOUBLE_EQ(extent->top, 0.10);
    EXPECT_DOUBLE_EQ(extent->bottom, 0.31);
    EXPECT_EQ(awaitTask(repository.surahInkExtentOnPage(3, 3)), std::nullopt);
    EXPECT_EQ(awaitTask(repository.inkBottomBeforeSurahOnPage(2, 3)), std::nullopt);
    EXPECT_EQ(awaitTask(repository.inkBottomBeforeSurahOnPage(1, 3)), std::nullopt);
    // Surah 3 is absent from the fixture, yet surah 2's ink on page 4 counts as earlier. The
    // fallback of -1 turns a missing answer into a failed comparison instead of a read of an empty
    // optional.
    EXPECT_DOUBLE_EQ(awaitTask(repository.inkBottomBeforeSurahOnPage(3, 4)).value_or(-1), 0.19);

    EXPECT_EQ(debug.count(QStringLiteral("mushaf ayah regions")), 0) << debug.lines().join('\n').toStdString();
}

// Parsing on the worker keeps the first load pending while more queries
// arrive.
class WorkersOn {
public:
    // The switch holds for the whole process. The destructor sets it to off rather than to its
    // former value, so these objects must not be nested.
    WorkersOn() { JsonAsset::setOffThread(true); }
    ~WorkersOn() { JsonAsset::setOffThread(false); }
};

TEST_F(MushafGeometryRepositoryTest, QueriesWaitingForTheFirstLoadShareIt) {
    regions_fixture::install(folder);
    WorkersOn workers;
    // Both queries are started and left pending. If either had finished by the checks below, the
    // test would say nothing about sharing a running load, hence ASSERT.
    testing_support::Running<QList<MushafAyahRegionRef>> onPage(repository.listAyahsOnPage(3));
    testing_support::Running<MushafAyahRegionRef> ayah(repository.getAyah(2, 1));
    ASSERT_FALSE(onPage.done());
    ASSERT_FALSE(ayah.done());
    // Gone before either answer: a second read would find nothing.
    ASSERT_TRUE(QFile::remove(folder.file(QString::fromLatin1(MushafGeometryRepository::kAssetName))));
    const QList<MushafAyahRegionRef> listed = onPage.wait();
    ASSERT_EQ(keys(listed), QStringList({"2:1", "2:2", "2:3"}));
    EXPECT_EQ(ayah.wait(), listed.first()) << "the same object from the one parse";
    EXPECT_EQ(awaitTask(repository.getAyah(2, 1)), listed.first()) << "the load stays for the run";
}

// Every way the file can fail leaves the run without regions, says so once,
// and never reaches a caller as an error.
TEST(MushafGeometryRepositoryFailures, AFileThatCannotBeUsedAnswersEmpty) {
    // A case fills at most one of `installed` and `rawBytes`; with neither, the folder stays
    // without the asset.
    struct Case {
        const char* what;
        std::optional<QByteArray> installed;  // none: not shipped
        QByteArray rawBytes;                  // written as is, not gzipped
        const char* debugLine;
    };
    // These replacements depend on the exact spacing of the fixture's text. If the text no longer
    // matches, replace() changes nothing, the file stays good and the case fails on its first
    // expectation.
    QByteArray unverified = regions_fixture::json();
    unverified.replace("\"verified\": true", "\"verified\": false");
    // The bad number sits in the page metrics, away from the ayahs the queries ask for, and still
    // rejects the whole file.
    QByteArray fractional = regions_fixture::json();
    fractional.replace("\"page\": 4, \"width\"", "\"page\": 4.5, \"width\"");
    const QList<Case> cases = {
        {"not shipped", std::nullopt, {}, "mushaf ayah regions: none this run — asset not found"},
        {"not marked verified", unverified, {}, "is not marked verified"},
        {"a fractional page number", fractional, {}, "mushaf ayah regions: none this run — ayah regions:"},
        {"not gzip", std::nullopt, regions_fixture::json(), "mushaf ayah regions: none this run — "},
    };
    // Both ways of parsing are covered because an exception thrown on the worker has to reach the
    // same handler as one thrown inline.
    for (const bool onWorker : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(onWorker ? "parsed on the worker" : "parsed inline");
            // Declared before the repository so that it is destroyed after it: the switch stays on
            // while the repository lives and is off again before the next case.
            std::optional<WorkersOn> workers;
            if (onWorker) workers.emplace();
            TempDir folder;
            if (c.installed) regions_fixture::install(folder, *c.installed);
            if (!c.rawBytes.isEmpty())
                folder.write(QString::fromLatin1(MushafGeometryRepository::kAssetName), c.rawBytes);
            AssetBundle bundle(folder.path());
            MushafGeometryRepository repository(&bundle);
            DebugCapture debug;

            // This first query triggers the load; the ones after it are answered from the kept
            // failure.
            EXPECT_TRUE(awaitTask(repository.listAyahsOnPage(3)).isEmpty()) << c.what;
            EXPECT_FALSE(awaitTask(repository.getAyah(2, 1))) << c.what;
            EXPECT_TRUE(awaitTask(repository.listAyahsInOrder()).isEmpty()) << c.what;
            EXPECT_EQ(awaitTask(repository.pageRangeForSurah(2)), std::nullopt) << c.what;
            EXPECT_EQ(awaitTask(repository.getDisplaySurahForPage(3)), std::nullopt) << c.what;
            EXPECT_FALSE(awaitTask(repository.hitTest({0.3, 0.12}, 3))) << c.what;
            EXPECT_EQ(awaitTask(repository.getPageMetrics(3)), std::nullopt) << c.what;
            EXPECT_EQ(awaitTask(repository.surahInkExtentOnPage(2, 3)), std::nullopt) << c.what;

            // Installing a good file now changes nothing for this run.
            regions_fixture::install(folder);
            EXPECT_TRUE(awaitTask(repository.listAyahsOnPage(3)).isEmpty()) << c.what;
            const std::string logged = debug.lines().join('\n').toStdString();
            // Nine queries have run by now, one of them after the good file arrived, and still
            // there is a single matching line.
            EXPECT_EQ(debug.count(QStringLiteral("mushaf ayah regions")), 1) << c.what << "\n" << logged;
            EXPECT_TRUE(debug.contains(QString::fromUtf8(c.debugLine))) << c.what << "\n" << logged;
        }
    }
}

TEST(MushafGeometryRepositoryFailures, ASurahWithoutGeometryHasNoRangeOrExtent) {
    TempDir folder;
    // Ayah 1:1 has an empty region list and 1:2 has none at all; both are accepted and listed.
    // Ayah 2:1 has a region that holds nothing but a tap area.
    regions_fixture::install(folder, R"({"meta": {"verified": true}, "ayahs": [
        {"surah": 1, "ayah": 1, "page": 1, "regions": []},
        {"surah": 1, "ayah": 2, "page": 1},
        {"surah": 2, "ayah": 1, "page": 2, "regions": [{"page": 2, "segments": [
            {"kind": "hit", "polygon": [[0.1, 0.2], [0.9, 0.2], [0.9, 0.3]]}]}]}]})");
    AssetBundle bundle(folder.path());
    MushafGeometryRepository repository(&bundle);
    EXPECT_EQ(awaitTask(repository.listAyahsInSurah(1)).size(), 2);
    EXPECT_EQ(awaitTask(repository.pageRangeForSurah(1)), std::nullopt);
    // The range follows the regions and not their ink, so a tap area alone puts the surah on page
    // 2, while the extent below stays empty.
    EXPECT_EQ(awaitTask(repository.pageRangeForSurah(2)), (MushafPageRange{2, 2}));
    EXPECT_EQ(awaitTask(repository.surahInkExtentOnPage(2, 2)), std::nullopt) << "tap areas carry no ink";
    EXPECT_EQ(awaitTask(repository.getPageMetrics(2)), std::nullopt) << "no page metrics in the file";
}

}  // namespace
