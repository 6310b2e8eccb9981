/*
 * Runs the opening of shipped databases against real files in temporary folders: which shipped
 * form is used, how requests share one open, what a failed copy leaves behind, and how
 * DatabaseHelper and PrayerTimesRepository deal with outdated or damaged copies. The fixture
 * builds a database from SQL, writes its bytes as an asset, raw or compressed, and points the
 * asset root, the databases folder and the preferences at folders of its own. Those settings and
 * the cache of opens outlive a single test, so the fixture's teardown closes the opens and then
 * resets the rest. City 99 carries a different name in each build, and reading it back through an
 * open tells which bytes ended up on disk.
 */
#include "platform/assets/asset_bundle.h"
#include "core/content/test_support/await_task.h"
#include "core/startup/app_files_gate.h"
#include "data/database/bundled_database.h"
#include "data/database/database_helper.h"
#include "data/prayer/prayer_times_repository.h"
#include "platform/compress/compression.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "testing/blocked_folder.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"
#include "platform/base/user_notice.h"
#include "platform/base/write_faults.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <QDir>
#include <QFile>

#include <cerrno>

namespace {

// Names the raw form; the compressed siblings are this name plus ".gz" or ".br", which is how
// ship() writes them.
const QString kAsset = QStringLiteral("assets/data/tawkit.db");

// The other fields keep their defaults, so a damaged copy is still copied again and no tables are
// required.
BundledDatabaseOptions options(bool readOnly, bool forceCopy = false) {
    BundledDatabaseOptions o;
    o.readOnly = readOnly;
    o.forceCopy = forceCopy;
    return o;
}

// Shipped databases are made at test time from the SQL fixture beside this
// test; a marker city (id 99) tells which shipped form ended up in place.
class BundledDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        AssetBundle::setRootFolder(m_assets.path());
        Sqlite::setDatabasesPath(m_databases.path());
        Preferences::setInstance(&m_prefs);
    }
    // The cached opens are closed first, while the databases path still names the folder their
    // files lie in. A request still in flight then ends in that folder too.
    void TearDown() override {
        closeBundledDatabasesForTesting();
        // LockedFilesFailWithTheTargetPath installs a probe that answers false; left in place, it
        // would lock the files for the tests that follow.
        AppFilesGate::setProbeForTesting({});
        Preferences::setInstance(nullptr);
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }

    // The fixture as database bytes, with the marker and any extra SQL.
    QByteArray databaseBytes(const QString& marker, const QByteArray& extraSql = {},
                             const QString& fixture = QStringLiteral("data/database/tawkit_fixture.sql")) {
        // The counter gives every build a file of its own (build-1.db, build-2.db), so a second
        // build in one test does not run its CREATE statements against the tables of the first.
        const QString path = m_work.file(QStringLiteral("build-%1.db").arg(++m_built));
        // The marker goes into the SQL unescaped, so it must not contain a single quote. The extra
        // SQL comes last and can therefore delete or change rows of the fixture. The marker city
        // has no prayer times and a country code of its own, so it does not count as content.
        fixtures::buildDatabase(path, fixtures::readSource(fixture) +
                                          "INSERT INTO cities VALUES (99, 'XX', 'XX.MARK', '" + marker.toUtf8() +
                                          "', NULL, NULL);" + extraSql);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // `forms` is searched for each name, so "raw gz" writes two files. They all carry the same
    // marker and cannot be told apart afterwards, which is why the test of the preferred order
    // writes its forms itself.
    void ship(const QString& name, const QString& marker, const QString& forms = QStringLiteral("raw")) {
        const QByteArray bytes = databaseBytes(marker);
        if (forms.contains("raw")) m_assets.write(name, bytes);
        if (forms.contains("gz")) m_assets.write(name + ".gz", Compression::gzip(bytes));
        if (forms.contains("br")) m_assets.write(name + ".br", Compression::brotliEncode(bytes, 5));
    }
    // Needed before shipping a form that ranks lower: a ".br" left from an earlier call would win
    // over a new ".gz". The empty suffix removes the raw form, and removing a form that was not
    // shipped does no harm.
    void unship(const QString& name) {
        for (const char* suffix : {"", ".gz", ".br"}) QFile::remove(m_assets.file(name + suffix));
    }

    // Gives a null string when there is no city 99, so that a database without the marker fails
    // the comparison instead of reading the first row of an empty list.
    static QString marker(SqliteDatabase& db) {
        const SqlRows rows = db.rawQuery("SELECT name_ar FROM cities WHERE id = 99");
        return rows.isEmpty() ? QString() : rows.first().value("name_ar").toString();
    }
    // Lists all plain files, so comparing the result with a single name also shows that no part
    // file, "-wal", "-shm" or "-journal" is left.
    QStringList databaseFolder() const { return QDir(m_databases.path()).entryList(QDir::Files, QDir::Name); }
    QString target(const QString& fileName) const { return QDir(m_databases.path()).filePath(fileName); }

    TempDir m_assets;
    TempDir m_databases;
    TempDir m_work;
    // Must stay below m_work, whose path it uses: members are initialised in the order of their
    // declaration. The file has a subfolder to itself, so a test can block writes there without
    // blocking the databases built in m_work.
    Preferences m_prefs{m_work.file("prefs/preferences.json")};
    int m_built = 0;
};

