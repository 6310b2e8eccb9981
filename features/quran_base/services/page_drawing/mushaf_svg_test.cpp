/*
 * Drives the page compile queue, and the caching service on top of it, with a compile step whose
 * pace the test sets. Each compile blocks on a semaphore, so a test can fill the queue, move the
 * focus or stop the worker while one request is held in flight, then release permits and check
 * order, results and errors. Futures are awaited by running Qt events until they finish or a time
 * limit passes. The service tests add an asset reader that logs what is read, to tell cache hits
 * from new work.
 */
#include "features/quran_base/services/page_drawing/mushaf_svg.h"

#include "core/startup/error_hooks.h"
#include "platform/assets/asset_bundle.h"
#include "testing/event_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// A compile step the test paces: each request waits for a permit, and the
// step records which assets it compiled, in order, on which thread.
struct PacedStep {
    // Starts at zero, so nothing compiles until the test releases a permit.
    QSemaphore permits{0};
    std::mutex lock;
    QStringList compiled;
    QString threadName;
    // The prefix shows which kind of request reached the step. Tests that need failures or large
    // results replace this function before they ask for a compile.
    std::function<QByteArray(const MushafCompileRequest&)> answer = [](const MushafCompileRequest& r) {
        return (r.prebuilt ? QByteArray("prebuilt:") : QByteArray("svg:")) + r.asset.toUtf8();
    };

    // The returned step keeps a pointer to this object, so a PacedStep has to be declared before
    // the worker that uses it and outlive it.
    MushafSvgWorker::CompileStep step() {
        return [this](const MushafCompileRequest& r) {
            // The permit comes before the record, so a request held in flight does not show in
            // seen() yet.
            permits.acquire();
            {
                std::lock_guard guard(lock);
                compiled << r.asset;
                threadName = QThread::currentThread()->objectName();
            }
            // Runs after the lock is released, so a slow or throwing answer never holds up seen().
            return answer(r);
        };
    }
    QStringList seen() {
        std::lock_guard guard(lock);
        return compiled;
    }
};

// Lets every paced step run when a test ends early, so that the worker it
// belongs to can be stopped.
struct ReleaseAll {
    PacedStep& paced;
    // Locals are destroyed in reverse order, so this object must be declared after the worker to
    // run first; a step stuck in acquire() could otherwise keep the worker from ending. The count
    // only has to exceed the few requests a test makes.
    ~ReleaseAll() { paced.permits.release(1000); }
};

bool settle(const std::function<bool()>& done, int limitMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) testing_support::processEventsFor(10);
    // Asked once more after the loop, so a condition met during the last slice still counts as
    // success.
    return done();
}

// result() rethrows what the compile threw. A timeout throws a plain runtime_error instead, which
// errorOf() does not catch, so a hung compile cannot pass for an expected failure message.
QByteArray resultOf(QFuture<QByteArray> f) {
    if (!settle([&] { return f.isFinished(); })) throw std::runtime_error("the compile never finished");
    return f.result();
}

