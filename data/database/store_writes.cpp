/*
 * Writes changes to SQLite stores and keeps in memory those the disk refuses, until a later
 * attempt takes them. A write runs the kept and the new changes in one transaction: success
 * empties the kept list, a disk error merges the new changes into it by key. Live stores register
 * in one shared list, which each write and a shared retry timer walk to flush what is still owed.
 */
#include "data/database/store_writes.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <sqlite3.h>

#include <chrono>

namespace {

// Long enough not to retry a full disk in a loop, short enough that freed
// space takes the kept changes soon without the user changing anything.
constexpr auto kRetryEvery = std::chrono::seconds(20);

QList<StoreWrites*>& everyStore() {
    static QList<StoreWrites*> stores;
    return stores;
}

QPointer<QTimer>& retryTimer() {
    static QPointer<QTimer> timer;
    return timer;
}

bool anyOwed() {
    for (const StoreWrites* store : everyStore())
        if (store->owes()) return true;
    return false;
}

// Runs only while a change is owed, so a healthy run never wakes for it.
void keepTimerFitting() {
    QPointer<QTimer>& timer = retryTimer();
    if (!anyOwed()) {
        if (timer) timer->stop();
        return;
    }
    if (!timer) {
        if (!QCoreApplication::instance()) return;
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(kRetryEvery);
        QObject::connect(timer, &QTimer::timeout, [] { StoreWrites::flushAll(); });
    }
    // Starting an active timer would begin its 20 seconds anew, so frequent changes could put the
    // retry off without end.
    if (!timer->isActive()) timer->start();
}

}  // namespace

StoreWrites::StoreWrites(user_notice::Store store) : m_store(store) { everyStore().append(this); }

StoreWrites::~StoreWrites() {
    everyStore().removeOne(this);
    keepTimerFitting();
}

std::optional<user_notice::Kind> StoreWrites::diskCause(const SqliteError& error) {
    // The low byte is the primary result code: SQLITE_IOERR_WRITE is 778, and 778 & 0xff gives 10,
    // SQLITE_IOERR.
    switch (error.code() & 0xff) {
    case SQLITE_FULL:
        return user_notice::Kind::diskFull;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR:
        return user_notice::Kind::writeRefused;
    default:
        return std::nullopt;
    }
}

bool StoreWrites::run(const std::shared_ptr<SqliteDatabase>& db, const QList<Change>& changes) {
    try {
        db->transaction([&](SqliteDatabase& d) {
            // Kept changes go first so that a new change to the same data has the last word.
            // m_kept is left as it is here; the callers clear or merge it by the result.
            for (const Change& kept : m_kept) kept.write(d);
            for (const Change& change : changes) change.write(d);
        });
        return true;
    } catch (const SqliteError& e) {
        const std::optional<user_notice::Kind> cause = diskCause(e);
        if (!cause) throw;
        qDebug().noquote() << QStringLiteral("[store] change kept in memory: %1").arg(QString::fromUtf8(e.what()));
        user_notice::reportWriteKept(*cause, m_store);
        return false;
    }
}

void StoreWrites::applyKept(SqliteDatabase& db) const {
    for (const Change& kept : m_kept) kept.write(db);
}

bool StoreWrites::write(const std::shared_ptr<SqliteDatabase>& db, QList<Change> changes) {
    m_db = db;
    // Space freed for this store is space for the others' kept changes too.
    for (StoreWrites* other : everyStore())
        if (other != this && other->owes()) other->flush();
    bool written = false;
    try {
        written = run(db, changes);
    } catch (...) {
        keepTimerFitting();
        throw;
    }
    if (written) {
        m_kept.clear();
    } else {
        // Removing before appending keeps one entry per key and moves it to the end: with a, b
        // kept and a new a, the list becomes b, a.
        for (Change& change : changes) {
            m_kept.removeIf([&](const Change& kept) { return kept.key == change.key; });
            m_kept.append(std::move(change));
        }
    }
    keepTimerFitting();
    return written;
}

bool StoreWrites::flush() {
    if (m_kept.isEmpty()) return true;
    const std::shared_ptr<SqliteDatabase> db = m_db.lock();
    // Without an open handle the changes stay owed until a later write supplies one.
    if (!db || !db->isOpen()) return false;
    bool written = false;
    try {
        written = run(db, {});
    } catch (const std::exception& e) {
        // A kept change the store now rejects for itself cannot be written
        // later either; it is dropped, and said, rather than owed forever.
        qWarning().noquote() << QStringLiteral("[store] kept changes dropped: %1").arg(QString::fromUtf8(e.what()));
        // One transaction covers them all, so a single rejected change takes the others with it,
        // and the result below is then true.
        m_kept.clear();
    }
    if (written) m_kept.clear();
    keepTimerFitting();
    return m_kept.isEmpty();
}

std::optional<QVariant> StoreWrites::keptValue(const QString& key) const {
    for (const Change& kept : m_kept)
        if (kept.key == key) return kept.shown;
    return std::nullopt;
}

// With the prefix "note/", a kept key "note/7" comes out as "7".
QList<std::pair<QString, QVariant>> StoreWrites::keptUnder(const QString& prefix) const {
    QList<std::pair<QString, QVariant>> out;
    for (const Change& kept : m_kept)
        if (kept.key.startsWith(prefix)) out.append({kept.key.mid(prefix.size()), kept.shown});
    return out;
}

void StoreWrites::flushAll() {
    // Walks a copy, so a store registered during a flush does not upset the loop.
    const QList<StoreWrites*> stores = everyStore();
    for (StoreWrites* store : stores) store->flush();
    keepTimerFitting();
}
