/*
 * Opens SQLite files through SQLiteCpp, runs SQL on them with bound values and turns the library's
 * exceptions into SqliteError. The helpers that take a table name build SQL text and an argument
 * list in matching order, then join the raw calls in run(), which prepares, binds, steps and
 * collects rows. A depth counter shared by begin, commit and rollback maps nested transactions to
 * savepoints. File databases are also noted in a mutex-guarded registry, so they can be closed by
 * path or all at once while others still hold them. Batches store closures and replay them in one
 * transaction.
 */
#include "platform/sqlite/sqlite_database.h"

#include "platform/sqlite/sqlite.h"
#include "platform/sqlite/sqlite_fault_vfs.h"
#include "platform/sqlite/sqlite_shutdown.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSysInfo>

#include <limits>

namespace {

// Weak references to every open database, so that deleting a database file
// can first close what this process still holds open on it.
struct OpenRegistry {
    // Guards the list only; the databases found in it are closed after the lock is released.
    QMutex mutex;
    // Owns nothing, so a database still dies with its last shared_ptr. The destructor does not
    // unregister: expired entries stay until the next file database is opened, or until the list
    // is cleared.
    QList<std::weak_ptr<SqliteDatabase>> open;
};

// Built on first use, which C++ makes thread-safe for a local static.
OpenRegistry& registry() {
    static OpenRegistry r;
    return r;
}

// Keeps the extended result code, whose low byte is the primary code that isDamagedDatabaseError
// looks at.
[[noreturn]] void rethrow(const SQLite::Exception& e, const QString& sql) {
    throw SqliteError(QString::fromUtf8(e.what()), e.getExtendedErrorCode(), sql);
}

std::string utf8(const QString& s) { return s.toStdString(); }

// Doubles embedded quotes, so a"b becomes "a""b" and cannot end the identifier early. The whole
// text is one name: main.t is looked up as a table called "main.t", not as t in schema main, and
// an expression such as COUNT(*) needs rawQuery.
QString quoteIdentifier(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// The clause brings its own leading space and is empty for `none`, so callers can join it straight
// after INSERT or UPDATE.
QString conflictClause(ConflictAlgorithm conflict) {
    switch (conflict) {
    case ConflictAlgorithm::none:
        return {};
    case ConflictAlgorithm::rollback:
        return QStringLiteral(" OR ROLLBACK");
    case ConflictAlgorithm::abort:
        return QStringLiteral(" OR ABORT");
    case ConflictAlgorithm::fail:
        return QStringLiteral(" OR FAIL");
    case ConflictAlgorithm::ignore:
        return QStringLiteral(" OR IGNORE");
    case ConflictAlgorithm::replace:
        return QStringLiteral(" OR REPLACE");
    }
    return {};
}

// Picks the storage class from the variant's own type, not from the column. An invalid variant
// binds NULL, but a null QString binds empty text. Types without a case are refused rather than
// turned into text.
void bindValue(SQLite::Statement& st, int index, const QVariant& v, const QString& sql) {
    const int type = v.metaType().id();
    switch (type) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        st.bind(index);
        return;
    case QMetaType::Bool:
        st.bind(index, static_cast<int64_t>(v.toBool() ? 1 : 0));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        st.bind(index, static_cast<int64_t>(v.toLongLong()));
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // SQLite integers are signed 64-bit: 9223372036854775807 still fits, while one more would
        // turn negative in the cast below.
        if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            throw SqliteError(QStringLiteral("integer too large for SQLite: ") + QString::number(u), 0, sql);
        st.bind(index, static_cast<int64_t>(u));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        st.bind(index, v.toDouble());
        return;
    case QMetaType::QString:
        // Text goes in as UTF-8 whatever encoding the database uses; SQLite converts it.
        st.bind(index, utf8(v.toString()));
        return;
    case QMetaType::QByteArray: {
        // A null data pointer would bind NULL, not an empty blob.
        static const char empty = 0;
        const QByteArray bytes = v.toByteArray();
        // SQLiteCpp's plain bind copies the bytes, so `bytes` may go out of scope before the
        // statement is stepped.
        st.bind(index, bytes.isEmpty() ? static_cast<const void*>(&empty) : bytes.constData(),
                static_cast<int>(bytes.size()));
        return;
    }
    default:
        throw SqliteError(QStringLiteral("cannot bind a value of type ") + QString::fromLatin1(v.typeName()), 0, sql);
    }
}

}  // namespace

