/*
 * Exercises the SQLite layer against real files in a temporary folder, with a fresh two-table
 * database opened for each test. The tests cover how values are stored and read back, binding
 * rules, nested transactions and batches, read-only and immutable opens, and closing or deleting
 * databases that are still held. Some look at the "-wal" and "-shm" files beside a database to see
 * what a close or an open did on disk, and one fakes a full or read-only disk while connections
 * are open.
 */
#include "platform/sqlite/sqlite.h"
#include "platform/sqlite/sqlite_database.h"
#include "platform/sqlite/sqlite_shutdown.h"

#include "platform/base/write_faults.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>

#include <stdexcept>

namespace {

// Gives each test an open "test.db" with one column per storage class; the UNIQUE column `s` is
// what the conflict tests lean on.
class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the open, which resolves the relative name against this folder.
        Sqlite::setDatabasesPath(tmp.file(QStringLiteral("databases")));
        db = Sqlite::open(QStringLiteral("test.db"));
        db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, n INTEGER, r REAL, s TEXT UNIQUE, b BLOB);"
                                   "CREATE TABLE other (x INTEGER)"));
    }
    // The databases path is process-wide, so the temporary folder must not stay set for the next
    // test.
    void TearDown() override { Sqlite::setDatabasesPath({}); }

    // Throws when the table is missing, so a count of 0 also proves that the table is still there.
    int count(const QString& table = QStringLiteral("t")) {
        return db->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM ") + table).first().value("c").toInt();
    }

    // Declared before `db` and so destroyed after it: the fixture lets go of its connection before
    // the folder object goes.
    TempDir tmp;
    std::shared_ptr<SqliteDatabase> db;
};

// Values must come back with the type they went in with, and the helpers must report ids and
// change counts correctly.
TEST_F(SqliteTest, CrudKeepsEveryStorageClass) {
    // 2^62 + 3 needs more than the 53 bits a double holds exactly; a detour through one would lose
    // the 3.
    const qint64 big = (qint64(1) << 62) + 3;
    const QString arabic = QStringLiteral("بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ");
    // The length is given because the first byte is zero and would end a C string at once.
    const QByteArray blob("\x00\x01\xff", 3);
    const qint64 id = db->insert(QStringLiteral("t"), {{"n", big}, {"r", 2.5}, {"s", arabic}, {"b", blob}});
    // `s` is left out and becomes NULL; a UNIQUE column may hold many NULLs.
    const qint64 id2 = db->insert(QStringLiteral("t"), {{"n", QVariant()}, {"b", QByteArray()}});
    EXPECT_EQ(id, 1);
    EXPECT_EQ(id2, 2);
    ASSERT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("databases/test.db"))));

    SqlQuery q;
    q.orderBy = QStringLiteral("id");
    const SqlRows rows = db->query(QStringLiteral("t"), q);
    ASSERT_EQ(rows.size(), 2);
    const SqlRow& row = rows.at(0);
    EXPECT_EQ(row.value("n").metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(row.value("n").toLongLong(), big);
    EXPECT_EQ(row.value("r").metaType().id(), QMetaType::Double);
    EXPECT_EQ(row.value("r").toDouble(), 2.5);
    EXPECT_EQ(row.value("s").metaType().id(), QMetaType::QString);
    EXPECT_EQ(row.value("s").toString(), arabic);
    EXPECT_EQ(row.value("b").metaType().id(), QMetaType::QByteArray);
    EXPECT_EQ(row.value("b").toByteArray(), blob);
    EXPECT_FALSE(rows.at(1).value("n").isValid());  // NULL
    // Tells a NULL column, present with an invalid value, from one that is missing in the row.
    EXPECT_TRUE(rows.at(1).contains("n"));
    EXPECT_EQ(rows.at(1).value("b").metaType().id(), QMetaType::QByteArray);  // empty blob, not NULL

    EXPECT_EQ(db->update(QStringLiteral("t"), {{"r", 7.0}}, QStringLiteral("id = ?"), {id}), 1);
    SqlQuery byId;
    byId.columns = {QStringLiteral("r")};
    byId.where = QStringLiteral("id = ?");
    byId.whereArgs = {id};
    EXPECT_EQ(db->query(QStringLiteral("t"), byId).first().value("r").toDouble(), 7.0);

    EXPECT_EQ(db->remove(QStringLiteral("t"), QStringLiteral("id = ?"), {id2}), 1);
    EXPECT_EQ(count(), 1);
    // Row 1 already holds this text, so the insert is skipped. SQLite's last row id is still 2 at
    // this point, which must not be returned.
    EXPECT_EQ(db->insert(QStringLiteral("t"), {{"s", arabic}}, ConflictAlgorithm::ignore), -1);
}

