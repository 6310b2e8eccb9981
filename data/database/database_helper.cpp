#include "data/database/database_helper.h"

#include "core/content/shared_task.h"
#include "platform/base/errors.h"
#include "platform/base/user_notice.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "platform/sqlite/sqlite.h"

#include <QDebug>
#include <QFileInfo>

#include <sqlite3.h>

#include <qcoro/qcorofuture.h>

namespace {

BundledDatabaseOptions tawkitOptions(bool forceCopy) {
    BundledDatabaseOptions options;
    options.forceCopy = forceCopy;
    // The program never writes the prayer tables: opened read-only (and so
    // as a file that never changes), reading them needs no free space, no
    // journal and no "-shm", and a full disk keeps the prayer times.
    options.readOnly = true;
    options.requiredTables = {QStringLiteral("cities"), QStringLiteral("prayer_times")};
    options.store = user_notice::Store::prayerTimes;
    return options;
}

// Failures that say the file could not be read now (a full disk, a read
// error, no memory), not that it lacks its rows: a new copy would not help
// and, on a full disk, could not be written.
bool isReadFailure(const SqliteError& e) {
    switch (e.code() & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
}

QCoro::Task<DatabasePtr> openTawkit(bool forceCopy) {
    co_return co_await openBundledDatabase(QString::fromLatin1(DatabaseHelper::kAssetName),
                                           QString::fromLatin1(DatabaseHelper::kFileName), tawkitOptions(forceCopy));
}

}  // namespace

DatabaseHelper::DatabaseHelper(Preferences* preferences) : m_preferences(preferences) {}

DatabaseHelper& DatabaseHelper::instance() {
    static DatabaseHelper helper;
    return helper;
}

Preferences& DatabaseHelper::preferences() { return m_preferences ? *m_preferences : Preferences::instance(); }

TawkitContent DatabaseHelper::tawkitContent(SqliteDatabase& db) {
    const auto answer = [](const SqlRows& rows) {
        return !rows.isEmpty() && rows.first().value(QStringLiteral("has_content")).toLongLong() == 1;
    };
    try {
        if (answer(db.rawQuery(
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM prayer_times) AND EXISTS ("
                               "  SELECT 1 FROM cities c WHERE c.country_code = 'LY'"
                               "  AND EXISTS (SELECT 1 FROM prayer_times p WHERE p.city_id = c.id)) AS has_content"))))
            return TawkitContent::present;
        // A database built without any stored table says so; its cities are
        // all computed from their coordinates. A copy that merely lost its
        // rows carries no such record and is replaced.
        return answer(db.rawQuery(QStringLiteral(
                   "SELECT EXISTS (SELECT 1 FROM build_info WHERE key = 'stored_tables' AND value = 'none')"
                   " AND NOT EXISTS (SELECT 1 FROM prayer_times)"
                   " AND EXISTS (SELECT 1 FROM cities WHERE lat IS NOT NULL AND lng IS NOT NULL) AS has_content")))
                   ? TawkitContent::present
                   : TawkitContent::absent;
    } catch (const SqliteError& e) {
        if (isReadFailure(e)) {
            qDebug().noquote() << "[DatabaseHelper] the prayer database could not be read:" << e.message();
            return TawkitContent::unreadable;
        }
        return TawkitContent::absent;
    } catch (...) {
        return TawkitContent::absent;
    }
}

bool DatabaseHelper::hasTawkitContent(SqliteDatabase& db) { return tawkitContent(db) == TawkitContent::present; }

QCoro::Task<DatabasePtr> DatabaseHelper::database() {
    // A copy: GCC 12 moves a member named in co_return, which would empty it.
    if (m_database && m_database->isOpen()) co_return DatabasePtr(m_database);
    if (m_pending && m_pending->isFinished()) {
        // The finished open's database was closed since (a forced copy closes
        // every open of the file): open it again rather than hand it out.
        try {
            const DatabasePtr done = m_pending->result();
            if (!done || !done->isOpen()) m_pending.reset();
        } catch (...) {
            m_pending.reset();
        }
    }
    if (!m_pending) {
        m_pending = shareTask(initDatabase());
        m_pendingId += 1;
    }
    const quint64 id = m_pendingId;
    QFuture<DatabasePtr> pending = *m_pending;
    try {
        co_return co_await pending;
    } catch (...) {
        // Only the request that still sees its own open forgets it; a newer
        // open started meanwhile stays.
        if (m_pendingId == id) m_pending.reset();
        // No usable copy at all: without a word the prayer times would just
        // be missing. A copy that is there but could not be read is told as
        // such; the next request reads it again.
        user_notice::report(m_unreadable ? user_notice::Kind::prayerDataUnreadable
                                         : user_notice::Kind::prayerDataNotInstalled);
        throw;
    }
}

QCoro::Task<DatabasePtr> DatabaseHelper::initDatabase() {
    const bool forceCopy = prefs::readInt(preferences(), QString::fromLatin1(kVersionKey)).value_or(0) < kAssetVersion;

    DatabasePtr db;
    bool copied = false;
    if (forceCopy) {
        try {
            db = co_await openTawkit(true);
            copied = true;
        } catch (const std::exception& e) {
            // A failed copy leaves the file on disk as it was: an older but
            // intact copy still gives the user prayer times, and the next
            // start tries the new one again.
            qDebug().noquote() << "[DatabaseHelper] new copy failed, keeping the old one:" << e.what();
        }
    }
    m_unreadable = false;
    if (!db) {
        try {
            db = co_await openTawkit(false);
        } catch (const SqliteError& e) {
            // A copy on disk that cannot be opened now is not replaced: a
            // copy could not be written either when the disk is the cause.
            m_unreadable = isReadFailure(e) && QFileInfo(Sqlite::resolvePath(QString::fromLatin1(kFileName))).isFile();
            throw;
        }
    }
    const TawkitContent content = tawkitContent(*db);
    if (content == TawkitContent::unreadable) {
        db->close();
        m_unreadable = true;
        throw StateError(QString::fromLatin1(kUnreadableMessage));
    }
    if (content == TawkitContent::absent) {
        db->close();
        m_database.reset();
        db = co_await openTawkit(true);
        copied = true;
        if (!hasTawkitContent(*db)) {
            db->close();
            throw StateError(QString::fromLatin1(kNoContentMessage));
        }
    }
    if (copied) recordAssetVersion();
    m_database = db;
    co_return db;
}

void DatabaseHelper::recordAssetVersion() {
    try {
        preferences().setInt(QString::fromLatin1(kVersionKey), kAssetVersion);
    } catch (const std::exception& e) {
        // Opening never waits on this write: without it the next start only
        // copies the database once more.
        qDebug().noquote() << "[DatabaseHelper] cannot record the database version:" << e.what();
    }
}

QCoro::Task<DatabasePtr> DatabaseHelper::replaceDamagedCopy() {
    if (!m_replacing) {
        m_replacing = true;
        m_database.reset();
        m_pending = shareTask(copyAnew());
        m_pendingId += 1;
    }
    co_return co_await database();
}

QCoro::Task<DatabasePtr> DatabaseHelper::copyAnew() {
    DatabasePtr db;
    try {
        db = co_await openTawkit(true);
    } catch (...) {
        m_replacing = false;
        throw;
    }
    m_replacing = false;
    if (!hasTawkitContent(*db)) {
        db->close();
        throw StateError(QString::fromLatin1(kNoContentMessage));
    }
    recordAssetVersion();
    m_database = db;
    co_return db;
}
