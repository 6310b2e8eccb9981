#include "data/database/bundled_database.h"

#include "platform/assets/asset_bundle.h"
#include "core/content/named_worker.h"
#include "core/content/shared_task.h"
#include "core/startup/app_files_gate.h"
#include "core/startup/platform_flags.h"
#include "platform/base/atomic_file.h"
#include "platform/base/errors.h"
#include "platform/base/write_faults.h"
#include "data/database/damaged_store.h"
#include "data/database/database_file_check.h"
#include "platform/compress/compression.h"
#include "platform/sqlite/sqlite.h"

#include <qcoro/qcorofuture.h>

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <chrono>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// Named outside the anonymous namespace: the opening's coroutine frame, a
// class of the program, holds them.
namespace bundled_database_requests {

// An open, pending or finished, shared by every request with the same key.
struct CacheEntry {
    quint64 id = 0;
    QFuture<DatabasePtr> future;
};

// Requests not yet answered, waiting or copying: a test lets them end in
// its own folder before it takes that folder away.
int& requestsInFlight() {
    static int n = 0;
    return n;
}

struct InFlight {
    InFlight() { ++requestsInFlight(); }
    ~InFlight() { --requestsInFlight(); }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

}  // namespace bundled_database_requests

using bundled_database_requests::CacheEntry;
using bundled_database_requests::InFlight;
using bundled_database_requests::requestsInFlight;

namespace {

const QString kInflateWorker = QStringLiteral("inflate database");
const QString kCopyWorker = QStringLiteral("copy database");

QHash<QString, CacheEntry>& openDatabases() {
    static QHash<QString, CacheEntry> cache;
    return cache;
}

// Copies being written, by target path: a request that finds its target
// being written waits for that copy instead of reading a file about to be
// replaced.
struct CopyEntry {
    quint64 id = 0;
    QFuture<void> future;
};

QHash<QString, CopyEntry>& copiesInFlight() {
    static QHash<QString, CopyEntry> copies;
    return copies;
}

// A request belongs to the databases folder it was made in. Once the folder
// changed under a waiting request, opening or copying anew would write into
// the new folder and close the handles its own users hold there.
void requireFolder(const QString& folder) {
    if (Sqlite::databasesPath() != folder)
        throw FileSystemError(QStringLiteral("the databases folder changed while the database was opening"), folder);
}

quint64 nextId() {
    static quint64 id = 0;
    return ++id;
}

QString cacheKey(const QString& fileName, bool readOnly) {
    return fileName + (readOnly ? QStringLiteral("|true") : QStringLiteral("|false"));
}

template <typename Entry>
void forgetEntry(QHash<QString, Entry>& map, const QString& key, quint64 id) {
    auto it = map.find(key);
    if (it != map.end() && it->id == id) map.erase(it);
}

// The name is unique even when two copies start in the same microsecond.
// The real time is used on purpose: a fake clock in tests must not make two
// copies share one part file.
QString partPathFor(const QString& target) {
    using namespace std::chrono;
    qint64 micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    QString part;
    do {
        part = target + QStringLiteral(".part") + QString::number(micros++);
    } while (QFileInfo::exists(part));
    return part;
}

void removeQuietly(const QString& path) {
    if (QFileInfo::exists(path)) QFile::remove(path);
}

void removeIfPresent(const QString& path) {
    if (!QFileInfo::exists(path)) return;
    QFile file(path);
    if (!file.remove()) throw FileSystemError(QStringLiteral("cannot delete database file"), path);
}

// A database that was used in WAL or rollback mode leaves these beside it;
// applied to a new copy they would corrupt it.
void removeSideFiles(const QString& target) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) removeIfPresent(target + QLatin1String(suffix));
}

void syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileSystemError(QStringLiteral("cannot sync database copy"), path);
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) throw FileSystemError(QStringLiteral("cannot sync database copy"), path);
}

void inflateTo(const QByteArray& compressed, bool brotli, const QString& path) {
    if (brotli)
        Compression::decodeToFile(CompressionFormat::brotli, compressed, path);
    else
        Compression::decodeToFile(CompressionFormat::gzip, compressed, path);
}

void copyFileTo(const QString& source, const QString& path) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot read asset"), source);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileSystemError(QStringLiteral("cannot create database copy"), path);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) throw FileSystemError(QStringLiteral("cannot read asset"), source);
        if (n == 0) break;
        if (out.write(buffer.constData(), n) != n) {
            const bool full = out.error() == QFileDevice::ResourceError;
            throw FileSystemError(full ? QStringLiteral("disk full") : QStringLiteral("cannot write database copy"),
                                  path, full ? FileSystemError::Kind::diskFull : FileSystemError::Kind::other);
        }
    }
    if (!out.flush()) throw FileSystemError(QStringLiteral("cannot write database copy"), path);
    out.close();
}