TEST_F(BundledDatabase, CompressedFormsArePreferredBrotliThenGzipThenRaw) {
    struct Case {
        const char* forms;
        const char* expected;
    };
    // All seven combinations of the three forms. Brotli wins in the four that have it, gzip in the
    // two that have gzip without Brotli, and raw only when it is alone.
    const Case cases[] = {{"raw", "raw"},   {"gz", "gz"},    {"br", "br"},       {"raw gz", "gz"},
                          {"raw br", "br"}, {"gz br", "br"}, {"raw gz br", "br"}};
    int n = 0;
    for (const Case& c : cases) {
        // A new asset and file name for each case keeps an earlier copy or a cached open from
        // answering for it. The number is raised only in the next line, so both names agree, as in
        // case0.db and case0.db.
        const QString asset = QStringLiteral("assets/data/case%1.db").arg(n);
        const QString file = QStringLiteral("case%1.db").arg(n++);
        // every shipped form carries its own marker
        for (const QString form : {"raw", "gz", "br"})
            if (QString(c.forms).contains(form)) {
                const QByteArray bytes = databaseBytes(form);
                if (form == "raw") m_assets.write(asset, bytes);
                if (form == "gz") m_assets.write(asset + ".gz", Compression::gzip(bytes));
                if (form == "br") m_assets.write(asset + ".br", Compression::brotliEncode(bytes, 5));
            }
        DatabasePtr db = awaitTask(openBundledDatabase(asset, file, options(true)));
        EXPECT_EQ(marker(*db), c.expected) << c.forms;
        EXPECT_TRUE(db->isReadOnly());
    }
    // only the targets remain: no part files
    EXPECT_EQ(databaseFolder().size(), 7);
    for (const QString& name : databaseFolder()) EXPECT_FALSE(name.contains(".part")) << name.toStdString();
}

TEST_F(BundledDatabase, AnExistingCopyIsOpenedWithoutCopying) {
    ship(kAsset, "first");
    DatabasePtr db = awaitTask(openBundledDatabase(kAsset, "tawkit.db"));
    // Closed so that the next request has to open the file again rather than share this handle.
    db->close();
    // Same asset name, other marker: a second copy would read "second" below.
    ship(kAsset, "second");
    db = awaitTask(openBundledDatabase(kAsset, "tawkit.db"));
    EXPECT_EQ(marker(*db), "first");
}

