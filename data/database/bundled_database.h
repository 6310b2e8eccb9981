#pragma once

#include "platform/base/user_notice.h"
#include "platform/sqlite/sqlite_database.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

using DatabasePtr = std::shared_ptr<SqliteDatabase>;

struct BundledDatabaseOptions {
    // Replace the copy in the databases folder even when it exists.
    bool forceCopy = false;
    // Passed to the SQLite layer: runs on every open before the database is
    // used (PRAGMAs).
    std::function<void(SqliteDatabase&)> onConfigure;
    bool readOnly = false;
    // A copy on disk that is damaged (see inspectDatabase) is copied again
    // from the shipped file before it is opened. A copy that holds the
    // user's rows sets this off and carries them over itself.
    bool copyAgainWhenDamaged = true;
    // A copy on disk that reads but lacks one of these tables is copied
    // again too, and told as a damaged copy.
    QStringList requiredTables;
    // Named in the notice the user gets when a damaged copy was replaced;
    // none: the user is not told.
    user_notice::Store store = user_notice::Store::none;
};

// Opens the copy of a shipped database in the databases folder, copying it
// from the assets first when it is missing (or when forced). The shipped file
// may be the asset itself or its ".br" or ".gz" sibling, preferred in that
// order; compressed files are inflated on a worker thread. A copy on disk
// is checked (on a worker) before its first open, and a damaged one copied
// again (see BundledDatabaseOptions::copyAgainWhenDamaged).
//
// Concurrent requests for one file share one open: the cache is keyed by the
// file name and whether it is opened read-only, so a file can be open twice,
// once read-only and once writable. A failed open leaves nothing cached.
//
// A copy is written to "<target>.part<microseconds>" and checked before it
// replaces anything: only then are the file's cached opens closed, its
// "-wal", "-shm" and "-journal" files removed and the part file renamed over
// the target. A failed copy removes its part file and leaves an existing
// database untouched and usable.
QCoro::Task<DatabasePtr> openBundledDatabase(QString assetName, QString fileName, BundledDatabaseOptions options = {});

// Writes a shipped database (".br", ".gz" or raw, in that order) to
// `targetPath` through a checked part file and a rename.
QCoro::Task<void> writeDatabaseAsset(QString assetName, QString targetPath);

// Inflates Brotli (`brotli` true) or gzip bytes into the file at `path`,
// streaming, on a worker named "inflate database" (in place under the test
// harness). On failure the file is closed and the decoder's error passed on.
QCoro::Task<void> inflateDatabaseOffThread(QByteArray compressed, bool brotli, QString path);

// The path of "adhkar.db" in the databases folder.
QCoro::Task<QString> bundledDatabasePath();

// Tests: closes every cached open and forgets it.
void closeBundledDatabasesForTesting();
