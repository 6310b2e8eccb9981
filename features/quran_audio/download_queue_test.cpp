/*
 * Exercises the download queue through its public calls alone, with no network or file involved.
 * One table test makes earlier requests, moves some jobs into transfer, makes a last request, and
 * then compares what that request returned with the order, the stored records and the pending
 * count left behind. The other tests cover taking jobs out and putting one back, settling, and
 * restoring. Helpers turn jobs and records into keys such as "a:5", so that a whole order is
 * compared as one list of strings.
 */
#include "features/quran_audio/download_queue.h"

#include <gtest/gtest.h>

namespace {

// One request to the queue: the surahs of a recitation, asked for in the
// background or not, ahead of the others or not.
struct QueueRequest {
    QString reciter;
    QList<int> surahs;
    bool background = false;
    bool first = false;
};

// A job in transfer shows in `stored` and in the pending count but not in `waiting`: with a:4
// started out of 4 and 2, `waiting` is a:2 while `stored` is a:4, a:2.
struct QueueOrderCase {
    const char* name;
    QList<QueueRequest> before;
    // How many of the queued jobs went into transfer before the last request.
    int started = 0;
    QueueRequest last;
    QStringList waiting;  // keys, in order, after the last request
    // Surahs already queued or repeated in the request do not count: {5, 9, 9} asked over 2 and 5
    // adds one job, a:9.
    int fresh = 0;        // jobs the last request added
    // One for each distinct surah asked for, whether its job is new, waiting or in transfer, so
    // {5, 9, 9} waits on two.
    int waiters = 0;      // wake-ups the last request waits on
    QStringList stored;   // what survives a restart
};

QStringList keysOf(const QList<DownloadQueue::Job>& jobs) {
    QStringList out;
    for (const auto& job : jobs) out.append(job->key());
    return out;
}

// Takes the queue by value, so that draining it here leaves the caller's queue as it was; the
// tests go on to use theirs after this call.
QStringList waitingKeys(DownloadQueue queue) {
    QStringList out;
    // The job in transfer is finished first and so stays out of the list, which holds just what
    // startNext still hands out until it returns an empty job.
    if (queue.current()) queue.finishCurrent();
    while (const DownloadQueue::Job job = queue.startNext()) out.append(job->key());
    return out;
}

QStringList storedKeys(const DownloadQueue& queue) {
    QStringList out;
    for (const QuranAudioQueueRecord& r : queue.records()) out.append(downloadJobKey(r.reciterId, r.surah));
    return out;
}

const QString kA = QStringLiteral("a");
const QString kB = QStringLiteral("b");

}  // namespace

TEST(DownloadQueueTest, RequestsKeepOneJobASurahInTheOrderAsked) {
    const QList<QueueOrderCase> cases = {
        {"new surahs go last in the order given",
         {{kA, {5}}},
         0,
         {kA, {2, 7, 1}},
         {"a:5", "a:2", "a:7", "a:1"},
         3,
         3,
         {"a:5", "a:2", "a:7", "a:1"}},
        {"a surah asked twice keeps its place and one job",
         {{kA, {2, 5}}},
         0,
         {kA, {5, 9, 9}},
         {"a:2", "a:5", "a:9"},
         1,
         2,
         {"a:2", "a:5", "a:9"}},
        {"first puts the asked ones ahead, in their order",
         {{kA, {2, 5}}},
         0,
         {kA, {8, 5}, false, true},
         {"a:8", "a:5", "a:2"},
         1,
         2,
         {"a:8", "a:5", "a:2"}},
        {"the job in transfer is not queued again",
         {{kA, {4, 2}}},
         1,
         {kA, {4}, false, true},
         {"a:2"},
         0,
         1,
         {"a:4", "a:2"}},
        {"the same surah of another recitation is its own job",
         {{kA, {3}}},
         0,
         {kB, {3}},
         {"a:3", "b:3"},
         1,
         1,
         {"a:3", "b:3"}},
        {"background jobs are not stored", {{kA, {3}}}, 0, {kA, {6}, true}, {"a:3", "a:6"}, 1, 1, {"a:3"}},
        {"asking in the foreground makes a background job stored",
         {{kA, {6}, true}},
         0,
         {kA, {6}},
         {"a:6"},
         0,
         1,
         {"a:6"}},
        {"asking in the background leaves a foreground job stored",
         {{kA, {6}}},
         0,
         {kA, {6}, true},
         {"a:6"},
         0,
         1,
         {"a:6"}},
    };
    for (const QueueOrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadQueue queue;
        for (const QueueRequest& r : c.before) queue.add(r.reciter, r.surahs, r.background, r.first);
        // Starting takes from the front, so `started` of 1 puts the first surah of the earlier
        // request in transfer.
        for (int i = 0; i < c.started; ++i) queue.startNext();
        const DownloadQueue::Added added = queue.add(c.last.reciter, c.last.surahs, c.last.background, c.last.first);
        EXPECT_EQ(int(added.fresh.size()), c.fresh);
        EXPECT_EQ(int(added.waiters.size()), c.waiters);
        EXPECT_EQ(waitingKeys(queue), c.waiting);
        EXPECT_EQ(storedKeys(queue), c.stored);
        // Pending covers the job in transfer as well: one waiting and one started make two.
        EXPECT_EQ(queue.pending(), int(c.waiting.size()) + c.started);
    }
}