QString errorOf(QFuture<QByteArray> f) {
    try {
        resultOf(f);
    } catch (const AppError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// Empty input bytes are enough, because the paced step answers from the asset name.
MushafCompileRequest request(int page) { return {QByteArray(), MushafSvg::pageAsset(page), false}; }

TEST(MushafSvgWorker, PageNumbersAndQueueRanks) {
    struct Case {
        const char* path;
        std::optional<int> page;
    } cases[] = {
        {"assets/images/mushaf_libya/pages_svgz/007.svgz", 7},
        {"assets/images/mushaf_libya/pages_vec/002.vec.gz", 2},
        {"assets/images/mushaf_libya/pages_svgz/123.svgz|ff000000.ffffffff", 123},
        {"assets/x/cover.svgz", std::nullopt},
        {"", std::nullopt},
    };
    // The number comes from the file name, so 007 gives 7 and a suffix after the bar does not hide
    // 123.
    for (const Case& c : cases) EXPECT_EQ(mushafPageNumberOf(QString::fromLatin1(c.path)), c.page) << c.path;
    // The rank is the distance to the focus, so pages 96 and 104 tie at 4 around page 100. A
    // request without a page number gets a rank far beyond the distance between three-digit pages
    // and sorts last.
    EXPECT_EQ(compileQueueRank(96, 100), 4);
    EXPECT_EQ(compileQueueRank(104, 100), 4);
    EXPECT_EQ(compileQueueRank(std::nullopt, 100), 1048576);
    EXPECT_EQ(MushafCompileDropped(96).message(), QStringLiteral("mushaf page 96 dropped from the compile queue"));
}

TEST(MushafSvgWorker, FullQueueDropsTheFarthestPageAndCompilesNearestFirst) {
    PacedStep paced;
    MushafSvgWorker worker(paced.step());
    ReleaseAll unblock{paced};
    worker.focusOn(100);
    auto first = worker.compile(request(50), 50);  // goes in flight at once
    std::vector<QFuture<QByteArray>> queued;
    for (int page : {100, 101, 99, 102, 98, 103, 97, 104}) queued.push_back(worker.compile(request(page), page));
    // Eight requests are waiting already. Page 96 lies as far from the focus as page 104, and the
    // tie goes against the newcomer.
    auto late = worker.compile(request(96), 96);
    EXPECT_EQ(errorOf(late), QStringLiteral("mushaf page 96 dropped from the compile queue"));
    EXPECT_EQ(worker.queuedPages(), (std::vector<std::optional<int>>{100, 101, 99, 102, 98, 103, 97, 104}));
    // Page 50 is the farthest of all, but being in flight it neither takes a place in the queue
    // nor can be dropped.
    EXPECT_EQ(worker.inFlight(), 1);

    // A new focus re-sorts the waiting pages and drops none of them.
    worker.focusOn(103);
    // Distances from 103 are now 0, 1, 1, 2, 3, 4, 5 and 6. Pages 102 and 104 tie and keep the
    // order they had before.
    EXPECT_EQ(worker.queuedPages(), (std::vector<std::optional<int>>{103, 102, 104, 101, 100, 99, 98, 97}));

    // One permit for the page in flight and eight for the waiting ones.
    paced.permits.release(9);
    for (auto& f : queued) resultOf(f);
    EXPECT_EQ(resultOf(first), QByteArray("svg:") + MushafSvg::pageAsset(50).toUtf8());
    QStringList expected{MushafSvg::pageAsset(50)};
    for (int page : {103, 102, 104, 101, 100, 99, 98, 97}) expected << MushafSvg::pageAsset(page);
    EXPECT_EQ(paced.seen(), expected);
    EXPECT_EQ(paced.threadName, QStringLiteral("mushaf-svg"));
    EXPECT_EQ(worker.workersStarted(), 1);
}

TEST(MushafSvgWorker, WithoutFocusTheOldestWaitingRequestIsDropped) {
    PacedStep paced;
    MushafSvgWorker worker(paced.step());
    ReleaseAll unblock{paced};
    auto inFlight = worker.compile(request(1), 1);
    std::vector<QFuture<QByteArray>> waiting;
    for (int page = 10; page < 18; ++page) waiting.push_back(worker.compile(request(page), page));
    auto unnumbered = worker.compile({QByteArray(), QStringLiteral("assets/cover.svgz"), false}, std::nullopt);
    // Pages 10 to 17 fill the queue, so the ninth waiting request pushes out page 10. The newcomer
    // stays although it has no page number.
    EXPECT_EQ(errorOf(waiting[0]), QStringLiteral("mushaf page 10 dropped from the compile queue"));
    // A focus now puts the page without a number behind every numbered one.
    worker.focusOn(14);
    EXPECT_EQ(worker.queuedPages().back(), std::nullopt);
    // Nine again: page 1, the seven pages left from 11 to 17, and the unnumbered request.
    paced.permits.release(9);
    EXPECT_FALSE(resultOf(unnumbered).isEmpty());
}

TEST(MushafSvgWorker, FailuresAndExitsFailOnlyWhatTheyHit) {
    PacedStep paced;
    paced.answer = [](const MushafCompileRequest& r) -> QByteArray {
        if (r.asset.contains(QLatin1String("013"))) throw StateError(QStringLiteral("bad markup"));
        return r.asset.toUtf8();
    };
    MushafSvgWorker worker(paced.step());
    ReleaseAll unblock{paced};
    auto failing = worker.compile(request(13), 13);
    auto after = worker.compile(request(14), 14);
    paced.permits.release(2);
    EXPECT_EQ(errorOf(failing), QStringLiteral("mushaf page compile failed: bad markup"));
    EXPECT_EQ(resultOf(after), MushafSvg::pageAsset(14).toUtf8());
    // A throwing step costs only its own request; the same worker went on to page 14.
    EXPECT_EQ(worker.workersStarted(), 1);

    // The worker goes away with a request in flight: that one fails, the
    // waiting one is compiled by a new worker.
    auto lost = worker.compile(request(20), 20);
    auto waiting = worker.compile(request(21), 21);
    // The interruption must find page 20 in flight, otherwise it would not test the loss of a
    // running request.
    ASSERT_TRUE(settle([&] { return worker.inFlight() == 1; }));
    worker.interruptWorker();
    // One permit is for the step of page 20, which may still be waiting for it, and one for page
    // 21 on the new worker.
    paced.permits.release(2);
    EXPECT_EQ(errorOf(lost), QStringLiteral("mushaf worker exited"));
    EXPECT_EQ(resultOf(waiting), MushafSvg::pageAsset(21).toUtf8());
    EXPECT_EQ(worker.workersStarted(), 2);
}

// Holds both ends the service calls out to. The callbacks point back into this object, so it is
// declared before the service.
struct ServiceWorld {
    PacedStep paced;
    std::mutex lock;
    QStringList reads;
    std::function<QByteArray(const QString&, bool)> reader = [](const QString& asset, bool) { return asset.toUtf8(); };

    MushafSvg::AssetReader assetReader() {
        return [this](const QString& asset, bool evict) {
            // Logged before the read is tried, so an attempt that throws is listed too.
            reads << asset + (evict ? QStringLiteral(" evict") : QString());
            return reader(asset, evict);
        };
    }
};

TEST(MushafSvg, ConcurrentRequestsShareOneCompileAndHitsComeFromTheCache) {
    ServiceWorld world;
    MushafSvg service(world.assetReader(), world.paced.step());
    ReleaseAll unblock{world.paced};
    const QString asset = MushafSvg::pageAsset(40);
    auto a = service.compiledPage(asset);
    auto b = service.compiledPage(asset);
    // A single permit: a second compile of the same page would block and run into the time limit.
    world.paced.permits.release(1);
    EXPECT_EQ(resultOf(a), resultOf(b));
    EXPECT_EQ(resultOf(service.compiledPage(asset)), resultOf(a));
    EXPECT_EQ(world.paced.seen(), QStringList{asset});
    EXPECT_EQ(world.reads, QStringList{asset});
    EXPECT_EQ(service.compiledBytes(), resultOf(a).size());
}

TEST(MushafSvg, FailedCompilesAreNotKept) {
    ServiceWorld world;
    int calls = 0;
    world.paced.answer = [&calls](const MushafCompileRequest& r) -> QByteArray {
        if (++calls == 1) throw StateError(QStringLiteral("first try fails"));
        return r.asset.toUtf8();
    };
    MushafSvg service(world.assetReader(), world.paced.step());
    ReleaseAll unblock{world.paced};
    const QString asset = MushafSvg::pageAsset(41);
    // One permit for the failing compile and one for the retry.
    world.paced.permits.release(2);
    EXPECT_EQ(errorOf(service.compiledPage(asset)), QStringLiteral("mushaf page compile failed: first try fails"));
    EXPECT_TRUE(service.compiledAssets().isEmpty());
    EXPECT_EQ(resultOf(service.compiledPage(asset)), asset.toUtf8());
    // A page that is not installed fails with the missing asset's name.
    world.reader = [](const QString& a, bool) -> QByteArray { throw AssetMissingError(a); };
    // Both permits are spent, so this failure has to come from the read. It also lacks the prefix
    // that compile failures carry.
    EXPECT_EQ(errorOf(service.compiledPage(MushafSvg::pageAsset(42))),
              QStringLiteral("asset not found: ") + MushafSvg::pageAsset(42));
}

TEST(MushafSvg, OpeningPagesComePrecompiledOrFallBackAndAreNeverEvicted) {
    ServiceWorld world;
    QStringList reports;
    // The handler is shared by the whole process, and the one set next refers to a local list, so
    // the old one is put back at the end.
    const auto previous = ErrorHooks::frameworkHandler();
    ErrorHooks::setFrameworkHandler([&reports](const FrameworkErrorReport& r) { reports << r.context; });
    world.reader = [](const QString& asset, bool) -> QByteArray {
        if (asset == MushafSvg::prebuiltAsset(2)) throw AssetMissingError(asset);
        return asset.toUtf8();
    };
    const qsizetype big = 13 * 1024 * 1024;
    world.paced.answer = [big](const MushafCompileRequest& r) {
        return r.prebuilt || r.asset.contains(QLatin1String("002")) ? QByteArray(big, 'p') : QByteArray(1024, 's');
    };
    MushafSvg service(world.assetReader(), world.paced.step());
    ReleaseAll unblock{world.paced};
    world.paced.permits.release(10);
    const QString p1 = MushafSvg::pageAsset(1), p2 = MushafSvg::pageAsset(2), p3 = MushafSvg::pageAsset(3);
    EXPECT_EQ(resultOf(service.compiledPage(p1)).size(), big);
    EXPECT_EQ(resultOf(service.compiledPage(p2)).size(), big);
    // Page 1 needs only its precompiled asset. Page 2 tries that first, finds it missing and goes
    // on to the page itself.
    EXPECT_EQ(world.reads, (QStringList{MushafSvg::prebuiltAsset(1) + QStringLiteral(" evict"),
                                        MushafSvg::prebuiltAsset(2) + QStringLiteral(" evict"), p2}));
    EXPECT_EQ(reports, QStringList{QStringLiteral("reading the precompiled page ") + MushafSvg::prebuiltAsset(2) +
                                   QStringLiteral("; compiling ") + p2 + QStringLiteral(" instead")});
    // Over the budget with only the opening pages before it, the new page is
    // handed out and not kept.
    EXPECT_EQ(resultOf(service.compiledPage(p3)).size(), 1024);
    EXPECT_EQ(service.compiledAssets(), (QStringList{p1, p2}));
    EXPECT_EQ(service.compiledBytes(), 2 * big);
    ErrorHooks::setFrameworkHandler(previous);
}

TEST(MushafSvg, LeastRecentlyUsedPagesLeaveFirst) {
    ServiceWorld world;
    // Two pages fit the budget, three do not.
    const qsizetype page = MushafSvg::kCompiledBudget * 5 / 12;
    world.paced.answer = [page](const MushafCompileRequest&) { return QByteArray(page, 'x'); };
    MushafSvg service(world.assetReader(), world.paced.step());
    ReleaseAll unblock{world.paced};
    world.paced.permits.release(10);
    const QString a = MushafSvg::pageAsset(10), b = MushafSvg::pageAsset(11), c = MushafSvg::pageAsset(12);
    resultOf(service.compiledPage(a));
    resultOf(service.compiledPage(b));
    resultOf(service.compiledPage(a));  // a is now the most recent
    resultOf(service.compiledPage(c));
    // Page b leaves although a was compiled before it, because the second request for a renewed
    // its place.
    EXPECT_EQ(service.compiledAssets(), (QStringList{a, c}));
    EXPECT_LE(service.compiledBytes(), MushafSvg::kCompiledBudget);
}

}  // namespace
