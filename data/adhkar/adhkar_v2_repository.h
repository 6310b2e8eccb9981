#pragma once

#include "data/adhkar/adhkar_v2_model.h"
#include "data/database/bundled_database.h"

#include "data/adhkar/shared_opening.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class Preferences;

// The only reader of the shipped adhkar collections database. It is opened
// read-only on the first query, copied from the assets when missing, when
// the recorded asset version is older, or when the copy on disk fails the
// content check; concurrent first queries share one opening, and a failed
// opening is forgotten so that the next query tries again. Every identifier
// reaches SQL as a bound parameter.
class AdhkarV2Repository {
public:
    static constexpr int kAssetVersion = 8;
    static constexpr const char* kAssetName = "assets/data/adhkar_v2.db";
    static constexpr const char* kFileName = "adhkar_v2.db";
    static constexpr const char* kAssetVersionKey = "adhkar_v2_db_asset_version";
    static constexpr const char* kExpectedContentVersion = "13";
    static constexpr int kMinimumMorningRows = 28;
    static constexpr const char* kNoContentMessage = "Bundled Adhkar V2 database has no public content.";

    // `preferences` defaults to the process-wide store.
    explicit AdhkarV2Repository(Preferences* preferences = nullptr) : m_preferences(preferences) {}

    QCoro::Task<DatabasePtr> database();

    QCoro::Task<QList<AdhkarV2CategoryEntry>> getEntriesForCategory(QString categoryId);
    QCoro::Task<std::optional<AdhkarV2CategoryEntry>> getCategoryEntryByKey(QString entryKey);
    QCoro::Task<QList<AdhkarV2CategoryEntry>> getEntriesForCollectionChapter(qint64 chapterId);
    QCoro::Task<int> collectionChapterEntryCount(qint64 chapterId);
    QCoro::Task<QList<AdhkarV2CategoryEntry>> getHarvelloOverflowChapterEntries();
    // Every entry attested in a collection, in order of first attestation.
    QCoro::Task<QList<AdhkarV2CategoryEntry>> getEntriesForCollection(QString collectionId);
    QCoro::Task<int> countCollectionEntries(QString collectionId);
    QCoro::Task<QList<AdhkarV2Collection>> getCollections();
    QCoro::Task<QList<AdhkarV2CollectionChapter>> getCollectionChapters(QString collectionId);
    QCoro::Task<QList<AdhkarV2Category>> getPublicCategories();
    QCoro::Task<QList<AdhkarV2Category>> getCategoriesForSection();
    QCoro::Task<QList<AdhkarV2Category>> getChildCategories();
    QCoro::Task<QList<AdhkarV2Category>> getCategoriesByIds(QStringList ids);
    QCoro::Task<QList<AdhkarV2SearchRow>> getSearchableEntries();
    QCoro::Task<AdhkarV2IdentityMaps> getIdentityMaps();

    // The joined entry row every entry query selects (24 columns), from
    // recitation_entries re, text_units tu and the preferred source es.
    static QString joinedEntrySelect();

private:
    QCoro::Task<DatabasePtr> openDatabase();
    QCoro::Task<DatabasePtr> openCopy(bool force);
    QCoro::Task<QList<AdhkarV2CategoryEntry>> entries(QString sql, QVariantList args);
    QCoro::Task<QList<AdhkarV2Category>> categories(QString where, QVariantList args, QString order);
    Preferences& preferences();

    Preferences* m_preferences;
    SharedOpening<SqliteDatabase> m_opening;
};

// The two content checks: shipped content (entries and a discoverable
// category) and the expected content version with enough morning adhkar.
// Neither throws; an error while checking is a failed check. The version
// check prints its debug line when it fails.
bool adhkarV2HasBundledContent(SqliteDatabase& db);
bool adhkarV2HasExpectedContentVersion(SqliteDatabase& db);
