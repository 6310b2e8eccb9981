#pragma once

#include "platform/sqlite/sqlite_database.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

// The content records of the adhkar collections, each built from one row of
// the shipped database. A row missing a value that a record requires makes
// the whole query fail with AdhkarV2RowError: no row is skipped silently.
class AdhkarV2RowError : public AppError {
public:
    using AppError::AppError;
};

// Where an entry is attested: the source's own reference, benefit and
// citation as written there.
struct AdhkarV2EntrySource {
    QString sourceType;
    std::optional<QString> referenceRaw;
    std::optional<QString> benefitRaw;
    std::optional<QString> sourceCitationRaw;

    // The map must hold `id`, `recitation_entry_id` (integers) and
    // `collection_id`, `source_type`, `original_text_ar` (text).
    static AdhkarV2EntrySource fromMap(const SqlRow& row);
};

struct AdhkarV2RecitationEntry {
    qint64 id = 0;
    QString entryKey;
    QString entryFingerprint;
    qint64 textUnitId = 0;
    QString contextKey;
    QString displayTitleAr;
    int repeatCount = 1;
    QString verificationStatus;
    QString scholarlyReviewStatus;
    std::optional<QString> benefitDisplayAr;
    QString textAr;
    QString textNorm;
    std::optional<AdhkarV2EntrySource> preferredSource;
    QStringList conflictFlags;

    // From a row of the 24-column joined entry query.
    static AdhkarV2RecitationEntry fromJoinedMap(const SqlRow& row);
};

// The entry record of every list: also built for user-written duas and the
// duas of the built-in dua books, which have no database row.
struct AdhkarV2CategoryEntry : AdhkarV2RecitationEntry {
    AdhkarV2CategoryEntry() = default;
    explicit AdhkarV2CategoryEntry(AdhkarV2RecitationEntry entry) : AdhkarV2RecitationEntry(std::move(entry)) {}
    static AdhkarV2CategoryEntry fromJoinedMap(const SqlRow& row);
    // The count a reader taps to: at least one, whatever is stored.
    int target() const { return std::max(1, repeatCount); }
};

struct AdhkarV2Category {
    QString id;
    QString titleAr;
    int itemCount = 0;
    static AdhkarV2Category fromMap(const SqlRow& row);
};

struct AdhkarV2Collection {
    QString id;
    QString titleAr;
    bool isBrowsable = true;
    static AdhkarV2Collection fromMap(const SqlRow& row);
};

struct AdhkarV2CollectionChapter {
    qint64 id = 0;
    QString titleAr;
    static AdhkarV2CollectionChapter fromMap(const SqlRow& row);
};

struct AdhkarV2SearchRow {
    QString entryKey;
    QString displayTitleAr;
    QString textAr;
    QString categoryId;
    QString categoryTitle;
};

// Carries user state recorded under older entry keys over to the current
// content. One look-up per key: chains of aliases are not followed.
struct AdhkarV2IdentityMaps {
    QHash<QString, QString> fingerprintToKey;
    QHash<QString, QString> aliases;

    QString resolve(const QString& key) const;
    static bool isStableKey(const QString& key) { return key.startsWith(QLatin1String("re_")); }
    static bool isDerivedFingerprint(const QString& key) { return key.startsWith(QLatin1String("re/")); }
};

// The list form the content writes its conflict flags in, read without a
// JSON decoder: NULL, "" and "[]" are empty; text not starting with "["
// is one flag as it stands; otherwise the pieces between the brackets,
// split at ",", trimmed, without double quotes, empty ones dropped.
QStringList parseAdhkarV2ConflictFlags(const QVariant& value);

// The entries of a chapter of the collection "harvello_100" that the
// collection attests without a chapter, by display title.
class AdhkarV2HarvelloResolver {
public:
    static QStringList titlesForChapter(const QString& chapterTitle);
};
