/*
 * Drives StoreWrites against real SQLite files in a temporary directory while a scoped fault makes
 * writes there fail with a chosen errno. The tests build a WritesRig, which records the notices
 * raised and offers a key-value table to write to. Refusals are provoked inside the fault's block
 * and recovery is checked after the block ends. Rows are read back beside the in-memory state, so
 * a change that is merely remembered cannot pass for a written one.
 */
#include "data/database/store_writes.h"

#include "platform/base/write_faults.h"
#include "platform/sqlite/sqlite.h"
#include "testing/debug_capture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QMap>

#include <cerrno>

namespace {

using user_notice::Kind;
using user_notice::Notice;
using user_notice::Store;

// The presenter captures this rig, so the destructor body clears it before told is destroyed. tmp
// is declared first and is therefore destroyed last, after the rig has released its database
// handle.
struct WritesRig {
    TempDir tmp;
    std::shared_ptr<SqliteDatabase> db;
    QList<Notice> told;
    StoreWrites writes{Store::adhkar};

    WritesRig() {
        // Notice state outlives a single rig, and the loop below builds several, so each starts
        // from a reset before its own presenter is set.
        user_notice::resetForTesting();
        user_notice::setPresenter([this](const Notice& n) { told.append(n); });
        db = Sqlite::open(tmp.file("store.db"));
        db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        db->execute(QStringLiteral("CREATE TABLE kv (k TEXT PRIMARY KEY, v TEXT)"));
    }
    ~WritesRig() {
        user_notice::setPresenter(nullptr);
        user_notice::resetForTesting();
    }
    // The lambda holds k and v by value because a refused change runs again later, when the
    // caller's arguments may be gone. The trailing v is what keptValue reports for the key while
    // the change is owed.
    bool put(const QString& k, const QString& v) {
        return writes.write(
            db, k,
            [k, v](SqliteDatabase& d) {
                d.rawInsert(QStringLiteral("INSERT OR REPLACE INTO kv (k, v) VALUES (?, ?)"), {k, v});
            },
            v);
    }
    QMap<QString, QString> onDisk() const {
        QMap<QString, QString> out;
        for (const SqlRow& row : db->rawQuery(QStringLiteral("SELECT k, v FROM kv")))
            out.insert(row.value("k").toString(), row.value("v").toString());
        return out;
    }
};

// A change the disk refuses is kept, the newest under each key, told once
// with its cause and store, and reaches the disk whole once the disk takes
// writes again: with the next change, or on a retry of every store.
TEST(StoreWrites, KeepsWhatTheDiskRefusesAndWritesItLater) {
    struct Case {
        const char* name;
        int err;
        Kind told;
    };
    const Case cases[] = {{"full", ENOSPC, Kind::diskFull}, {"read-only", EROFS, Kind::writeRefused}};
    for (const Case& c : cases) {
        for (const bool lifeByRetry : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (lifeByRetry ? ", by retry" : ", by the next change"));
            WritesRig rig;
            ASSERT_TRUE(rig.put("before", "0"));
            {
                // The row "before" was written ahead of this scope, so it shows that refused
                // changes leave older data alone.
                const write_faults::FullDiskScope fault(rig.tmp.path(), c.err);
                DebugCapture log;
                EXPECT_FALSE(rig.put("count", "1"));
                EXPECT_FALSE(rig.put("count", "2"));
                EXPECT_FALSE(rig.put("target", "33"));
                StoreWrites::flushAll();
                EXPECT_TRUE(rig.writes.owes());
                // Three refused puts and one failed retry make 4, although just two keys are owed:
                // the second "count" replaced the first.
                EXPECT_EQ(log.count("[store] change kept in memory"), 4);
            }
            // Several failures still give a single notice, whose kind follows the errno of the
            // case.
            EXPECT_EQ(rig.told, (QList<Notice>{{c.told, Store::adhkar}}));
            EXPECT_EQ(rig.writes.keptValue("count"), std::optional<QVariant>(QStringLiteral("2")));
            EXPECT_EQ(rig.writes.keptValue("before"), std::nullopt);
            EXPECT_EQ(rig.onDisk(), (QMap<QString, QString>{{"before", "0"}}));

            if (lifeByRetry)
                StoreWrites::flushAll();
            else
                EXPECT_TRUE(rig.put("other", "x"));
            EXPECT_FALSE(rig.writes.owes());
            EXPECT_EQ(rig.writes.keptValue("count"), std::nullopt);
            QMap<QString, QString> expected{{"before", "0"}, {"count", "2"}, {"target", "33"}};
            if (!lifeByRetry) expected.insert("other", "x");
            EXPECT_EQ(rig.onDisk(), expected);
            EXPECT_EQ(rig.db->rawQuery(QStringLiteral("PRAGMA integrity_check")).first().first().toString(), "ok");
        }
    }
}

// Only a refusal of the disk is kept: a change the store itself rejects
// reaches the caller as before, and nothing is owed for it.
TEST(StoreWrites, AChangeTheStoreRejectsStillFails) {
    WritesRig rig;
    EXPECT_THROW(
        rig.writes.write(rig.db, "bad",
                         [](SqliteDatabase& d) { d.execute(QStringLiteral("INSERT INTO missing VALUES (1)")); }),
        SqliteError);
    EXPECT_FALSE(rig.writes.owes());
    EXPECT_TRUE(rig.told.isEmpty());
}

// A second store's kept changes go to disk with the first store's next
// change: freed space is free for both.
TEST(StoreWrites, TheNextChangeOfAnyStoreWritesTheOthersKeptChanges) {
    WritesRig rig;
    StoreWrites notes(Store::quranNotes);
    auto other = Sqlite::open(rig.tmp.file("notes.db"));
    other->execute(QStringLiteral("CREATE TABLE n (k TEXT PRIMARY KEY)"));
    const auto note = [&](const QString& k) {
        return notes.write(other, k, [k](SqliteDatabase& d) {
            d.rawInsert(QStringLiteral("INSERT OR REPLACE INTO n (k) VALUES (?)"), {k});
        });
    };
    {
        const write_faults::FullDiskScope fault(rig.tmp.path());
        EXPECT_FALSE(note("4:1"));
        EXPECT_FALSE(rig.put("count", "7"));
    }
    // The order is that of the first refusal in each store: the note failed before the count.
    EXPECT_EQ(rig.told, (QList<Notice>{{Kind::diskFull, Store::quranNotes}, {Kind::diskFull, Store::adhkar}}));
    // Nothing retries notes directly; this put on the other store must empty its queue. It also
    // has to win over the kept "7" under the same key.
    EXPECT_TRUE(rig.put("count", "8"));
    EXPECT_FALSE(notes.owes());
    EXPECT_EQ(other->rawQuery(QStringLiteral("SELECT k FROM n")).size(), 1);
    EXPECT_EQ(rig.onDisk().value("count"), "8");
}

}  // namespace
