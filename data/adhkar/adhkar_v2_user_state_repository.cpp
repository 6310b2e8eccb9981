/*
 * Stores the user's adhkar state in one SQLite file: daily counts, routine progress, preferences,
 * the user's collections and the duas written for them. Methods reach the file by awaiting
 * database(), which shares one opening and prepares the tables. Counts and routine progress are
 * written through m_writes, which keeps what the disk refuses; the loaders for a day lay those
 * kept values over the rows they read. Two migrations, each guarded by a flag in adhkar_state_v2,
 * bring old data forward. The identity migration has to run before the scope migration, because it
 * renames keys in adhkar_completion_v2, which the scope migration empties into
 * adhkar_completion_v3.
 */
#include "data/adhkar/adhkar_v2_user_state_repository.h"

#include "data/database/damaged_store.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "platform/paths/app_paths.h"
#include "platform/sqlite/sql_text.h"

#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Each statement is IF NOT EXISTS, so the script can run on every opening; it adds missing tables
// but does not alter the columns of existing ones. adhkar_completion_v2 is still created because
// the migrations read it. UNIQUE (collection_id, position) shapes the code below: no two items of
// a collection may share a position even for a moment, which is why renumber works in two passes.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS adhkar_bookmarks_v2 (entry_key TEXT NOT NULL PRIMARY KEY,
  bookmarked_from_category_id TEXT, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS adhkar_completion_v2 (day_key TEXT NOT NULL, entry_key TEXT NOT NULL,
  done_count INTEGER NOT NULL DEFAULT 0, updated_at INTEGER NOT NULL, PRIMARY KEY (day_key, entry_key));
CREATE INDEX IF NOT EXISTS idx_completion_v2_day ON adhkar_completion_v2 (day_key);
CREATE TABLE IF NOT EXISTS adhkar_completion_v3 (day_key TEXT NOT NULL, scope_key TEXT NOT NULL DEFAULT '',
  entry_key TEXT NOT NULL, done_count INTEGER NOT NULL DEFAULT 0, updated_at INTEGER NOT NULL,
  PRIMARY KEY (day_key, scope_key, entry_key));
CREATE INDEX IF NOT EXISTS idx_completion_v3_day ON adhkar_completion_v3 (day_key);
CREATE TABLE IF NOT EXISTS adhkar_routine_progress_v2 (routine_category_id TEXT NOT NULL, day_key TEXT NOT NULL,
  last_position INTEGER NOT NULL DEFAULT 0, completed_entry_keys_json TEXT NOT NULL DEFAULT '[]',
  routine_done INTEGER NOT NULL DEFAULT 0, updated_at INTEGER NOT NULL, PRIMARY KEY (routine_category_id, day_key));
CREATE TABLE IF NOT EXISTS adhkar_focus_prefs_v2 (id INTEGER PRIMARY KEY CHECK (id = 1),
  suggestion_mode TEXT NOT NULL DEFAULT 'smart', pinned_category_id TEXT,
  tracked_routine_ids_json TEXT NOT NULL DEFAULT '[]', updated_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS adhkar_state_v2 (k TEXT NOT NULL PRIMARY KEY, v TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS adhkar_custom_collections_v2 (collection_id TEXT NOT NULL PRIMARY KEY, name TEXT NOT NULL,
  sort_index INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS adhkar_custom_collection_items_v2 (collection_id TEXT NOT NULL, entry_key TEXT NOT NULL,
  position INTEGER NOT NULL, added_at INTEGER NOT NULL, PRIMARY KEY (collection_id, entry_key),
  UNIQUE (collection_id, position));
CREATE INDEX IF NOT EXISTS idx_custom_items_collection ON adhkar_custom_collection_items_v2 (collection_id);
CREATE TABLE IF NOT EXISTS adhkar_user_custom_items_v2 (item_key TEXT NOT NULL PRIMARY KEY,
  title_ar TEXT NOT NULL DEFAULT '', text_ar TEXT NOT NULL, show_title INTEGER NOT NULL DEFAULT 1,
  repeat_count INTEGER NOT NULL DEFAULT 1, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);
)sql";

// Table names cannot be bound as SQL parameters, so they are put into the statements with arg();
// values are bound.
const QString kItems = QStringLiteral("adhkar_custom_collection_items_v2");
const QString kCollections = QStringLiteral("adhkar_custom_collections_v2");
const QString kDuas = QStringLiteral("adhkar_user_custom_items_v2");

void ensureTables(SqliteDatabase& db) { db.execute(QString::fromLatin1(kSchema)); }

qint64 nowMs() { return Clock::get().nowMs(); }

QString text(const SqlRow& row, const char* name) { return row.value(QString::fromLatin1(name)).toString(); }
// A missing column, a NULL and text that is not a number all read as 0.
qint64 integer(const SqlRow& row, const char* name) {
    const QVariant v = row.value(QString::fromLatin1(name));
    return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

// A stored list of entry keys; anything but a JSON array of texts is empty.
QStringList decodeKeys(const QVariant& value) {
    // NULL is read as an empty list, the same as the column's default.
    const QString json = value.isValid() && !value.isNull() ? value.toString() : QStringLiteral("[]");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return {};
    QStringList keys;
    for (const QJsonValue& v : doc.array()) {
        // One element of another type empties the whole list: ["a", 1] gives no keys rather than
        // just "a".
        if (!v.isString()) return {};
        keys << v.toString();
    }
    return keys;
}

// The form that decodeKeys reads back, with the order kept: the keys a and b become ["a","b"].
QString encodeKeys(const QStringList& keys) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact));
}

