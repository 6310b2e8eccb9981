#pragma once

#include "data/adhkar/adhkar_v2_custom_collections.h"
#include "data/adhkar/adhkar_v2_model.h"
#include "data/database/store_writes.h"
#include "platform/sqlite/sqlite_database.h"

#include "data/adhkar/shared_opening.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

using UserStateDatabasePtr = std::shared_ptr<SqliteDatabase>;

// One stored row of a daily routine's progress on one day.
struct AdhkarV2RoutineProgressSnapshot {
    QString routineCategoryId;
    QString dayKey;
    int lastPosition = 0;
    QStringList completedEntryKeys;
    bool routineDone = false;
    qint64 updatedAt = 0;

    static AdhkarV2RoutineProgressSnapshot fromMap(const SqlRow& row);
    // Columns in table order; the keys as a JSON array of strings.
    QVariantMap toMap() const;
};

// The completion key of a count: the entry key alone in the empty scope,
// else "<scope>::<entry key>".
QString adhkarV2CompletionKey(const QString& scope, const QString& entryKey);

// The user's state of the adhkar collections in its own database
// "adhkar_v2_user_state.db" in the documents folder (schema version 4):
// per-day counts by scope, routine progress, focus preferences, bookmarks,
// the user's collections with their items and written duas, and one-shot
// flags. Opened on the first operation; concurrent first callers share one
// opening and a failed one is forgotten. A damaged file is set aside and the
// store rebuilt with what can still be read from it (the user is told).
// Values always reach SQL bound.
class AdhkarV2UserStateRepository {
public:
    static constexpr int kSchemaVersion = 4;
    static constexpr const char* kFileName = "adhkar_v2_user_state.db";
    static constexpr const char* kIdentityFlag = "_stable_identity_migration_v411";
    static constexpr const char* kScopeFlag = "_completion_scope_migration_v1";

    // `path` defaults to the file in the documents folder.
    explicit AdhkarV2UserStateRepository(QString path = {}) : m_path(std::move(path)) {}

    QCoro::Task<UserStateDatabasePtr> database();

    // Today's local date "YYYY-MM-DD" from the process clock.
    static QString localDayKey();

    QCoro::Task<QHash<QString, int>> loadCompletionForDay(QString dayKey);
    QCoro::Task<QMap<QString, AdhkarV2RoutineProgressSnapshot>> loadAllRoutineProgressForDay(QString dayKey);
    QCoro::Task<AdhkarV2FocusPreferences> loadFocusPreferences();
    QCoro::Task<std::optional<QString>> getStateValue(QString key);
    // Marks the identity migration complete.
    QCoro::Task<void> setStateValue();
    QCoro::Task<void> migrateToStableIdentityKeys(AdhkarV2IdentityMaps maps);
    QCoro::Task<void> migrateCompletionToScopes(std::function<QString(const QString&)> scopeForRoutine);

    // A count above 0 replaces the day's row; 0 or less deletes it.
    QCoro::Task<void> setDoneCount(QString dayKey, QString entryKey, int count, QString scope = {});
    QCoro::Task<void> saveRoutineProgress(AdhkarV2RoutineProgressSnapshot snapshot);

    // The user's collections and duas.
    QCoro::Task<QList<AdhkarV2CustomCollection>> loadCustomCollections();
    QCoro::Task<AdhkarV2CustomCollection> createCustomCollection(QString name);
    QCoro::Task<bool> customCollectionNameExists(QString name, std::optional<QString> excludeCollectionId = {});
    QCoro::Task<void> renameCustomCollection(QString collectionId, QString name);
    // In one transaction: the items, the collection, and the written duas
    // that no other collection holds any more.
    QCoro::Task<void> deleteCustomCollection(QString collectionId);
    QCoro::Task<QStringList> loadCustomCollectionEntryKeys(QString collectionId);
    QCoro::Task<QSet<QString>> loadAllOfficialKeysInCollections();
    QCoro::Task<void> addEntriesToCustomCollection(QString collectionId, QStringList entryKeys);
    QCoro::Task<void> removeEntryFromCustomCollection(QString collectionId, QString entryKey);
    QCoro::Task<void> deleteUserCustomItemIfOrphaned(QString entryKey);
    QCoro::Task<AdhkarV2UserCustomItem> createUserCustomItem(bool showTitle, QString text, QString title);
    // Writes a new dua and appends it to the collection in one transaction,
    // so a failure leaves neither the dua nor the item. A collection that
    // does not exist fails with StateError and writes nothing.
    QCoro::Task<AdhkarV2UserCustomItem> addUserCustomItemToCollection(QString collectionId, bool showTitle,
                                                                      QString text, QString title);
    QCoro::Task<QHash<QString, AdhkarV2UserCustomItem>> loadUserCustomItemsByKeys(QStringList keys);
    QCoro::Task<void> syncOfficialEntryInCollections(QString entryKey, QStringList selectedCollectionIds);

    // Tests: forgets the handle (closing it).
    void closeForTesting();

private:
    QCoro::Task<UserStateDatabasePtr> openDatabase();

    QString m_path;
    SharedOpening<SqliteDatabase> m_opening;
    // Counts and routine progress the disk refuses are kept here and read
    // back from here.
    StoreWrites m_writes{user_notice::Store::adhkarProgress};
};
