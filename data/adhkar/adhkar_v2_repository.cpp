/*
 * Opens the bundled adhkar database and answers queries on it. Queries await database(), which
 * leads to openDatabase: it forces a copy when the recorded version is old, checks the content,
 * copies once more if a check fails, and throws if that does not help. Entry lists append their
 * own tail to joinedEntrySelect and build records in entries(); category lists share categories()
 * in the same way. Chapters of kHarvello have a fallback by display title, which the chapter count
 * and the overflow list take in by calling getEntriesForCollectionChapter.
 */
#include "data/adhkar/adhkar_v2_repository.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "platform/sqlite/sql_text.h"

#include <QDebug>
#include <QSet>

namespace {

const QString kHarvello = QStringLiteral("harvello_100");

// SQLite keeps this setting per connection, not in the file, so it has to be made again for a
// newly opened database.
void configure(SqliteDatabase& db) { db.execute(QStringLiteral("PRAGMA foreign_keys = ON")); }

// The outer query must name the categories table c, since both c.* and the subquery refer to it.
// AdhkarV2Category::fromMap reads item_count under this alias.
const QString kCategoryColumns =
    QStringLiteral("c.*, (SELECT COUNT(*) FROM entry_categories ec WHERE ec.category_id = c.id) AS item_count");

}  // namespace

bool adhkarV2HasBundledContent(SqliteDatabase& db) {
    try {
        // Needs at least one entry and one discoverable category. An exception, for instance from
        // a missing table, counts as no content, so openDatabase answers it with a fresh copy
        // instead of failing at once.
        return scalar(db, QStringLiteral("SELECT COUNT(*) FROM recitation_entries")) >= 1 &&
               scalar(db, QStringLiteral("SELECT COUNT(*) FROM categories WHERE is_discoverable = 1")) >= 1;
    } catch (const std::exception& e) {
        qDebug().noquote() << "adhkar_v2 content check could not run:" << e.what();
        return false;
    }
}

bool adhkarV2HasExpectedContentVersion(SqliteDatabase& db) {
    try {
        // The cast makes a version stored as a number compare like text: an integer 3 arrives as
        // "3". A missing row and a NULL value both fail the check below.
        const SqlRows rows =
            db.rawQuery(QStringLiteral("SELECT CAST(value AS TEXT) AS v FROM content_meta WHERE key = ? LIMIT 1"),
                        {QStringLiteral("content_version")});
        const QVariant version = rows.isEmpty() ? QVariant() : rows.first().value(QStringLiteral("v"));
        // Counted before the version is judged, because the log line reports both numbers
        // whichever of them is at fault.
        const qint64 sabah = scalar(db, QStringLiteral("SELECT COUNT(*) FROM entry_categories WHERE category_id = ?"),
                                    {QStringLiteral("cat_sabah")});
        const bool versionOk = version.isValid() && !version.isNull() &&
                               version.toString() == QLatin1String(AdhkarV2Repository::kExpectedContentVersion);
        if (versionOk && sabah >= AdhkarV2Repository::kMinimumMorningRows) return true;
        qDebug().noquote() << QStringLiteral("adhkar_v2 content check failed: version=%1 (expected %2), sabah=%3")
                                  .arg(version.isValid() && !version.isNull() ? version.toString()
                                                                              : QStringLiteral("null"),
                                       QLatin1String(AdhkarV2Repository::kExpectedContentVersion))
                                  .arg(sabah);
        return false;
    } catch (const std::exception& e) {
        qDebug().noquote() << "adhkar_v2 content check could not run:" << e.what();
        return false;
    }
}

