#pragma once

#include "data/database/bundled_database.h"

#include <qcoro/qcorotask.h>

#include <QFuture>

#include <optional>

class Preferences;

// What a look at the prayer tables found: the rows, none (a new copy is
// due), or nothing known because the file could not be read now.
enum class TawkitContent { present, absent, unreadable };

// Holds the prayer-table database "tawkit.db" that the prayer-times
// repository reads. The shipped copy is opened read-only as a file that
// never changes, copied anew when the recorded asset version is older than
// kAssetVersion or when the copy on disk reads but has no prayer rows for
// Libyan cities. A copy that cannot be read now (a full disk, a read error)
// is kept and read again on the next request. When a new copy cannot be
// made, an intact older copy on disk is used until the next start.
class DatabaseHelper {
public:
    // 8: the city list was re-signed, so copies made from version 7 put
    // some cities in the wrong hemisphere and must be replaced.
    static constexpr int kAssetVersion = 8;
    static constexpr const char* kAssetName = "assets/data/tawkit.db";
    static constexpr const char* kFileName = "tawkit.db";
    static constexpr const char* kVersionKey = "tawkit_db_asset_version";
    static constexpr const char* kNoContentMessage = "Bundled Tawkit database has no prayer-time content.";
    static constexpr const char* kUnreadableMessage = "The prayer database on disk could not be read.";

    // `preferences` defaults to the process-wide store.
    explicit DatabaseHelper(Preferences* preferences = nullptr);

    // The process-wide helper, created on first use.
    static DatabaseHelper& instance();

    // The open database. Concurrent callers share one open; a failed open is
    // forgotten so that the next call tries again. Throws StateError with
    // kNoContentMessage when even a fresh copy has no prayer rows.
    QCoro::Task<DatabasePtr> database();

    // Replaces the file with a fresh copy of the shipped asset (after a
    // query found it damaged) and yields the new database. Callers at the
    // same time share one copy.
    QCoro::Task<DatabasePtr> replaceDamagedCopy();

    // Whether the database has prayer rows, and at least one Libyan city with
    // rows. A query that fails for want of the tables counts as no content,
    // one that fails reading the file as unreadable.
    static TawkitContent tawkitContent(SqliteDatabase& db);
    static bool hasTawkitContent(SqliteDatabase& db);

private:
    QCoro::Task<DatabasePtr> initDatabase();
    QCoro::Task<DatabasePtr> copyAnew();
    void recordAssetVersion();
    Preferences& preferences();

    Preferences* m_preferences;
    DatabasePtr m_database;
    std::optional<QFuture<DatabasePtr>> m_pending;
    quint64 m_pendingId = 0;
    bool m_replacing = false;
    bool m_unreadable = false;  // the last open failed reading a copy that is there
};