TEST_F(BundledDatabase, ConcurrentFirstOpensCopyOnce) {
    ship(kAsset, "shipped", "gz");
    // All three requests are made before the first is awaited, since QCoro tasks start running
    // when they are called. The first two have the same key; the third differs only in being
    // read-only.
    auto a = openBundledDatabase(kAsset, "tawkit.db");
    auto b = openBundledDatabase(kAsset, "tawkit.db");
    auto readOnly = openBundledDatabase(kAsset, "tawkit.db", options(true));
    DatabasePtr first = awaitTask(std::move(a));
    DatabasePtr second = awaitTask(std::move(b));
    DatabasePtr reader = awaitTask(std::move(readOnly));

    EXPECT_EQ(first.get(), second.get());  // one open for one key
    EXPECT_NE(first.get(), reader.get());  // read-only is an open of its own
    ASSERT_TRUE(first->isOpen());
    ASSERT_TRUE(reader->isOpen());
    // A second copy would have renamed a new file over the first one's open
    // file; both opens see one file.
    first->execute("UPDATE cities SET name_ar = 'written' WHERE id = 99");
    // The update ran outside a transaction, so it was committed before the other connection reads.
    EXPECT_EQ(marker(*reader), "written");
    EXPECT_EQ(databaseFolder(), QStringList{"tawkit.db"});
}

TEST_F(BundledDatabase, TruncatedGzipFailsAndLeavesNothingBehind) {
    const QByteArray gz = Compression::gzip(databaseBytes("whole"));
    m_assets.write(kAsset + ".gz", gz.left(gz.size() / 2));
    // The error type tells where it failed: in the decoder, which ran out of input, and not in the
    // later check of the finished copy, which raises a FileSystemError.
    EXPECT_THROW(awaitTask(openBundledDatabase(kAsset, "tawkit.db")), CompressionError);
    EXPECT_TRUE(databaseFolder().isEmpty()) << databaseFolder().join(' ').toStdString();

    // the failure was not cached: the next request copies again
    m_assets.write(kAsset + ".gz", gz);
    EXPECT_EQ(marker(*awaitTask(openBundledDatabase(kAsset, "tawkit.db"))), "whole");
}

TEST_F(BundledDatabase, ACopyThatIsNotAWholeDatabaseIsRejected) {
    const QByteArray bytes = databaseBytes("cut");
    // A raw asset is copied as it is, with no decoder to notice that its end is missing, so the
    // check of the part file has to refuse it.
    m_assets.write(kAsset, bytes.left(bytes.size() - 1024));  // raw, one page short
    try {
        awaitTask(openBundledDatabase(kAsset, "tawkit.db"));
        // Reached only when nothing was thrown; without it the test would pass although no error
        // came.
        ADD_FAILURE() << "no error";
    } catch (const FileSystemError& e) {
        // Only the start is compared, because a part file's name contains microseconds that the
        // test cannot know.
        EXPECT_TRUE(e.message().startsWith("damaged database copy: " + m_databases.path()))
            << e.message().toStdString();
    }
    m_assets.write(kAsset, "plain text, no database header at all, but long enough to read a header ..........");
    EXPECT_THROW(awaitTask(openBundledDatabase(kAsset, "tawkit.db")), FileSystemError);
    EXPECT_TRUE(databaseFolder().isEmpty());
}

// A request waiting on another one belongs to the folder both were made in:
// when that open fails after the folder changed, the waiter fails too rather
// than copying into the new folder (and closing what is open there). The
// close that ends a test lets what is still in flight end in its own folder.
TEST_F(BundledDatabase, ARequestStaysInTheFolderItWasMadeIn) {
    const QByteArray gz = Compression::gzip(databaseBytes("whole"));
    m_assets.write(kAsset + ".gz", gz.left(gz.size() / 2));
    auto first = openBundledDatabase(kAsset, "tawkit.db");
    // Has the same key as the first request, so it waits for that open instead of starting a copy.
    auto waiter = openBundledDatabase(kAsset, "tawkit.db");
    TempDir other;
    // From here on a retry would succeed: the folder is new and the asset is made whole in the
    // next line. The waiter must not take that chance, which the empty folder below confirms.
    Sqlite::setDatabasesPath(other.path());
    m_assets.write(kAsset + ".gz", gz);
    EXPECT_THROW(awaitTask(std::move(first)), CompressionError);
    // A different error from the first request's: the waiter is not handed the decoder's error but
    // refuses to go on because the folder has changed.
    EXPECT_THROW(awaitTask(std::move(waiter)), FileSystemError);
    EXPECT_TRUE(QDir(other.path()).entryList(QDir::Files).isEmpty())
        << QDir(other.path()).entryList().join(' ').toStdString();

    Sqlite::setDatabasesPath(m_databases.path());
    bool answered = false;
    // The task and the flag are passed as parameters, not captured. A coroutine keeps its
    // parameters in its own frame, while captures live in the lambda object, which is gone at the
    // end of this statement, possibly before the coroutine resumes.
    auto inFlight = [](QCoro::Task<DatabasePtr> open, bool& answered) -> QCoro::Task<void> {
        DatabasePtr db = co_await std::move(open);
        answered = db && db->isOpen();
    }(openBundledDatabase(kAsset, "tawkit.db"), answered);
    // Nothing awaits the task, so the flag can be true afterwards only if the request was carried
    // to its end by the time the close returned.
    closeBundledDatabasesForTesting();
    EXPECT_TRUE(answered);
    EXPECT_EQ(databaseFolder(), QStringList{"tawkit.db"});
}