// MAX over no rows still returns one row, holding NULL, so an empty collection starts at 0; with
// positions 0, 1 and 4 the next is 5. Gaps are not filled, so a new item goes to the end.
qint64 nextPosition(SqliteDatabase& db, const QString& collectionId) {
    const SqlRows rows = db.rawQuery(
        QStringLiteral("SELECT MAX(position) AS p FROM %1 WHERE collection_id = ?").arg(kItems), {collectionId});
    const QVariant p = rows.isEmpty() ? QVariant() : rows.first().value(QStringLiteral("p"));
    return p.isValid() && !p.isNull() ? p.toLongLong() + 1 : 0;
}

// Closes the gaps of a collection's positions in their order: first to
// -1, -2, ... and then to 0, 1, ..., so that the unique position of the
// collection never clashes midway.
void renumber(SqliteDatabase& db, const QString& collectionId) {
    const SqlRows rows = db.rawQuery(
        QStringLiteral("SELECT entry_key FROM %1 WHERE collection_id = ? ORDER BY position ASC").arg(kItems),
        {collectionId});
    const QString sql =
        QStringLiteral("UPDATE %1 SET position = ? WHERE collection_id = ? AND entry_key = ?").arg(kItems);
    // Positions 0, 2, 5 become -1, -2, -3 here and 0, 1, 2 in the next pass. Both passes walk the
    // order read above; reading again in between would reverse it, since -2 sorts before -1.
    // Counting starts at -1 because 0 may still be taken.
    for (int i = 0; i < rows.size(); ++i) db.rawUpdate(sql, {-(i + 1), collectionId, text(rows[i], "entry_key")});
    for (int i = 0; i < rows.size(); ++i) db.rawUpdate(sql, {i, collectionId, text(rows[i], "entry_key")});
}

void touchCollection(SqliteDatabase& db, const QString& collectionId, qint64 now) {
    db.rawUpdate(QStringLiteral("UPDATE %1 SET updated_at = ? WHERE collection_id = ?").arg(kCollections),
                 {now, collectionId});
}

// A new dua with a fresh "cu_" key, trimmed texts and one recitation.
AdhkarV2UserCustomItem newCustomItem(bool showTitle, const QString& text, const QString& title, qint64 now) {
    AdhkarV2UserCustomItem item;
    item.itemKey = adhkarV2NewCustomItemKey(now);
    item.titleAr = title.trimmed();
    item.textAr = text.trimmed();
    item.showTitle = showTitle;
    item.repeatCount = 1;
    item.createdAt = now;
    item.updatedAt = now;
    return item;
}

// Must run after the item rows have been deleted, since any row left in a collection keeps the
// dua. The test and the deletion are one statement, and the key is bound twice, once for each
// table. Keys that are not the user's own are ignored, as they have no row in this table.
void deleteDuaIfOrphaned(SqliteDatabase& db, const QString& entryKey) {
    if (!adhkarV2IsUserCustomItemKey(entryKey)) return;
    db.rawUpdate(QStringLiteral("DELETE FROM %1 WHERE item_key = ? AND NOT EXISTS "
                                "(SELECT 1 FROM %2 WHERE entry_key = ?)")
                     .arg(kDuas, kItems),
                 {entryKey, entryKey});
}

}  // namespace

// Reads both rows from the table and rows kept by m_writes, which come from toMap, so the column
// names here and there must stay the same.
AdhkarV2RoutineProgressSnapshot AdhkarV2RoutineProgressSnapshot::fromMap(const SqlRow& row) {
    AdhkarV2RoutineProgressSnapshot s;
    s.routineCategoryId = text(row, "routine_category_id");
    s.dayKey = text(row, "day_key");
    s.lastPosition = static_cast<int>(integer(row, "last_position"));
    s.completedEntryKeys = decodeKeys(row.value(QStringLiteral("completed_entry_keys_json")));
    // Any value other than 1 counts as not done, NULL included.
    s.routineDone = integer(row, "routine_done") == 1;
    s.updatedAt = integer(row, "updated_at");
    return s;
}

// The keys are the column names of adhkar_routine_progress_v2, because saveRoutineProgress inserts
// this map as a row. The list of entries is stored as JSON text and the flag as 1 or 0.
QVariantMap AdhkarV2RoutineProgressSnapshot::toMap() const {
    return {{QStringLiteral("routine_category_id"), routineCategoryId},
            {QStringLiteral("day_key"), dayKey},
            {QStringLiteral("last_position"), lastPosition},
            {QStringLiteral("completed_entry_keys_json"), encodeKeys(completedEntryKeys)},
            {QStringLiteral("routine_done"), routineDone ? 1 : 0},
            {QStringLiteral("updated_at"), updatedAt}};
}

