#include "data/adhkar/adhkar_repository.h"

#include "data/database/damaged_store.h"
#include "data/database/database_salvage.h"
#include "platform/base/error_text.h"
#include "platform/paths/app_paths.h"
#include "platform/base/clock.h"
#include "platform/base/user_notice.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "platform/sqlite/sql_text.h"
#include "platform/sqlite/sqlite.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

}  // namespace

// Named outside the anonymous namespace: the opening's coroutine frame, a
// class of the program, holds them.
namespace adhkar_user_rows {

// The content key of an item: it survives the renumbering of content rows
// between asset versions.
struct ItemKey {
    QString slug;
    QString textKey;
    qint64 count = 1;

    static ItemKey fromRow(const SqlRow& row) {
        const QVariant count = row.value(QStringLiteral("count"));
        return {row.value(QStringLiteral("slug")).toString(), row.value(QStringLiteral("text_norm")).toString(),
                count.isValid() && !count.isNull() ? count.toLongLong() : 1};
    }
    bool operator==(const ItemKey&) const = default;
};

size_t qHash(const ItemKey& key, size_t seed = 0) { return qHashMulti(seed, key.slug, key.textKey, key.count); }

// The slug a category of an older asset goes by now. The morning and the
// evening adhkar were "hisn_001" and "hisn_002", and the second book's
// pair, since dropped, "me_morning" and "me_evening": their items whose
// text the Hisn chapters also hold find it there.
QString currentSlugOf(const QString& slug) {
    if (slug == QLatin1String("hisn_001") || slug == QLatin1String("me_morning")) return QStringLiteral("sabah");
    if (slug == QLatin1String("hisn_002") || slug == QLatin1String("me_evening")) return QStringLiteral("masaa");
    return slug;
}

// A user row names its item by id, and by content key when the item's
// content row could be read.
struct ItemRef {
    qint64 id = 0;
    std::optional<ItemKey> key;
};

struct BookmarkSnapshot {
    ItemRef item;
    qint64 createdAt = 0;
};

struct CompletionSnapshot {
    ItemRef item;
    QString dayKey;
    qint64 doneCount = 0;
    qint64 updatedAt = 0;
};

struct UserSnapshot {
    QList<BookmarkSnapshot> bookmarks;
    QList<CompletionSnapshot> completions;
    QList<std::pair<QString, QVariant>> state;
    std::optional<ItemRef> lastOpenedItem;
};

}  // namespace adhkar_user_rows

using adhkar_user_rows::BookmarkSnapshot;
using adhkar_user_rows::CompletionSnapshot;
using adhkar_user_rows::ItemKey;
using adhkar_user_rows::ItemRef;
using adhkar_user_rows::UserSnapshot;