TEST_F(BundledDatabase, MissingAssetIsTheBundlesError) {
    EXPECT_THROW(awaitTask(openBundledDatabase("assets/data/none.db", "none.db")), AssetMissingError);
    EXPECT_TRUE(databaseFolder().isEmpty());
    // The name would resolve to a file one level above the databases folder.
    EXPECT_THROW(awaitTask(openBundledDatabase(kAsset, "../escape.db")), FileSystemError);
}

TEST_F(BundledDatabase, LockedFilesFailWithTheTargetPath) {
    ship(kAsset, "x");
    // The asset is shipped and the folder can be written, so the lock is the only thing left that
    // can make the open fail.
    AppFilesGate::setProbeForTesting([] { return false; });
    try {
        awaitTask(openBundledDatabase(kAsset, "tawkit.db"));
        ADD_FAILURE() << "no error";
    } catch (const FileSystemError& e) {
        EXPECT_EQ(e.message(), "app files are locked until the first unlock: " + target("tawkit.db"));
        EXPECT_EQ(e.path(), target("tawkit.db"));
    }
    EXPECT_TRUE(databaseFolder().isEmpty());
}

TEST_F(BundledDatabase, ForcedCopyClosesEveryOpenAndReplacesTheFile) {
    // leftovers of an older copy would be applied to the new file
    m_databases.write("tawkit.db-journal", "stale");
    m_databases.write("tawkit.db-shm", "stale");
    ship(kAsset, "old", "br");
    DatabasePtr writer = awaitTask(openBundledDatabase(kAsset, "tawkit.db"));
    DatabasePtr reader = awaitTask(openBundledDatabase(kAsset, "tawkit.db", options(true)));
    // The planted side files are gone: the copy removed them before its rename, and neither open
    // has made new ones yet.
    EXPECT_EQ(databaseFolder(), QStringList{"tawkit.db"});
    // In WAL mode the update goes into "tawkit.db-wal" and stays there until a checkpoint, which
    // gives the forced copy a live side file to remove.
    writer->execute("PRAGMA journal_mode = WAL");
    writer->execute("UPDATE cities SET lat = 1 WHERE id = 99");
    ASSERT_TRUE(QFileInfo::exists(target("tawkit.db-wal")));

    unship(kAsset);
    ship(kAsset, "new", "gz");
    DatabasePtr fresh = awaitTask(openBundledDatabase(kAsset, "tawkit.db", options(true, true)));
    // The forced request asked for a read-only open, yet the writable one is closed as well: the
    // file under both is replaced, so no open may go on using the old one.
    EXPECT_FALSE(writer->isOpen());
    EXPECT_FALSE(reader->isOpen());
    EXPECT_EQ(marker(*fresh), "new");
    EXPECT_FALSE(QFileInfo::exists(target("tawkit.db-wal")));

    // the closed writable open is not handed out again
    DatabasePtr writable = awaitTask(openBundledDatabase(kAsset, "tawkit.db"));
    EXPECT_TRUE(writable->isOpen());
    EXPECT_EQ(marker(*writable), "new");
}

