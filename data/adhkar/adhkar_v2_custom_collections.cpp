/*
 * Converts database rows into structs for the user's collections, own items and focus preferences,
 * and turns the first two back into maps under the same column names. Absent or NULL columns get
 * defaults, so a sparse row still gives a usable struct. The rest works on ids whose prefix tells
 * their kind: the functions that build an id and those that test one share that prefix, so both
 * sides have to change together.
 */
#include "data/adhkar/adhkar_v2_custom_collections.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <random>

namespace {

// An absent or NULL column yields the fallback. Text that is not a number does not: toLongLong
// turns it into 0 whatever the fallback is.
qint64 intOr(const SqlRow& row, const char* name, qint64 fallback) {
    const QVariant v = row.value(QString::fromLatin1(name));
    return v.isValid() && !v.isNull() ? v.toLongLong() : fallback;
}

QString sixRandomDigits() {
    // A freshly seeded generator for every identifier.
    QRandomGenerator generator(static_cast<quint32>(std::random_device{}()));
    // The upper bound is exclusive, so the number runs from 0 to 999998. Zero padding keeps the
    // width at six: 42 becomes "000042".
    return QStringLiteral("%1").arg(generator.bounded(999999), 6, 10, QLatin1Char('0'));
}

}  // namespace

// The item count is not read from the row; the caller has to supply it.
AdhkarV2CustomCollection AdhkarV2CustomCollection::fromMap(const SqlRow& row, int itemCount) {
    AdhkarV2CustomCollection c;
    c.collectionId = row.value(QStringLiteral("collection_id")).toString();
    c.name = row.value(QStringLiteral("name")).toString();
    c.sortIndex = intOr(row, "sort_index", 0);
    c.createdAt = intOr(row, "created_at", 0);
    c.updatedAt = intOr(row, "updated_at", 0);
    c.itemCount = itemCount;
    return c;
}

QVariantMap AdhkarV2CustomCollection::toMap() const {
    return {{QStringLiteral("collection_id"), collectionId},
            {QStringLiteral("name"), name},
            {QStringLiteral("sort_index"), sortIndex},
            {QStringLiteral("created_at"), createdAt},
            {QStringLiteral("updated_at"), updatedAt}};
}

AdhkarV2UserCustomItem AdhkarV2UserCustomItem::fromMap(const SqlRow& row) {
    AdhkarV2UserCustomItem item;
    item.itemKey = row.value(QStringLiteral("item_key")).toString();
    const QVariant title = row.value(QStringLiteral("title_ar"));
    // A missing or NULL title becomes an empty string, so callers need no separate NULL case.
    item.titleAr = title.isValid() && !title.isNull() ? title.toString() : QString();
    item.textAr = row.value(QStringLiteral("text_ar")).toString();
    // Only a stored 1 shows the title; 0 or 2 hides it. An absent or NULL column falls back to 1
    // and therefore shows it.
    item.showTitle = intOr(row, "show_title", 1) == 1;
    item.repeatCount = static_cast<int>(intOr(row, "repeat_count", 1));
    item.createdAt = intOr(row, "created_at", 0);
    item.updatedAt = intOr(row, "updated_at", 0);
    return item;
}

// The flag goes out as 1 or 0 because fromMap compares the column with 1.
QVariantMap AdhkarV2UserCustomItem::toMap() const {
    return {{QStringLiteral("item_key"), itemKey},         {QStringLiteral("title_ar"), titleAr},
            {QStringLiteral("text_ar"), textAr},           {QStringLiteral("show_title"), showTitle ? 1 : 0},
            {QStringLiteral("repeat_count"), repeatCount}, {QStringLiteral("created_at"), createdAt},
            {QStringLiteral("updated_at"), updatedAt}};
}

QStringList AdhkarV2FocusPreferences::defaultTrackedRoutineIds() {
    return {QStringLiteral("cat_sabah"), QStringLiteral("cat_masaa"), QStringLiteral("cat_after_salah_daily"),
            QStringLiteral("cat_sleep"), QStringLiteral("cat_wakeup")};
}