// Scope cat_a and entry re_e1 give "cat_a::re_e1"; an empty scope gives the entry key alone. The
// session state builds its keys here too, so what loadCompletionForDay returns is keyed the same
// way as its counts.
QString adhkarV2CompletionKey(const QString& scope, const QString& entryKey) {
    return scope.isEmpty() ? entryKey : scope + QStringLiteral("::") + entryKey;
}

// Uses the local date, so the user's day changes at local midnight and not at midnight UTC. The
// result is the day_key of the counts and the routine progress.
QString AdhkarV2UserStateRepository::localDayKey() {
    return Clock::get().now().toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QCoro::Task<UserStateDatabasePtr> AdhkarV2UserStateRepository::database() {
    // openDatabase is handed over as a callable, so it runs when m_opening needs it and not on
    // each call of a method.
    co_return co_await m_opening.get([this] { return openDatabase(); });
}

namespace {

// A new file (version 0) and a file of a lower version get the schema and
// the version together; a file that claims version 4 but lacks a table
// gains it.
void prepareTables(SqliteDatabase& db) {
    if (db.userVersion() < AdhkarV2UserStateRepository::kSchemaVersion) {
        // Tables and version change in one transaction: if a statement fails, the old version
        // stays and the next opening comes through this branch again.
        db.transaction([](SqliteDatabase& d) {
            ensureTables(d);
            d.setUserVersion(AdhkarV2UserStateRepository::kSchemaVersion);
        });
    }
    ensureTables(db);
}

// A damaged file gives every table that still reads, the flags of the
// migrations already done among them; the user is told how many of their
// records came back.
UserStoreLayout userStateLayout() {
    UserStoreLayout layout;
    layout.store = user_notice::Store::adhkarProgress;
    layout.schemaVersion = AdhkarV2UserStateRepository::kSchemaVersion;
    layout.createSchema = ensureTables;
    // A table added to kSchema has to be added here too, or it is not among those recovered from a
    // damaged file.
    layout.tables = {QStringLiteral("adhkar_bookmarks_v2"),
                     QStringLiteral("adhkar_completion_v2"),
                     QStringLiteral("adhkar_completion_v3"),
                     QStringLiteral("adhkar_routine_progress_v2"),
                     QStringLiteral("adhkar_focus_prefs_v2"),
                     QStringLiteral("adhkar_state_v2"),
                     kCollections,
                     kItems,
                     kDuas};
    // The records the user is told about. The older counts, the preferences, the migration flags
    // and the collection items are recovered as well but are not part of the number.
    layout.counted = {QStringLiteral("adhkar_bookmarks_v2"), QStringLiteral("adhkar_completion_v3"),
                      QStringLiteral("adhkar_routine_progress_v2"), kCollections, kDuas};
    return layout;
}

}  // namespace

QCoro::Task<UserStateDatabasePtr> AdhkarV2UserStateRepository::openDatabase() {
    // A path set on the repository wins; otherwise the file lies in the application's documents
    // folder.
    const QString path =
        m_path.isEmpty() ? QDir(AppPaths::documents()).filePath(QString::fromLatin1(kFileName)) : m_path;
    SqliteOpenOptions options;
    // SQLite keeps this setting per connection and not in the file, so it has to be set on each
    // opening. The schema above declares no foreign keys, however, so nothing cascades: dependent
    // rows are deleted by hand, as in deleteCustomCollection.
    options.onConfigure = [](SqliteDatabase& db) { db.execute(QStringLiteral("PRAGMA foreign_keys = ON")); };
    co_return openUserStore(path, userStateLayout(), options, prepareTables);
}

namespace {

// The keys counts and routine progress are kept under while the disk
// refuses them; a day's reads find theirs by the prefix.
QString doneKey(const QString& dayKey) { return QStringLiteral("done %1 ").arg(dayKey); }
// The first word keeps a day's routine rows apart from its counts. What follows the prefix is the
// routine's category id, which the loader uses as its map key.
QString routineKey(const QString& dayKey) { return QStringLiteral("routine %1 ").arg(dayKey); }

}  // namespace

void AdhkarV2UserStateRepository::closeForTesting() { m_opening.forget(); }

QCoro::Task<QHash<QString, int>> AdhkarV2UserStateRepository::loadCompletionForDay(QString dayKey) {
    auto db = co_await database();
    QHash<QString, int> counts;
    for (const SqlRow& row : db->rawQuery(
             QStringLiteral("SELECT scope_key, entry_key, done_count FROM adhkar_completion_v3 WHERE day_key = ?"),
             {dayKey}))
        counts.insert(adhkarV2CompletionKey(text(row, "scope_key"), text(row, "entry_key")),
                      static_cast<int>(integer(row, "done_count")));
    // Kept values are what the disk refused, so they win over the rows just read. A kept 0 stands
    // for a deletion that did not reach the file: a row with 2 and a kept 0 gives no entry, while
    // a kept 3 gives 3.
    for (const auto& [key, count] : m_writes.keptUnder(doneKey(dayKey))) {
        if (count.toInt() > 0)
            counts.insert(key, count.toInt());
        else
            counts.remove(key);
    }
    co_return counts;
}

QCoro::Task<QMap<QString, AdhkarV2RoutineProgressSnapshot>>
AdhkarV2UserStateRepository::loadAllRoutineProgressForDay(QString dayKey) {
    auto db = co_await database();
    QMap<QString, AdhkarV2RoutineProgressSnapshot> out;
    for (const SqlRow& row :
         db->rawQuery(QStringLiteral("SELECT * FROM adhkar_routine_progress_v2 WHERE day_key = ?"), {dayKey})) {
        auto snapshot = AdhkarV2RoutineProgressSnapshot::fromMap(row);
        out.insert(snapshot.routineCategoryId, snapshot);
    }
    // insert overwrites the snapshot read from the file for the same routine, so the refused write
    // is the one the caller sees.
    for (const auto& [category, row] : m_writes.keptUnder(routineKey(dayKey)))
        out.insert(category, AdhkarV2RoutineProgressSnapshot::fromMap(row.toMap()));
    co_return out;
}

QCoro::Task<AdhkarV2FocusPreferences> AdhkarV2UserStateRepository::loadFocusPreferences() {
    auto db = co_await database();
    const SqlRows rows = db->rawQuery(QStringLiteral("SELECT * FROM adhkar_focus_prefs_v2 WHERE id = 1 LIMIT 1"));
    // No row means that nothing was saved yet, and the caller gets the type's defaults. The table
    // can hold no row other than id 1.
    if (rows.isEmpty()) co_return AdhkarV2FocusPreferences{};
    co_return AdhkarV2FocusPreferences::fromPersistenceMap(rows.first());
}

// An absent key gives nullopt and not an empty text. For the migration flags this means that the
// migration has not completed.
QCoro::Task<std::optional<QString>> AdhkarV2UserStateRepository::getStateValue(QString key) {
    auto db = co_await database();
    const SqlRows rows = db->rawQuery(QStringLiteral("SELECT v FROM adhkar_state_v2 WHERE k = ? LIMIT 1"), {key});
    if (rows.isEmpty()) co_return std::nullopt;
    co_return text(rows.first(), "v");
}

// Despite its general name it takes no key and writes one thing, the flag that the identity
// migration is complete. The scope migration writes its own flag inside its transaction.
QCoro::Task<void> AdhkarV2UserStateRepository::setStateValue() {
    auto db = co_await database();
    db->rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_state_v2 (k, v) VALUES (?, ?)"),
                  {QString::fromLatin1(kIdentityFlag), QStringLiteral("complete")});
}