namespace {

qint64 intOr0(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toLongLong() : 0; }

bool hasColumn(SqliteDatabase& db, const QString& table, const QString& column) {
    // PRAGMA arguments cannot be bound; the table name here is always one
    // of this file's own constants.
    for (const SqlRow& row : db.rawQuery(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        if (row.value(QStringLiteral("name")).toString() == column) return true;
    return false;
}

void renameFile(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec)
        throw FileSystemError(
            QStringLiteral("cannot move the adhkar database aside (%1)").arg(QString::fromStdString(ec.message())),
            from);
}

// Moves a database file with its companions, so SQLite still finds its
// journal beside it under the new name.
void moveDatabase(const QString& from, const QString& to) {
    for (const char* suffix : kCompanions) {
        const QString companion = to + QLatin1String(suffix);
        if (QFileInfo::exists(companion)) QFile::remove(companion);
    }
    renameFile(from, to);
    for (const char* suffix : kCompanions) {
        const QString companion = from + QLatin1String(suffix);
        if (QFileInfo::exists(companion)) renameFile(companion, to + QLatin1String(suffix));
    }
}

void removeDatabaseFiles(const QString& path) {
    QFile::remove(path);
    for (const char* suffix : kCompanions) QFile::remove(path + QLatin1String(suffix));
}

// The user's rows of an old or damaged file. Each table is read on its own
// and row by row, so what a damaged file still holds is kept; items are
// matched to their content in memory, since a join would fail whole on one
// unreadable page.
UserSnapshot snapshotFrom(const QString& path) {
    DatabaseSalvage salvage(path);
    if (!salvage.isReadable()) throw StateError(QStringLiteral("no readable schema"));

    QHash<qint64, QString> slugOf;
    for (const SqlRow& row : salvage.rows(QStringLiteral("categories")))
        slugOf.insert(intOr0(row.value(QStringLiteral("id"))),
                      adhkar_user_rows::currentSlugOf(row.value(QStringLiteral("slug")).toString()));
    QHash<qint64, ItemKey> keyOf;
    for (const SqlRow& row : salvage.rows(QStringLiteral("adhkar"))) {
        const auto slug = slugOf.constFind(intOr0(row.value(QStringLiteral("category_id"))));
        if (slug == slugOf.cend()) continue;
        // A file from before text_norm names the text itself.
        const QString text = row.contains(QStringLiteral("text_norm"))
                                 ? row.value(QStringLiteral("text_norm")).toString()
                                 : row.value(QStringLiteral("text_ar")).toString();
        const QVariant count = row.value(QStringLiteral("count"));
        keyOf.insert(intOr0(row.value(QStringLiteral("id"))),
                     ItemKey{*slug, text, count.isValid() && !count.isNull() ? count.toLongLong() : 1});
    }
    const auto refOf = [&](const QVariant& id) {
        const qint64 itemId = intOr0(id);
        const auto key = keyOf.constFind(itemId);
        return ItemRef{itemId, key == keyOf.cend() ? std::nullopt : std::optional<ItemKey>(*key)};
    };

    UserSnapshot snapshot;
    for (const SqlRow& row : salvage.rows(QStringLiteral("adhkar_bookmarks")))
        snapshot.bookmarks << BookmarkSnapshot{refOf(row.value(QStringLiteral("item_id"))),
                                               intOr0(row.value(QStringLiteral("created_at")))};
    for (const SqlRow& row : salvage.rows(QStringLiteral("adhkar_completion")))
        snapshot.completions << CompletionSnapshot{
            refOf(row.value(QStringLiteral("item_id"))), row.value(QStringLiteral("day_key")).toString(),
            intOr0(row.value(QStringLiteral("done_count"))), intOr0(row.value(QStringLiteral("updated_at")))};
    for (const SqlRow& row : salvage.rows(QStringLiteral("adhkar_state"))) {
        const QVariant k = row.value(QStringLiteral("k"));
        if (!k.isValid() || k.isNull()) continue;
        snapshot.state.append({k.toString(), row.value(QStringLiteral("v"))});
        if (k.toString() != QLatin1String("last_opened_item_id")) continue;
        bool ok = false;
        const qint64 id = row.value(QStringLiteral("v")).toString().trimmed().toLongLong(&ok);
        if (ok) snapshot.lastOpenedItem = refOf(id);
    }
    if (salvage.skipped() > 0)
        qDebug().noquote()
            << QStringLiteral("adhkar migration: %1 unreadable stretches skipped").arg(salvage.skipped());
    return snapshot;
}

// Writes the snapshot's rows into the new copy and yields how many were
// written. Items are found by content key; a copy of the same asset as the
// old file (`sameContent`) also takes an item by its id, and keeps the
// exclusion lists, which name ids.
qint64 restoreInto(SqliteDatabase& db, const UserSnapshot& snapshot, bool sameContent) {
    QHash<ItemKey, qint64> idOf;
    QSet<qint64> ids;
    for (const SqlRow& row : db.rawQuery(QStringLiteral(
             "SELECT a.id AS id, c.slug AS slug, a.text_norm AS text_norm, a.text_ar AS text_ar, a.count AS count "
             "FROM adhkar a JOIN categories c ON c.id = a.category_id ORDER BY a.id"))) {
        const ItemKey key = ItemKey::fromRow(row);
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        idOf.insert(key, id);
        ids.insert(id);
        // A key taken from an old file without text_norm names the text.
        const QString textAr = row.value(QStringLiteral("text_ar")).toString();
        if (!textAr.isEmpty() && textAr != key.textKey) idOf.insert(ItemKey{key.slug, textAr, key.count}, id);
    }
    const auto newId = [&](const ItemRef& ref) -> std::optional<qint64> {
        if (ref.key) {
            const auto it = idOf.constFind(*ref.key);
            if (it != idOf.constEnd()) return it.value();
        }
        if (sameContent && ids.contains(ref.id)) return ref.id;
        return std::nullopt;
    };
    SqliteBatch batch = db.batch();
    qint64 written = 0;
    for (const auto& [k, v] : snapshot.state) {
        // Exclusions name the old ids.
        if (!sameContent && k.startsWith(QLatin1String("category_")) && k.endsWith(QLatin1String("_excluded")))
            continue;
        batch.rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_state (k, v) VALUES (?, ?)"), {k, v});
        ++written;
    }
    for (const BookmarkSnapshot& b : snapshot.bookmarks) {
        const std::optional<qint64> id = newId(b.item);
        if (!id) continue;
        batch.rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_bookmarks (item_id, created_at) VALUES (?, ?)"),
                        {*id, b.createdAt});
        ++written;
    }
    for (const CompletionSnapshot& c : snapshot.completions) {
        const std::optional<qint64> id = newId(c.item);
        if (!id) continue;
        batch.rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_completion (day_key, item_id, done_count, "
                                       "updated_at) VALUES (?, ?, ?, ?)"),
                        {c.dayKey, *id, c.doneCount, c.updatedAt});
        ++written;
    }
    if (snapshot.lastOpenedItem) {
        if (const std::optional<qint64> id = newId(*snapshot.lastOpenedItem))
            batch.rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_state (k, v) VALUES (?, ?)"),
                            {QStringLiteral("last_opened_item_id"), QString::number(*id)});
    }
    batch.commit();
    return written;
}

