/*
 * Runs the queue against a temporary folder and checks both the list in memory and the JSON on
 * disk. A fixed local time and offsets from it stand for the passing days, so age limits and daily
 * counts can be tested to the second. Constructing a second queue on the same folder plays the
 * part of a new run.
 */
#include "features/crash_reporter/crash_queue.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30));

// Sets the fields that CrashReport::fromJson() demands, so a saved report can be read back.
CrashReport report(const QString& fingerprint, const QDateTime& at = kNow) {
    CrashReport r;
    r.fingerprint = fingerprint;
    r.type = QStringLiteral("StateError");
    r.message = QStringLiteral("m");
    r.at = at;
    return r;
}

QJsonObject stored(const TempDir& dir) {
    return QJsonDocument::fromJson(dir.read(QStringLiteral("support/crash_queue.json"))).object();
}

QStringList fingerprints(const CrashQueue& q) {
    QStringList out;
    for (const CrashQueue::Entry& e : q.entries()) out << e.report.fingerprint;
    return out;
}

TEST(CrashQueueTest, KeepsTheNewestThirtyOfTheLastSevenDays) {
    TempDir dir;
    {
        CrashQueue q(dir.file(QStringLiteral("support")));
        // The thirty reports lie 40 to 11 seconds before now and just fill the queue; the next one
        // pushes out "0", leaving "1" in front.
        for (int i = 0; i < 30; ++i) q.add(report(QString::number(i), kNow.addSecs(i - 40)), kNow);
        q.add(report(QStringLiteral("new")), kNow);
        EXPECT_EQ(q.entries().size(), 30);
        EXPECT_EQ(fingerprints(q).first(), QStringLiteral("1"));
        EXPECT_EQ(fingerprints(q).last(), QStringLiteral("new"));
    }
    // The file was written in full, beside and then over the old one.
    EXPECT_EQ(stored(dir).value(QStringLiteral("items")).toArray().size(), 30);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("support/crash_queue.json.tmp"))));

    // A new run reads the file once; eight days on, the old reports go.
    CrashQueue later(dir.file(QStringLiteral("support")));
    // Seen from day 8, the stored reports are over the seven-day limit, while this one, dated day
    // 2, is six days old.
    later.add(report(QStringLiteral("later"), kNow.addDays(2)), kNow.addDays(8));
    EXPECT_EQ(fingerprints(later), QStringList{QStringLiteral("later")});
    // Now exactly seven days old, the report is still kept; one second more removes it.
    later.load(kNow.addDays(9));
    EXPECT_EQ(fingerprints(later), QStringList{QStringLiteral("later")});
    later.load(kNow.addDays(9).addSecs(1));
    EXPECT_TRUE(later.entries().isEmpty());
}

TEST(CrashQueueTest, ADamagedFileStartsEmptyAndIsOverwritten) {
    // The first file has a report without a fingerprint, the second a day that is a number, and
    // the third is not JSON. Each makes the read stop before anything is taken over.
    for (const char* file :
         {R"({"items":[{"fingerprint":"a","type":"t","at":1},{"type":"t","at":1}],"day":null,"sent":0})",
          R"({"items":[{"fingerprint":"a","type":"t","at":1}],"day":7,"sent":0})", "{not json"}) {
        TempDir dir;
        dir.write(QStringLiteral("support/crash_queue.json"), file);
        CrashQueue q(dir.file(QStringLiteral("support")));
        q.load(kNow);
        EXPECT_TRUE(q.entries().isEmpty()) << file;
        q.add(report(QStringLiteral("b")), kNow);
        const QJsonArray items = stored(dir).value(QStringLiteral("items")).toArray();
        ASSERT_EQ(items.size(), 1) << file;
        EXPECT_EQ(items.at(0).toObject().value(QStringLiteral("fingerprint")).toString(), QStringLiteral("b"));
    }
    // Elements that are not objects are skipped, the rest kept.
    TempDir dir;
    // The report carries the current time so that loading does not expire it, and the day matches
    // kNow so that sentOn() returns the stored count, cut from 4.7 to 4.
    dir.write(QStringLiteral("support/crash_queue.json"),
              QByteArray(R"({"items":[3,{"fingerprint":"a","type":"t","at":)") +
                  QByteArray::number(kNow.toMSecsSinceEpoch()) + R"(}],"day":"2026-03-10","sent":4.7})");
    CrashQueue q(dir.file(QStringLiteral("support")));
    q.load(kNow);
    EXPECT_EQ(fingerprints(q), QStringList{QStringLiteral("a")});
    EXPECT_EQ(q.sentOn(kNow), 4);
}

TEST(CrashQueueTest, BumpFoldsIntoTheLastCopyAndRemoveCountsTheDay) {
    TempDir dir;
    CrashQueue q(dir.file(QStringLiteral("support")));
    q.add(report(QStringLiteral("a")), kNow);
    q.add(report(QStringLiteral("b")), kNow);
    q.add(report(QStringLiteral("a")), kNow);
    // A copy of the list, so it keeps the keys and counts from before the bump.
    const QList<CrashQueue::Entry> taken = q.entries();
    q.bump(QStringLiteral("a"), kNow);
    // The earlier copy of "a" keeps its count; the last one goes up to 2.
    EXPECT_EQ(q.entries().at(0).report.count, 1);
    EXPECT_EQ(q.entries().at(2).report.count, 2);
    EXPECT_EQ(
        stored(dir).value(QStringLiteral("items")).toArray().at(2).toObject().value(QStringLiteral("count")).toInt(),
        2);

    // The batch taken before the bump leaves the bumped report behind.
    q.remove(taken, true, kNow);
    ASSERT_EQ(q.entries().size(), 1);
    EXPECT_EQ(q.entries().at(0).report.count, 2);
    // Three reports were uploaded although two were removed, because the bumped one no longer had
    // the key in the batch.
    EXPECT_EQ(q.sentOn(kNow), 3);
    EXPECT_EQ(q.sentOn(kNow.addDays(1)), 0);
    EXPECT_EQ(stored(dir).value(QStringLiteral("day")).toString(), QStringLiteral("2026-03-10"));

    // A rejected batch leaves uncounted; the next day's count starts over.
    q.remove(q.entries(), false, kNow.addDays(1));
    EXPECT_TRUE(q.entries().isEmpty());
    // An unsent batch changes neither the stored day nor its count.
    EXPECT_EQ(q.sentOn(kNow), 3);
    q.add(report(QStringLiteral("c")), kNow.addDays(1));
    // The first accepted batch of the new day resets the count from 3 to 0 before adding its one
    // report.
    q.remove(q.entries(), true, kNow.addDays(1));
    EXPECT_EQ(q.sentOn(kNow.addDays(1)), 1);
    EXPECT_EQ(CrashQueue::dayOf(QDate(987, 1, 2)), QStringLiteral("0987-01-02"));
}

TEST(CrashQueueTest, AnUnwritableFolderKeepsTheQueueInMemory) {
    TempDir dir;
    // A plain file in the folder's place makes mkpath() fail, so save() gives up without touching
    // the list.
    dir.write(QStringLiteral("support"), "a file where the folder should be");
    CrashQueue q(dir.file(QStringLiteral("support")));
    q.add(report(QStringLiteral("a")), kNow);
    EXPECT_EQ(fingerprints(q), QStringList{QStringLiteral("a")});
}

}  // namespace
