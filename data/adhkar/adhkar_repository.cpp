#include "data/adhkar/adhkar_repository.h"

#include "platform/paths/app_paths.h"
#include "platform/base/clock.h"
#include "platform/base/user_notice.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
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

struct BookmarkSnapshot {
    ItemKey item;
    qint64 createdAt = 0;
};

struct CompletionSnapshot {
    ItemKey item;
    QString dayKey;
    qint64 doneCount = 0;
    qint64 updatedAt = 0;
};

struct UserSnapshot {
    QList<BookmarkSnapshot> bookmarks;
    QList<CompletionSnapshot> completions;
    QList<std::pair<QString, QVariant>> state;
    std::optional<ItemKey> lastOpenedItem;
};

qint64 intOr0(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toLongLong() : 0; }

qint64 scalar(SqliteDatabase& db, const QString& sql, const QVariantList& args = {}) {
    const SqlRows rows = db.rawQuery(sql, args);
    if (rows.isEmpty() || rows.first().isEmpty()) return 0;
    return rows.first().first().toLongLong();
}

bool hasColumn(SqliteDatabase& db, const QString& table, const QString& column) {
    // PRAGMA arguments cannot be bound; the table name here is always one
    // of this file's own constants.
    for (const SqlRow& row : db.rawQuery(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        if (row.value(QStringLiteral("name")).toString() == column) return true;
    return false;
}

QString placeholders(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

void renameFile(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec)
        throw FileSystemError(QStringLiteral("cannot move the adhkar database aside (%1)")
                                  .arg(QString::fromStdString(ec.message())),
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

UserSnapshot snapshotFrom(const QString& path) {
    const DatabasePtr db = SqliteDatabase::open(path);
    struct Closer {
        SqliteDatabase& db;
        ~Closer() { db.close(); }
    } closer{*db};

    QSet<QString> tables;
    for (const SqlRow& row : db->rawQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        tables.insert(row.value(QStringLiteral("name")).toString());
    if (!tables.contains(QStringLiteral("adhkar"))) throw StateError(QStringLiteral("no adhkar table"));

    const QString textKey = hasColumn(*db, QStringLiteral("adhkar"), QStringLiteral("text_norm"))
                                ? QStringLiteral("a.text_norm")
                                : QStringLiteral("a.text_ar");
    const QString keyColumns = QStringLiteral("c.slug AS slug, %1 AS text_norm, a.count AS count").arg(textKey);
    const QString join =
        QStringLiteral("JOIN adhkar a ON a.id = x.item_id JOIN categories c ON c.id = a.category_id");

    UserSnapshot snapshot;
    // A damaged file may still hold some tables whole: each is read on its
    // own, so what can be read is kept.
    const auto section = [](const char* name, const std::function<void()>& read) {
        try {
            read();
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("adhkar migration: %1 unreadable: %2")
                                      .arg(QLatin1String(name), QString::fromUtf8(e.what()));
        }
    };
    section("bookmarks", [&] {
    if (tables.contains(QStringLiteral("adhkar_bookmarks"))) {
        for (const SqlRow& row : db->rawQuery(
                 QStringLiteral("SELECT %1, x.created_at AS created_at FROM adhkar_bookmarks x %2").arg(keyColumns, join)))
            snapshot.bookmarks << BookmarkSnapshot{ItemKey::fromRow(row), intOr0(row.value(QStringLiteral("created_at")))};
    }
    });
    section("completions", [&] {
    if (tables.contains(QStringLiteral("adhkar_completion"))) {
        for (const SqlRow& row :
             db->rawQuery(QStringLiteral("SELECT %1, x.day_key AS day_key, x.done_count AS done_count, x.updated_at AS "
                                         "updated_at FROM adhkar_completion x %2")
                              .arg(keyColumns, join)))
            snapshot.completions << CompletionSnapshot{ItemKey::fromRow(row),
                                                       row.value(QStringLiteral("day_key")).toString(),
                                                       intOr0(row.value(QStringLiteral("done_count"))),
                                                       intOr0(row.value(QStringLiteral("updated_at")))};
    }
    });
    section("state", [&] {
    if (tables.contains(QStringLiteral("adhkar_state"))) {
        for (const SqlRow& row : db->rawQuery(QStringLiteral("SELECT k, v FROM adhkar_state"))) {
            const QVariant k = row.value(QStringLiteral("k"));
            if (!k.isValid() || k.isNull()) continue;
            snapshot.state.append({k.toString(), row.value(QStringLiteral("v"))});
            if (k.toString() != QLatin1String("last_opened_item_id")) continue;
            bool ok = false;
            const qint64 id = row.value(QStringLiteral("v")).toString().trimmed().toLongLong(&ok);
            if (!ok) continue;
            const SqlRows item = db->rawQuery(
                QStringLiteral("SELECT %1 FROM adhkar a JOIN categories c ON c.id = a.category_id WHERE a.id = ?")
                    .arg(keyColumns),
                {id});
            if (!item.isEmpty()) snapshot.lastOpenedItem = ItemKey::fromRow(item.first());
        }
    }
    });
    return snapshot;
}

void restoreInto(SqliteDatabase& db, const UserSnapshot& snapshot) {
    QHash<ItemKey, qint64> idOf;
    for (const SqlRow& row : db.rawQuery(QStringLiteral(
             "SELECT a.id AS id, c.slug AS slug, a.text_norm AS text_norm, a.text_ar AS text_ar, a.count AS count "
             "FROM adhkar a JOIN categories c ON c.id = a.category_id ORDER BY a.id"))) {
        const ItemKey key = ItemKey::fromRow(row);
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        idOf.insert(key, id);
        // A key taken from an old file without text_norm names the text.
        const QString textAr = row.value(QStringLiteral("text_ar")).toString();
        if (!textAr.isEmpty() && textAr != key.textKey) idOf.insert(ItemKey{key.slug, textAr, key.count}, id);
    }
    SqliteBatch batch = db.batch();
    for (const auto& [k, v] : snapshot.state) {
        // Exclusions name the old ids.
        if (k.startsWith(QLatin1String("category_")) && k.endsWith(QLatin1String("_excluded"))) continue;
        batch.rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_state (k, v) VALUES (?, ?)"), {k, v});
    }
    for (const BookmarkSnapshot& b : snapshot.bookmarks) {
        const auto it = idOf.constFind(b.item);
        if (it == idOf.constEnd()) continue;
        batch.rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_bookmarks (item_id, created_at) VALUES (?, ?)"),
                        {it.value(), b.createdAt});
    }
    for (const CompletionSnapshot& c : snapshot.completions) {
        const auto it = idOf.constFind(c.item);
        if (it == idOf.constEnd()) continue;
        batch.rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_completion (day_key, item_id, done_count, "
                                       "updated_at) VALUES (?, ?, ?, ?)"),
                        {c.dayKey, it.value(), c.doneCount, c.updatedAt});
    }
    if (snapshot.lastOpenedItem) {
        const auto it = idOf.constFind(*snapshot.lastOpenedItem);
        if (it != idOf.constEnd())
            batch.rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_state (k, v) VALUES (?, ?)"),
                            {QStringLiteral("last_opened_item_id"), QString::number(it.value())});
    }
    batch.commit();
}

QString errorText(const std::exception& e) {
    if (const auto* app = dynamic_cast<const AppError*>(&e)) return app->message();
    return QString::fromUtf8(e.what());
}

// Whether SQLite found the file damaged or not a database at all.
bool isDamage(const QString& text) {
    return text.contains(QLatin1String("SQLITE_CORRUPT")) || text.contains(QLatin1String("malformed")) ||
           text.contains(QLatin1String("SQLITE_NOTADB")) || text.contains(QLatin1String("not a database"));
}

}  // namespace

Preferences& AdhkarRepository::preferences() { return m_preferences ? *m_preferences : Preferences::instance(); }

QCoro::Task<DatabasePtr> AdhkarRepository::database() {
    co_return co_await m_opening.get([this] { return openDatabase(); });
}

QCoro::Task<DatabasePtr> AdhkarRepository::openCopy(bool force) {
    BundledDatabaseOptions options;
    options.forceCopy = force;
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
    const bool force = prefs::readInt(preferences(), versionKey).value_or(0) < kAssetVersion;
    const QString target = Sqlite::resolvePath(QString::fromLatin1(kFileName));
    const QString previous = Sqlite::resolvePath(QString::fromLatin1(kPreviousFileName));

    std::optional<UserSnapshot> snapshot;
    bool snapshotFailed = false;
    bool setAside = false;
    // Before any forced copy: the old file goes aside and its user rows are
    // read from there. A failure to move it fails the opening rather than
    // deleting the user's rows. A file already aside holds rows an
    // interrupted opening has not yet carried over, and stays the one to read.
    const auto putAside = [&] {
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
    bool damaged = false;
    try {
        db = co_await openCopy(force);
        prepare(*db);
        recopy = scalar(*db, QStringLiteral("SELECT COUNT(*) FROM adhkar")) <= 0;
        if (recopy) qDebug().noquote() << QStringLiteral("adhkar bundled content missing — recopying database asset");
    } catch (const std::exception& e) {
        // A file damaged on disk is moved aside like an old one and copied
        // anew; the user's rows that can still be read come along.
        if (force || !isDamage(errorText(e))) throw;
        qDebug().noquote() << QStringLiteral("adhkar database damaged (") + errorText(e) +
                                  QStringLiteral(") — moved aside and copied anew");
        recopy = damaged = true;
    }
    if (recopy) {
        if (db) db->close();
        // A copy that was not forced may hold the user's rows.
        if (!setAside) putAside();
        // The damaged file is kept beside the new one, never deleted.
        if (damaged) snapshotFailed = QFileInfo::exists(previous);
        db = co_await openCopy(true);
        prepare(*db);
    }
    if (damaged) user_notice::report(user_notice::Kind::dhikrStoreRebuilt);

    bool restored = true;
    if (snapshot) {
        try {
            restoreInto(*db, *snapshot);
        } catch (const std::exception& e) {
            restored = false;
            qDebug().noquote() << QStringLiteral("adhkar migration restore skipped: ") + errorText(e);
        }
    }
    if (setAside && restored) {
        if (QFileInfo::exists(previous)) {
            // An unreadable old file is kept under its own name, never
            // deleted unread.
            if (snapshotFailed) {
                try {
                    moveDatabase(previous, previous + QStringLiteral(".unreadable"));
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

QCoro::Task<QList<DhikrItem>> AdhkarRepository::getBookmarkedAdhkar() {
    DatabasePtr db = co_await database();
    const SqlRows rows = db->rawQuery(
        QStringLiteral("SELECT a.*, 1 AS is_bookmarked FROM adhkar_bookmarks b JOIN adhkar a ON a.id = b.item_id "
                       "ORDER BY b.created_at DESC, a.order_index, a.id"));
    QList<DhikrItem> out;
    for (const SqlRow& row : rows) out << DhikrItem::fromMap(row);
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
    for (const SqlRow& row :
         db->rawQuery(QStringLiteral("SELECT item_id FROM adhkar_bookmarks WHERE item_id IN (%1)")
                          .arg(placeholders(args.size())),
                      args))
        out.insert(row.value(QStringLiteral("item_id")).toLongLong(), true);
    co_return out;
}

QCoro::Task<QHash<qint64, int>> AdhkarRepository::getCompletionForDay(QString dayKey, qint64 categoryId) {
    DatabasePtr db = co_await database();
    QHash<qint64, int> out;
    for (const SqlRow& row : db->rawQuery(
             QStringLiteral("SELECT c.item_id AS item_id, c.done_count AS done_count FROM adhkar_completion c "
                            "JOIN adhkar a ON a.id = c.item_id WHERE c.day_key = ? AND a.category_id = ?"),
             {dayKey, categoryId}))
        out.insert(row.value(QStringLiteral("item_id")).toLongLong(),
                   static_cast<int>(intOr0(row.value(QStringLiteral("done_count")))));
    co_return out;
}

QCoro::Task<void> AdhkarRepository::setCompletionForItem(QString dayKey, int doneCount, qint64 itemId) {
    DatabasePtr db = co_await database();
    if (doneCount > 0) {
        db->rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_completion (day_key, item_id, done_count, "
                                     "updated_at) VALUES (?, ?, ?, ?)"),
                      {dayKey, itemId, doneCount, Clock::get().nowMs()});
    } else {
        db->rawUpdate(QStringLiteral("DELETE FROM adhkar_completion WHERE day_key = ? AND item_id = ?"),
                      {dayKey, itemId});
    }
}

QCoro::Task<void> AdhkarRepository::setBookmarked(qint64 itemId, bool on) {
    DatabasePtr db = co_await database();
    if (on) {
        db->rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_bookmarks (item_id, created_at) VALUES (?, ?)"),
                      {itemId, Clock::get().nowMs()});
    } else {
        db->rawUpdate(QStringLiteral("DELETE FROM adhkar_bookmarks WHERE item_id = ?"), {itemId});
    }
}

namespace {

const QString kProgressSelect = QStringLiteral(
    "SELECT a.category_id AS category_id, COUNT(*) AS total, "
    "SUM(CASE WHEN COALESCE(c.done_count, 0) >= COALESCE(a.count, 1) THEN 1 ELSE 0 END) AS done "
    "FROM adhkar a LEFT JOIN adhkar_completion c ON c.item_id = a.id AND c.day_key = ? ");

double fraction(const SqlRow& row) {
    const qint64 total = intOr0(row.value(QStringLiteral("total")));
    return total > 0 ? static_cast<double>(intOr0(row.value(QStringLiteral("done")))) / static_cast<double>(total)
                     : 0.0;
}

}  // namespace

QCoro::Task<QHash<qint64, double>> AdhkarRepository::getCategoryProgressForDay(QString dayKey) {
    DatabasePtr db = co_await database();
    QHash<qint64, double> out;
    for (const SqlRow& row : db->rawQuery(kProgressSelect + QStringLiteral("GROUP BY a.category_id"), {dayKey}))
        out.insert(row.value(QStringLiteral("category_id")).toLongLong(), fraction(row));
    co_return out;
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
    const SqlRows rows = db->rawQuery(kProgressSelect + where + QStringLiteral(" GROUP BY a.category_id"), args);
    co_return rows.isEmpty() ? 0.0 : fraction(rows.first());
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
    const SqlRows rows = db->rawQuery(QStringLiteral("SELECT v FROM adhkar_state WHERE k = ? LIMIT 1"), {key});
    if (rows.isEmpty()) co_return std::nullopt;
    const QVariant v = rows.first().value(QStringLiteral("v"));
    if (!v.isValid() || v.isNull()) co_return std::nullopt;
    co_return v.toString();
}

QCoro::Task<void> AdhkarRepository::setStateValue(QString key, QString value) {
    DatabasePtr db = co_await database();
    db->rawInsert(QStringLiteral("INSERT OR REPLACE INTO adhkar_state (k, v) VALUES (?, ?)"), {key, value});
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