// Rows stepped through column by column: each value as stored, NULL as
// none, and a column of another storage class refused with its name; text
// the same whichever encoding the database keeps it in, stepped through or
// read as maps.
TEST_F(SqliteTest, RowsSteppedByColumnKeepTheirStorageClass) {
    const qint64 big = (qint64(1) << 62) + 3;
    // A letter outside the first plane takes two UTF-16 units.
    const QString arabic = QStringLiteral("بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ \U0001F54C");
    const QByteArray blob("\x00\x01\xff", 3);
    // On a given machine only one of the three is the native UTF-16 order, so both ways of reading
    // text are covered.
    for (const char* encoding : {"UTF-8", "UTF-16le", "UTF-16be"}) {
        const auto in = Sqlite::open(QStringLiteral("text-%1.db").arg(QLatin1String(encoding)));
        // Takes effect only before the first table exists. The first insert below is what makes
        // the connection look up its encoding, by then settled.
        in->execute(QStringLiteral("PRAGMA encoding = '%1'").arg(QLatin1String(encoding)));
        in->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, n INTEGER, s TEXT, b BLOB)"));
        in->insert(QStringLiteral("t"), {{"n", big}, {"s", arabic}, {"b", blob}});
        in->insert(QStringLiteral("t"), {{"n", QVariant()}, {"s", QVariant()}, {"b", QVariant()}});
        in->insert(QStringLiteral("t"), {{"n", 9}, {"s", QStringLiteral("")}, {"b", QByteArray()}});
        struct Read {
            std::optional<qint64> n;
            std::optional<QString> s;
            std::optional<QByteArray> b;
        };
        QList<Read> read;
        in->forEachRow(QStringLiteral("SELECT n, s, b FROM t WHERE id >= ? ORDER BY id"), {1},
                       [&](const SqlCursor& row) {
                           // The values are copied out here because the cursor moves on after each
                           // visit.
                           read.append({row.optionalInt(0), row.optionalText(1), row.optionalBlob(2)});
                       });
        ASSERT_EQ(read.size(), 3) << encoding;
        EXPECT_EQ(read[0].n, big);
        EXPECT_EQ(read[0].s, arabic) << encoding;
        EXPECT_EQ(read[0].b, blob);
        EXPECT_EQ(read[1].n, std::nullopt);
        EXPECT_EQ(read[1].s, std::nullopt);
        EXPECT_EQ(read[1].b, std::nullopt);
        // Qt treats null and empty strings as equal, so this checks for emptiness, not for which
        // of the two came back.
        EXPECT_EQ(read[2].s, QString());  // empty text, not NULL
        EXPECT_TRUE(read[2].s.has_value());
        EXPECT_EQ(read[2].b, QByteArray());  // an empty blob, not NULL
        EXPECT_TRUE(read[2].b.has_value());
        const SqlRows rows = in->rawQuery(QStringLiteral("SELECT s FROM t ORDER BY id"));
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0].value("s").toString(), arabic) << encoding;
        // The bound UTF-8 text is converted before the comparison, so it finds the row in each
        // encoding.
        EXPECT_EQ(in->rawQuery(QStringLiteral("SELECT id FROM t WHERE s = ?"), {arabic}).size(), 1) << encoding;
    }
    db->insert(QStringLiteral("t"), {{"n", big}, {"r", 2.5}, {"s", arabic}});
    db->insert(QStringLiteral("t"), {{"n", QVariant()}, {"s", QVariant()}});

    // Yields the error's message, or "no fault" when nothing was thrown, so a missing error shows
    // up as an ordinary mismatch.
    const auto fault = [&](const char* sql, const std::function<void(const SqlCursor&)>& visit) -> QString {
        try {
            db->forEachRow(QString::fromLatin1(sql), {}, visit);
        } catch (const SqliteError& e) {
            return e.message();
        }
        return QStringLiteral("no fault");
    };
    EXPECT_EQ(fault("SELECT r FROM t WHERE id = 1", [](const SqlCursor& row) { row.requiredInt(0); }),
              QStringLiteral("column \"r\" does not hold an integer"));
    EXPECT_EQ(fault("SELECT n FROM t WHERE id = 1", [](const SqlCursor& row) { row.requiredText(0); }),
              QStringLiteral("column \"n\" does not hold text"));
    // Row 2 holds NULL here: a required read refuses it with the same message as a wrong type.
    EXPECT_EQ(fault("SELECT n FROM t WHERE id = 2", [](const SqlCursor& row) { row.requiredInt(0); }),
              QStringLiteral("column \"n\" does not hold an integer"));
    EXPECT_EQ(fault("SELECT s FROM t WHERE id = 1", [](const SqlCursor& row) { row.requiredBlob(0); }),
              QStringLiteral("column \"s\" does not hold a blob"));
    // The error comes while the statement is prepared, so the visitor is not called.
    EXPECT_TRUE(fault("SELECT n FROM missing", [](const SqlCursor&) {}).contains(QStringLiteral("no such table")))
        << fault("SELECT n FROM missing", [](const SqlCursor&) {}).toStdString();
}