TEST(DownloadQueueTest, TakingJobsOutLeavesTheOthersInOrder) {
    DownloadQueue queue;
    queue.add(kA, {1, 2, 3, 4}, false, false);
    // The handle is kept because the same job is put back into the queue further down.
    const DownloadQueue::Job running = queue.startNext();
    ASSERT_TRUE(running);
    EXPECT_TRUE(queue.isCurrent(QStringLiteral("a:1")));
    EXPECT_TRUE(queue.holds(QStringLiteral("a:1")));
    EXPECT_FALSE(queue.isWaiting(QStringLiteral("a:1")));

    // The job in transfer is not a waiting one.
    EXPECT_FALSE(queue.removeWaiting(QStringLiteral("a:1")));
    const DownloadQueue::Job removed = queue.removeWaiting(QStringLiteral("a:3"));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->surah, 3);
    EXPECT_FALSE(queue.holds(QStringLiteral("a:3")));

    // A paused transfer goes back in front of the others.
    queue.finishCurrent();
    // a:1 returns to the front once the transfer slot is free, and a:3 stays gone, which leaves
    // a:1, a:2, a:4.
    queue.putFirst(running);
    EXPECT_EQ(waitingKeys(queue), (QStringList{"a:1", "a:2", "a:4"}));

    // Still finds all three jobs, since the check above drained a copy.
    const QList<DownloadQueue::Job> cleared = queue.clearWaiting();
    EXPECT_EQ(keysOf(cleared), (QStringList{"a:1", "a:2", "a:4"}));
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_FALSE(queue.startNext());
}

TEST(DownloadQueueTest, SettlingWakesTheWaitersOnceAndLaterOnesWaitForTheNextEnd) {
    DownloadQueue queue;
    // The wake-ups come in the order of the surahs asked for: index 0 belongs to a:1, index 1 to
    // a:2.
    const DownloadQueue::Added first = queue.add(kA, {1, 2}, false, false);
    const DownloadQueue::Job running = queue.startNext();
    queue.settleWaiting();
    // Only the waiting job was settled, not the one in transfer.
    EXPECT_FALSE(first.waiters[0]->settled);
    EXPECT_TRUE(first.waiters[1]->settled);
    // Asked for again, the settled job hands out a fresh wake-up.
    const DownloadQueue::Added again = queue.add(kA, {2}, false, false);
    ASSERT_EQ(again.waiters.size(), 1u);
    EXPECT_FALSE(again.waiters[0]->settled);
    // Settling the job itself, without going through the queue, reaches the wake-up handed out
    // before the transfer began.
    running->settle();
    EXPECT_TRUE(first.waiters[0]->settled);
}

TEST(DownloadQueueTest, ARestoredQueueSkipsWhatIsQueuedAndWhatIsRefused) {
    DownloadQueue queue;
    queue.add(kA, {2}, false, false);
    // Of the five records, a:2 is already queued, the second a:7 is a duplicate and the predicate
    // refuses a:9, so a:7 and b:1 join behind a:2.
    queue.restore({{kA, 2}, {kA, 7}, {kB, 1}, {kA, 7}, {kA, 9}},
                  [](const QuranAudioQueueRecord& r) { return r.surah != 9; });
    EXPECT_EQ(waitingKeys(queue), (QStringList{"a:2", "a:7", "b:1"}));
}
