/*
 * Decides where database files live and turns names into paths, then checks for or deletes the
 * files there. The configured folder is shared by the whole process behind a mutex, and
 * resolvePath() reads it afresh on each relative name, so changing it affects later calls only.
 */
#include "platform/sqlite/sqlite.h"

#include "platform/base/errors.h"
#include "platform/paths/app_paths.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct PathState {
    QMutex mutex;
    QString databasesPath;
};

PathState& pathState() {
    static PathState s;
    return s;
}

}  // namespace

// Uses an in-memory database, so asking for the version creates no file.
QString Sqlite::initialize() {
    auto db = SqliteDatabase::open(QStringLiteral(":memory:"));
    const SqlRows rows = db->rawQuery(QStringLiteral("SELECT sqlite_version() AS v"));
    db->close();
    if (rows.isEmpty()) throw SqliteError(QStringLiteral("SQLite gave no version"));
    return rows.first().value(QStringLiteral("v")).toString();
}

void Sqlite::setDatabasesPath(const QString& path) {
    PathState& s = pathState();
    QMutexLocker lock(&s.mutex);
    // An empty path clears the setting, and databasesPath() returns to its default. A relative one
    // is made absolute now, so a later change of working directory does not move it.
    s.databasesPath = path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
}

QString Sqlite::databasesPath() {
    {
        PathState& s = pathState();
        QMutexLocker lock(&s.mutex);
        if (!s.databasesPath.isEmpty()) return s.databasesPath;
    }
    return QDir(AppPaths::documents()).filePath(QStringLiteral("databases"));
}

QString Sqlite::resolvePath(const QString& nameOrPath) {
    if (QDir::isAbsolutePath(nameOrPath)) return QDir::cleanPath(nameOrPath);
    return QDir::cleanPath(QDir(databasesPath()).filePath(nameOrPath));
}

bool Sqlite::databaseExists(const QString& nameOrPath) { return QFileInfo::exists(resolvePath(nameOrPath)); }

void Sqlite::deleteDatabase(const QString& nameOrPath) {
    const QString path = resolvePath(nameOrPath);
    // Connections are closed before their files are removed.
    SqliteDatabase::closeAllAt(path);
    // The database itself goes last: if a side file cannot be removed, databaseExists() still says
    // true and the deletion can be repeated.
    for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
        const QString file = path + QLatin1String(suffix);
        if (!QFileInfo::exists(file)) continue;
        QFile f(file);
        if (!f.remove()) throw FileSystemError(QStringLiteral("cannot delete database file"), file);
    }
}