// Text that looks like SQL must be stored and compared as plain text, through the helper,
// positional and named routes alike.
TEST_F(SqliteTest, BoundValuesAreNeverSql) {
    // Pasted between quotes, this would end the literal and drop the table; bound, it is just a
    // string.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    db->insert(QStringLiteral("t"), {{"s", hostile}});
    db->rawInsert(QStringLiteral("INSERT INTO t (s) VALUES (?)"), {QStringLiteral("\"; DROP TABLE other; --")});
    db->rawInsert(QStringLiteral("INSERT INTO t (s) VALUES (:s)"), QVariantMap{{"s", QStringLiteral("'); --")}});
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(count(QStringLiteral("other")), 0);  // still there

    EXPECT_EQ(db->rawQuery(QStringLiteral("SELECT s FROM t WHERE s = ?"), {hostile}).first().value("s"), hostile);
    // Pasted in, the condition would be true for all three rows; bound, it equals none of them.
    EXPECT_TRUE(db->rawQuery(QStringLiteral("SELECT * FROM t WHERE s = ?"), {QStringLiteral("' OR '1'='1")}).isEmpty());
    // Names given to the helpers are quoted as identifiers, not spliced in.
    EXPECT_THROW(db->insert(QStringLiteral("t (s) VALUES ('a'); DROP TABLE other; --"), {{"s", 1}}), SqliteError);
    EXPECT_EQ(count(QStringLiteral("other")), 0);
}

