/*
 * Checks when the controller runs a planning pass and when its callers are released.
 * rescheduleNotifications() gathers requests before a pass, while runScheduleSerialized() starts
 * at once and folds requests made meanwhile into one further pass. The tests count passes relative
 * to the one start() has already made, and hold a pass open with a gate.
 */
#include "features/prayer_times/test_support/prayer_times_fixture.h"

#include "testing/debug_capture.h"

namespace {

class PrayerTimesPlanningTest : public PrayerTimesFixture {};

TEST_F(PrayerTimesPlanningTest, RequestsWithinTheWindowMakeOnePassForEveryCaller) {
    auto& c = start();
    const int passes = pass->passes;
    testing_support::Running<void> a(c.rescheduleNotifications());
    settle(100);
    testing_support::Running<void> b(c.rescheduleNotifications());
    settle(100);
    testing_support::Running<void> third(c.rescheduleNotifications());
    // The first caller is still waiting for the shared pass; its request has not been run on its
    // own.
    EXPECT_FALSE(a.done());
    third.wait();
    a.wait();
    b.wait();
    EXPECT_EQ(pass->passes, passes + 1);
    // The settings store finds the controller as its replanner.
    EXPECT_EQ(Registry::instance().tryFind<SettingsReplanner>(), static_cast<SettingsReplanner*>(&c));
}

TEST_F(PrayerTimesPlanningTest, RequestsDuringAPassCostOneMorePass) {
    auto& c = start();
    const int passes = pass->passes;
    pass->hold = std::make_shared<Gate>();
    testing_support::Running<void> running(c.runScheduleSerialized());
    EXPECT_TRUE(c.isScheduleInFlight());
    testing_support::Running<void> second(c.runScheduleSerialized());
    testing_support::Running<void> third(c.runScheduleSerialized());
    // Two requests are queued, yet one pass has begun. Passes do not overlap, and the queued pair
    // will share the next one: two in all, not three.
    EXPECT_EQ(pass->passes, passes + 1);

    pass->hold->open();
    running.wait();
    second.wait();
    third.wait();
    EXPECT_EQ(pass->passes, passes + 2);
    EXPECT_FALSE(c.isScheduleInFlight());
}

TEST_F(PrayerTimesPlanningTest, UntilPlanningIdleWaitsForTheRunningPassAndTheOneAskedMeanwhile) {
    auto& c = start();
    // Idle already: nothing to wait for.
    testing_support::Running<void> idle(c.untilPlanningIdle());
    idle.wait(100);
    EXPECT_TRUE(idle.done());

    pass->hold = std::make_shared<Gate>();
    testing_support::Running<void> running(c.runScheduleSerialized());
    SettingsReplanner& replanner = c;  // as the settings store's upkeep sees it
    testing_support::Running<void> upkeep(replanner.untilPlanningIdle());
    testing_support::Running<void> again(c.runScheduleSerialized());
    settle(50);
    EXPECT_FALSE(upkeep.done());
    // Counted with the first pass already running, so one more means the second has started.
    const int passes = pass->passes;
    // The running pass waits on this gate, so it must be kept before the member is replaced; the
    // new gate has to be in place before the old one opens.
    auto first = pass->hold;
    pass->hold = std::make_shared<Gate>();  // the second pass waits too
    first->open();
    settle(50);
    EXPECT_EQ(pass->passes, passes + 1);
    EXPECT_FALSE(upkeep.done());
    pass->hold->open();
    upkeep.wait();
    EXPECT_TRUE(upkeep.done());
    EXPECT_FALSE(c.isScheduleInFlight());
    running.wait();
    again.wait();
}

TEST_F(PrayerTimesPlanningTest, FailingPassIsLoggedAndTheLoopStillEnds) {
    auto& c = start();
    pass->fail = true;
    DebugCapture log;
    awaitTask(c.runScheduleSerialized());
    EXPECT_TRUE(log.contains(QStringLiteral("[PrayerTimesController] reschedule failed: planner down")));
    EXPECT_FALSE(c.isScheduleInFlight());
    // What the failed pass had decided stays.
    clock.set(at(15, 40));
    c.noteLifecycle(Qt::ApplicationActive);
    tickAt(at(15, 45, 1));
    EXPECT_EQ(adhan->started.size(), 1);
}

TEST_F(PrayerTimesPlanningTest, CloseCompletesAPendingRequest) {
    auto& c = start();
    const int passes = pass->passes;
    testing_support::Running<void> pending(c.rescheduleNotifications());
    c.onClose();
    // Closing releases the caller normally, without an exception and without running the pass it
    // had asked for.
    pending.wait(100);
    EXPECT_EQ(pass->passes, passes);
    EXPECT_FALSE(c.isCountdownRunning());
}

}  // namespace
