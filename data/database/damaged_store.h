#pragma once

#include "platform/base/user_notice.h"
#include "platform/sqlite/sqlite_database.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A store file that SQLite cannot read whole is never opened as it is nor
// deleted: it is set aside beside itself, a store of the same schema takes
// its place, and what can still be read from the damaged file is carried
// into the new one.

enum class DatabaseState { missing, sound, damaged };

// Whether the file at `path` is a whole database. Damaged: not a database,
// a header that is not SQLite's, shorter than its header says, a schema that
// does not read, or an integrity check that finds faults. An empty file is a
// new database. Failures that say nothing about the file (locked, no
// permission) reach the caller: such a file is not set aside.
DatabaseState inspectDatabase(const QString& path, bool readOnly = false);
// Whether inspectDatabase finds the file damaged, checked on a worker named
// "check database" (in place under the test harness), since the check reads
// every page. A check that cannot run counts as no damage: the file is then
// opened as it is, and fails there if it must.
QCoro::Task<bool> isDamagedDatabase(QString path, bool readOnly = false);

// The damaged copies of a store that are kept; older ones are removed.
inline constexpr int kKeptDamagedCopies = 3;

// Moves the file at `path` with its journal and log to
// "<store>.damaged-<yyyyMMdd-HHmmss>" (`store` defaults to `path`; a second
// copy in the same second gets "-1", "-2", ...) and removes the oldest
// copies of the store beyond kKeptDamagedCopies. Yields the new path;
// throws FileSystemError when the file cannot be moved.
QString setDamagedFileAside(const QString& path, const QString& store = {});
// The damaged copies of the store at `store`, oldest first (file names).
QStringList damagedCopiesOf(const QString& store);

// How a store of the user's is made anew and what of it is carried over.
struct UserStoreLayout {
    // Named in the notice the user gets.
    user_notice::Store store = user_notice::Store::none;
    // The version a new store is given when the damaged file's own cannot
    // be read; a readable one is kept, so the store's upgrade steps run.
    int schemaVersion = 0;
    // Makes the store's tables and indexes in an empty database; the tables
    // of `tables` it makes, with their columns, are what a whole store holds.
    std::function<void(SqliteDatabase&)> createSchema;
    // The tables carried over, in this order.
    QStringList tables;
    // The tables whose rows the notice counts.
    QStringList counted;
    // Writes one row read from the damaged file into the new store and says
    // whether it was kept. Unset: the columns both files have are inserted,
    // a row the new store already holds is left as it is.
    std::function<bool(SqliteDatabase& store, const QString& table, const SqlRow& row)> copyRow;
};

// What a rebuild kept.
struct StoreRebuild {
    QString aside;                // where the damaged file now is
    QHash<QString, qint64> rows;  // rows carried over, by table
    qint64 counted = 0;           // rows of the counted tables
    bool readable = false;        // whether anything of the damaged file read
};

// Inserts the columns of `row` that `table` has; a row that clashes with
// one already there is skipped. Yields whether it was inserted.
bool insertCommonColumns(SqliteDatabase& db, const QString& table, const SqlRow& row);

// Sets the damaged file at `path` aside and puts a store rebuilt from what
// can be read of it in its place: the new store is written whole beside
// it first, so an interruption leaves either the damaged file or the new
// store. Does not tell the user.
StoreRebuild rebuildDamagedStore(const QString& path, const UserStoreLayout& layout);

// Opens the store at `path` (created when missing) and runs `prepare` (the
// store's own schema steps) on it. A damaged file, found before the open or
// by `prepare`, is rebuilt and the user told which store it was and how many
// of its records were kept. So is a file that reads but lacks a table or
// column `layout.createSchema` makes among `layout.tables` (judged before
// `prepare` for a store at `layout.schemaVersion` or later, after it for an
// older one, whose steps add what it lacks), and a folder standing under
// the store's file name (ending ".db") is set aside and the store made anew.
// Other failures reach the caller.
std::shared_ptr<SqliteDatabase> openUserStore(const QString& path, const UserStoreLayout& layout,
                                              const SqliteOpenOptions& options = {},
                                              const std::function<void(SqliteDatabase&)>& prepare = {});