// Each parameter needs a value and each value a parameter; both directions are refused before the
// statement runs.
TEST_F(SqliteTest, ParametersMustMatchTheirValues) {
    db->insert(QStringLiteral("t"), {{"n", 5}, {"s", QStringLiteral("a")}});
    const QString sql = QStringLiteral("SELECT s FROM t WHERE n = :n AND s = @s");
    // Covers both spellings of a key: "n" is found by trying prefixes, "@s" is looked up as it
    // stands.
    EXPECT_EQ(db->rawQuery(sql, QVariantMap{{"n", 5}, {"@s", QStringLiteral("a")}}).size(), 1);

    struct Case {
        const char* name;
        std::function<void()> call;
    };
    // In order: one value bound of two, a key "z" that no prefix finds, one value for two marks,
    // one value for none, and a list, which has no storage class.
    const Case cases[] = {
        {"missing named",
         [&] {
             db->rawQuery(sql, QVariantMap{{"n", 5}});
         }},
        {"unknown named",
         [&] {
             db->rawQuery(sql, QVariantMap{{"n", 5}, {"s", "a"}, {"z", 1}});
         }},
        {"too few positional", [&] { db->rawQuery(QStringLiteral("SELECT * FROM t WHERE n = ? AND s = ?"), {5}); }},
        {"too many positional", [&] { db->rawQuery(QStringLiteral("SELECT * FROM t"), {5}); }},
        {"unbindable type", [&] { db->rawQuery(QStringLiteral("SELECT ?"), {QStringList{"a"}}); }},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, since all share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.call(), SqliteError);
    }
}

// The message is SQLite's text unchanged, with its code and the statement beside it.
TEST_F(SqliteTest, ErrorsCarrySqliteMessage) {
    try {
        db->rawQuery(QStringLiteral("SELECT * FROM missing"));
        FAIL() << "no error";
    } catch (const SqliteError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("no such table: missing"));
        // 1 is SQLITE_ERROR, SQLite's general code for a statement it cannot compile.
        EXPECT_EQ(e.code(), 1);
        EXPECT_EQ(e.sql(), QStringLiteral("SELECT * FROM missing"));
    }
    db->close();
    EXPECT_FALSE(db->isOpen());
    // A closed database refuses statements with an error of this layer's own, without asking
    // SQLite.
    EXPECT_THROW(db->rawQuery(QStringLiteral("SELECT 1")), SqliteError);
}

// Covers a commit with a returned value, a rollback with the exception's type kept, and a nested
// failure.
TEST_F(SqliteTest, TransactionCommitsOrRollsBack) {
    const int n = db->transaction([](SqliteDatabase& d) {
        d.insert(QStringLiteral("t"), {{"n", 1}});
        return 42;
    });
    EXPECT_EQ(n, 42);
    EXPECT_THROW(db->transaction([](SqliteDatabase& d) {
        d.insert(QStringLiteral("t"), {{"n", 2}});
        throw std::runtime_error("boom");
    }),
                 std::runtime_error);
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(db->inTransaction());

    // An inner failure that the outer work catches undoes only the inner rows.
    db->transaction([](SqliteDatabase& d) {
        // The outer BEGIN covers 3 and a savepoint covers 4. The missing table undoes only the
        // savepoint; the catch lets the outer commit go ahead.
        d.insert(QStringLiteral("t"), {{"n", 3}});
        try {
            d.transaction([](SqliteDatabase& inner) {
                inner.insert(QStringLiteral("t"), {{"n", 4}});
                inner.rawQuery(QStringLiteral("SELECT * FROM missing"));
            });
        } catch (const SqliteError&) {}
    });
    // Leaves 1 and 3: 2 went with its transaction and 4 with its savepoint. The ordering makes
    // index 1 the row with 3.
    const SqlRows rows = db->rawQuery(QStringLiteral("SELECT n FROM t ORDER BY n"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).value("n").toLongLong(), 3);
}

