#pragma once

#include "data/adhkar/adhkar_model.h"
#include "data/adhkar/shared_opening.h"
#include "data/database/bundled_database.h"
#include "data/database/store_writes.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <optional>
#include <utility>

class Preferences;

// The store of the classic adhkar: one file, "adhkar.db" in the databases
// folder, holding the shipped categories and adhkar beside the user's own
// tables (bookmarks, per-day counts, a key-value state table). It is copied
// from the assets on first use. When an older content asset was last copied
// the file is copied anew and the user's rows are carried into the new copy
// by a content key (category slug, text key, count) that survives the
// renumbering of content rows.
//
// The old file is never deleted before its rows are safe: it is moved aside
// first, read from there, and removed only after the restore into the new
// copy has committed. An opening that fails anywhere in between leaves the
// moved file in place, and the next opening reads the user's rows from it.
//
// A file that does not read whole (damaged on disk) is carried over the same
// way: its rows are read table by table and row by row, so the tasbih count,
// the day counts and the bookmarks that still read come along; the file is
// then kept as "adhkar.db.damaged-<stamp>" and the user told.
//
// Every value from a caller reaches SQL as a bound parameter.
class AdhkarRepository {
public:
    static constexpr int kAssetVersion = 18;
    static constexpr const char* kAssetName = "assets/data/adhkar.db";
    static constexpr const char* kFileName = "adhkar.db";
    static constexpr const char* kAssetVersionKey = "adhkar_db_asset_version";
    // The old file while its rows are being carried into a new copy.
    static constexpr const char* kPreviousFileName = "adhkar.db.previous";

    // `preferences` defaults to the process-wide store.
    explicit AdhkarRepository(Preferences* preferences = nullptr) : m_preferences(preferences) {}

    QCoro::Task<DatabasePtr> database();

    QCoro::Task<QList<DhikrCategory>> getAllCategories();
    QCoro::Task<QList<DhikrItem>> getAdhkarByCategory(qint64 categoryId);
    QCoro::Task<QList<DhikrItem>> getBookmarkedAdhkar();
    QCoro::Task<QHash<qint64, bool>> getBookmarksByItemIds(QList<qint64> itemIds);
    QCoro::Task<QHash<qint64, int>> getCompletionForDay(QString dayKey, qint64 categoryId);
    QCoro::Task<void> setCompletionForItem(QString dayKey, int doneCount, qint64 itemId);
    QCoro::Task<void> setBookmarked(qint64 itemId, bool on);
    QCoro::Task<QHash<qint64, double>> getCategoryProgressForDay(QString dayKey);
    QCoro::Task<double> getCategoryProgressFiltered(qint64 categoryId, QString dayKey, QSet<qint64> excluded);
    QCoro::Task<QSet<qint64>> getExcludedItemIds(qint64 categoryId);
    QCoro::Task<void> setExcludedItemIds(qint64 categoryId, QSet<qint64> itemIds);
    QCoro::Task<std::optional<QString>> getStateValue(QString key);
    QCoro::Task<void> setStateValue(QString key, QString value);
    // Writes the pairs (key, value) together: a failure is one event and
    // leaves the newest values kept for the next write.
    QCoro::Task<void> setStateValues(QList<std::pair<QString, QString>> values);

    static QSet<qint64> parseExcludedItemIds(const std::optional<QString>& text);
    static QString excludedItemsStateKey(qint64 categoryId);

    // True when the error shows a closed or damaged database; the handle is
    // then forgotten (and for a damaged file the recorded asset version
    // removed, so the next opening copies afresh) and the caller retries once.
    bool recoverFrom(const std::exception& error);
    bool recoverFrom(const QString& errorText);

private:
    QCoro::Task<DatabasePtr> openDatabase();
    QCoro::Task<DatabasePtr> openCopy(bool force);
    void prepare(SqliteDatabase& db);
    Preferences& preferences();
    // The day's counts the disk refused, by item, while they are kept.
    QHash<qint64, qint64> keptCompletion(const QString& dayKey) const;

    Preferences* m_preferences;
    SharedOpening<SqliteDatabase> m_opening;
    // The user's rows go through it: a full or read-only disk keeps them.
    StoreWrites m_writes{user_notice::Store::adhkar};
};
