#pragma once

#include "platform/base/errors.h"
#include "platform/sqlite/sql_cursor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

// A failure reported by SQLite: the message is SQLite's own text, code() its
// extended result code (0 for failures found by this layer before SQLite was
// asked), sql() the statement that failed.
class SqliteError : public AppError {
public:
    explicit SqliteError(const QString& message, int code = 0, const QString& sql = {})
        : AppError(message), m_code(code), m_sql(sql) {}
    int code() const noexcept { return m_code; }
    const QString& sql() const noexcept { return m_sql; }

private:
    int m_code;
    QString m_sql;
};

// Whether SQLite found the file itself damaged ("database disk image is
// malformed", "file is not a database"), as opposed to a bad statement.
bool isDamagedDatabaseError(const SqliteError& error);

// One result row: column name -> value. Integers come back as qint64, reals
// as double, text as QString, blobs as QByteArray, NULL as an invalid QVariant.
using SqlRow = QVariantMap;
using SqlRows = QList<SqlRow>;

// What INSERT/UPDATE do on a constraint conflict ("INSERT OR <algorithm>").
enum class ConflictAlgorithm { none, rollback, abort, fail, ignore, replace };

// The parts of a SELECT built by SqliteDatabase::query(). Table and column
// names are quoted as identifiers; `where`, `groupBy`, `having` and `orderBy`
// are SQL fragments written by the caller's code and must never contain
// outside input: values go into `whereArgs` and are bound.
struct SqlQuery {
    bool distinct = false;
    QStringList columns;  // empty: every column
    QString where;
    QVariantList whereArgs;
    QString groupBy;
    QString having;
    QString orderBy;
    std::optional<qint64> limit;
    std::optional<qint64> offset;
};

class SqliteDatabase;

struct SqliteOpenOptions {
    bool readOnly = false;  // read-write opens create the file (and its folder)
    // Runs on every open before the database is handed out (PRAGMAs); when
    // it throws the database is closed and the error passed on.
    std::function<void(SqliteDatabase&)> onConfigure;
    // Read-only, and the file is taken never to change while open: no lock,
    // no journal, no "-shm", so a full or read-only disk still reads it. Only
    // for files nothing writes; one replaced is closed first (closeAllAt).
    bool immutable = false;
};

// Statements collected and run later in one transaction: all of them take
// effect, or none does.
class SqliteBatch {
public:
    explicit SqliteBatch(SqliteDatabase& db) : m_db(db) {}

    void insert(const QString& table, const QVariantMap& values, ConflictAlgorithm conflict = ConflictAlgorithm::none);
    void update(const QString& table, const QVariantMap& values, const QString& where = {},
                const QVariantList& whereArgs = {}, ConflictAlgorithm conflict = ConflictAlgorithm::none);
    void remove(const QString& table, const QString& where = {}, const QVariantList& whereArgs = {});
    void query(const QString& table, const SqlQuery& query = {});
    void execute(const QString& sql, const QVariantList& args = {});
    void rawInsert(const QString& sql, const QVariantList& args = {});
    void rawUpdate(const QString& sql, const QVariantList& args = {});  // also for DELETE
    void rawQuery(const QString& sql, const QVariantList& args = {});

    int size() const { return static_cast<int>(m_ops.size()); }

    // Runs every statement in order inside one transaction and yields one
    // result per statement: the row id of an insert, the changed-row count of
    // an update or delete, the rows of a query (QVariant holding SqlRows), an
    // invalid QVariant for execute. On the first failure everything is rolled
    // back and the error is thrown. The batch is empty afterwards.
    QVariantList commit();

private:
    SqliteDatabase& m_db;
    std::vector<std::function<QVariant(SqliteDatabase&)>> m_ops;
};

// An open SQLite database. Values are always bound as parameters, never
// pasted into SQL: positional ("?", "?1") from a QVariantList, named
// (":name", "@name", "$name") from a QVariantMap whose keys may omit the
// prefix. Every parameter must get a value and every value a parameter.
// Bindable values: invalid QVariant/nullptr (NULL), bool (0/1), integers,
// floating point, QString (UTF-8 text) and QByteArray (blob).
//
// Failures throw SqliteError with SQLite's message. One connection is used by
// one thread at a time.
class SqliteDatabase {
public:
    using Options = SqliteOpenOptions;