// The first batch checks one result per statement in order, the second that a late failure undoes
// the earlier statements.
TEST_F(SqliteTest, BatchIsAllOrNothing) {
    SqliteBatch ok = db->batch();
    ok.insert(QStringLiteral("t"), {{"s", QStringLiteral("a")}});
    ok.rawUpdate(QStringLiteral("UPDATE t SET n = ?"), {9});
    // Runs after the update in the same transaction and so already sees 9.
    ok.rawQuery(QStringLiteral("SELECT n FROM t"));
    const QVariantList results = ok.commit();
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results.at(0).toLongLong(), 1);
    EXPECT_EQ(results.at(1).toInt(), 1);
    EXPECT_EQ(results.at(2).value<SqlRows>().first().value("n").toLongLong(), 9);

    // The first two statements succeed and the third repeats "b". Without the transaction "a"
    // would be gone and "b" would remain.
    SqliteBatch failing = db->batch();
    failing.insert(QStringLiteral("t"), {{"s", QStringLiteral("b")}});
    failing.remove(QStringLiteral("t"), QStringLiteral("s = ?"), {QStringLiteral("a")});
    failing.insert(QStringLiteral("t"), {{"s", QStringLiteral("b")}});  // UNIQUE
    EXPECT_THROW(failing.commit(), SqliteError);
    const SqlRows rows = db->rawQuery(QStringLiteral("SELECT s FROM t"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value("s").toString(), QStringLiteral("a"));
}

// The fixture's writable connection stays open beside the read-only one, so the refusal belongs to
// the connection and not to the file.
TEST_F(SqliteTest, ReadOnlyOpenRefusesWrites) {
    db->insert(QStringLiteral("t"), {{"n", 1}});
    SqliteOpenOptions readOnly;
    readOnly.readOnly = true;
    auto ro = Sqlite::open(QStringLiteral("test.db"), readOnly);
    EXPECT_EQ(ro->rawQuery(QStringLiteral("SELECT n FROM t")).size(), 1);
    try {
        ro->insert(QStringLiteral("t"), {{"n", 2}});
        FAIL() << "write accepted";
    } catch (const SqliteError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("readonly"))) << e.what();
    }
    // Without arguments execute takes the exec route, not the prepared one that insert uses; both
    // must refuse.
    EXPECT_THROW(ro->execute(QStringLiteral("DROP TABLE t")), SqliteError);
    EXPECT_EQ(count(), 1);
    // A read-only open lacks the create flag, so a missing file is an error and none is left
    // behind, as the next check shows.
    EXPECT_THROW(Sqlite::open(QStringLiteral("absent.db"), readOnly), SqliteError);
    EXPECT_FALSE(Sqlite::databaseExists(QStringLiteral("absent.db")));
}

// The version lives in the file and survives a reopen; foreign_keys belongs to a connection and
// has to be set on each open.
TEST_F(SqliteTest, UserVersionAndConfigureSurviveReopen) {
    EXPECT_EQ(db->userVersion(), 0);
    db->setUserVersion(7);
    db->close();
    int configured = 0;
    SqliteOpenOptions options;
    options.onConfigure = [&](SqliteDatabase& d) {
        ++configured;
        d.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    };
    // The absolute path leads to the same file as the relative name "test.db".
    auto again = Sqlite::open(tmp.file(QStringLiteral("databases/test.db")), options);
    EXPECT_EQ(configured, 1);
    EXPECT_EQ(again->userVersion(), 7);
    EXPECT_EQ(again->rawQuery(QStringLiteral("PRAGMA foreign_keys")).first().value("foreign_keys").toInt(), 1);

    // An onConfigure that fails makes the open itself fail with that error.
    options.onConfigure = [](SqliteDatabase& d) { d.execute(QStringLiteral("PRAGMA nonsense(")); };
    EXPECT_THROW(Sqlite::open(QStringLiteral("test.db"), options), SqliteError);
}

// Deleting must work while the database is in WAL mode and still held, and must take the companion
// files with it.
TEST_F(SqliteTest, LibraryProvedAndDatabaseDeletedWithCompanions) {
    EXPECT_TRUE(Sqlite::initialize().startsWith(QStringLiteral("3.")));
    db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    db->insert(QStringLiteral("t"), {{"n", 1}});
    // Confirms that a log exists; without it the checks after the delete would prove less.
    ASSERT_TRUE(Sqlite::databaseExists(QStringLiteral("test.db-wal")));

    Sqlite::deleteDatabase(QStringLiteral("test.db"));
    // The fixture still owns the object; only its connection has been closed.
    EXPECT_FALSE(db->isOpen());
    for (const char* f : {"test.db", "test.db-wal", "test.db-shm"})
        EXPECT_FALSE(tmp.exists(QStringLiteral("databases/") + QLatin1String(f))) << f;
    // A second delete finds no file, which counts as success.
    EXPECT_NO_THROW(Sqlite::deleteDatabase(QStringLiteral("test.db")));
}