// The column names here are the ones AdhkarV2RecitationEntry::fromJoinedMap looks up, so change
// both together. Source columns that would clash with those of the entry are renamed, as es.id is
// to source_id. An entry without a preferred source is kept by the LEFT JOIN, while one without a
// text unit drops out. The text ends in a space so that callers can append a JOIN or WHERE; es is
// taken by the preferred source, so they use es2 for other attestations.
QString AdhkarV2Repository::joinedEntrySelect() {
    return QStringLiteral(
        "SELECT re.id, re.entry_key, re.entry_fingerprint, re.text_unit_id, re.context_key, re.display_title_ar, "
        "re.repeat_count, re.verification_status, re.scholarly_review_status, re.benefit_display_ar, "
        "re.conflict_flags_json, tu.text_ar, tu.text_norm, es.id AS source_id, es.collection_id AS "
        "source_collection_id, es.source_type, es.original_text_ar, es.reference_raw, es.benefit_raw, es.grade_raw, "
        "es.source_citation_raw, es.review_notes, es.is_preferred_for_display, es.legacy_row_id "
        "FROM recitation_entries re JOIN text_units tu ON tu.id = re.text_unit_id "
        "LEFT JOIN entry_sources es ON es.id = re.preferred_source_attestation_id ");
}

Preferences& AdhkarV2Repository::preferences() { return m_preferences ? *m_preferences : Preferences::instance(); }

QCoro::Task<DatabasePtr> AdhkarV2Repository::database() {
    // The lambda holds this, and openDatabase reads members after it has started, so the
    // repository must outlive a running opening.
    co_return co_await m_opening.get([this] { return openDatabase(); });
}

QCoro::Task<DatabasePtr> AdhkarV2Repository::openCopy(bool force) {
    BundledDatabaseOptions options;
    // The content is opened for reading; the version number that openDatabase records goes into
    // the preferences instead.
    options.readOnly = true;
    options.forceCopy = force;
    options.store = user_notice::Store::adhkarContent;
    options.onConfigure = configure;
    co_return co_await openBundledDatabase(QString::fromLatin1(kAssetName), QString::fromLatin1(kFileName),
                                           std::move(options));
}

QCoro::Task<DatabasePtr> AdhkarV2Repository::openDatabase() {
    const QString versionKey = QString::fromLatin1(kAssetVersionKey);
    // An absent version counts as 0. With kAssetVersion at 4, a recorded 3 forces a copy, while 4
    // or 5 does not.
    const bool force = prefs::readInt(preferences(), versionKey).value_or(0) < kAssetVersion;
    DatabasePtr db = co_await openCopy(force);
    // Both checks run even when the first fails, so the version line is
    // printed whenever the version is wrong.
    const bool content = adhkarV2HasBundledContent(*db);
    const bool version = adhkarV2HasExpectedContentVersion(*db);
    if (!content || !version) {
        qDebug().noquote() << QStringLiteral("adhkar_v2 bundled content stale — recopying database asset");
        // Closed before the second openCopy, which works on the same kFileName.
        db->close();
        // This is the one retry. It forces the copy even when the recorded version was current,
        // which covers a file that is stale or damaged despite its number.
        db = co_await openCopy(true);
        const bool contentAgain = adhkarV2HasBundledContent(*db);
        const bool versionAgain = adhkarV2HasExpectedContentVersion(*db);
        if (!contentAgain || !versionAgain) {
            db->close();
            throw StateError(QString::fromLatin1(kNoContentMessage));
        }
    }
    // Recorded only after the checks passed: a failed opening copies again.
    if (force) {
        // A failed write is only logged, since the database itself has passed its checks. The old
        // number stays recorded, so the next opening copies again.
        try {
            preferences().setInt(versionKey, kAssetVersion);
        } catch (const std::exception& e) {
            qDebug().noquote() << "adhkar_v2 cannot record the database version:" << e.what();
        }
    }
    co_return db;
}

// The select must supply the columns of joinedEntrySelect, and args must follow the order of the
// question marks. Both parameters are taken by value because they are used after the co_await,
// when a caller's temporaries could be gone.
QCoro::Task<QList<AdhkarV2CategoryEntry>> AdhkarV2Repository::entries(QString sql, QVariantList args) {
    DatabasePtr db = co_await database();
    const SqlRows rows = db->rawQuery(sql, args);
    QList<AdhkarV2CategoryEntry> out;
    out.reserve(rows.size());
    // One row that breaks a requirement throws out of the loop, so the caller gets an error and
    // not a shortened list.
    for (const SqlRow& row : rows) out << AdhkarV2CategoryEntry::fromJoinedMap(row);
    co_return out;
}

