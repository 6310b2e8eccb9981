/*
 * Tests the pool with a step that blocks on a semaphore, so each test decides when a build may go
 * on. Requests carry only a page number and a word in `asset` that selects success, failure or an
 * empty result. The tests cover the size limit, queue order, promotion, idle closing and shutdown.
 */
#include "features/quran_base/services/ink/mushaf_ink_workers.h"

#include "features/quran_base/services/ink/test_support/settle.h"
#include "platform/base/errors.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace std::chrono_literals;

// A build step the test paces: each request waits for a permit; the step
// records the pages it built, in order, and the threads it ran on.
struct PacedBuild {
    // Starts at zero: nothing is built until a test releases permits.
    QSemaphore permits{0};
    // Guards both lists, which several workers may append to.
    std::mutex lock;
    QList<int> pages;
    QStringList threads;

    MushafInkWorkers::BuildStep step() {
        return [this](const MushafInkRequest& r) -> MushafInkResult {
            permits.acquire();
            {
                std::lock_guard guard(lock);
                pages << r.page;
                threads << QThread::currentThread()->objectName();
            }
            // The asset text acts as a switch here; no file is read.
            if (r.asset == QLatin1String("throw")) throw StateError(QStringLiteral("no text layer"));
            if (r.asset == QLatin1String("none")) return std::nullopt;
            MushafInkPayload p;
            p.page = r.page;
            return p;
        };
    }
    QList<int> built() {
        std::lock_guard guard(lock);
        return pages;
    }
};

// Declared after the pool and therefore destroyed before it. A test that stops early then still
// lets blocked builds return, which the pool's destructor waits for.
struct ReleaseAll {
    PacedBuild& paced;
    ~ReleaseAll() { paced.permits.release(1000); }
};

MushafInkRequest request(int page, const char* asset = "") {
    MushafInkRequest r;
    r.page = page;
    r.asset = QString::fromLatin1(asset);
    return r;
}

// Answers arrive as calls queued to this thread, so simply blocking on the future would keep them
// from being delivered. `result()` rethrows the failure of a failed job.
MushafInkResult resultOf(QFuture<MushafInkResult> f) {
    if (!settle([&] { return f.isFinished(); })) throw std::runtime_error("the build never finished");
    return f.result();
}

TEST(MushafInkWorkers, PoolSizeFollowsTheProcessorCount) {
    // The counts lie on both sides of each step: 3 and 4, 5 and 6, 7 and 8.
    struct Case {
        int processors, workers;
    } cases[] = {{1, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {16, 4}};
    for (const Case& c : cases) EXPECT_EQ(MushafInkWorkers::poolSizeFor(c.processors), c.workers) << c.processors;
    EXPECT_EQ(MushafInkWorkers::shared().poolSize(), MushafInkWorkers::poolSizeFor(QThread::idealThreadCount()));
    EXPECT_EQ(&MushafInkWorkers::shared(), &MushafInkWorkers::shared());
}

TEST(MushafInkWorkers, AtMostPoolSizeBuildsRunAndTheRestWaitInOrder) {
    PacedBuild paced;
    MushafInkWorkers pool(2, 30s, paced.step());
    ReleaseAll unblock{paced};
    auto a = pool.build(request(1), 1);
    auto b = pool.build(request(2), 2);
    auto c = pool.build(request(3), 3);
    // True without waiting, because `build` dispatches before it returns: two jobs have workers
    // and the third is queued.
    EXPECT_EQ(pool.liveWorkers(), 2);
    EXPECT_EQ(pool.busyWorkers(), 2);
    EXPECT_EQ(pool.queuedJobs(), 1);

    paced.permits.release(1);
    // Either worker may get the single permit, so the test accepts whichever build ends first.
    ASSERT_TRUE(settle([&] { return a.isFinished() || b.isFinished(); }));
    // The freed worker takes the waiting job; no third one is started.
    ASSERT_TRUE(settle([&] { return pool.queuedJobs() == 0; }));
    EXPECT_EQ(pool.workersStarted(), 2);
    paced.permits.release(2);
    EXPECT_EQ(resultOf(a)->page, 1);
    EXPECT_EQ(resultOf(b)->page, 2);
    EXPECT_EQ(resultOf(c)->page, 3);
    EXPECT_EQ(paced.built().size(), 3);
    EXPECT_EQ(paced.threads, QStringList(3, QStringLiteral("mushaf ink worker")));
}

TEST(MushafInkWorkers, BuilderFailuresFailTheirJobAndTheWorkerGoesOn) {
    PacedBuild paced;
    MushafInkWorkers pool(1, 30s, paced.step());
    paced.permits.release(100);
    // One worker takes all three jobs in turn, so the later two show that it survived the
    // exception.
    auto failing = pool.build(request(4, "throw"), 4);
    auto empty = pool.build(request(5, "none"), 5);
    auto fine = pool.build(request(6), 6);
    try {
        resultOf(failing);
        FAIL() << "a failed build succeeded";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("ink map: no text layer"));
    }
    // An empty result is a normal answer, not a failure.
    EXPECT_FALSE(resultOf(empty));
    EXPECT_EQ(resultOf(fine)->page, 6);
    EXPECT_EQ(pool.workersStarted(), 1);
}

TEST(MushafInkWorkers, LowerPriorityJobsWaitForTheMainQueueUnlessPromoted) {
    PacedBuild paced;
    MushafInkWorkers pool(1, 30s, paced.step());
    ReleaseAll unblock{paced};
    auto running = pool.build(request(1), 1);
    auto later7 = pool.buildLater(request(7), 7);
    auto later8 = pool.buildLater(request(8), 8);
    auto main2 = pool.build(request(2), 2);
    // Page 8 joins the main queue behind page 2, leaving 7 alone in the other. After the running
    // page 1 the order is therefore 2, 8, 7.
    pool.promote(8);
    pool.promote(99);  // not queued: nothing happens
    paced.permits.release(4);
    for (auto* f : {&running, &later7, &later8, &main2}) resultOf(*f);
    EXPECT_EQ(paced.built(), (QList<int>{1, 2, 8, 7}));
}

TEST(MushafInkWorkers, IdleWorkersCloseAndANewRequestStartsAFreshOne) {
    PacedBuild paced;
    // The idle time is short, so the worker closes while the test waits.
    MushafInkWorkers pool(2, 50ms, paced.step());
    paced.permits.release(100);
    EXPECT_EQ(resultOf(pool.build(request(1), 1))->page, 1);
    EXPECT_EQ(pool.liveWorkers(), 1);
    ASSERT_TRUE(settle([&] { return pool.liveWorkers() == 0; }));
    EXPECT_EQ(resultOf(pool.build(request(2), 2))->page, 2);
    // The first worker was closed and the second request needed a new one, which makes two.
    EXPECT_EQ(pool.workersStarted(), 2);
}

TEST(MushafInkWorkers, ClosingThePoolFailsWhatIsStillWaiting) {
    PacedBuild paced;
    std::optional<QFuture<MushafInkResult>> running, waiting;
    {
        MushafInkWorkers pool(1, 30s, paced.step());
        running = pool.build(request(1), 1);
        waiting = pool.build(request(2), 2);
        // Lets the running build return, or the pool's destructor would wait forever. No queued
        // call is handled before the pool goes, so even this finished build ends as a failure.
        paced.permits.release(1);
    }
    for (auto* f : {&*running, &*waiting}) {
        // Both futures are settled by the destructor itself, so no waiting is needed.
        ASSERT_TRUE(f->isFinished());
        EXPECT_THROW(f->result(), StateError);
    }
}

}  // namespace