// At the program's end every database still held is closed, its log folded
// into the file with nothing lost; a holder that comes back finds it closed.
TEST_F(SqliteTest, TheEndClosesEveryDatabaseStillHeldWithItsLogWrittenIn) {
    db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    db->insert(QStringLiteral("t"), {{"n", 41}});
    auto second = Sqlite::open(QStringLiteral("second.db"));
    // Several statements in one call, which execute allows when no arguments are given.
    second->execute(QStringLiteral("PRAGMA journal_mode = WAL; CREATE TABLE k (v INTEGER)"));
    second->insert(QStringLiteral("k"), {{"v", 7}});
    ASSERT_TRUE(Sqlite::databaseExists(QStringLiteral("test.db-wal")));

    closeEveryOpenDatabase();
    EXPECT_FALSE(db->isOpen());
    EXPECT_FALSE(second->isOpen());
    // SQLite writes the log into the database and removes it when the last connection closes in
    // order, so a "-wal" left over would mean an unfinished close.
    for (const char* f : {"test.db-wal", "second.db-wal"})
        EXPECT_FALSE(tmp.exists(QStringLiteral("databases/") + QLatin1String(f))) << f;
    EXPECT_THROW(db->insert(QStringLiteral("t"), {{"n", 42}}), SqliteError);

    // Opening works again afterwards. With the log gone, 41 can only come from the main file, and
    // the refused 42 is not there.
    db = Sqlite::open(QStringLiteral("test.db"));
    EXPECT_EQ(db->rawQuery(QStringLiteral("SELECT n FROM t")).first().value("n").toInt(), 41);
    EXPECT_EQ(Sqlite::open(QStringLiteral("second.db"))
                  ->rawQuery(QStringLiteral("SELECT v FROM k"))
                  .first()
                  .value("v")
                  .toInt(),
              7);
}