// Worker jobs are built by plain functions: GCC 12 mishandles lambda
// init-captures that move from a coroutine's own variables.
std::function<void()> inflateJob(QByteArray compressed, bool brotli, QString part) {
    return [compressed = std::move(compressed), brotli, part = std::move(part)] {
        inflateTo(compressed, brotli, part);  // on the disk when it returns
        checkDatabaseFile(part);
    };
}

std::function<void()> copyJob(QString source, QString part) {
    return [source = std::move(source), part = std::move(part)] {
        copyFileTo(source, part);
        syncFile(part);
        checkDatabaseFile(part);
    };
}

std::function<void()> plainInflateJob(QByteArray compressed, bool brotli, QString path) {
    return
        [compressed = std::move(compressed), brotli, path = std::move(path)] { inflateTo(compressed, brotli, path); };
}

// Runs `fn` on a worker named `name`, or in place under the test harness.
template <typename F>
QCoro::Task<void> runOffThread(const QString& name, F fn) {
    if (isUnderTestHarness()) {
        fn();
        co_return;
    }
    co_await runOnNamedWorker(name, std::move(fn));
}

using BeforeReplace = std::function<QCoro::Task<void>()>;

// The one writer of database copies: the part file is filled and checked on
// a worker, and only then is anything at the target touched.
QCoro::Task<void> writeThroughPartFile(QString assetName, QString target, BeforeReplace beforeReplace) {
    const AssetBundle& bundle = AssetBundle::root();
    const QString part = partPathFor(target);

    QByteArray compressed;
    bool brotli = false;
    bool found = false;
    for (const bool tryBrotli : {true, false}) {
        try {
            compressed = bundle.load(assetName + (tryBrotli ? QStringLiteral(".br") : QStringLiteral(".gz")));
            brotli = tryBrotli;
            found = true;
            break;
        } catch (const AssetMissingError&) {
            // not shipped in this form: try the next one
        }
    }
    // A raw asset that is not shipped is the bundle's error for the caller.
    const QString rawSource = found ? QString() : bundle.filePath(assetName);
    if (!found && !QFileInfo(rawSource).isFile()) throw AssetMissingError(assetName);

    // A disk that tests fake as full or read-only refuses the copy as a
    // real one would, before a byte is written.
    if (const int err = write_faults::errorFor(part))
        throw FileSystemError(
            err == ENOSPC ? QStringLiteral("disk full") : QStringLiteral("cannot write database copy"), part,
            err == ENOSPC ? FileSystemError::Kind::diskFull : FileSystemError::Kind::permission, err);
    try {
        if (found)
            co_await runOffThread(kInflateWorker, inflateJob(std::move(compressed), brotli, part));
        else
            co_await runOffThread(kCopyWorker, copyJob(rawSource, part));
        if (beforeReplace) co_await beforeReplace();
        removeSideFiles(target);
        replaceFile(part, target);
    } catch (...) {
        removeQuietly(part);
        throw;
    }
}