AdhkarV2FocusPreferences AdhkarV2FocusPreferences::fromPersistenceMap(const SqlRow& row) {
    AdhkarV2FocusPreferences prefs;
    const QVariant mode = row.value(QStringLiteral("suggestion_mode"));
    const QString name = mode.isValid() && !mode.isNull() ? mode.toString() : QStringLiteral("smart");
    // The position in this list is cast straight to the enum, so the names must stay in the order
    // of AdhkarV2FocusSuggestionMode: "timeOfDay" is index 2, the third enumerator.
    static const QStringList names{QStringLiteral("smart"), QStringLiteral("resumeFirst"), QStringLiteral("timeOfDay"),
                                   QStringLiteral("sequential"), QStringLiteral("pinned")};
    const int index = static_cast<int>(names.indexOf(name));
    // An unknown name gives index -1, which becomes 0, the smart mode.
    prefs.suggestionMode = static_cast<AdhkarV2FocusSuggestionMode>(index < 0 ? 0 : index);
    const QVariant pinned = row.value(QStringLiteral("pinned_category_id"));
    if (pinned.isValid() && !pinned.isNull()) prefs.pinnedCategoryId = pinned.toString();

    // The member starts out holding the defaults; without this clear, the stored ids would be
    // added to them instead of replacing them.
    prefs.trackedRoutineIds.clear();
    const QVariant tracked = row.value(QStringLiteral("tracked_routine_ids_json"));
    const QString json = tracked.isValid() && !tracked.isNull() ? tracked.toString() : QStringLiteral("[]");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && doc.isArray()) {
        // Stored order is kept and repeats are dropped. ["cat_sleep", 5, "cat_sabah"] yields only
        // cat_sleep, since the number ends the loop before the last id.
        for (const QJsonValue& v : doc.array()) {
            if (!v.isString()) break;  // a non-text element stops the filling
            if (!prefs.trackedRoutineIds.contains(v.toString())) prefs.trackedRoutineIds << v.toString();
        }
    }
    // Unparsable JSON, a stored "[]" and a list that begins with a non-text element all end here,
    // so the tracked list is not left empty.
    if (prefs.trackedRoutineIds.isEmpty()) prefs.trackedRoutineIds = defaultTrackedRoutineIds();
    return prefs;
}

QString adhkarV2NewCollectionId(qint64 nowMs) { return QStringLiteral("cc_%1_%2").arg(nowMs).arg(sixRandomDigits()); }

QString adhkarV2NewCustomItemKey(qint64 nowMs) { return QStringLiteral("cu_%1_%2").arg(nowMs).arg(sixRandomDigits()); }

// Only the prefix is compared; whatever follows it goes unchecked.
bool adhkarV2IsUserCustomItemKey(const QString& key) { return key.startsWith(QLatin1String("cu_")); }
bool adhkarV2IsOfficialItemKey(const QString& key) { return key.startsWith(QLatin1String("re_")); }
bool adhkarV2IsCustomReaderCategory(const QString& categoryId) {
    return categoryId.startsWith(QLatin1String("custom_collection:"));
}
QString adhkarV2CustomReaderCategoryId(const QString& collectionId) {
    return QStringLiteral("custom_collection:") + collectionId;
}

// Arabic counts one and two with a word of their own and no digit, takes the plural noun from 3 to
// 10, and the singular noun from 11 on.
QString adhkarV2CustomCollectionCountLabel(int count) {
    if (count <= 0) return QStringLiteral("أنشئ مجموعتك الأولى");
    if (count == 1) return QStringLiteral("مجموعة واحدة");
    if (count == 2) return QStringLiteral("مجموعتان");
    if (count <= 10) return QString::number(count) + QStringLiteral(" مجموعات");
    return QString::number(count) + QStringLiteral(" مجموعة");
}