// Renames the stored entry keys to what the maps resolve them to, in the bookmarks, the older
// counts, the routine progress and the collection items, and sets the flag last. The counts in
// adhkar_completion_v3 are not renamed, hence the order of the two migrations. Each query is read
// in full before its rows are changed, so the loops do not meet the rows they insert.
QCoro::Task<void> AdhkarV2UserStateRepository::migrateToStableIdentityKeys(AdhkarV2IdentityMaps maps) {
    // Awaited into a local, not inside the condition: GCC 12 leaks a task
    // awaited in a condition, and crashes when that task has to wait.
    const std::optional<QString> identityFlag = co_await getStateValue(QString::fromLatin1(kIdentityFlag));
    if (identityFlag == QStringLiteral("complete")) co_return;
    auto db = co_await database();
    // One statement at a time: a failure leaves the flag unset and the next
    // load runs again, finding the steps already done resolved to themselves.
    for (const SqlRow& row : db->rawQuery(QStringLiteral("SELECT * FROM adhkar_bookmarks_v2"))) {
        const QString oldKey = text(row, "entry_key");
        const QString newKey = maps.resolve(oldKey);
        if (newKey == oldKey) continue;
        // Inserted before the old row is deleted, so stopping in between leaves both keys rather
        // than neither. If the new key was already bookmarked, the old row's category and time
        // replace it.
        db->rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_bookmarks_v2 (entry_key, "
                                     "bookmarked_from_category_id, created_at) VALUES (?, ?, ?)"),
                      {newKey, row.value(QStringLiteral("bookmarked_from_category_id")), integer(row, "created_at")});
        db->rawUpdate(QStringLiteral("DELETE FROM adhkar_bookmarks_v2 WHERE entry_key = ?"), {oldKey});
    }
    for (const SqlRow& row : db->rawQuery(QStringLiteral("SELECT * FROM adhkar_completion_v2"))) {
        const QString oldKey = text(row, "entry_key");
        const QString newKey = maps.resolve(oldKey);
        if (newKey == oldKey) continue;
        const QString day = text(row, "day_key");
        qint64 count = integer(row, "done_count");
        const SqlRows existing = db->rawQuery(
            QStringLiteral("SELECT done_count FROM adhkar_completion_v2 WHERE day_key = ? AND entry_key = ? LIMIT 1"),
            {day, newKey});
        // When both keys have a count on the same day, the larger one is kept and they are not
        // added up: 2 under the old key and 3 under the new one give 3. The lookup also sees rows
        // written earlier in this loop, so several old keys for one entry end at their maximum.
        if (!existing.isEmpty()) count = std::max(count, integer(existing.first(), "done_count"));
        db->rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_completion_v2 (day_key, entry_key, done_count, "
                                     "updated_at) VALUES (?, ?, ?, ?)"),
                      {day, newKey, count, integer(row, "updated_at")});
        db->rawUpdate(QStringLiteral("DELETE FROM adhkar_completion_v2 WHERE day_key = ? AND entry_key = ?"),
                      {day, oldKey});
    }
    for (const SqlRow& row : db->rawQuery(QStringLiteral("SELECT * FROM adhkar_routine_progress_v2"))) {
        const QStringList stored = decodeKeys(row.value(QStringLiteral("completed_entry_keys_json")));
        QStringList resolved;
        for (const QString& key : stored) {
            const QString r = maps.resolve(key);
            // Two old keys for the same entry collapse into one, at the place of the first.
            if (!resolved.contains(r)) resolved << r;
        }
        // Avoids a write when nothing changed. A stored text that cannot be decoded gives two
        // empty lists here, so it is left as it is.
        if (resolved == stored) continue;
        db->rawUpdate(QStringLiteral("UPDATE adhkar_routine_progress_v2 SET completed_entry_keys_json = ? "
                                     "WHERE routine_category_id = ? AND day_key = ?"),
                      {encodeKeys(resolved), text(row, "routine_category_id"), text(row, "day_key")});
    }
    for (const SqlRow& row : db->rawQuery(QStringLiteral("SELECT * FROM %1").arg(kItems))) {
        const QString oldKey = text(row, "entry_key");
        const QString newKey = maps.resolve(oldKey);
        if (newKey == oldKey) continue;
        const QString collection = text(row, "collection_id");
        // If the collection already has the entry under its new key, that row keeps its place and
        // the old one is just deleted. This leaves a gap in the positions; loading sorts by
        // position and so is not disturbed, and the next renumber closes it.
        const bool held =
            !db->rawQuery(QStringLiteral("SELECT 1 FROM %1 WHERE collection_id = ? AND entry_key = ?").arg(kItems),
                          {collection, newKey})
                 .isEmpty();
        // The new row replaces the old one through the collection's unique
        // position, in one statement, so no step leaves the entry out.
        if (!held)
            db->rawInsert(QStringLiteral("INSERT OR REPLACE INTO %1 (collection_id, entry_key, position, added_at) "
                                         "VALUES (?, ?, ?, ?)")
                              .arg(kItems),
                          {collection, newKey, integer(row, "position"), integer(row, "added_at")});
        // Has work to do when the new key was already held; otherwise the insert above has already
        // removed the old row, because both claim the same position.
        db->rawUpdate(QStringLiteral("DELETE FROM %1 WHERE collection_id = ? AND entry_key = ?").arg(kItems),
                      {collection, oldKey});
    }
    // Reached when all steps have succeeded; after that, later calls return at the flag.
    co_await setStateValue();
}

