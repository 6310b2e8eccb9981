#include "data/database/damaged_store.h"

#include "core/content/named_worker.h"
#include "core/startup/platform_flags.h"
#include "data/database/database_file_check.h"
#include "data/database/database_salvage.h"
#include "platform/base/atomic_file.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* kStoreCompanions[] = {"-wal", "-shm", "-journal"};

void moveFile(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec)
        throw FileSystemError(
            QStringLiteral("cannot set the damaged database aside (%1)").arg(QString::fromStdString(ec.message())),
            from);
}

void deleteStoreFiles(const QString& path) {
    QFile::remove(path);
    for (const char* suffix : kStoreCompanions) QFile::remove(path + QLatin1String(suffix));
}

// "<store>.damaged-<yyyyMMdd-HHmmss>" with an optional "-<n>".
QRegularExpression damagedCopyName(const QString& storeFileName) {
    return QRegularExpression(QStringLiteral("\\A%1\\.damaged-([0-9]{8}-[0-9]{6})(?:-([0-9]+))?\\z")
                                  .arg(QRegularExpression::escape(storeFileName)));
}

QString firstColumn(const SqlRows& rows) {
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first().toString();
}

QString quotedName(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QStringList columnsOf(SqliteDatabase& db, const QString& table) {
    QStringList names;
    for (const SqlRow& column : db.rawQuery(QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table))))
        names << column.value(QStringLiteral("name")).toString();
    return names;
}

// The tables of `layout.tables` that its createSchema makes, with their
// columns: read from the schema itself, so there is no second list to keep.
QHash<QString, QStringList> expectedTables(const UserStoreLayout& layout) {
    QHash<QString, QStringList> expected;
    if (!layout.createSchema) return expected;
    auto memory = SqliteDatabase::open(QStringLiteral(":memory:"));
    layout.createSchema(*memory);
    for (const QString& table : layout.tables)
        if (QStringList columns = columnsOf(*memory, table); !columns.isEmpty()) expected.insert(table, columns);
    return expected;
}

// What `db` lacks of `expected`: "table" or "table.column"; empty when
// whole. Tables and columns of its own beyond them are no fault.
QStringList missingFrom(SqliteDatabase& db, const QHash<QString, QStringList>& expected) {
    QStringList missing;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QStringList have = columnsOf(db, it.key());
        if (have.isEmpty()) {
            missing << it.key();
            continue;
        }
        for (const QString& column : it.value())
            if (!have.contains(column)) missing << it.key() + QLatin1Char('.') + column;
    }
    std::sort(missing.begin(), missing.end());
    return missing;
}

// A store that opened and read but lacks what the program expects of it.
class IncompleteStore : public StateError {
public:
    explicit IncompleteStore(const QStringList& missing)
        : StateError(QStringLiteral("the store lacks ") + missing.join(QStringLiteral(", "))) {}
};

// A statement that names a table or column the file does not have.
bool isMissingSchemaError(const SqliteError& e) {
    return (e.code() & 0xff) == 1 /* SQLITE_ERROR */ && (e.message().startsWith(QLatin1String("no such table")) ||
                                                         e.message().startsWith(QLatin1String("no such column")));
}

}  // namespace

DatabaseState inspectDatabase(const QString& path, bool readOnly) {
    const QFileInfo info(path);
    if (!info.exists()) return DatabaseState::missing;
    if (info.isFile() && info.size() == 0) return DatabaseState::sound;  // SQLite's own new database
    // A file with a log or a journal beside it may lag behind it, or hold a
    // change cut short that SQLite rolls back as it opens: its length is
    // then left for SQLite to judge.
    const bool pending =
        QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo::exists(path + QStringLiteral("-journal"));
    if (info.isFile() && !pending && isWholeDatabaseFile(path) == false) return DatabaseState::damaged;
    try {
        SqliteOpenOptions options;
        options.readOnly = readOnly;
        // A file only read is checked as it will be opened: needing no
        // "-shm", so a full disk does not stop the check.
        options.immutable = readOnly;
        auto db = SqliteDatabase::open(path, options);
        const QString verdict = firstColumn(db->rawQuery(QStringLiteral("PRAGMA quick_check(1)")));
        db->close();
        if (verdict != QLatin1String("ok")) {
            qDebug().noquote() << QStringLiteral("[store] %1 fails its check: %2").arg(info.fileName(), verdict);
            return DatabaseState::damaged;
        }
    } catch (const SqliteError& e) {
        if (!isDamagedDatabaseError(e)) throw;
        qDebug().noquote() << QStringLiteral("[store] %1 does not read: %2").arg(info.fileName(), e.message());
        return DatabaseState::damaged;
    }
    return DatabaseState::sound;
}

QCoro::Task<bool> isDamagedDatabase(QString path, bool readOnly) {
    const std::function check = [path, readOnly] {
        try {
            return inspectDatabase(path, readOnly) == DatabaseState::damaged;
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("[store] %1 not checked: %2").arg(path, QString::fromUtf8(e.what()));
            return false;
        }
    };
    if (isUnderTestHarness()) co_return check();
    const bool damaged = co_await runOnNamedWorker(QStringLiteral("check database"), check);
    co_return damaged;
}

QStringList damagedCopiesOf(const QString& store) {
    const QFileInfo info(store);
    const QRegularExpression pattern = damagedCopyName(info.fileName());
    struct Copy {
        QString name;
        QString stamp;
        int number;
    };
    QList<Copy> copies;
    for (const QString& name : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (m.hasMatch()) copies.append({name, m.captured(1), m.captured(2).isEmpty() ? 0 : m.captured(2).toInt()});
    }
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.number < b.number;
    });
    QStringList names;
    for (const Copy& c : copies) names << c.name;
    return names;
}