// Whether SQLite found the file damaged or not a database at all.
bool isDamage(const QString& text) {
    return text.contains(QLatin1String("SQLITE_CORRUPT")) || text.contains(QLatin1String("malformed")) ||
           text.contains(QLatin1String("SQLITE_NOTADB")) || text.contains(QLatin1String("not a database"));
}

}  // namespace

Preferences& AdhkarRepository::preferences() { return m_preferences ? *m_preferences : Preferences::instance(); }

QCoro::Task<DatabasePtr> AdhkarRepository::database() {
    return m_opening.get([this] { return openDatabase(); });
}

QCoro::Task<DatabasePtr> AdhkarRepository::openCopy(bool force) {
    BundledDatabaseOptions options;
    options.forceCopy = force;
    // The copy holds the user's rows: its damage is handled here.
    options.copyAgainWhenDamaged = false;
    co_return co_await openBundledDatabase(QString::fromLatin1(kAssetName), QString::fromLatin1(kFileName),
                                           std::move(options));
}

void AdhkarRepository::prepare(SqliteDatabase& db) {
    db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS adhkar_bookmarks (item_id INTEGER PRIMARY KEY, created_at INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS adhkar_completion (day_key TEXT NOT NULL, item_id INTEGER NOT NULL, done_count "
        "INTEGER NOT NULL DEFAULT 0, updated_at INTEGER NOT NULL, PRIMARY KEY(day_key, item_id));"
        "CREATE INDEX IF NOT EXISTS idx_adhkar_completion_day ON adhkar_completion(day_key);"
        "CREATE TABLE IF NOT EXISTS adhkar_state (k TEXT PRIMARY KEY, v TEXT);"
        "CREATE TABLE IF NOT EXISTS adhkar_meta (k TEXT PRIMARY KEY, v TEXT NOT NULL);"));
    if (!hasColumn(db, QStringLiteral("categories"), QStringLiteral("section")))
        db.execute(QStringLiteral("ALTER TABLE categories ADD COLUMN section TEXT NOT NULL DEFAULT 'main'"));
}