    // Opens `path`; a relative path lies in the databases folder
    // (Sqlite::databasesPath()), ":memory:" is a private in-memory database.
    static std::shared_ptr<SqliteDatabase> open(const QString& path, const Options& options = {});
    // Closes every database of this process open at the absolute `path`.
    static void closeAllAt(const QString& path);

    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    const QString& path() const { return m_path; }
    bool isReadOnly() const { return m_readOnly; }
    bool isOpen() const { return m_db != nullptr; }
    bool inTransaction() const { return m_transactionDepth > 0; }
    void close();  // idempotent; an open transaction is rolled back

    // Runs DDL, PRAGMAs and other statements. Without arguments the text may
    // hold several statements; with arguments it is one statement.
    void execute(const QString& sql, const QVariantList& args = {});
    void execute(const QString& sql, const QVariantMap& namedArgs);

    SqlRows rawQuery(const QString& sql, const QVariantList& args = {});
    SqlRows rawQuery(const QString& sql, const QVariantMap& namedArgs);
    // Runs an INSERT; yields the new row's id, or -1 when no row was inserted.
    qint64 rawInsert(const QString& sql, const QVariantList& args = {});
    qint64 rawInsert(const QString& sql, const QVariantMap& namedArgs);
    // Runs an UPDATE or DELETE; yields the number of rows changed.
    int rawUpdate(const QString& sql, const QVariantList& args = {});
    int rawUpdate(const QString& sql, const QVariantMap& namedArgs);

    SqlRows query(const QString& table, const SqlQuery& query = {});
    // Steps through the rows of one statement, handing each to `visit`
    // without building a map per row. An exception from `visit` ends the
    // stepping and is passed on.
    void forEachRow(const QString& sql, const QVariantList& args, const std::function<void(const SqlCursor&)>& visit);
    // Inserts one row (DEFAULT VALUES when `values` is empty); yields the new
    // row's id, or -1 when the conflict algorithm skipped it.
    qint64 insert(const QString& table, const QVariantMap& values,
                  ConflictAlgorithm conflict = ConflictAlgorithm::none);
    int update(const QString& table, const QVariantMap& values, const QString& where = {},
               const QVariantList& whereArgs = {}, ConflictAlgorithm conflict = ConflictAlgorithm::none);
    int remove(const QString& table, const QString& where = {}, const QVariantList& whereArgs = {});

    // Runs `fn` inside a transaction: committed when it returns, rolled back
    // when it throws (and the exception passed on). Nested calls use
    // savepoints, so an inner failure that the outer code catches undoes only
    // the inner work.
    template <typename F>
    auto transaction(F&& fn) -> std::invoke_result_t<F, SqliteDatabase&> {
        using R = std::invoke_result_t<F, SqliteDatabase&>;
        beginTransaction();
        try {
            if constexpr (std::is_void_v<R>) {
                fn(*this);
                commitTransaction();
            } else {
                R result = fn(*this);
                commitTransaction();
                return result;
            }
        } catch (...) {
            rollbackTransaction();
            throw;
        }
    }

    SqliteBatch batch() { return SqliteBatch(*this); }

    int userVersion();
    void setUserVersion(int version);

private:
    SqliteDatabase(QString path, bool readOnly);
    SQLite::Database& handle(const QString& sql);
    void prepare(SQLite::Statement& statement, const QVariantList* positional, const QVariantMap* named);
    SqlRows run(const QString& sql, const QVariantList* positional, const QVariantMap* named);
    qint64 runInsert(const QString& sql, const QVariantList* positional, const QVariantMap* named);
    int runUpdate(const QString& sql, const QVariantList* positional, const QVariantMap* named);
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction() noexcept;
    bool storesNativeUtf16Text(SQLite::Database& db);

    QString m_path;
    bool m_readOnly;
    std::unique_ptr<SQLite::Database> m_db;
    int m_transactionDepth = 0;
    std::optional<bool> m_nativeUtf16Text;
};