// Moves the unscoped counts into adhkar_completion_v3. The scope of a count is worked out from the
// routines that list the entry as completed on that day: an entry completed in two routines whose
// scopes differ has its count copied into both. An entry in no routine's list gets an empty scope
// as its one target.
QCoro::Task<void>
AdhkarV2UserStateRepository::migrateCompletionToScopes(std::function<QString(const QString&)> scopeForRoutine) {
    const std::optional<QString> scopeFlag = co_await getStateValue(QString::fromLatin1(kScopeFlag));
    if (scopeFlag == QStringLiteral("complete")) co_return;
    auto db = co_await database();
    QHash<QString, QStringList> scopes;  // "day\nentry" -> scopes in first-seen order
    // Read before the transaction, which uses the finished table of scopes. scopeForRoutine is
    // supplied by the caller and may give several routines the same scope, so repeats are dropped.
    for (const SqlRow& row : db->rawQuery(QStringLiteral("SELECT * FROM adhkar_routine_progress_v2"))) {
        const auto snapshot = AdhkarV2RoutineProgressSnapshot::fromMap(row);
        const QString scope = scopeForRoutine(snapshot.routineCategoryId);
        for (const QString& key : snapshot.completedEntryKeys) {
            QStringList& list = scopes[snapshot.dayKey + QLatin1Char('\n') + key];
            if (!list.contains(scope)) list << scope;
        }
    }
    // Copying, emptying the old table and setting the flag succeed or fail together. Otherwise a
    // stop halfway could lose counts, or leave the old table empty with the flag unset.
    db->transaction([&](SqliteDatabase& d) {
        for (const SqlRow& row : d.rawQuery(QStringLiteral("SELECT * FROM adhkar_completion_v2"))) {
            const QString day = text(row, "day_key");
            const QString entry = text(row, "entry_key");
            // The insert below uses OR IGNORE, so a count already stored for the same day, scope
            // and entry is kept and not overwritten by the older one.
            const QStringList targets = scopes.value(day + QLatin1Char('\n') + entry, QStringList{QString()});
            for (const QString& scope : targets)
                d.rawInsert(QStringLiteral("INSERT OR IGNORE INTO adhkar_completion_v3 (day_key, scope_key, entry_key, "
                                           "done_count, updated_at) VALUES (?, ?, ?, ?, ?)"),
                            {day, scope, entry, integer(row, "done_count"), integer(row, "updated_at")});
        }
        d.rawUpdate(QStringLiteral("DELETE FROM adhkar_completion_v2"));
        // Written through d so that it belongs to this transaction.
        d.rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_state_v2 (k, v) VALUES (?, ?)"),
                    {QString::fromLatin1(kScopeFlag), QStringLiteral("complete")});
    });
}