QCoro::Task<DatabasePtr> AdhkarRepository::openDatabase() {
    const QString versionKey = QString::fromLatin1(kAssetVersionKey);
    const bool stale = prefs::readInt(preferences(), versionKey).value_or(0) < kAssetVersion;
    bool force = stale;
    const QString target = Sqlite::resolvePath(QString::fromLatin1(kFileName));
    const QString previous = Sqlite::resolvePath(QString::fromLatin1(kPreviousFileName));

    // A copy on disk that does not read whole goes the way of an old one:
    // aside, its rows read from there row by row, a fresh copy in its place.
    bool damaged = false;
    if (QFileInfo::exists(target)) damaged = co_await isDamagedDatabase(target);
    if (damaged) {
        qDebug().noquote() << QStringLiteral("adhkar database damaged (fails its check) — moved aside and copied anew");
        force = true;
        // A file already aside from an interrupted opening stays the one to
        // read; the damaged copy is kept on its own.
        if (QFileInfo::exists(previous)) setDamagedFileAside(target);
    }

    std::optional<UserSnapshot> snapshot;
    bool snapshotFailed = false;
    bool setAside = false;
    // Before any forced copy: the old file goes aside and its user rows are
    // read from there. A failure to move it fails the opening rather than
    // deleting the user's rows. A file already aside holds rows an
    // interrupted opening has not yet carried over, and stays the one to read.
    const std::function putAside = [&] {
        setAside = true;
        if (!QFileInfo::exists(previous) && QFileInfo::exists(target)) {
            SqliteDatabase::closeAllAt(target);
            moveDatabase(target, previous);
        }
        QString source = previous;
        if (!QFileInfo::exists(source)) source = QDir(AppPaths::documents()).filePath(QString::fromLatin1(kFileName));
        if (!QFileInfo::exists(source)) return;
        try {
            snapshot = snapshotFrom(source);
        } catch (const std::exception& e) {
            snapshotFailed = source == previous;
            qDebug().noquote() << QStringLiteral("adhkar migration snapshot skipped: ") + errorText(e);
        }
    };
    if (force) {
        putAside();
    } else if (QFileInfo::exists(previous)) {
        // The version is recorded only after a restore committed.
        removeDatabaseFiles(previous);
    }

    DatabasePtr db;
    bool recopy = false;
    try {
        db = co_await openCopy(force);
        prepare(*db);
        recopy = scalar(*db, QStringLiteral("SELECT COUNT(*) FROM adhkar")) <= 0;
        if (recopy) qDebug().noquote() << QStringLiteral("adhkar bundled content missing — recopying database asset");
    } catch (const std::exception& e) {
        // Damage the check did not see is handled the same way.
        if (force || !isDamage(errorText(e))) throw;
        qDebug().noquote() << QStringLiteral("adhkar database damaged (") + errorText(e) +
                                  QStringLiteral(") — moved aside and copied anew");
        recopy = damaged = true;
    }
    if (recopy) {
        if (db) db->close();
        // A copy that was not forced may hold the user's rows.
        if (!setAside) putAside();
        db = co_await openCopy(true);
        prepare(*db);
    }

    bool restored = true;
    qint64 kept = 0;
    if (snapshot) {
        try {
            // A damaged copy of the current asset numbers its items as the
            // fresh copy does.
            kept = restoreInto(*db, *snapshot, damaged && !stale);
        } catch (const std::exception& e) {
            restored = false;
            qDebug().noquote() << QStringLiteral("adhkar migration restore skipped: ") + errorText(e);
        }
    }
    if (damaged) user_notice::reportStoreRebuilt(user_notice::Store::adhkar, kept);
    if (setAside && restored) {
        if (QFileInfo::exists(previous)) {
            // A damaged or unreadable old file is kept beside the store,
            // never deleted.
            if (damaged || snapshotFailed) {
                try {
                    setDamagedFileAside(previous, target);
                } catch (const std::exception& e) {
                    qDebug().noquote() << QStringLiteral("adhkar migration cleanup failed: ") + errorText(e);
                }
            } else {
                removeDatabaseFiles(previous);
            }
        }
        try {
            preferences().setInt(versionKey, kAssetVersion);
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("adhkar cannot record the database version: ") + errorText(e);
        }
    }
    co_return db;
}

QCoro::Task<QList<DhikrCategory>> AdhkarRepository::getAllCategories() {
    DatabasePtr db = co_await database();
    const SqlRows rows = db->rawQuery(QStringLiteral(
        "SELECT c.*, COUNT(a.id) AS item_count FROM categories c JOIN adhkar a ON a.category_id = c.id "
        "GROUP BY c.id ORDER BY CASE c.section WHEN 'main' THEN 0 WHEN 'dua' THEN 1 ELSE 2 END, c.order_index, c.id"));
    QList<DhikrCategory> out;
    for (const SqlRow& row : rows) out << DhikrCategory::fromMap(row);
    co_return out;
}