TEST_F(BundledDatabase, FailedForcedCopyLeavesTheOldDatabaseWorking) {
    ship(kAsset, "old");
    DatabasePtr db = awaitTask(openBundledDatabase(kAsset, "tawkit.db"));
    // "kept" matches no shipped marker, so reading it later proves that this very file survived
    // and was not copied again from either asset.
    db->execute("UPDATE cities SET name_ar = 'kept' WHERE id = 99");

    unship(kAsset);
    const QByteArray gz = Compression::gzip(databaseBytes("new"));
    // A gzip stream ends in an 8-byte trailer, so cutting 40 bytes also takes the last 32 bytes
    // before it. Nearly everything inflates before the failure shows, by which time a part file
    // may be almost complete.
    m_assets.write(kAsset + ".gz", gz.left(gz.size() - 40));
    EXPECT_THROW(awaitTask(openBundledDatabase(kAsset, "tawkit.db", options(false, true))), CompressionError);

    // Cached opens are closed only once the new copy has passed its check, so this handle outlives
    // the failure.
    ASSERT_TRUE(db->isOpen());
    EXPECT_EQ(marker(*db), "kept");
    EXPECT_EQ(databaseFolder(), QStringList{"tawkit.db"});
    // Reopening reads the marker from the file again, which shows that the file is untouched and
    // not just the old handle.
    db->close();
    EXPECT_EQ(marker(*awaitTask(openBundledDatabase(kAsset, "tawkit.db"))), "kept");
}

TEST_F(BundledDatabase, WriteDatabaseAssetWritesAnyTarget) {
    ship("assets/data/irab_full.db", "irab", "br");
    // Neither the folder nor the file name is that of a bundled copy: the caller's path is used as
    // given.
    const QString path = m_work.file("own/irab.sqlite");
    QDir().mkpath(m_work.file("own"));
    awaitTask(writeDatabaseAsset("assets/data/irab_full.db", path));
    auto db = SqliteDatabase::open(path, SqliteDatabase::Options{true, {}});
    EXPECT_EQ(marker(*db), "irab");
    // The part file was written beside the target, so it would show up here had the rename not
    // taken it away.
    EXPECT_EQ(QDir(m_work.file("own")).entryList(QDir::Files), QStringList{"irab.sqlite"});
    // Only the path is asked for; no adhkar.db has been copied in this test.
    EXPECT_EQ(awaitTask(bundledDatabasePath()), target("adhkar.db"));
}

// The prayer-table database through DatabaseHelper.
class TawkitDatabase : public BundledDatabase {
protected:
    // Empty when nothing is recorded, which the tests keep apart from an older number.
    std::optional<qint64> recordedVersion() { return prefs::readInt(m_prefs, DatabaseHelper::kVersionKey); }
};

TEST_F(TawkitDatabase, FirstStartCopiesAndRecordsTheAssetVersion) {
    ship(kAsset, "v1", "gz");
    {
        DatabaseHelper helper(&m_prefs);
        auto a = helper.database();
        auto b = helper.database();
        DatabasePtr db = awaitTask(std::move(a));
        EXPECT_EQ(db.get(), awaitTask(std::move(b)).get());
        EXPECT_EQ(marker(*db), "v1");
        EXPECT_TRUE(db->isReadOnly());
        EXPECT_EQ(recordedVersion(), DatabaseHelper::kAssetVersion);
    }
    // Forgetting the opens and making a new helper imitates a restart: the file on disk and the
    // recorded version are all that carry over.
    closeBundledDatabasesForTesting();

    // the next start opens the existing copy
    unship(kAsset);
    ship(kAsset, "v2", "gz");
    DatabaseHelper next(&m_prefs);
    EXPECT_EQ(marker(*awaitTask(next.database())), "v1");
}