QString setDamagedFileAside(const QString& path, const QString& store) {
    const QString storePath = store.isEmpty() ? path : store;
    const QString base = storePath + QStringLiteral(".damaged-") +
                         Clock::get().now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 1; QFileInfo::exists(aside); ++n) aside = base + QLatin1Char('-') + QString::number(n);

    SqliteDatabase::closeAllAt(path);
    moveFile(path, aside);
    // The journal and log belong to the damaged file and go with it.
    for (const char* suffix : kStoreCompanions) {
        const QString companion = path + QLatin1String(suffix);
        if (QFileInfo::exists(companion)) moveFile(companion, aside + QLatin1String(suffix));
    }

    const QStringList copies = damagedCopiesOf(storePath);
    const QString folder = QFileInfo(storePath).absolutePath();
    for (qsizetype i = 0; i + kKeptDamagedCopies < copies.size(); ++i)
        deleteStoreFiles(QDir(folder).filePath(copies.at(i)));
    return aside;
}

bool insertCommonColumns(SqliteDatabase& db, const QString& table, const SqlRow& row) {
    QSet<QString> columns;
    for (const SqlRow& column : db.rawQuery(QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table))))
        columns.insert(column.value(QStringLiteral("name")).toString());
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (!columns.contains(it.key())) continue;
        names << quotedName(it.key());
        marks << QStringLiteral("?");
        values << it.value();
    }
    if (names.isEmpty()) return false;
    return db.rawInsert(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                            .arg(quotedName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                        values) != -1;
}

StoreRebuild rebuildDamagedStore(const QString& path, const UserStoreLayout& layout) {
    SqliteDatabase::closeAllAt(path);
    const QString part = path + QStringLiteral(".part");
    deleteStoreFiles(part);

    StoreRebuild result;
    {
        DatabaseSalvage salvage(path);
        result.readable = salvage.isReadable();
        auto db = SqliteDatabase::open(part);
        try {
            db->transaction([&](SqliteDatabase& d) {
                if (layout.createSchema) layout.createSchema(d);
                for (const QString& table : layout.tables) {
                    if (!salvage.hasTable(table)) continue;
                    qint64 kept = 0;
                    for (const SqlRow& row : salvage.rows(table)) {
                        try {
                            if (layout.copyRow ? layout.copyRow(d, table, row) : insertCommonColumns(d, table, row))
                                ++kept;
                        } catch (const SqliteError&) {
                            // a row the new schema refuses stays in the damaged copy
                        }
                    }
                    result.rows.insert(table, kept);
                    if (layout.counted.contains(table)) result.counted += kept;
                }
                d.setUserVersion(salvage.userVersion() > 0 ? salvage.userVersion() : layout.schemaVersion);
            });
        } catch (...) {
            db->close();
            deleteStoreFiles(part);
            throw;
        }
        db->close();
    }
    try {
        result.aside = setDamagedFileAside(path);
    } catch (...) {
        deleteStoreFiles(part);
        throw;
    }
    replaceFile(part, path);
    qDebug().noquote() << QStringLiteral("[store] %1 was damaged: set aside as %2, %3 records carried over")
                              .arg(QFileInfo(path).fileName(), QFileInfo(result.aside).fileName())
                              .arg(result.counted);
    return result;
}

std::shared_ptr<SqliteDatabase> openUserStore(const QString& path, const UserStoreLayout& layout,
                                              const SqliteOpenOptions& options,
                                              const std::function<void(SqliteDatabase&)>& prepare) {
    const QString name = QFileInfo(path).fileName();
    const auto rebuild = [&] {
        const StoreRebuild rebuilt = rebuildDamagedStore(path, layout);
        user_notice::reportStoreRebuilt(layout.store, rebuilt.counted);
    };
    if (QFileInfo(path).isDir() && name.endsWith(QLatin1String(".db"))) {
        // A folder under the store's own file name holds nothing of it and
        // would fail every write; it is kept aside like a damaged file. Only
        // such a name: a folder named otherwise is the caller's mistake, and
        // is no one's to move.
        qDebug().noquote() << QStringLiteral("[store] %1 is a folder: set aside as %2")
                                  .arg(name, QFileInfo(setDamagedFileAside(path)).fileName());
        user_notice::reportStoreRebuilt(layout.store, 0);
    } else if (inspectDatabase(path) == DatabaseState::damaged) {
        rebuild();
    }
    const QHash<QString, QStringList> expected = expectedTables(layout);
    const auto requireWhole = [&](SqliteDatabase& db) {
        if (const QStringList missing = missingFrom(db, expected); !missing.isEmpty()) throw IncompleteStore(missing);
    };
    const auto openPrepared = [&] {
        auto db = SqliteDatabase::open(path, options);
        try {
            // A store already at this version must hold all of its schema
            // before `prepare`, which would make a lost table anew and empty.
            // An older one gains what it lacks in `prepare`'s steps, and is
            // judged after them.
            if (layout.schemaVersion > 0 && db->userVersion() >= layout.schemaVersion) requireWhole(*db);
            if (prepare) prepare(*db);
            requireWhole(*db);
        } catch (...) {
            db->close();
            throw;
        }
        return db;
    };
    try {
        return openPrepared();
    } catch (const IncompleteStore& e) {
        qDebug().noquote() << QStringLiteral("[store] %1 is not whole: %2").arg(name, e.message());
    } catch (const SqliteError& e) {
        if (!isDamagedDatabaseError(e) && !isMissingSchemaError(e)) throw;
        qDebug().noquote() << QStringLiteral("[store] %1 damaged while opening: %2").arg(name, e.message());
    }
    rebuild();
    return openPrepared();
}
