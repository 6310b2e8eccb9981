/*
 * Tests how the study database is opened, shared, refused and swept. Some tests inject an opener,
 * to hold an open halfway or make it throw; the others use the default opener on a fixture file
 * built in a temporary asset folder. The fixture points the global asset and database paths at
 * fresh folders for each test and resets them afterwards.
 */
#include "data/study/study_extras_db.h"

#include "platform/assets/asset_bundle.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPromise>

namespace {

using testing_support::Running;

// Spelled out here instead of taken from kFileNamePattern, so a change to that constant that would
// leave old copies behind fails the sweep test.
QString older(int version) { return QStringLiteral("divuvaveza_db_v%1-divuvaveza_data.db").arg(version); }

// The temporary folders are members, so they exist before SetUp and outlive TearDown, which closes
// the databases while their files are still there.
class StudyExtrasDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        AssetBundle::setRootFolder(m_assets.path());
        Sqlite::setDatabasesPath(m_databases.path());
    }
    void TearDown() override {
        closeBundledDatabasesForTesting();
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }
    void shipFixture() {
        const QString asset = m_assets.file(QLatin1String(StudyExtrasDb::kAsset));
        // The asset name contains folders, so its parent has to be created before the database can
        // be built in it.
        QDir().mkpath(QFileInfo(asset).path());
        fixtures::buildDatabaseFromFile(asset, QStringLiteral("data/study/study_fixture.sql"));
    }
    bool inDatabases(const QString& name) const { return QFileInfo::exists(m_databases.file(name)); }
    void putOlderCopies(std::initializer_list<int> versions) {
        // The files hold plain text and no database, since the sweep goes by name alone.
        for (int v : versions) m_databases.write(older(v), "old");
    }

    TempDir m_assets;
    TempDir m_databases;
};

// Callers that arrive while the file is being opened share that one open.
TEST_F(StudyExtrasDbTest, EarlyCallersShareOneOpen) {
    // The opener waits on this gate, which keeps the open unfinished for as long as the test needs
    // to make a second call.
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    int opens = 0;
    const DatabasePtr memory = SqliteDatabase::open(QStringLiteral(":memory:"));
    // One of the study tables: an empty database is not the study database.
    memory->execute(QStringLiteral("CREATE TABLE sarf (id INTEGER PRIMARY KEY)"));
    StudyExtrasDb db([&, gate]() -> QCoro::Task<DatabasePtr> {
        ++opens;
        co_await gate->future();
        co_return memory;
    });
    Running<DatabasePtr> first(db.database());
    // The first call is still held at the gate here, so a second open would raise the counter to
    // 2.
    Running<DatabasePtr> second(db.database());
    EXPECT_EQ(db.state(), StudyExtrasDb::State::opening);
    gate->finish();
    EXPECT_EQ(first.wait(), memory);
    EXPECT_EQ(second.wait(), memory);
    // A call after the open has finished must get the same handle, again without running the
    // opener.
    EXPECT_EQ(awaitTask(db.database()), memory);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(db.state(), StudyExtrasDb::State::open);
}

TEST_F(StudyExtrasDbTest, AFailedOpenIsFinalAndSaysWhatIsMissing) {
    int opens = 0;
    DebugCapture log;
    StudyExtrasDb db([&]() -> QCoro::Task<DatabasePtr> {
        ++opens;
        // The co_return below is never reached, but it makes the lambda a coroutine, so the
        // exception travels inside the task instead of leaving the call itself.
        throw AssetMissingError(QLatin1String(StudyExtrasDb::kAsset));
        co_return DatabasePtr();
    });
    EXPECT_EQ(awaitTask(db.database()), nullptr);
    EXPECT_EQ(awaitTask(db.database()), nullptr);
    EXPECT_EQ(opens, 1) << "no second attempt in the run";
    EXPECT_EQ(db.state(), StudyExtrasDb::State::missing);
    ASSERT_TRUE(db.problem().has_value());
    EXPECT_TRUE(db.problem()->contains(QStringLiteral("not installed"))) << db.problem()->toStdString();
    EXPECT_TRUE(db.problem()->contains(QLatin1String(StudyExtrasDb::kAsset)));
    // Two calls were made but the failure is logged once, because the second one does not reach
    // the opener.
    EXPECT_EQ(log.count(QStringLiteral("[StudyExtrasDb] FAILED to open: asset not found")), 1);

    // An error other than a missing asset must end as failed, with the error's own text in
    // problem().
    StudyExtrasDb broken([]() -> QCoro::Task<DatabasePtr> {
        throw SqliteError(QStringLiteral("file is not a database"), 26);
        co_return DatabasePtr();
    });
    EXPECT_EQ(awaitTask(broken.database()), nullptr);
    EXPECT_EQ(broken.state(), StudyExtrasDb::State::failed);
    EXPECT_TRUE(broken.problem()->contains(QStringLiteral("file is not a database")));
}

// The shipped file: copied under its versioned name, older copies swept at
// every fresh open, and a database closed by someone else opened again.
TEST_F(StudyExtrasDbTest, CopiesTheShippedFileAndSweepsOlderCopies) {
    shipFixture();
    // The gaps between the versions check that the sweep goes on past absent files; 7 is the last
    // one below kVersion.
    putOlderCopies({1, 3, 7});
    DebugCapture log;
    StudyExtrasDb db;
    const DatabasePtr opened = awaitTask(db.database());
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isReadOnly());
    EXPECT_TRUE(inDatabases(QLatin1String(StudyExtrasDb::kFileName)));
    for (int v : {1, 3, 7}) EXPECT_FALSE(inDatabases(older(v))) << v;
    EXPECT_EQ(opened->rawQuery(QStringLiteral("SELECT count(*) AS n FROM qa_sets")).first().value("n").toInt(), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("[StudyExtrasDb] Opened successfully")));
    EXPECT_FALSE(db.problem().has_value());

    putOlderCopies({5});
    closeBundledDatabasesForTesting();
    // The handle that was given out is now closed, so the next call has to open afresh, and that
    // open sweeps version 5 as well.
    opened->close();
    const DatabasePtr again = awaitTask(db.database());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isOpen());
    EXPECT_FALSE(inDatabases(older(5)));
}

TEST_F(StudyExtrasDbTest, WithoutTheShippedFileTheDatabaseIsMissing) {
    StudyExtrasDb db;
    EXPECT_EQ(awaitTask(db.database()), nullptr);
    EXPECT_EQ(db.state(), StudyExtrasDb::State::missing);
    // The file arrives only after the failure. A retry would now succeed and leave a copy in the
    // databases folder, which the last check rules out.
    shipFixture();
    EXPECT_EQ(awaitTask(db.database()), nullptr) << "a failed open is not tried again in the run";
    EXPECT_FALSE(inDatabases(QLatin1String(StudyExtrasDb::kFileName)));
}

}  // namespace