// A returning user's whole copy reads on a disk that is full or mounted
// read-only: nothing is copied, no side file is made, nobody is told.
TEST_F(TawkitDatabase, AWholeCopyReadsOnAFullOrReadOnlyDiskWithoutACopy) {
    struct Case {
        const char* name;
        int err;  // 0: no fault
    };
    const Case cases[] = {{"no fault", 0}, {"full", ENOSPC}, {"read-only", EROFS}};
    // With the current version recorded, nothing forces a new copy, so any copying would have to
    // come from the state of the file or the disk.
    m_prefs.setInt(DatabaseHelper::kVersionKey, DatabaseHelper::kAssetVersion);
    ship(kAsset, "shipped");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier builds left their copy in WAL mode.
        m_assets.write("kept.db", databaseBytes("kept", "PRAGMA journal_mode = WAL;"));
        // QFile::copy does not overwrite, so the copy from the previous round has to go first.
        QFile::remove(target("tawkit.db"));
        ASSERT_TRUE(QFile::copy(m_assets.file("kept.db"), target("tawkit.db")));
        const QFileInfo before(target("tawkit.db"));
        QList<user_notice::Notice> told;
        user_notice::setPresenter([&](const user_notice::Notice& n) { told.append(n); });
        {
            // The first case names no folder, and its ENOSPC merely fills the argument. In the
            // other two the fault covers the databases folder.
            const write_faults::FullDiskScope fault(c.err ? m_databases.path() : QString(), c.err ? c.err : ENOSPC);
            DatabaseHelper helper(&m_prefs);
            PrayerTimesRepository repository([&] { return helper.database(); }, &m_prefs);
            const auto day = awaitTask(repository.getPrayerTimesForDate(1, 2, 1, 2026));
            ASSERT_TRUE(day);
            EXPECT_EQ(day->fajr, "06:21");
            EXPECT_EQ(marker(*awaitTask(helper.database())), "kept");
            // SQLite usually puts "-wal" and "-shm" files beside a database in WAL mode when it
            // opens it. Neither may appear here, as a full or read-only disk could not take them.
            EXPECT_EQ(databaseFolder(), QStringList{"tawkit.db"});
            // Closed inside the scope, so that closing has to manage with the fault as well.
            closeBundledDatabasesForTesting();
        }
        // The presenter refers to this round's local list and must be gone before that list is.
        user_notice::setPresenter(nullptr);
        user_notice::resetForTesting();
        EXPECT_TRUE(told.isEmpty());
        const QFileInfo after(target("tawkit.db"));
        EXPECT_EQ(after.lastModified(), before.lastModified());
        EXPECT_EQ(after.size(), before.size());
    }
}

TEST_F(TawkitDatabase, AnOlderAssetVersionForcesANewCopy) {
    ship(kAsset, "v1");
    awaitTask(openBundledDatabase(kAsset, "tawkit.db"))->close();
    closeBundledDatabasesForTesting();
    // One below the program's version, as after an update. With the version equal, the existing
    // copy would be kept, as FirstStartCopiesAndRecordsTheAssetVersion shows.
    m_prefs.setInt(DatabaseHelper::kVersionKey, DatabaseHelper::kAssetVersion - 1);
    unship(kAsset);
    ship(kAsset, "v2", "br");

    DatabaseHelper helper(&m_prefs);
    EXPECT_EQ(marker(*awaitTask(helper.database())), "v2");
    EXPECT_EQ(recordedVersion(), DatabaseHelper::kAssetVersion);
}

TEST_F(TawkitDatabase, ACopyWithoutPrayerRowsIsReplacedAtOnce) {
    // The version is current, so only the missing rows can be the reason for the new copy.
    m_prefs.setInt(DatabaseHelper::kVersionKey, DatabaseHelper::kAssetVersion);
    ship(kAsset, "shipped");
    // the copy on disk has lost its rows
    fixtures::buildDatabase(target("tawkit.db"),
                            fixtures::readSource("data/database/tawkit_fixture.sql") + "DELETE FROM prayer_times;");
    DatabaseHelper helper(&m_prefs);
    DatabasePtr db = awaitTask(helper.database());
    EXPECT_EQ(marker(*db), "shipped");
    EXPECT_TRUE(DatabaseHelper::hasTawkitContent(*db));
}

