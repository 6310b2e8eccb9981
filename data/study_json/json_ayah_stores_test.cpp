/*
 * Runs the three JSON stores against a temporary asset folder that starts empty. A test can
 * therefore let a load fail first, then write the fixture files and ask the same store again,
 * which shows whether it retries or keeps its failure. Answers are awaited with awaitTask, which
 * hands a store's exception on to the test.
 */
#include "data/study_json/json_ayah_stores.h"
#include "data/study_json/test_support/study_json_fixtures.h"

#include "core/content/content_loader.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/errors.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace study_json_fixtures;

// Drops bold tags and nothing else, so these tests do not depend on the full cleaning rules.
QString withoutBold(const QString& text) {
    return QString(text).remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
}

// The order of the members matters: the bundle is built from the folder's path and is destroyed
// before the folder.
struct JsonAyahStores : ::testing::Test {
    TempDir root;
    AssetBundle bundle{root.path()};
};

TEST_F(JsonAyahStores, OccasionsAreCleanedCollectedOnceAndNumberedInTheMushaf) {
    writeAllAssets(root);
    AsbabAlNuzoolRepository asbab(&withoutBold, &bundle);
    // Mushaf 2:1 covers Hafs 2:1 and 2:2, both named by one occasion.
    EXPECT_EQ(awaitTask(asbab.getAsbab(2, 1)), QStringLiteral("سبب أول"));
    // The source is filled by the load, so it can be checked only after a first answer.
    EXPECT_EQ(asbab.source(), QStringLiteral("مصدر المجموعة"));
    EXPECT_EQ(awaitTask(asbab.getAsbab(10, 11)), QStringLiteral("الآيات من 10 إلى 12\nسبب ثان"));
    EXPECT_EQ(awaitTask(asbab.getAsbab(10, 20)), QStringLiteral("سبب ثالث"));
    // No text means that the ayah has no occasion; a failed load would have thrown instead.
    EXPECT_FALSE(awaitTask(asbab.getAsbab(10, 30)).has_value());
}

TEST_F(JsonAyahStores, AFailedOccasionsLoadReachesTheCallerAndIsRetried) {
    AsbabAlNuzoolRepository asbab(&withoutBold, &bundle);
    EXPECT_THROW(awaitTask(asbab.getAsbab(2, 1)), AssetMissingError);
    // The entry names no ayahs, which parse rejects. Getting another error than before also proves
    // that the file was looked for again.
    root.write(QStringLiteral("assets/data/quran_asbab_al_nuzool.json"),
               QByteArrayLiteral(R"({"meta": {}, "entries": [{"s": 2}]})"));
    EXPECT_THROW(awaitTask(asbab.getAsbab(2, 1)), ContentFormatError);
    EXPECT_TRUE(asbab.isMissing()) << "a file that does not read is no answer about the ayah";
    writeAllAssets(root);
    EXPECT_EQ(awaitTask(asbab.getAsbab(2, 1)), QStringLiteral("سبب أول"));
    EXPECT_FALSE(asbab.isMissing());
}

TEST_F(JsonAyahStores, SimilarAyahsAreMushafNumberedWithoutTheAyahItselfOrRepeats) {
    writeAllAssets(root);
    MutashabihatRepository similar(&bundle);
    // Hafs 2:2 lies in mushaf 2:1 itself; Hafs 1:7 is mushaf 1:6; 10:5 is
    // listed under both Hafs ayahs of 2:1.
    EXPECT_EQ(awaitTask(similar.getSimilarAyahs(2, 1)), (QList<SimilarAyah>{{10, 5}, {1, 6}}));
    // An ayah that ends up with no similar ones gives an empty list, not an error.
    EXPECT_TRUE(awaitTask(similar.getSimilarAyahs(10, 9)).isEmpty());
}

TEST_F(JsonAyahStores, AFailedSimilarAyahsLoadIsRetried) {
    MutashabihatRepository similar(&bundle);
    EXPECT_THROW(awaitTask(similar.getSimilarAyahs(2, 1)), AssetMissingError);
    writeAllAssets(root);
    EXPECT_EQ(awaitTask(similar.getSimilarAyahs(2, 1)).size(), 2);
}

// A store that goes while its file is still read (the program ending under
// an open tray) ends the waiting call with an error; the late load fills
// nothing of it.
TEST_F(JsonAyahStores, AStoreThatGoesWhileItsFileIsReadEndsTheCallWithAnError) {
    writeAllAssets(root);
    // A QCoro task starts running when it is called, so each call is already under way when its
    // store is destroyed. The error is then due at the co_await, where the finished task hands it
    // over.
    const std::function<QCoro::Task<void>(AssetBundle*)> asks[] = {
        [](AssetBundle* b) -> QCoro::Task<void> {
            auto asbab = std::make_unique<AsbabAlNuzoolRepository>(&withoutBold, b);
            QCoro::Task<std::optional<QString>> call = asbab->getAsbab(2, 1);
            asbab.reset();
            co_await std::move(call);
        },
        [](AssetBundle* b) -> QCoro::Task<void> {
            auto similar = std::make_unique<MutashabihatRepository>(b);
            QCoro::Task<QList<SimilarAyah>> call = similar->getSimilarAyahs(2, 1);
            similar.reset();
            co_await std::move(call);
        },
    };
    for (const auto& ask : asks) EXPECT_THROW(awaitTask(ask(&bundle)), StateError);
}

TEST_F(JsonAyahStores, WordBookEntriesOfEveryHafsAyahInOrder) {
    writeAllAssets(root);
    NuzhaRepository nuzha(&bundle);
    const QList<NuzhaEntry> entries = awaitTask(nuzha.forAyah(2, 1));
    // An ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].word, QStringLiteral("كلمة"));
    EXPECT_EQ(entries[1].level, 2);
    EXPECT_EQ(entries[1].form, QStringLiteral("صيغة"));
    EXPECT_EQ(entries[1].meaning, QStringLiteral("معناها"));
    EXPECT_TRUE(awaitTask(nuzha.forAyah(10, 2)).isEmpty());
    // Position 1 must be an integer.
    EXPECT_THROW(awaitTask(nuzha.forAyah(10, 1)), ContentFormatError);
}

TEST_F(JsonAyahStores, WithoutTheWordBookEveryAyahAnswersEmptyForTheRun) {
    NuzhaRepository nuzha(&bundle);
    EXPECT_TRUE(awaitTask(nuzha.forAyah(2, 1)).isEmpty());
    writeAllAssets(root);
    // The file is there by now, but the store still holds the outcome of its first load.
    EXPECT_TRUE(awaitTask(nuzha.forAyah(2, 1)).isEmpty());
}

}  // namespace
