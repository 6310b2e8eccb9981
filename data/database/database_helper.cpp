#include "data/database/database_helper.h"

#include "core/content/shared_task.h"
#include "platform/base/errors.h"
#include "platform/base/user_notice.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

#include <qcoro/qcorofuture.h>

namespace {

BundledDatabaseOptions tawkitOptions(bool forceCopy) {
    BundledDatabaseOptions options;
    options.forceCopy = forceCopy;
    options.readOnly = false;
    options.store = user_notice::Store::prayerTimes;
    options.onConfigure = [](SqliteDatabase& db) {
        db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        try {
            // A journal mode the file system cannot offer leaves the default.
            db.rawQuery(QStringLiteral("PRAGMA journal_mode = WAL"));
        } catch (...) {}
    };
    return options;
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

bool DatabaseHelper::hasTawkitContent(SqliteDatabase& db) {
    try {
        const SqlRows rows = db.rawQuery(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM prayer_times) AND EXISTS ("
                           "  SELECT 1 FROM cities c WHERE c.country_code = 'LY'"
                           "  AND EXISTS (SELECT 1 FROM prayer_times p WHERE p.city_id = c.id)) AS has_content"));
        if (!rows.isEmpty() && rows.first().value(QStringLiteral("has_content")).toLongLong() == 1) return true;
    } catch (...) {
        return false;
    }
    try {
        // A database built without any stored table says so; its cities are
        // all computed from their coordinates. A copy that merely lost its
        // rows carries no such record and is replaced.
        const SqlRows rows = db.rawQuery(QStringLiteral(
            "SELECT EXISTS (SELECT 1 FROM build_info WHERE key = 'stored_tables' AND value = 'none')"
            " AND NOT EXISTS (SELECT 1 FROM prayer_times)"
            " AND EXISTS (SELECT 1 FROM cities WHERE lat IS NOT NULL AND lng IS NOT NULL) AS has_content"));
        return !rows.isEmpty() && rows.first().value(QStringLiteral("has_content")).toLongLong() == 1;
    } catch (...) {
        return false;
    }
}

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
        // be missing.
        user_notice::report(user_notice::Kind::prayerDataNotInstalled);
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
    if (!db) db = co_await openTawkit(false);
    if (!hasTawkitContent(*db)) {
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