TEST_F(TawkitDatabase, NoContentEvenInAFreshCopyIsAStateError) {
    // Rows of the other cities stay, but the content check asks for a Libyan city and city 1 is
    // the fixture's. Copying again cannot help, since the asset lacks the rows too, so the request
    // has to end in an error.
    m_assets.write(kAsset, databaseBytes("empty", "DELETE FROM prayer_times WHERE city_id = 1;"));
    DatabaseHelper helper(&m_prefs);
    try {
        awaitTask(helper.database());
        ADD_FAILURE() << "no error";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), "Bundled Tawkit database has no prayer-time content.");
    }
    // A version recorded here would mark a copy without content as up to date.
    EXPECT_FALSE(recordedVersion().has_value());

    // the failed open is forgotten: the next request tries again
    ship(kAsset, "fixed");
    EXPECT_EQ(marker(*awaitTask(helper.database())), "fixed");
}

TEST_F(TawkitDatabase, AFailedNewCopyKeepsTheIntactOldOne) {
    ship(kAsset, "old");
    {
        DatabaseHelper first(&m_prefs);
        EXPECT_EQ(marker(*awaitTask(first.database())), "old");
    }
    closeBundledDatabasesForTesting();
    // A version bump meets a damaged asset.
    m_prefs.setInt(DatabaseHelper::kVersionKey, 6);
    unship(kAsset);
    const QByteArray gz = Compression::gzip(databaseBytes("new"));
    m_assets.write(kAsset + ".gz", gz.left(gz.size() - 40));

    DatabaseHelper helper(&m_prefs);
    // The forced copy fails in the decoder, and the helper falls back to the copy on disk instead
    // of passing the error on.
    DatabasePtr db = awaitTask(helper.database());
    EXPECT_EQ(marker(*db), "old");
    // Not recorded: the next start tries the new copy again.
    EXPECT_EQ(recordedVersion(), 6);
}

TEST_F(TawkitDatabase, OpeningNeverWaitsOnTheVersionWrite) {
    ship(kAsset, "shipped");
    // The preferences' folder cannot be written: every write there fails.
    m_prefs.load();
    BlockedFolder blocked(QFileInfo(m_prefs.filePath()).absolutePath());
    DatabaseHelper helper(&m_prefs);
    DatabasePtr db = awaitTask(helper.database());
    EXPECT_EQ(marker(*db), "shipped");
    // The version could not be stored, and the failed write leaves no value in memory either; the
    // database is usable all the same.
    EXPECT_FALSE(recordedVersion().has_value());
}

