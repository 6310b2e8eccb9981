/*
 * Runs the repository over its real JSON and SQLite sources and checks which of them, or which
 * daily hook, gives an answer. The fixture points the process-wide asset root and databases folder
 * at temporary folders, so a test decides what is installed by writing files there or leaving them
 * out. Failures are made with absent or damaged files, and the hooks are lambdas over local
 * variables that a test changes between calls. Tasks are run to their end by awaitTask, which also
 * lets their exceptions reach the test.
 */
#include "data/hadith/hadith_repository.h"
#include "data/hadith/test_support/hadith_fixtures.h"

#include "data/database/bundled_database.h"
#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Keeps assets, copied databases and preferences in three separate folders, so that a file in the
// databases folder can only come from opening the database.
class HadithRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        AssetBundle::setRootFolder(assets.path());
        Sqlite::setDatabasesPath(databases.path());
    }
    // The members are destroyed after TearDown, so the open databases are closed here first, while
    // their folders still exist. The static paths are then reset for the next test.
    void TearDown() override {
        closeBundledDatabasesForTesting();
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }
    // Each repository gets new sources with empty caches but shares the fixture's preferences
    // through a raw pointer, so it must not outlive the test.
    HadithRepository repository(HadithRepository::DailyHooks hooks = {}) {
        return HadithRepository(HadithRepository::buildSources(), std::move(hooks), &prefs);
    }
    bool databaseCopied() const { return QFile::exists(databases.file(QStringLiteral("hadith.db"))); }

    TempDir assets;
    TempDir databases;
    TempDir profile;
    Preferences prefs{profile.file(QStringLiteral("prefs.json"))};
};

// Only a thrown error moves on to the next source: an empty list or no hadith ends the search.
TEST_F(HadithRepositoryTest, TheFirstSourceThatAnswersGivesTheResultEvenWhenEmpty) {
    assets.write(QStringLiteral("assets/data/hadith/index.json"), R"({"collections":[]})");
    hadith_fixtures::buildDatabase(assets.file(QStringLiteral("assets/data/hadith.db")));
    HadithRepository repo = repository();
    EXPECT_TRUE(awaitTask(repo.getCollections()).isEmpty());
    EXPECT_EQ(awaitTask(repo.getHadithOfDay(3)), std::nullopt) << "no JSON hadith is an answer";
    EXPECT_FALSE(databaseCopied()) << "the database is never opened";
    // A collection the index does not list is answered by the database.
    EXPECT_EQ(awaitTask(repo.getHadithsByCollection(7)).size(), 4);
    EXPECT_TRUE(databaseCopied());
}

TEST_F(HadithRepositoryTest, AMissingIndexFallsToTheDatabaseOnEveryCall) {
    hadith_fixtures::buildDatabase(assets.file(QStringLiteral("assets/data/hadith.db")));
    HadithRepository repo = repository();
    // The first id tells the sources apart: 2 comes from the database, 3 from the JSON index.
    const QList<HadithCollection> fromDb = awaitTask(repo.getCollections());
    ASSERT_EQ(fromDb.size(), 2);
    EXPECT_EQ(fromDb[0].id, 2);
    // Nothing is remembered between calls: an index installed later answers.
    hadith_fixtures::writeJsonAssets(assets);
    EXPECT_EQ(awaitTask(repo.getCollections()).first().id, 3);
}

TEST_F(HadithRepositoryTest, WhenEverySourceFailsTheErrorCarriesOnlyTheLastOne) {
    HadithRepository repo = repository();
    try {
        awaitTask(repo.getCollections());
        ADD_FAILURE() << "nothing is installed";
    } catch (const HadithSourcesFailedError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Hadith data sources failed: "))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("hadith.db"))) << e.what();
        EXPECT_FALSE(e.message().contains(QStringLiteral("index.json"))) << e.what();
        EXPECT_TRUE(e.nothingInstalled());
    }
    // A damaged index is a fault, not an absence.
    assets.write(QStringLiteral("assets/data/hadith/index.json"), "{");
    try {
        awaitTask(repo.getHadithsByCollection(1));
        ADD_FAILURE() << "both sources fail";
    } catch (const HadithSourcesFailedError& e) {
        EXPECT_FALSE(e.nothingInstalled());
    }
}

TEST_F(HadithRepositoryTest, TheDayPrefersRamadanThenCuratedThenTheCollections) {
    hadith_fixtures::buildDatabase(assets.file(QStringLiteral("assets/data/hadith.db")));
    prefs.setInt(QStringLiteral("hijri_correction"), 2);
    std::optional<QList<QPair<QString, QString>>> pool;
    // Logs what the Ramadan hook is given, to show that the stored correction arrives as its own
    // argument and the day index is not moved beforehand.
    QList<QPair<qint64, int>> asked;
    bool ramadan = false;
    HadithRepository::DailyHooks hooks;
    hooks.ramadan = [&](qint64 day, int correction) -> QCoro::Task<std::optional<HadithRepository::RamadanDay>> {
        asked.append({day, correction});
        if (!ramadan) co_return std::nullopt;
        co_return HadithRepository::RamadanDay{3, QString(), QStringLiteral("نص رمضاني تجريبي")};
    };
    hooks.curated = [&] { return pool; };
    HadithRepository repo = repository(hooks);

    // The pool not loaded: the collections answer (stored order of the table).
    EXPECT_EQ(awaitTask(repo.getHadithOfDay(0))->id, 201);
    EXPECT_EQ(asked, (QList<QPair<qint64, int>>{{0, 2}}));

    pool = QList<QPair<QString, QString>>();
    for (int i = 0; i < 7; ++i)
        pool->append({QStringLiteral("مختار %1").arg(i), i == 1 ? QString() : QStringLiteral("مصدر")});
    struct Case {
        qint64 day, id, number;
    };
    // With seven entries, day 15 wraps to index 1, which gives number 2 and id -2. Day -1 wraps to
    // index 6, so number 7 and id -7. Negative ids keep curated entries apart from the positive
    // ids of these collections.
    for (const Case c : {Case{15, -2, 2}, Case{-1, -7, 7}, Case{0, -1, 1}}) {
        const auto h = awaitTask(repo.getHadithOfDay(c.day));
        ASSERT_TRUE(h.has_value());
        EXPECT_EQ(h->id, c.id) << c.day;
        EXPECT_EQ(h->number, c.number) << c.day;
        EXPECT_EQ(h->collectionId, 0);
    }
    EXPECT_EQ(awaitTask(repo.getHadithOfDay(15))->reference, std::nullopt) << "an empty source is no reference";
    EXPECT_EQ(awaitTask(repo.getHadithOfDay(16))->reference, QStringLiteral("مصدر"));

    // The pool is still loaded, so this shows Ramadan going first. Its id is -100000 minus the
    // day: day 3 gives -100003.
    ramadan = true;
    const auto day = awaitTask(repo.getHadithOfDay(15));
    EXPECT_EQ(day->id, -100003);
    EXPECT_EQ(day->number, 3);
    EXPECT_EQ(day->reference, std::nullopt);
    EXPECT_EQ(day->textAr, QStringLiteral("نص رمضاني تجريبي"));

    // A correction that cannot be read counts as none.
    prefs.setString(QStringLiteral("hijri_correction"), QStringLiteral("x"));
    asked.clear();
    awaitTask(repo.getHadithOfDay(1));
    EXPECT_EQ(asked, (QList<QPair<qint64, int>>{{1, 0}}));
}

}  // namespace
