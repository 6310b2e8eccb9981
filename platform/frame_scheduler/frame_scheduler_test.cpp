/*
 * Checks the scheduler by hand-run rounds and on the real event loop, and that memory pressure
 * reaches its observers. The scheduler is one object for the whole process, so a test that holds
 * it must also hand it back empty and released.
 */
#include "platform/frame_scheduler/frame_scheduler.h"
#include "testing/assert_soon.h"

#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drains while still held, so no timer starts in between. Each kind is run until a round runs
// nothing, because a task may queue another.
struct Held {
    Held() { FrameScheduler::instance().holdForTesting(true); }
    ~Held() {
        for (auto kind :
             {FrameScheduler::Kind::idle, FrameScheduler::Kind::endOfTurn, FrameScheduler::Kind::endOfFrame})
            while (FrameScheduler::instance().runPending(kind) > 0) {}
        FrameScheduler::instance().holdForTesting(false);
    }
};

TEST(FrameScheduler, HeldRoundsRunOnlyWhatWaitedAndSkipTasksWhoseContextIsGone) {
    Held held;
    auto& s = FrameScheduler::instance();
    QStringList ran;
    auto context = std::make_unique<QObject>();
    s.scheduleIdle([&] {
        ran << "a";
        s.scheduleIdle([&] { ran << "later"; });  // next round, not this one
    });
    s.scheduleIdle([&] { ran << "guarded"; }, context.get());
    s.scheduleEndOfTurn([&] { ran << "turn"; });
    context.reset();
    // A timer would fire here; none was armed, as the hold was in place before the first task.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.isEmpty());
    // The guarded task still counts: a lost context is noticed only when the round reaches it.
    EXPECT_EQ(s.pending(FrameScheduler::Kind::idle), 2);

    // This round runs "a", skips the guarded task and leaves "later" queued, hence 1 and not 2 or
    // 3.
    EXPECT_EQ(s.runPending(FrameScheduler::Kind::idle), 1);
    EXPECT_EQ(ran, QStringList{"a"});
    EXPECT_EQ(s.runPending(FrameScheduler::Kind::idle), 1);
    EXPECT_EQ(ran, (QStringList{"a", "later"}));
    EXPECT_EQ(s.runPending(FrameScheduler::Kind::endOfTurn), 1);
    EXPECT_EQ(ran.last(), "turn");
}

TEST(FrameScheduler, TasksRunOnTheEventLoopNeverInsideTheSchedulingCall) {
    auto& s = FrameScheduler::instance();
    int idle = 0, frame = 0;
    s.scheduleIdle([&] { ++idle; });
    s.scheduleEndOfFrame([&] { ++frame; });
    EXPECT_EQ(idle + frame, 0);
    ASSERT_SOON_EQ(idle, 1);
    ASSERT_SOON_EQ(frame, 1);
}

TEST(MemoryPressure, ReachesObserversUntilTheirSubscriptionEnds) {
    int calls = 0;
    // Compared with a starting count, since other code in the process may be observing too.
    const int before = MemoryPressure::observerCount();
    {
        Subscription s = MemoryPressure::observe([&] { ++calls; });
        MemoryPressure::notify();
        EXPECT_EQ(calls, 1);
    }
    MemoryPressure::notify();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(MemoryPressure::observerCount(), before);
}

}  // namespace