QCoro::Task<QList<AdhkarV2CategoryEntry>> AdhkarV2Repository::getEntriesForCategory(QString categoryId) {
    QVariantList args{categoryId};
    // Entries sharing a sort_order fall back to re.id, which keeps the list order stable between
    // calls.
    co_return co_await entries(joinedEntrySelect() +
                                   QStringLiteral("JOIN entry_categories ec ON ec.recitation_entry_id = re.id "
                                                  "WHERE ec.category_id = ? ORDER BY ec.sort_order, re.id"),
                               std::move(args));
}

// Looks the key up as it stands. An older key has to go through AdhkarV2IdentityMaps::resolve
// first, or the result is nullopt.
QCoro::Task<std::optional<AdhkarV2CategoryEntry>> AdhkarV2Repository::getCategoryEntryByKey(QString entryKey) {
    QVariantList args{entryKey};
    const auto found =
        co_await entries(joinedEntrySelect() + QStringLiteral("WHERE re.entry_key = ? LIMIT 1"), std::move(args));
    if (found.isEmpty()) co_return std::nullopt;
    co_return found.first();
}

QCoro::Task<QList<AdhkarV2CategoryEntry>> AdhkarV2Repository::getEntriesForCollectionChapter(qint64 chapterId) {
    QVariantList chapterArgs{chapterId};
    // es2 ranges over all attestations of an entry, not just the preferred one. Grouping returns
    // an entry once however often the chapter attests it: with es2 ids 12 and 40 it appears once,
    // at the place of 12.
    auto own = co_await entries(joinedEntrySelect() +
                                    QStringLiteral("JOIN entry_sources es2 ON es2.recitation_entry_id = re.id "
                                                   "WHERE es2.collection_chapter_id = ? GROUP BY re.id "
                                                   "ORDER BY MIN(es2.id)"),
                                std::move(chapterArgs));
    // The title fallback runs only for a chapter with no attested entries, so the two results are
    // never mixed.
    if (!own.isEmpty()) co_return own;

    DatabasePtr db = co_await database();
    const SqlRows chapter = db->rawQuery(
        QStringLiteral("SELECT collection_id, title_ar FROM collection_chapters WHERE id = ? LIMIT 1"), {chapterId});
    // The emptiness test must come first, as first() may not be called on an empty list. An
    // unknown chapter thus gives an empty result, like a chapter of another collection.
    if (chapter.isEmpty() || chapter.first().value(QStringLiteral("collection_id")).toString() != kHarvello)
        co_return {};
    const QStringList titles =
        AdhkarV2HarvelloResolver::titlesForChapter(chapter.first().value(QStringLiteral("title_ar")).toString());
    if (titles.isEmpty()) co_return {};
    // The collection goes in first because its question mark stands before the IN list. Seven
    // titles make eight arguments, with seven placeholders inside the brackets.
    QVariantList args{kHarvello};
    for (const QString& t : titles) args << t;
    // The IS NULL condition limits the fallback to attestations without a chapter, so an entry is
    // not pulled in through an attestation that belongs to another chapter.
    co_return co_await entries(joinedEntrySelect() +
                                   QStringLiteral("JOIN entry_sources es2 ON es2.recitation_entry_id = re.id "
                                                  "WHERE es2.collection_id = ? AND es2.collection_chapter_id IS NULL "
                                                  "AND re.display_title_ar IN (%1) GROUP BY re.id ORDER BY MIN(es2.id)")
                                       .arg(placeholders(titles.size())),
                               args);
}

// Loads the entries and takes the size, so the count agrees with the displayed list even when that
// list comes from the title fallback.
QCoro::Task<int> AdhkarV2Repository::collectionChapterEntryCount(qint64 chapterId) {
    co_return static_cast<int>((co_await getEntriesForCollectionChapter(chapterId)).size());
}