QStringList lackingTables(SqliteDatabase& db, const QStringList& tables) {
    QStringList lacking;
    for (const QString& table : tables)
        if (db.rawQuery(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
                .isEmpty())
            lacking << table;
    return lacking;
}

QString targetPathFor(const QString& fileName) {
    // The file name is a plain name inside the databases folder.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        throw FileSystemError(QStringLiteral("invalid database file name"), fileName);
    const QString folder = Sqlite::databasesPath();
    if (!QDir().mkpath(folder)) throw FileSystemError(QStringLiteral("cannot create folder"), folder);
    return QDir(folder).filePath(fileName);
}

QCoro::Task<DatabasePtr> openFresh(QString assetName, QString fileName, BundledDatabaseOptions options,
                                   std::vector<QFuture<DatabasePtr>> replacedOpens) {
    const QString target = targetPathFor(fileName);
    // A copy the program only reads is opened as a file that never changes:
    // it then needs no journal and no "-shm", so a full or read-only disk
    // still reads it. Replacing it closes every open first (closeAllAt).
    const SqliteDatabase::Options openOptions{options.readOnly, options.onConfigure, options.readOnly};

    // Wait once for a copy of the same file being written; waiting again for
    // copies started meanwhile could wait on a copy that waits for us.
    if (copiesInFlight().contains(target)) {
        QFuture<void> copy = copiesInFlight().value(target).future;
        try {
            co_await copy;
        } catch (...) {
            // that copy's own caller reports its failure
        }
    }
    bool damagedCopy = false;
    if (!options.forceCopy && QFileInfo(target).isDir()) {
        // Nothing of the user's can be in a folder; SQLite would only fail
        // on it with a disk error at every request.
        qDebug().noquote() << QStringLiteral("[database] %1 is a folder — set aside as %2, copied again")
                                  .arg(fileName, QFileInfo(setDamagedFileAside(target)).fileName());
        damagedCopy = true;
    } else if (!options.forceCopy && QFileInfo::exists(target)) {
        if (options.copyAgainWhenDamaged) damagedCopy = co_await isDamagedDatabase(target, options.readOnly);
        if (!damagedCopy) {
            DatabasePtr db = SqliteDatabase::open(target, openOptions);
            const QStringList lacking = lackingTables(*db, options.requiredTables);
            if (lacking.isEmpty()) co_return db;
            db->close();
            damagedCopy = true;
            qDebug().noquote() << QStringLiteral("[database] %1 lacks %2 — copied again from the program's files")
                                      .arg(fileName, lacking.join(QStringLiteral(", ")));
        } else {
            qDebug().noquote()
                << QStringLiteral("[database] %1 is damaged — copied again from the program's files").arg(fileName);
        }
    }

    // Awaited into a local, not inside the condition: GCC 12 leaks a task
    // awaited in a condition, and crashes when that task has to wait.
    const bool readable = co_await AppFilesGate::readable();
    if (!readable) throw FileSystemError(QStringLiteral("app files are locked until the first unlock"), target);

    BeforeReplace closeReplaced = [replacedOpens, target]() -> QCoro::Task<void> {
        for (QFuture<DatabasePtr> pending : replacedOpens) {
            try {
                DatabasePtr db = co_await pending;
                if (db && db->isOpen()) db->close();
            } catch (...) {
                // a failed open has nothing to close
            }
        }
        // Whatever else still has the old file open must let go before the
        // rename, or it would keep writing to the replaced file's WAL.
        SqliteDatabase::closeAllAt(target);
    };

    const quint64 copyId = nextId();
    QFuture<void> copy = shareTask(writeThroughPartFile(assetName, target, std::move(closeReplaced)));
    copiesInFlight().insert(target, CopyEntry{copyId, copy});
    try {
        co_await copy;
    } catch (...) {
        forgetEntry(copiesInFlight(), target, copyId);
        throw;
    }
    forgetEntry(copiesInFlight(), target, copyId);
    if (damagedCopy && options.store != user_notice::Store::none) user_notice::reportStoreRecopied(options.store);
    co_return SqliteDatabase::open(target, openOptions);
}

}  // namespace

QCoro::Task<DatabasePtr> openBundledDatabase(QString assetName, QString fileName, BundledDatabaseOptions options) {
    const InFlight inFlight;
    const QString folder = Sqlite::databasesPath();
    auto& cache = openDatabases();
    const QString key = cacheKey(fileName, options.readOnly);
    std::vector<QFuture<DatabasePtr>> replacedOpens;

    if (options.forceCopy) {
        for (const bool readOnly : {true, false}) {
            auto it = cache.find(cacheKey(fileName, readOnly));
            if (it == cache.end()) continue;
            replacedOpens.push_back(it->future);
            cache.erase(it);
        }
    } else {
        while (cache.contains(key)) {
            const CacheEntry entry = cache.value(key);
            DatabasePtr db;
            try {
                db = co_await QFuture<DatabasePtr>(entry.future);
            } catch (...) {
                // a failed open is retried below
            }
            requireFolder(folder);
            if (db && db->isOpen()) co_return db;
            forgetEntry(cache, key, entry.id);
        }
    }

    const quint64 id = nextId();
    QFuture<DatabasePtr> pending =
        shareTask(openFresh(std::move(assetName), fileName, std::move(options), std::move(replacedOpens)));
    cache.insert(key, CacheEntry{id, pending});
    try {
        co_return co_await pending;
    } catch (...) {
        forgetEntry(cache, key, id);
        throw;
    }
}

QCoro::Task<void> writeDatabaseAsset(QString assetName, QString targetPath) {
    co_await writeThroughPartFile(std::move(assetName), std::move(targetPath), {});
}

QCoro::Task<void> inflateDatabaseOffThread(QByteArray compressed, bool brotli, QString path) {
    co_await runOffThread(kInflateWorker, plainInflateJob(std::move(compressed), brotli, std::move(path)));
}

QCoro::Task<QString> bundledDatabasePath() {
    co_return QDir(Sqlite::databasesPath()).filePath(QStringLiteral("adhkar.db"));
}

void closeBundledDatabasesForTesting() {
    // What the test started (a save it did not wait for) ends here, in the
    // test's own folder, rather than in the next test. The wait is bounded:
    // a test may hold an open back on purpose. Quiet for a few passes, as an
    // answered request resumes its callers through queued events.
    QElapsedTimer waited;
    waited.start();
    for (int quiet = 0; quiet < 3 && waited.elapsed() < 3000;) {
        quiet = requestsInFlight() == 0 && copiesInFlight().isEmpty() ? quiet + 1 : 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    auto& cache = openDatabases();
    for (const CacheEntry& entry : cache) {
        if (!entry.future.isFinished()) continue;
        try {
            DatabasePtr db = entry.future.result();
            if (db) db->close();
        } catch (...) {}
    }
    cache.clear();
}