QCoro::Task<QList<DhikrItem>> AdhkarRepository::getAdhkarByCategory(qint64 categoryId) {
    DatabasePtr db = co_await database();
    const SqlRows rows = db->rawQuery(
        QStringLiteral("SELECT a.*, CASE WHEN b.item_id IS NULL THEN 0 ELSE 1 END AS is_bookmarked FROM adhkar a "
                       "LEFT JOIN adhkar_bookmarks b ON b.item_id = a.id WHERE a.category_id = ? "
                       "ORDER BY a.order_index, a.id"),
        {categoryId});
    QList<DhikrItem> out;
    for (const SqlRow& row : rows) out << DhikrItem::fromMap(row);
    co_return out;
}

namespace {

// The keys the user's changes are kept under while the disk refuses them.
QString stateKey(const QString& key) { return QStringLiteral("state ") + key; }
QString bookmarkKey(qint64 itemId) { return QStringLiteral("bookmark %1").arg(itemId); }
QString completionPrefix(const QString& dayKey) { return QStringLiteral("completion %1 ").arg(dayKey); }

}  // namespace

QCoro::Task<QList<DhikrItem>> AdhkarRepository::getBookmarkedAdhkar() {
    DatabasePtr db = co_await database();
    // Bookmarks the disk refused are listed as the user left them: one made
    // is the newest, one taken away is gone.
    QSet<qint64> kept;
    QList<qint64> keptOn;  // newest first
    for (const auto& [id, on] : m_writes.keptUnder(QStringLiteral("bookmark "))) {
        kept.insert(id.toLongLong());
        if (on.toBool()) keptOn.prepend(id.toLongLong());
    }
    QList<DhikrItem> out;
    for (const qint64 id : keptOn)
        for (const SqlRow& row :
             db->rawQuery(QStringLiteral("SELECT a.*, 1 AS is_bookmarked FROM adhkar a WHERE a.id = ?"), {id}))
            out << DhikrItem::fromMap(row);
    const SqlRows rows = db->rawQuery(
        QStringLiteral("SELECT a.*, 1 AS is_bookmarked FROM adhkar_bookmarks b JOIN adhkar a ON a.id = b.item_id "
                       "ORDER BY b.created_at DESC, a.order_index, a.id"));
    for (const SqlRow& row : rows)
        if (!kept.contains(row.value(QStringLiteral("id")).toLongLong())) out << DhikrItem::fromMap(row);
    co_return out;
}

QCoro::Task<QHash<qint64, bool>> AdhkarRepository::getBookmarksByItemIds(QList<qint64> itemIds) {
    QHash<qint64, bool> out;
    if (itemIds.isEmpty()) co_return out;
    DatabasePtr db = co_await database();
    QVariantList args;
    for (const qint64 id : itemIds) {
        out.insert(id, false);
        args << id;
    }
    for (const SqlRow& row : db->rawQuery(QStringLiteral("SELECT item_id FROM adhkar_bookmarks WHERE item_id IN (%1)")
                                              .arg(placeholders(args.size())),
                                          args))
        out.insert(row.value(QStringLiteral("item_id")).toLongLong(), true);
    for (auto it = out.begin(); it != out.end(); ++it)
        if (const std::optional<QVariant> kept = m_writes.keptValue(bookmarkKey(it.key()))) it.value() = kept->toBool();
    co_return out;
}

QCoro::Task<QHash<qint64, int>> AdhkarRepository::getCompletionForDay(QString dayKey, qint64 categoryId) {
    DatabasePtr db = co_await database();
    QHash<qint64, int> out;
    for (const SqlRow& row :
         db->rawQuery(QStringLiteral("SELECT c.item_id AS item_id, c.done_count AS done_count FROM adhkar_completion c "
                                     "JOIN adhkar a ON a.id = c.item_id WHERE c.day_key = ? AND a.category_id = ?"),
                      {dayKey, categoryId}))
        out.insert(row.value(QStringLiteral("item_id")).toLongLong(),
                   static_cast<int>(intOr0(row.value(QStringLiteral("done_count")))));
    // Counts the disk refused read as counted, for the items of this category.
    for (const auto& [id, count] : m_writes.keptUnder(completionPrefix(dayKey))) {
        const qint64 itemId = id.toLongLong();
        if (db->rawQuery(QStringLiteral("SELECT 1 FROM adhkar WHERE id = ? AND category_id = ?"), {itemId, categoryId})
                .isEmpty())
            continue;
        if (count.toInt() > 0)
            out.insert(itemId, count.toInt());
        else
            out.remove(itemId);
    }
    co_return out;
}