// ---------------------------------------------------------------------------

SqliteDatabase::SqliteDatabase(QString path, bool readOnly) : m_path(std::move(path)), m_readOnly(readOnly) {}

SqliteDatabase::~SqliteDatabase() { close(); }

// The order matters: the connection is made first, then configured, and only then registered and
// returned, so a database whose onConfigure throws is never seen by closeAllAt. For ":memory:" no
// path is resolved, `immutable` is ignored and nothing is registered.
std::shared_ptr<SqliteDatabase> SqliteDatabase::open(const QString& path, const Options& options) {
    sqlite_fault_vfs::install();
    const bool memory = path == QLatin1String(":memory:");
    const QString resolved = memory ? path : Sqlite::resolvePath(path);
    const bool immutable = options.immutable && !memory;
    const bool readOnly = options.readOnly || immutable;
    // A read-only open creates neither folder nor file, so a missing database stays an error.
    if (!memory && !readOnly) QDir().mkpath(QFileInfo(resolved).absolutePath());

    // The constructor is private, which rules out make_shared.
    std::shared_ptr<SqliteDatabase> db(new SqliteDatabase(resolved, readOnly));
    int flags = readOnly ? SQLite::OPEN_READONLY : (SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    QByteArray name = QFile::encodeName(resolved);
    // For example "/data/a b?.db" becomes "file:/data/a%20b%3F.db?immutable=1"; slashes are left
    // as they are.
    if (immutable) {
        // Only a URI carries the parameter; the path is escaped so that a
        // "?", "#" or "%" in a folder name stays part of it.
        name = "file:" + name.toPercentEncoding("/") + "?immutable=1";
        flags |= SQLite::OPEN_URI;
    }
    try {
        // The last argument is the busy timeout in milliseconds: a statement waits up to five
        // seconds for another connection's lock before it fails.
        db->m_db = std::make_unique<SQLite::Database>(name.toStdString(), flags, 5000);
    } catch (const SQLite::Exception& e) {
        throw SqliteError(QString::fromUtf8(e.what()) + QStringLiteral(": ") + resolved, e.getExtendedErrorCode());
    }
    if (options.onConfigure) {
        try {
            options.onConfigure(*db);
        } catch (...) {
            db->close();
            throw;
        }
    }
    if (!memory) {
        OpenRegistry& r = registry();
        QMutexLocker lock(&r.mutex);
        r.open.removeIf([](const std::weak_ptr<SqliteDatabase>& w) { return w.expired(); });
        r.open.append(db);
    }
    return db;
}

// Compares with path() as plain text, so `path` must have the form that Sqlite::resolvePath gives.
// Databases closed earlier may still be listed; closing them again does nothing.
void SqliteDatabase::closeAllAt(const QString& path) {
    QList<std::shared_ptr<SqliteDatabase>> matches;
    {
        OpenRegistry& r = registry();
        QMutexLocker lock(&r.mutex);
        for (const auto& w : r.open)
            if (auto db = w.lock(); db && db->path() == path) matches.append(db);
    }
    // The strong references keep the objects alive here, and closing, which may write to disk,
    // does not hold up other threads at the registry.
    for (const auto& db : matches) db->close();
}

// In-memory databases are not registered and stay open. The emptied registry still works: a later
// open simply adds to it.
void closeEveryOpenDatabase() {
    QList<std::shared_ptr<SqliteDatabase>> open;
    {
        OpenRegistry& r = registry();
        QMutexLocker lock(&r.mutex);
        for (const auto& w : r.open)
            if (auto db = w.lock()) open.append(db);
        r.open.clear();
    }
    for (const auto& db : open) db->close();
}

// Leaves the object usable as a closed one: handle() then throws for each statement, and a second
// close returns at once.
void SqliteDatabase::close() {
    if (!m_db) return;
    if (m_transactionDepth > 0) {
        // However deep the nesting, one ROLLBACK ends the outer transaction and all its
        // savepoints; from depth 3, setting 1 makes the rollback reach 0 and take that branch.
        m_transactionDepth = 1;
        rollbackTransaction();
    }
    m_db.reset();
}

SQLite::Database& SqliteDatabase::handle(const QString& sql) {
    if (!m_db) throw SqliteError(QStringLiteral("database is closed: ") + m_path, 0, sql);
    return *m_db;
}

// True only when the stored text has this machine's byte order, as "UTF-16le" has on a
// little-endian one; UTF-8 and the opposite order give false. The answer is kept for the life of
// the connection.
bool SqliteDatabase::storesNativeUtf16Text(SQLite::Database& db) {
    // Asked once, after the first statement has been prepared (so the file
    // is known to be a database). A database still empty when asked, and
    // given another encoding before its first table, is read the other way:
    // slower, with the same text.
    if (!m_nativeUtf16Text) {
        constexpr const char* kNative = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16le" : "UTF-16be";
        SQLite::Statement encoding(db, "PRAGMA encoding");
        m_nativeUtf16Text = encoding.executeStep() && encoding.getColumn(0).getString() == kNative;
    }
    return *m_nativeUtf16Text;
}

// Binds all parameters or throws before the statement is stepped, so a mismatch changes no data.
// Exactly one of the two argument kinds is used; `named` wins when it is given.
void SqliteDatabase::prepare(SQLite::Statement& st, const QVariantList* positional, const QVariantMap* named) {
    const QString sql = QString::fromStdString(st.getQuery());
    const int expected = st.getBindParameterCount();
    if (named) {
        // Counts parameters, not keys. With ":n" and "@s" in the SQL, the keys "n" and ":n" both
        // bind the first; counting keys would give 2 of 2 and leave "@s" as NULL.
        QSet<int> bound;
        for (auto it = named->cbegin(); it != named->cend(); ++it) {
            const QString& key = it.key();
            int index = 0;
            if (key.startsWith(QLatin1Char(':')) || key.startsWith(QLatin1Char('@')) ||
                key.startsWith(QLatin1Char('$'))) {
                index = st.getIndex(utf8(key).c_str());
            } else {
                // The first prefix that matches wins: if the SQL holds both ":n" and "@n", a bare
                // "n" reaches only ":n", and "@n" must be spelled out.
                for (const char* prefix : {":", "@", "$"}) {
                    index = st.getIndex((prefix + utf8(key)).c_str());
                    if (index > 0) break;
                }
            }
            if (index <= 0) throw SqliteError(QStringLiteral("no parameter named ") + key, 0, sql);
            bindValue(st, index, it.value(), sql);
            bound.insert(index);
        }
        if (bound.size() != expected)
            throw SqliteError(QStringLiteral("%1 named values for %2 parameters").arg(bound.size()).arg(expected), 0,
                              sql);
        return;
    }
    const int given = positional ? static_cast<int>(positional->size()) : 0;
    if (given != expected)
        throw SqliteError(QStringLiteral("%1 values for %2 parameters").arg(given).arg(expected), 0, sql);
    // SQLite numbers parameters from 1, the list from 0.
    for (int i = 0; i < given; ++i) bindValue(st, i + 1, positional->at(i), sql);
}

// Also runs statements that yield no rows: stepping once carries them out and the result is empty.
// The prepared statement is only the first in `sql`; text after it is not run.
SqlRows SqliteDatabase::run(const QString& sql, const QVariantList* positional, const QVariantMap* named) {
    SQLite::Database& db = handle(sql);
    SqlRows rows;
    try {
        SQLite::Statement st(db, utf8(sql));
        prepare(st, positional, named);
        const int columns = st.getColumnCount();
        QStringList names;
        for (int i = 0; i < columns; ++i) names.append(QString::fromUtf8(st.getColumnName(i)));
        // Made after the statement is prepared, as storesNativeUtf16Text needs, and reused for
        // each row since it reads the statement's current one.
        const SqlCursor cursor(st, storesNativeUtf16Text(db));
        while (st.executeStep()) {
            SqlRow row;
            // Rows are maps, so columns of equal name collapse into the last: "SELECT a.id, b.id"
            // needs aliases to keep both.
            for (int i = 0; i < columns; ++i) row.insert(names.at(i), cursor.value(i));
            rows.append(row);
        }
    } catch (const SQLite::Exception& e) {
        rethrow(e, sql);
    }
    return rows;
}

// The cursor reads the live statement, so `visit` must take its values out before returning; the
// next step replaces the row.
void SqliteDatabase::forEachRow(const QString& sql, const QVariantList& args,
                                const std::function<void(const SqlCursor&)>& visit) {
    SQLite::Database& db = handle(sql);
    try {
        SQLite::Statement st(db, utf8(sql));
        prepare(st, &args, nullptr);
        const SqlCursor cursor(st, storesNativeUtf16Text(db));
        while (st.executeStep()) visit(cursor);
    } catch (const SQLite::Exception& e) {
        rethrow(e, sql);
    }
}

qint64 SqliteDatabase::runInsert(const QString& sql, const QVariantList* positional, const QVariantMap* named) {
    run(sql, positional, named);
    // After an ignored insert SQLite still reports the row id of an earlier one, so the change
    // count has to be asked first.
    if (m_db->getChanges() == 0) return -1;
    return m_db->getLastInsertRowid();
}

int SqliteDatabase::runUpdate(const QString& sql, const QVariantList* positional, const QVariantMap* named) {
    run(sql, positional, named);
    return m_db->getChanges();
}

// Only exec runs several statements, and it discards their rows; with arguments the call goes
// through run() and a single prepared statement.
void SqliteDatabase::execute(const QString& sql, const QVariantList& args) {
    if (args.isEmpty()) {
        SQLite::Database& db = handle(sql);
        try {
            db.exec(utf8(sql));
        } catch (const SQLite::Exception& e) {
            rethrow(e, sql);
        }
        return;
    }
    run(sql, &args, nullptr);
}

void SqliteDatabase::execute(const QString& sql, const QVariantMap& namedArgs) { run(sql, nullptr, &namedArgs); }

SqlRows SqliteDatabase::rawQuery(const QString& sql, const QVariantList& args) { return run(sql, &args, nullptr); }
SqlRows SqliteDatabase::rawQuery(const QString& sql, const QVariantMap& namedArgs) {
    return run(sql, nullptr, &namedArgs);
}
qint64 SqliteDatabase::rawInsert(const QString& sql, const QVariantList& args) {
    return runInsert(sql, &args, nullptr);
}
qint64 SqliteDatabase::rawInsert(const QString& sql, const QVariantMap& namedArgs) {
    return runInsert(sql, nullptr, &namedArgs);
}
int SqliteDatabase::rawUpdate(const QString& sql, const QVariantList& args) { return runUpdate(sql, &args, nullptr); }
int SqliteDatabase::rawUpdate(const QString& sql, const QVariantMap& namedArgs) {
    return runUpdate(sql, nullptr, &namedArgs);
}

// Placeholders are filled from left to right, so `whereArgs` also serves any "?" in groupBy,
// having and orderBy, in that order; the limit and offset values come last.
SqlRows SqliteDatabase::query(const QString& table, const SqlQuery& q) {
    QString sql = q.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    if (q.columns.isEmpty()) {
        sql += QLatin1Char('*');
    } else {
        QStringList quoted;
        for (const QString& c : q.columns) quoted.append(quoteIdentifier(c));
        sql += quoted.join(QStringLiteral(", "));
    }
    sql += QStringLiteral(" FROM ") + quoteIdentifier(table);
    if (!q.where.isEmpty()) sql += QStringLiteral(" WHERE ") + q.where;
    if (!q.groupBy.isEmpty()) sql += QStringLiteral(" GROUP BY ") + q.groupBy;
    if (!q.having.isEmpty()) sql += QStringLiteral(" HAVING ") + q.having;
    if (!q.orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + q.orderBy;
    QVariantList args = q.whereArgs;
    // SQLite accepts OFFSET only after LIMIT, and a negative limit means none: an offset of 20
    // alone gives "LIMIT ? OFFSET ?" with -1 and 20.
    if (q.limit || q.offset) {
        sql += QStringLiteral(" LIMIT ?");
        args.append(QVariant::fromValue<qint64>(q.limit.value_or(-1)));
    }
    if (q.offset) {
        sql += QStringLiteral(" OFFSET ?");
        args.append(QVariant::fromValue<qint64>(*q.offset));
    }
    return run(sql, &args, nullptr);
}

qint64 SqliteDatabase::insert(const QString& table, const QVariantMap& values, ConflictAlgorithm conflict) {
    QString sql =
        QStringLiteral("INSERT") + conflictClause(conflict) + QStringLiteral(" INTO ") + quoteIdentifier(table);
    QVariantList args;
    if (values.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList columns, marks;
        // The map iterates in key order, which keeps columns and values in step: {s: "a", n: 5}
        // gives ("n", "s") VALUES (?, ?) with 5, "a".
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            columns.append(quoteIdentifier(it.key()));
            marks.append(QStringLiteral("?"));
            args.append(it.value());
        }
        sql += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
               marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return runInsert(sql, &args, nullptr);
}

// An empty `where` updates every row. The SET placeholders come first, so `where` should use plain
// "?": a "?1" there would name the first SET value.
int SqliteDatabase::update(const QString& table, const QVariantMap& values, const QString& where,
                           const QVariantList& whereArgs, ConflictAlgorithm conflict) {
    if (values.isEmpty()) throw SqliteError(QStringLiteral("update of ") + table + QStringLiteral(" with no values"));
    QString sql = QStringLiteral("UPDATE") + conflictClause(conflict) + QLatin1Char(' ') + quoteIdentifier(table) +
                  QStringLiteral(" SET ");
    QStringList sets;
    QVariantList args;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets.append(quoteIdentifier(it.key()) + QStringLiteral(" = ?"));
        args.append(it.value());
    }
    sql += sets.join(QStringLiteral(", "));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    args += whereArgs;
    return runUpdate(sql, &args, nullptr);
}

// An empty `where` deletes every row of the table.
int SqliteDatabase::remove(const QString& table, const QString& where, const QVariantList& whereArgs) {
    QString sql = QStringLiteral("DELETE FROM ") + quoteIdentifier(table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return runUpdate(sql, &whereArgs, nullptr);
}

// Nesting runs BEGIN at depth 0, "SAVEPOINT sp1" at depth 1, "SAVEPOINT sp2" at depth 2. The depth
// grows only once the statement has succeeded, so a failed begin leaves nothing to undo.
void SqliteDatabase::beginTransaction() {
    const QString sql =
        m_transactionDepth == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT sp%1").arg(m_transactionDepth);
    execute(sql);
    ++m_transactionDepth;
}

// Ends what the matching begin started: depth 2 releases sp1, depth 1 commits. When the statement
// throws, the depth is unchanged and transaction() can still roll back that level.
void SqliteDatabase::commitTransaction() {
    const QString sql =
        m_transactionDepth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(m_transactionDepth - 1);
    execute(sql);
    --m_transactionDepth;
}

// Runs from the destructor and from catch blocks, so errors are swallowed and the exception under
// way survives. The depth drops first, which keeps the count right even if SQLite refuses.
void SqliteDatabase::rollbackTransaction() noexcept {
    if (m_transactionDepth <= 0) return;
    --m_transactionDepth;
    if (!m_db) return;
    try {
        // SQLite may already have rolled back on its own (after a full disk,
        // for one); then there is nothing left to undo.
        if (m_transactionDepth == 0) {
            if (!sqlite3_get_autocommit(m_db->getHandle())) m_db->exec("ROLLBACK");
        } else {
            // From depth 2 the count is now 1, which names sp1. ROLLBACK TO undoes the work but
            // leaves the savepoint in place; RELEASE takes it away.
            const std::string name = "sp" + std::to_string(m_transactionDepth);
            m_db->exec("ROLLBACK TO " + name + "; RELEASE " + name);
        }
    } catch (const SQLite::Exception&) {}
}

int SqliteDatabase::userVersion() {
    const SqlRows rows = rawQuery(QStringLiteral("PRAGMA user_version"));
    return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("user_version")).toInt();
}

void SqliteDatabase::setUserVersion(int version) {
    // PRAGMA values cannot be bound; an int formatted here is not outside text.
    execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// ---------------------------------------------------------------------------

void SqliteBatch::insert(const QString& table, const QVariantMap& values, ConflictAlgorithm conflict) {
    // The closure copies its arguments, so the caller's values may change or go before commit().
    // The database comes in as a parameter when the batch runs.
    m_ops.push_back(
        [=](SqliteDatabase& db) { return QVariant::fromValue<qint64>(db.insert(table, values, conflict)); });
}

void SqliteBatch::update(const QString& table, const QVariantMap& values, const QString& where,
                         const QVariantList& whereArgs, ConflictAlgorithm conflict) {
    m_ops.push_back([=](SqliteDatabase& db) { return QVariant(db.update(table, values, where, whereArgs, conflict)); });
}

void SqliteBatch::remove(const QString& table, const QString& where, const QVariantList& whereArgs) {
    m_ops.push_back([=](SqliteDatabase& db) { return QVariant(db.remove(table, where, whereArgs)); });
}

void SqliteBatch::query(const QString& table, const SqlQuery& q) {
    m_ops.push_back([=](SqliteDatabase& db) { return QVariant::fromValue(db.query(table, q)); });
}

void SqliteBatch::execute(const QString& sql, const QVariantList& args) {
    m_ops.push_back([=](SqliteDatabase& db) {
        db.execute(sql, args);
        return QVariant();
    });
}

void SqliteBatch::rawInsert(const QString& sql, const QVariantList& args) {
    m_ops.push_back([=](SqliteDatabase& db) { return QVariant::fromValue<qint64>(db.rawInsert(sql, args)); });
}

void SqliteBatch::rawUpdate(const QString& sql, const QVariantList& args) {
    m_ops.push_back([=](SqliteDatabase& db) { return QVariant(db.rawUpdate(sql, args)); });
}

void SqliteBatch::rawQuery(const QString& sql, const QVariantList& args) {
    m_ops.push_back([=](SqliteDatabase& db) { return QVariant::fromValue(db.rawQuery(sql, args)); });
}

// Inside an open transaction the batch becomes a savepoint of it, so its changes last only if the
// outer one commits.
QVariantList SqliteBatch::commit() {
    // Taken out before anything runs, so the batch is empty even when a statement throws. The
    // clear is needed because a moved-from vector has no guaranteed content.
    auto ops = std::move(m_ops);
    m_ops.clear();
    return m_db.transaction([&](SqliteDatabase& db) {
        QVariantList results;
        results.reserve(static_cast<qsizetype>(ops.size()));
        for (auto& op : ops) results.append(op(db));
        return results;
    });
}

bool isDamagedDatabaseError(const SqliteError& error) {
    // The low byte of an extended code is its primary code: 267 (SQLITE_CORRUPT_VTAB) & 0xff is
    // 11, SQLITE_CORRUPT.
    const int primary = error.code() & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}