QCoro::Task<QList<AdhkarV2CategoryEntry>> AdhkarV2Repository::getHarvelloOverflowChapterEntries() {
    // Filled through getEntriesForCollectionChapter, so entries placed by title count as held too.
    // What remains are the collection's entries that no chapter shows. This runs at least one
    // query per chapter.
    QSet<qint64> inChapters;
    const auto chapters = co_await getCollectionChapters(kHarvello);
    for (const auto& chapter : chapters) {
        const auto held = co_await getEntriesForCollectionChapter(chapter.id);
        for (const auto& e : held) inChapters.insert(e.id);
    }
    // Keeps the collection's own order. The list is not const, so that the remaining entries can
    // be moved out of it.
    auto all = co_await getEntriesForCollection(kHarvello);
    QList<AdhkarV2CategoryEntry> out;
    for (auto& e : all)
        if (!inChapters.contains(e.id)) out << std::move(e);
    co_return out;
}

QCoro::Task<QList<AdhkarV2CategoryEntry>> AdhkarV2Repository::getEntriesForCollection(QString collectionId) {
    QVariantList args{collectionId};
    co_return co_await entries(joinedEntrySelect() +
                                   QStringLiteral("JOIN entry_sources es2 ON es2.recitation_entry_id = re.id "
                                                  "WHERE es2.collection_id = ? GROUP BY re.id ORDER BY MIN(es2.id)"),
                               std::move(args));
}

QCoro::Task<int> AdhkarV2Repository::countCollectionEntries(QString collectionId) {
    DatabasePtr db = co_await database();
    // DISTINCT counts an entry once however many attestations it has in the collection, matching
    // the GROUP BY of getEntriesForCollection without building the records.
    co_return static_cast<int>(
        scalar(*db,
               QStringLiteral(
                   "SELECT COUNT(DISTINCT es.recitation_entry_id) FROM entry_sources es WHERE es.collection_id = ?"),
               {collectionId}));
}

QCoro::Task<QList<AdhkarV2Collection>> AdhkarV2Repository::getCollections() {
    DatabasePtr db = co_await database();
    QList<AdhkarV2Collection> out;
    // Collections that are not browsable are included; a caller that must hide them has to test
    // isBrowsable.
    for (const SqlRow& row : db->rawQuery(QStringLiteral("SELECT * FROM collections ORDER BY sort_order")))
        out << AdhkarV2Collection::fromMap(row);
    co_return out;
}

QCoro::Task<QList<AdhkarV2CollectionChapter>> AdhkarV2Repository::getCollectionChapters(QString collectionId) {
    DatabasePtr db = co_await database();
    QList<AdhkarV2CollectionChapter> out;
    for (const SqlRow& row : db->rawQuery(
             QStringLiteral("SELECT ch.*, (SELECT COUNT(*) FROM entry_sources es WHERE es.collection_chapter_id = "
                            "ch.id) AS item_count FROM collection_chapters ch WHERE ch.collection_id = ? "
                            "ORDER BY ch.sort_order"),
             {collectionId}))
        out << AdhkarV2CollectionChapter::fromMap(row);
    co_return out;
}

// where and order become part of the SQL text, so pass fixed text there and put values in args.
// Conditions must use the alias c. An empty order leaves the row order to SQLite.
QCoro::Task<QList<AdhkarV2Category>> AdhkarV2Repository::categories(QString where, QVariantList args, QString order) {
    DatabasePtr db = co_await database();
    QList<AdhkarV2Category> out;
    // Both texts go in with a single arg call, so a percent sign followed by a digit inside where
    // is not taken for another place marker.
    QString sql = QStringLiteral("SELECT %1 FROM categories c WHERE %2").arg(kCategoryColumns, where);
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
    for (const SqlRow& row : db->rawQuery(sql, args)) out << AdhkarV2Category::fromMap(row);
    co_return out;
}

QCoro::Task<QList<AdhkarV2Category>> AdhkarV2Repository::getPublicCategories() {
    // In SQL a NULL compared by NOT IN is not true, so a category with NULL in home_visibility or
    // review_status is left out as well.
    co_return co_await categories(
        QStringLiteral("c.is_discoverable = 1 AND c.home_visibility NOT IN ('hidden') AND c.review_status NOT IN "
                       "('hidden_legacy_bucket', 'future_only', 'insufficient_content', 'blocked_variant_review')"),
        QVariantList(), QStringLiteral("c.sort_order, c.title_ar"));
}