QCoro::Task<void> AdhkarV2UserStateRepository::setDoneCount(QString dayKey, QString entryKey, int count,
                                                            QString scope) {
    auto db = co_await database();
    const qint64 now = nowMs();
    // The second argument is the key under which a refused write is kept and the last one the
    // value kept. The key must begin with doneKey and end with the completion key, because
    // loadCompletionForDay searches by the one and uses the other as its hash key.
    m_writes.write(
        db, doneKey(dayKey) + adhkarV2CompletionKey(scope, entryKey),
        [=](SqliteDatabase& d) {
            // A count of 0 or less deletes the row instead of storing it, so resetting an entry
            // looks the same as never having counted it. The loader treats a kept count the same
            // way.
            if (count > 0) {
                d.rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_completion_v3 (day_key, scope_key, "
                                           "entry_key, done_count, updated_at) VALUES (?, ?, ?, ?, ?)"),
                            {dayKey, scope, entryKey, count, now});
            } else {
                d.rawUpdate(
                    QStringLiteral(
                        "DELETE FROM adhkar_completion_v3 WHERE day_key = ? AND scope_key = ? AND entry_key = ?"),
                    {dayKey, scope, entryKey});
            }
        },
        count);
}

QCoro::Task<void> AdhkarV2UserStateRepository::saveRoutineProgress(AdhkarV2RoutineProgressSnapshot snapshot) {
    auto db = co_await database();
    // The same map serves as the row to insert and as the value kept if the disk refuses it, so
    // both ways of loading give the same snapshot.
    const QVariantMap row = snapshot.toMap();
    m_writes.write(
        db, routineKey(snapshot.dayKey) + snapshot.routineCategoryId,
        [row](SqliteDatabase& d) {
            // The primary key is routine and day, so a later save on the same day replaces the
            // whole row, list of entries included.
            d.insert(QStringLiteral("adhkar_routine_progress_v2"), row, ConflictAlgorithm::replace);
        },
        row);
}

QCoro::Task<QList<AdhkarV2CustomCollection>> AdhkarV2UserStateRepository::loadCustomCollections() {
    auto db = co_await database();
    // The sizes are counted in one grouped query instead of one query per collection. A collection
    // without items has no group, so its size falls back to 0 below.
    QHash<QString, int> counts;
    for (const SqlRow& row :
         db->rawQuery(QStringLiteral("SELECT collection_id, COUNT(*) AS n FROM %1 GROUP BY collection_id").arg(kItems)))
        counts.insert(text(row, "collection_id"), static_cast<int>(integer(row, "n")));
    QList<AdhkarV2CustomCollection> out;
    for (const SqlRow& row :
         db->rawQuery(QStringLiteral("SELECT * FROM %1 ORDER BY sort_index ASC, created_at ASC").arg(kCollections)))
        out << AdhkarV2CustomCollection::fromMap(row, counts.value(text(row, "collection_id"), 0));
    co_return out;
}

// Does not refuse a name already in use, and the table does not either; customCollectionNameExists
// is there for the caller to ask first.
QCoro::Task<AdhkarV2CustomCollection> AdhkarV2UserStateRepository::createCustomCollection(QString name) {
    auto db = co_await database();
    const qint64 now = nowMs();
    AdhkarV2CustomCollection c;
    c.collectionId = adhkarV2NewCollectionId(now);
    c.name = name.trimmed();
    // With no collections the maximum becomes -1 and the first index 0; with a highest index of 4
    // the new one is 5. An aggregate without GROUP BY always returns one row, so first() has
    // something to read.
    c.sortIndex = integer(
        db->rawQuery(QStringLiteral("SELECT COALESCE(MAX(sort_index), -1) + 1 AS next FROM %1").arg(kCollections))
            .first(),
        "next");
    c.createdAt = now;
    c.updatedAt = now;
    db->insert(kCollections, c.toMap());
    co_return c;
}