QCoro::Task<void> AdhkarRepository::setCompletionForItem(QString dayKey, int doneCount, qint64 itemId) {
    DatabasePtr db = co_await database();
    const qint64 now = Clock::get().nowMs();
    m_writes.write(
        db, completionPrefix(dayKey) + QString::number(itemId),
        [=](SqliteDatabase& d) {
            if (doneCount > 0) {
                d.rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_completion (day_key, item_id, done_count, "
                                           "updated_at) VALUES (?, ?, ?, ?)"),
                            {dayKey, itemId, doneCount, now});
            } else {
                d.rawUpdate(QStringLiteral("DELETE FROM adhkar_completion WHERE day_key = ? AND item_id = ?"),
                            {dayKey, itemId});
            }
        },
        doneCount);
}

QCoro::Task<void> AdhkarRepository::setBookmarked(qint64 itemId, bool on) {
    DatabasePtr db = co_await database();
    const qint64 now = Clock::get().nowMs();
    m_writes.write(
        db, bookmarkKey(itemId),
        [=](SqliteDatabase& d) {
            if (on) {
                d.rawInsert(
                    QStringLiteral("INSERT OR REPLACE INTO adhkar_bookmarks (item_id, created_at) VALUES (?, ?)"),
                    {itemId, now});
            } else {
                d.rawUpdate(QStringLiteral("DELETE FROM adhkar_bookmarks WHERE item_id = ?"), {itemId});
            }
        },
        on);
}

namespace {

// Per category of the items `where` picks, the share of them done on the
// day: an item is done once its count reaches its target. A count the disk
// refused (kept, `kept` by item) reads as counted, as the day's list shows
// it; with none kept the store counts, item by item only while some are.
QHash<qint64, double> progressOf(SqliteDatabase& db, const QString& where, const QVariantList& args,
                                 const QHash<qint64, qint64>& kept) {
    QHash<qint64, double> out;
    if (kept.isEmpty()) {
        for (const SqlRow& row : db.rawQuery(
                 QStringLiteral("SELECT a.category_id AS category_id, COUNT(*) AS total, SUM(CASE WHEN "
                                "COALESCE(c.done_count, 0) >= COALESCE(a.count, 1) THEN 1 ELSE 0 END) AS done "
                                "FROM adhkar a LEFT JOIN adhkar_completion c ON c.item_id = a.id AND c.day_key = ? ") +
                     where + QStringLiteral(" GROUP BY a.category_id"),
                 args)) {
            const qint64 total = intOr0(row.value(QStringLiteral("total")));
            out.insert(intOr0(row.value(QStringLiteral("category_id"))),
                       total > 0
                           ? static_cast<double>(intOr0(row.value(QStringLiteral("done")))) / static_cast<double>(total)
                           : 0.0);
        }
        return out;
    }
    QHash<qint64, std::pair<int, int>> doneOfAll;
    for (const SqlRow& row :
         db.rawQuery(QStringLiteral("SELECT a.id AS id, a.category_id AS category_id, COALESCE(a.count, 1) AS target, "
                                    "COALESCE(c.done_count, 0) AS done FROM adhkar a LEFT JOIN adhkar_completion c "
                                    "ON c.item_id = a.id AND c.day_key = ? ") +
                         where,
                     args)) {
        const qint64 id = intOr0(row.value(QStringLiteral("id")));
        const qint64 done = kept.value(id, intOr0(row.value(QStringLiteral("done"))));
        auto& [doneItems, items] = doneOfAll[intOr0(row.value(QStringLiteral("category_id")))];
        ++items;
        if (done >= intOr0(row.value(QStringLiteral("target")))) ++doneItems;
    }
    for (auto it = doneOfAll.cbegin(); it != doneOfAll.cend(); ++it)
        out.insert(it.key(), static_cast<double>(it->first) / static_cast<double>(it->second));
    return out;
}

}  // namespace

QHash<qint64, qint64> AdhkarRepository::keptCompletion(const QString& dayKey) const {
    QHash<qint64, qint64> kept;
    for (const auto& [id, count] : m_writes.keptUnder(completionPrefix(dayKey)))
        kept.insert(id.toLongLong(), count.toInt());
    return kept;
}