// Damage in the middle of the file is found by the check before the copy is
// first opened, and the copy replaced then; damage that comes after the open
// shows only when a query reaches the damaged page.
TEST_F(TawkitDatabase, ADamagedPageIsReplacedFromTheAssetAndTheQueryRetried) {
    // The query counts i from 1 to 31 and so gives city 1 a row for each day of December, the
    // month read below. In the filler, 1 + i % 28 keeps the day between 1 and 28: i = 27 gives 28,
    // and i = 28 gives 1 again.
    const QByteArray rows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 31) "
                            "INSERT INTO prayer_times (city_id, month, day, fajr, shurouq, dhuhr, asr, maghrib, isha) "
                            "SELECT 1, 12, i, '06:10', '07:40', '12:40', '15:20', '17:40', '19:00' FROM n;"
                            // filler for Berlin, so that the table ends on pages of its own
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                            "INSERT INTO prayer_times (city_id, month, day, fajr, shurouq, dhuhr, asr, maghrib, isha) "
                            "SELECT 3, 6, 1 + i % 28, '03:00', '04:50', '13:10', '17:30', '21:30', '23:20' FROM n;";
    const QByteArray bytes = databaseBytes("shipped", rows);
    m_assets.write(kAsset, bytes);
    m_prefs.setInt(DatabaseHelper::kVersionKey, DatabaseHelper::kAssetVersion);
    QByteArray damaged = bytes;
    // Has to equal the page size of the built file, so that the overwrite hits exactly one page;
    // 4096 is SQLite's default.
    const int page = 4096;
    // Keeps the damaged page well away from the header and the schema at the front, so that the
    // file still opens.
    ASSERT_GT(damaged.size(), 8 * page);
    // The file keeps its length and its header, so only a check that reads the pages can find this
    // damage.
    damaged.replace(damaged.size() - page, page, QByteArray(page, '\xab'));
    // Truncates the file, so it is called only while no open is cached. ASSERT_TRUE leaves just
    // the lambda when it fails, not the test.
    const auto write = [&](const QByteArray& content) {
        QFile f(target("tawkit.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    // The last page overwritten in place, as a failing disk would.
    const auto damageInPlace = [&] {
        // ReadWrite keeps the contents, where WriteOnly would empty the file. Being the same file,
        // it is damaged for the handle already open on it too.
        QFile f(target("tawkit.db"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(damaged.size() - page));
        f.write(QByteArray(page, '\xab'));
    };

    {
        write(damaged);
        DatabaseHelper helper(&m_prefs);
        DebugCapture debug;
        awaitTask(helper.database());
        // Exactly one message: the copy is replaced once and the fresh one is accepted.
        EXPECT_EQ(debug.count("[database] tawkit.db is damaged — copied again from the program's files"), 1);
        closeBundledDatabasesForTesting();
    }
    write(bytes);

    DatabaseHelper helper(&m_prefs);
    // Opened while the file is whole, so the check before the first open passes and the damage
    // done next is left for a query to meet.
    awaitTask(helper.database());
    damageInPlace();
    // The database comes through a callback rather than as a handle, so it can be asked for again
    // once the damaged copy has been replaced. The last callback is what allows the replacement;
    // the repository at the end of this test is built without it.
    PrayerTimesRepository repository([&] { return helper.database(); }, &m_prefs,
                                     [&] { return helper.replaceDamagedCopy(); });
    DebugCapture debug;
    const QList<PrayerTimeModel> month = awaitTask(repository.getPrayerTimesForMonth(1, 12, 2026));
    EXPECT_EQ(month.size(), 31);
    EXPECT_EQ(debug.count("[PrayerTimesRepository] damaged prayer database"), 1);
    DatabasePtr db = awaitTask(helper.database());
    // Reads the whole file and not just December's rows, so it shows that the damaged page is gone
    // from the disk.
    EXPECT_EQ(db->rawQuery("PRAGMA integrity_check").first().first().toString(), "ok");

    // Without a way to replace it, the damage reaches the caller.
    closeBundledDatabasesForTesting();
    write(bytes);
    DatabaseHelper plain(&m_prefs);
    awaitTask(plain.database());
    damageInPlace();
    PrayerTimesRepository unrepaired([&] { return plain.database(); }, &m_prefs);
    EXPECT_THROW(awaitTask(unrepaired.getPrayerTimesForMonth(1, 12, 2026)), SqliteError);
}

TEST(TawkitContentCheck, NeedsRowsForALibyanCity) {
    const QByteArray kCityOnly = "CREATE TABLE build_info (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                 "INSERT INTO build_info VALUES ('stored_tables', 'none');";
    const QByteArray schema = fixtures::readSource("data/database/tawkit_fixture.sql");
    // City 1 is the Libyan one: moving it to TN fails the check although no prayer row was
    // touched. In the last case the stored_tables record is present, but it does not help once the
    // cities have lost their coordinates.
    const std::pair<QByteArray, bool> cases[] = {
        {schema, true},
        {schema + "DELETE FROM prayer_times;", false},
        {schema + "DELETE FROM prayer_times WHERE city_id = 1;", false},  // rows only for Berlin
        {schema + "UPDATE cities SET country_code = 'TN' WHERE id = 1;", false},
        {"CREATE TABLE cities (id INTEGER);", false},  // no prayer_times table
        // A city list built without stored tables says so and is complete;
        // the same record beside stored rows of other countries is not.
        {schema + "DELETE FROM prayer_times;" + kCityOnly, true},
        {schema + "DELETE FROM prayer_times WHERE city_id = 1;" + kCityOnly, false},
        {schema + "DELETE FROM prayer_times; UPDATE cities SET lat = NULL, lng = NULL;" + kCityOnly, false},
    };
    for (const auto& [sql, expected] : cases) {
        // A folder for each case, so the SQL is run into a new file and not into the previous
        // case's tables.
        TempDir dir;
        fixtures::buildDatabase(dir.file("t.db"), sql);
        auto db = SqliteDatabase::open(dir.file("t.db"));
        EXPECT_EQ(DatabaseHelper::hasTawkitContent(*db), expected) << sql.right(60).toStdString();
    }
}

}  // namespace
