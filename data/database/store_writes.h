#pragma once

#include "platform/base/user_notice.h"
#include "platform/sqlite/sqlite_database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The one way a change reaches a store of the user's. A change the disk
// refuses (full, read-only, no permission, a read or write error) is not
// lost and not silent: it is kept in memory under a key, the user is told
// once per store and cause, and it is written when the disk takes it again:
// with the next change of any store, on a timer while anything is owed, and
// at the end of the run. A later change under the same key replaces the kept
// one, so the newest values are what reach the disk. Errors that say the
// change itself is wrong (a constraint, a bad statement) still reach the
// caller. Used from the main thread, as the stores' writes are.
class StoreWrites {
public:
    using Write = std::function<void(SqliteDatabase&)>;

    explicit StoreWrites(user_notice::Store store);
    ~StoreWrites();
    StoreWrites(const StoreWrites&) = delete;
    StoreWrites& operator=(const StoreWrites&) = delete;

    // One change: `write` under `key`, and `shown`, the value the store's
    // reads give for that key while the change is kept.
    struct Change {
        QString key;
        Write write;
        QVariant shown = {};
    };

    // Runs every kept change and then `changes` on `db` in one transaction.
    // Yields whether they are on disk; when the disk refused them, `changes`
    // are kept.
    bool write(const std::shared_ptr<SqliteDatabase>& db, QList<Change> changes);
    bool write(const std::shared_ptr<SqliteDatabase>& db, const QString& key, Write write, QVariant shown = {}) {
        return this->write(db, QList<Change>{Change{key, std::move(write), std::move(shown)}});
    }
    // Writes the kept changes on the handle of the last write; yields
    // whether nothing is owed any more.
    bool flush();
    bool owes() const { return !m_kept.isEmpty(); }
    // What a kept change under `key` stands for, while it is kept.
    std::optional<QVariant> keptValue(const QString& key) const;
    // The kept changes whose keys begin with `prefix`, as (rest of the key,
    // shown value), oldest first: for reads that list rows.
    QList<std::pair<QString, QVariant>> keptUnder(const QString& prefix) const;

    // Runs every kept change, oldest first, on `db`: a copy of the store a
    // read looks at, for a store whose changes show only by running them.
    void applyKept(SqliteDatabase& db) const;

    // Tries every store's kept changes again (the timer, the end of the run).
    static void flushAll();

    // The notice a failed write is told as; none for an error the disk
    // did not cause.
    static std::optional<user_notice::Kind> diskCause(const SqliteError& error);

private:
    bool run(const std::shared_ptr<SqliteDatabase>& db, const QList<Change>& changes);

    user_notice::Store m_store;
    std::weak_ptr<SqliteDatabase> m_db;
    QList<Change> m_kept;
};