QCoro::Task<QHash<qint64, double>> AdhkarRepository::getCategoryProgressForDay(QString dayKey) {
    DatabasePtr db = co_await database();
    co_return progressOf(*db, {}, {dayKey}, keptCompletion(dayKey));
}

QCoro::Task<double> AdhkarRepository::getCategoryProgressFiltered(qint64 categoryId, QString dayKey,
                                                                  QSet<qint64> excluded) {
    DatabasePtr db = co_await database();
    QVariantList args{dayKey, categoryId};
    QString where = QStringLiteral("WHERE a.category_id = ?");
    if (!excluded.isEmpty()) {
        QList<qint64> ids(excluded.begin(), excluded.end());
        std::sort(ids.begin(), ids.end());
        for (const qint64 id : ids) args << id;
        where += QStringLiteral(" AND a.id NOT IN (%1)").arg(placeholders(ids.size()));
    }
    co_return progressOf(*db, where, args, keptCompletion(dayKey)).value(categoryId, 0.0);
}

QString AdhkarRepository::excludedItemsStateKey(qint64 categoryId) {
    return QStringLiteral("category_%1_excluded").arg(categoryId);
}

QSet<qint64> AdhkarRepository::parseExcludedItemIds(const std::optional<QString>& text) {
    QSet<qint64> out;
    if (!text || text->trimmed().isEmpty()) return out;
    for (const QString& part : text->split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok) out.insert(id);
    }
    return out;
}

QCoro::Task<QSet<qint64>> AdhkarRepository::getExcludedItemIds(qint64 categoryId) {
    co_return parseExcludedItemIds(co_await getStateValue(excludedItemsStateKey(categoryId)));
}

QCoro::Task<void> AdhkarRepository::setExcludedItemIds(qint64 categoryId, QSet<qint64> itemIds) {
    QList<qint64> ids(itemIds.begin(), itemIds.end());
    std::sort(ids.begin(), ids.end());
    QStringList parts;
    for (const qint64 id : ids) parts << QString::number(id);
    co_await setStateValue(excludedItemsStateKey(categoryId), parts.join(QLatin1Char(',')));
}

QCoro::Task<std::optional<QString>> AdhkarRepository::getStateValue(QString key) {
    DatabasePtr db = co_await database();
    if (const std::optional<QVariant> kept = m_writes.keptValue(stateKey(key))) co_return kept->toString();
    const SqlRows rows = db->rawQuery(QStringLiteral("SELECT v FROM adhkar_state WHERE k = ? LIMIT 1"), {key});
    if (rows.isEmpty()) co_return std::nullopt;
    const QVariant v = rows.first().value(QStringLiteral("v"));
    if (!v.isValid() || v.isNull()) co_return std::nullopt;
    co_return v.toString();
}

QCoro::Task<void> AdhkarRepository::setStateValue(QString key, QString value) {
    QList<std::pair<QString, QString>> one;
    one.append({std::move(key), std::move(value)});
    co_await setStateValues(std::move(one));
}

QCoro::Task<void> AdhkarRepository::setStateValues(QList<std::pair<QString, QString>> values) {
    DatabasePtr db = co_await database();
    QList<StoreWrites::Change> changes;
    for (const auto& [key, value] : values) {
        changes.append(
            {stateKey(key),
             [key, value](SqliteDatabase& d) {
                 d.rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_state (k, v) VALUES (?, ?)"), {key, value});
             },
             value});
    }
    m_writes.write(db, std::move(changes));
}

bool AdhkarRepository::recoverFrom(const std::exception& error) { return recoverFrom(errorText(error)); }

bool AdhkarRepository::recoverFrom(const QString& text) {
    const bool closed = text.contains(QLatin1String("database_closed")) ||
                        text.contains(QLatin1String("already-closed")) ||
                        text.contains(QLatin1String("database is closed"));
    const bool damaged = isDamage(text);
    if (!closed && !damaged) return false;
    m_opening.forget();
    if (damaged) {
        try {
            preferences().remove(QString::fromLatin1(kAssetVersionKey));
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("adhkar cannot clear the database version: ") + errorText(e);
        }
    }
    return true;
}