// A full or read-only disk, as the write faults fake it, reaches SQLite as
// a real one does: a write fails with the code SQLite gives it, a WAL
// database cannot make its shared-memory file, a plain read still reads,
// and lifting the fault loses nothing that was written before it.
TEST_F(SqliteTest, WriteFaultsReachSqliteAsARealDiskWould) {
    struct Case {
        const char* name;
        int err;
        int insertCode;    // primary code of an insert into an open WAL database
        int freshWalCode;  // primary code of the first read of a WAL database with no "-shm"
    };
    const Case cases[] = {
        {"full", ENOSPC, SQLITE_FULL, SQLITE_IOERR},
        {"read-only", EROFS, SQLITE_IOERR, SQLITE_CANTOPEN},
    };
    // Only the low byte is compared, since the extended code depends on the file operation that
    // failed: 778 (SQLITE_IOERR_WRITE) & 0xff is 10, SQLITE_IOERR.
    const auto primary = [](const SqliteError& e) { return e.code() & 0xff; };
    const QString folder = tmp.file(QStringLiteral("databases"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto wal = Sqlite::open(QStringLiteral("wal.db"));
        // The second round finds the file and table of the first, hence IF NOT EXISTS. The
        // fixture's `db` keeps the default rollback journal for comparison.
        wal->execute(QStringLiteral("PRAGMA journal_mode = WAL; CREATE TABLE IF NOT EXISTS k (v INTEGER)"));
        wal->insert(QStringLiteral("k"), {{"v", 1}});
        db->insert(QStringLiteral("t"), {{"n", 1}});
        {
            // The fault lasts for this block and starts with both connections already open.
            const write_faults::FullDiskScope fault(folder, c.err);
            try {
                wal->insert(QStringLiteral("k"), {{"v", 2}});
                ADD_FAILURE() << "insert accepted";
            } catch (const SqliteError& e) {
                EXPECT_EQ(primary(e), c.insertCode) << e.what();
            }
            EXPECT_EQ(count(), 1) << "a rollback-journal database still reads";
        }
        // The row from before the fault is there and the refused one left no trace.
        EXPECT_EQ(wal->rawQuery(QStringLiteral("SELECT v FROM k")).size(), 1);

        // Closing the last connection removes "-wal" and "-shm"; the next
        // open must make them again.
        wal->close();
        ASSERT_FALSE(tmp.exists(QStringLiteral("databases/wal.db-shm")));
        {
            const write_faults::FullDiskScope fault(folder, c.err);
            try {
                Sqlite::open(QStringLiteral("wal.db"))->rawQuery(QStringLiteral("SELECT v FROM k"));
                ADD_FAILURE() << "read without a shared-memory file";
            } catch (const SqliteError& e) {
                EXPECT_EQ(primary(e), c.freshWalCode) << e.what();
            }
            // A file taken as never changing needs neither lock nor log.
            const auto sideFiles = [&] { return QDir(folder).entryList({QStringLiteral("wal.db-*")}, QDir::Files); };
            // Listed after the failed open above, so that only what the immutable open adds or
            // removes would show.
            const QStringList before = sideFiles();
            SqliteOpenOptions immutable;
            immutable.immutable = true;
            auto fixed = Sqlite::open(QStringLiteral("wal.db"), immutable);
            // `readOnly` was not set: immutable implies it.
            EXPECT_TRUE(fixed->isReadOnly());
            EXPECT_EQ(fixed->rawQuery(QStringLiteral("SELECT v FROM k")).size(), 1);
            EXPECT_THROW(fixed->insert(QStringLiteral("k"), {{"v", 9}}), SqliteError);
            EXPECT_EQ(sideFiles(), before);
            fixed->close();
            EXPECT_FALSE(sideFiles().contains(QStringLiteral("wal.db-shm")));
        }
        auto again = Sqlite::open(QStringLiteral("wal.db"));
        EXPECT_EQ(again->rawQuery(QStringLiteral("SELECT v FROM k")).size(), 1);
        // Writing works again once the fault is lifted, on the row kept from before: one and one
        // make two.
        again->insert(QStringLiteral("k"), {{"v", 3}});
        EXPECT_EQ(again->rawQuery(QStringLiteral("SELECT v FROM k")).size(), 2);
        // Empties both tables so that the next round starts with the same counts; `again` closes
        // at the end of this one, which lets the "-shm" file go.
        again->execute(QStringLiteral("DELETE FROM k"));
        db->execute(QStringLiteral("DELETE FROM t"));
    }
}

TEST_F(SqliteTest, ImmutableOpenFindsAFileWhoseFolderNameLooksLikeAUri) {
    // Left unescaped in a URI, "?" or "#" would cut the path short and "%25" would be read as "%".
    // Escaped, "%25" travels as "%2525" and comes back whole.
    const QString path = tmp.file(QStringLiteral("odd ?#%25 folder/x.db"));
    // An ordinary open takes the path as it is and creates the odd folder. The temporary
    // connection closes at the end of the statement, before the immutable open.
    Sqlite::open(path)->execute(QStringLiteral("CREATE TABLE k (v INTEGER); INSERT INTO k VALUES (4)"));
    SqliteOpenOptions immutable;
    immutable.immutable = true;
    // A read-only open cannot create a file, so reading 4 proves that the URI led to the same one.
    EXPECT_EQ(Sqlite::open(path, immutable)->rawQuery(QStringLiteral("SELECT v FROM k")).first().value("v").toInt(), 4);
}

}  // namespace
