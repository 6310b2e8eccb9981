#pragma once

#include "platform/sqlite/sqlite_database.h"

#include <QString>
#include <QStringList>

#include <optional>

// One of the user's own collections ("أذكاري").
struct AdhkarV2CustomCollection {
    QString collectionId;
    QString name;
    qint64 sortIndex = 0;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    int itemCount = 0;

    static AdhkarV2CustomCollection fromMap(const SqlRow& row, int itemCount);
    QVariantMap toMap() const;  // the five columns, not the count
};

// A dua the user wrote.
struct AdhkarV2UserCustomItem {
    QString itemKey;
    QString titleAr;
    QString textAr;
    bool showTitle = true;
    int repeatCount = 1;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;

    static AdhkarV2UserCustomItem fromMap(const SqlRow& row);
    QVariantMap toMap() const;
};

enum class AdhkarV2FocusSuggestionMode { smart, resumeFirst, timeOfDay, sequential, pinned };

struct AdhkarV2FocusPreferences {
    AdhkarV2FocusSuggestionMode suggestionMode = AdhkarV2FocusSuggestionMode::smart;
    std::optional<QString> pinnedCategoryId;
    // An ordered set: no id twice.
    QStringList trackedRoutineIds = defaultTrackedRoutineIds();

    static QStringList defaultTrackedRoutineIds();
    // From the row of the focus preferences table.
    static AdhkarV2FocusPreferences fromPersistenceMap(const SqlRow& row);
};

inline constexpr int kAdhkarV2CollectionNameMax = 80;
inline constexpr int kAdhkarV2DuaTitleMax = 120;
inline constexpr int kAdhkarV2DuaTextMax = 4000;

// "cc_<ms>_<six digits>" and "cu_<ms>_<six digits>", each from a freshly
// seeded generator.
QString adhkarV2NewCollectionId(qint64 nowMs);
QString adhkarV2NewCustomItemKey(qint64 nowMs);

bool adhkarV2IsUserCustomItemKey(const QString& key);
bool adhkarV2IsOfficialItemKey(const QString& key);
bool adhkarV2IsCustomReaderCategory(const QString& categoryId);
QString adhkarV2CustomReaderCategoryId(const QString& collectionId);
// How many user collections exist, as an Arabic line with Western digits.
QString adhkarV2CustomCollectionCountLabel(int count);
