#pragma once

#include "platform/sqlite/sqlite_database.h"

#include <QString>

// Process-wide set-up of the SQLite access layer.
class Sqlite {
public:
    // Proves that the SQLite library works by opening and closing an
    // in-memory database; yields the library's version ("3.40.1").
    // Throws SqliteError when it does not.
    static QString initialize();

    // The folder in which relative database paths lie. Start-up sets it to
    // "databases" under the documents folder; until then that is the default.
    static void setDatabasesPath(const QString& path);
    static QString databasesPath();

    // The absolute path of `nameOrPath` (relative names lie in databasesPath).
    static QString resolvePath(const QString& nameOrPath);

    static bool databaseExists(const QString& nameOrPath);
    // Closes every database of this process open at that path, then deletes
    // the file and its "-wal", "-shm" and "-journal" companions. A missing
    // file is not an error; any other failure throws FileSystemError.
    static void deleteDatabase(const QString& nameOrPath);

    static std::shared_ptr<SqliteDatabase> open(const QString& nameOrPath,
                                                const SqliteDatabase::Options& options = {}) {
        return SqliteDatabase::open(nameOrPath, options);
    }
};