QCoro::Task<QList<AdhkarV2Category>> AdhkarV2Repository::getCategoriesForSection() {
    QVariantList args{QStringLiteral("sec_prayer")};
    // Tests is_discoverable but neither home_visibility nor review_status, so it can return
    // categories that getPublicCategories leaves out.
    co_return co_await categories(QStringLiteral("c.is_discoverable = 1 AND c.section_id = ?"), std::move(args),
                                  QStringLiteral("c.sort_order, c.title_ar"));
}

QCoro::Task<QList<AdhkarV2Category>> AdhkarV2Repository::getChildCategories() {
    QVariantList args{QStringLiteral("cat_salah_parent")};
    co_return co_await categories(QStringLiteral("c.is_discoverable = 1 AND c.parent_category_id = ?"), std::move(args),
                                  QStringLiteral("c.sort_order, c.title_ar"));
}

// The result does not follow the order of ids: a caller that needs that order must sort by it.
// Unknown ids are simply absent, a repeated id gives one category, and undiscoverable categories
// are returned too.
QCoro::Task<QList<AdhkarV2Category>> AdhkarV2Repository::getCategoriesByIds(QStringList ids) {
    if (ids.isEmpty()) co_return {};
    QVariantList args;
    for (const QString& id : ids) args << id;
    co_return co_await categories(QStringLiteral("c.id IN (%1)").arg(placeholders(ids.size())), std::move(args),
                                  QString());
}

QCoro::Task<QList<AdhkarV2SearchRow>> AdhkarV2Repository::getSearchableEntries() {
    DatabasePtr db = co_await database();
    // The join gives one row per entry and category, and the sort decides which category an entry
    // is shown under. Primary links come first: an entry linked to A as secondary and to B as
    // primary is listed with B.
    const SqlRows rows = db->rawQuery(QStringLiteral(
        "SELECT re.entry_key, re.display_title_ar, tu.text_ar, c.id AS category_id, c.title_ar AS category_title "
        "FROM recitation_entries re JOIN text_units tu ON tu.id = re.text_unit_id "
        "JOIN entry_categories ec ON ec.recitation_entry_id = re.id JOIN categories c ON c.id = ec.category_id "
        "WHERE c.is_discoverable = 1 AND c.home_visibility != 'hidden' "
        "ORDER BY ec.is_primary DESC, c.home_priority, c.sort_order, ec.sort_order, re.id"));
    QSet<QString> seen;
    QList<AdhkarV2SearchRow> out;
    for (const SqlRow& row : rows) {
        const QString key = row.value(QStringLiteral("entry_key")).toString();
        // Keeps the first row of a key and drops later ones, so this relies on the ORDER BY above.
        if (seen.contains(key)) continue;
        seen.insert(key);
        // Filled by position with five strings, so the order must match the fields of
        // AdhkarV2SearchRow; a swap would still compile.
        out << AdhkarV2SearchRow{key, row.value(QStringLiteral("display_title_ar")).toString(),
                                 row.value(QStringLiteral("text_ar")).toString(),
                                 row.value(QStringLiteral("category_id")).toString(),
                                 row.value(QStringLiteral("category_title")).toString()};
    }
    co_return out;
}

QCoro::Task<AdhkarV2IdentityMaps> AdhkarV2Repository::getIdentityMaps() {
    DatabasePtr db = co_await database();
    AdhkarV2IdentityMaps maps;
    // insert replaces an earlier value, so if two rows share a fingerprint the later one read
    // wins. The same holds for old keys in the alias loop.
    for (const SqlRow& row :
         db->rawQuery(QStringLiteral("SELECT entry_key, entry_fingerprint FROM recitation_entries")))
        maps.fingerprintToKey.insert(row.value(QStringLiteral("entry_fingerprint")).toString(),
                                     row.value(QStringLiteral("entry_key")).toString());
    for (const SqlRow& row :
         db->rawQuery(QStringLiteral("SELECT old_entry_key, new_entry_key FROM recitation_entry_identity_aliases")))
        maps.aliases.insert(row.value(QStringLiteral("old_entry_key")).toString(),
                            row.value(QStringLiteral("new_entry_key")).toString());
    co_return maps;
}