// Compares trimmed names, with upper and lower case kept distinct. excludeCollectionId is for
// renaming: without it a collection would clash with its own current name.
QCoro::Task<bool> AdhkarV2UserStateRepository::customCollectionNameExists(QString name,
                                                                          std::optional<QString> excludeCollectionId) {
    auto db = co_await database();
    const QString wanted = name.trimmed();
    for (const SqlRow& row : db->rawQuery(QStringLiteral("SELECT collection_id, name FROM %1").arg(kCollections))) {
        if (excludeCollectionId && text(row, "collection_id") == *excludeCollectionId) continue;
        if (text(row, "name").trimmed() == wanted) co_return true;
    }
    co_return false;
}

// An unknown id changes no row and raises no error.
QCoro::Task<void> AdhkarV2UserStateRepository::renameCustomCollection(QString collectionId, QString name) {
    auto db = co_await database();
    db->rawUpdate(QStringLiteral("UPDATE %1 SET name = ?, updated_at = ? WHERE collection_id = ?").arg(kCollections),
                  {name.trimmed(), nowMs(), collectionId});
}

QCoro::Task<void> AdhkarV2UserStateRepository::deleteCustomCollection(QString collectionId) {
    auto db = co_await database();
    db->transaction([&](SqliteDatabase& d) {
        // The keys are read before the deletion, because afterwards nothing would tell which duas
        // the collection held. The items are deleted before the orphan test for the same entries,
        // or each dua would still appear to be in use.
        const SqlRows held =
            d.rawQuery(QStringLiteral("SELECT entry_key FROM %1 WHERE collection_id = ?").arg(kItems), {collectionId});
        d.rawUpdate(QStringLiteral("DELETE FROM %1 WHERE collection_id = ?").arg(kItems), {collectionId});
        d.rawUpdate(QStringLiteral("DELETE FROM %1 WHERE collection_id = ?").arg(kCollections), {collectionId});
        // A written dua that only this collection held would be left where
        // nothing can reach it.
        for (const SqlRow& row : held) deleteDuaIfOrphaned(d, text(row, "entry_key"));
    });
}

// Returns official entries and the user's own duas mixed, in the order of their positions. An
// empty list can also mean that the collection does not exist.
QCoro::Task<QStringList> AdhkarV2UserStateRepository::loadCustomCollectionEntryKeys(QString collectionId) {
    auto db = co_await database();
    QStringList keys;
    for (const SqlRow& row : db->rawQuery(
             QStringLiteral("SELECT entry_key FROM %1 WHERE collection_id = ? ORDER BY position ASC").arg(kItems),
             {collectionId}))
        keys << text(row, "entry_key");
    co_return keys;
}

// An entry in several collections appears once in the set, and keys of duas the user wrote are
// filtered out.
QCoro::Task<QSet<QString>> AdhkarV2UserStateRepository::loadAllOfficialKeysInCollections() {
    auto db = co_await database();
    QSet<QString> keys;
    for (const SqlRow& row : db->rawQuery(QStringLiteral("SELECT entry_key FROM %1").arg(kItems))) {
        const QString key = text(row, "entry_key");
        if (adhkarV2IsOfficialItemKey(key)) keys.insert(key);
    }
    co_return keys;
}

QCoro::Task<void> AdhkarV2UserStateRepository::addEntriesToCustomCollection(QString collectionId,
                                                                            QStringList entryKeys) {
    if (entryKeys.isEmpty()) co_return;
    auto db = co_await database();
    // What is held and the next position are read outside the transaction. No co_await lies
    // between here and the transaction, so no other coroutine on this thread can step in and make
    // them outdated.
    QSet<QString> held;
    for (const SqlRow& row :
         db->rawQuery(QStringLiteral("SELECT entry_key FROM %1 WHERE collection_id = ?").arg(kItems), {collectionId}))
        held.insert(text(row, "entry_key"));
    qint64 position = nextPosition(*db, collectionId);
    const qint64 now = nowMs();
    db->transaction([&](SqliteDatabase& d) {
        for (const QString& key : entryKeys) {
            // With a held at position 0, adding a, b, b, c stores b at 1 and c at 2. Recording
            // each inserted key in held is what skips the second b; inserting it would break the
            // primary key and undo the whole batch.
            if (held.contains(key)) continue;
            d.rawInsert(
                QStringLiteral("INSERT INTO %1 (collection_id, entry_key, position, added_at) VALUES (?, ?, ?, ?)")
                    .arg(kItems),
                {collectionId, key, position++, now});
            held.insert(key);
        }
        // The collection's time moves on even when all the keys were already held.
        touchCollection(d, collectionId, now);
    });
}

QCoro::Task<void> AdhkarV2UserStateRepository::removeEntryFromCustomCollection(QString collectionId, QString entryKey) {
    auto db = co_await database();
    const qint64 now = nowMs();
    db->transaction([&](SqliteDatabase& d) {
        d.rawUpdate(QStringLiteral("DELETE FROM %1 WHERE collection_id = ? AND entry_key = ?").arg(kItems),
                    {collectionId, entryKey});
        // Closes the gap that the deletion left, in the same transaction, so a reader does not see
        // the state in between.
        renumber(d, collectionId);
        touchCollection(d, collectionId, now);
    });
    // Runs after the item row is gone, since the dua would otherwise still count as held. For an
    // official entry it returns at once.
    co_await deleteUserCustomItemIfOrphaned(entryKey);
}

QCoro::Task<void> AdhkarV2UserStateRepository::deleteUserCustomItemIfOrphaned(QString entryKey) {
    if (!adhkarV2IsUserCustomItemKey(entryKey)) co_return;
    auto db = co_await database();
    deleteDuaIfOrphaned(*db, entryKey);
}

// Stores the dua without putting it in a collection. Until a collection holds it,
// deleteUserCustomItemIfOrphaned would delete it. Use addUserCustomItemToCollection to do both in
// one step.
QCoro::Task<AdhkarV2UserCustomItem> AdhkarV2UserStateRepository::createUserCustomItem(bool showTitle, QString textAr,
                                                                                      QString title) {
    auto db = co_await database();
    const qint64 now = nowMs();
    const AdhkarV2UserCustomItem item = newCustomItem(showTitle, textAr, title, now);
    db->insert(kDuas, item.toMap());
    co_return item;
}

QCoro::Task<AdhkarV2UserCustomItem> AdhkarV2UserStateRepository::addUserCustomItemToCollection(QString collectionId,
                                                                                               bool showTitle,
                                                                                               QString textAr,
                                                                                               QString title) {
    auto db = co_await database();
    const qint64 now = nowMs();
    const AdhkarV2UserCustomItem item = newCustomItem(showTitle, textAr, title, now);
    db->transaction([&](SqliteDatabase& d) {
        // The schema has no foreign key that would refuse an unknown collection, so it is checked
        // here, inside the transaction and before anything is written. Without this, the dua would
        // be stored under a collection that no list shows.
        if (d.rawQuery(QStringLiteral("SELECT 1 FROM %1 WHERE collection_id = ?").arg(kCollections), {collectionId})
                .isEmpty())
            throw StateError(QStringLiteral("No collection ") + collectionId);
        d.insert(kDuas, item.toMap());
        // The position is read through the transaction's own handle, right before it is used. The
        // dua, its place in the collection and the collection's new time are stored together or
        // not at all.
        d.rawInsert(QStringLiteral("INSERT INTO %1 (collection_id, entry_key, position, added_at) VALUES (?, ?, ?, ?)")
                        .arg(kItems),
                    {collectionId, item.itemKey, nextPosition(d, collectionId), now});
        touchCollection(d, collectionId, now);
    });
    co_return item;
}

QCoro::Task<QHash<QString, AdhkarV2UserCustomItem>>
AdhkarV2UserStateRepository::loadUserCustomItemsByKeys(QStringList keys) {
    // Returns before opening the database and avoids a query with an empty IN list.
    if (keys.isEmpty()) co_return {};
    auto db = co_await database();
    QVariantList args;
    for (const QString& k : keys) args << k;
    QHash<QString, AdhkarV2UserCustomItem> out;
    // One placeholder per key, matching args in number. Keys without a row are missing from the
    // result, so callers must not expect one item for each key asked for.
    for (const SqlRow& row : db->rawQuery(
             QStringLiteral("SELECT * FROM %1 WHERE item_key IN (%2)").arg(kDuas, placeholders(keys.size())), args)) {
        auto item = AdhkarV2UserCustomItem::fromMap(row);
        out.insert(item.itemKey, item);
    }
    co_return out;
}

// Makes the set of collections that hold the entry equal to the selection. If A and B hold it and
// B and C are selected, C gains it at its end, A loses it, and B keeps its position and its time.
QCoro::Task<void> AdhkarV2UserStateRepository::syncOfficialEntryInCollections(QString entryKey,
                                                                              QStringList selectedCollectionIds) {
    auto db = co_await database();
    const qint64 now = nowMs();
    db->transaction([&](SqliteDatabase& d) {
        QStringList holding;
        for (const SqlRow& row :
             d.rawQuery(QStringLiteral("SELECT collection_id FROM %1 WHERE entry_key = ?").arg(kItems), {entryKey}))
            holding << text(row, "collection_id");
        QStringList selected;
        // Drops repeated ids; a second insert for the same collection would break the primary key
        // and undo the whole change.
        for (const QString& id : selectedCollectionIds)
            if (!selected.contains(id)) selected << id;
        for (const QString& id : selected) {
            if (holding.contains(id)) continue;
            d.rawInsert(
                QStringLiteral("INSERT INTO %1 (collection_id, entry_key, position, added_at) VALUES (?, ?, ?, ?)")
                    .arg(kItems),
                {id, entryKey, nextPosition(d, id), now});
            touchCollection(d, id, now);
        }
        // Walks the list read at the start, so collections added to in the loop above are not
        // considered again.
        for (const QString& id : holding) {
            if (selected.contains(id)) continue;
            d.rawUpdate(QStringLiteral("DELETE FROM %1 WHERE collection_id = ? AND entry_key = ?").arg(kItems),
                        {id, entryKey});
            renumber(d, id);
            touchCollection(d, id, now);
        }
    });
}
