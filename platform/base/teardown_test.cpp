#include "platform/base/teardown.h"

#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;
using testing_support::Running;

// Any signal will do; a renamed object sends one.
using Sender = QObject;
constexpr auto ping = &QObject::objectNameChanged;

// A wait nothing would end (a timer of a loop that no longer runs, a signal
// never sent) ends at the end with false, and the coroutine runs on to its
// own end; one that ended first says true.
TEST(TeardownTest, TheEndWakesWhatStillWaitsWithFalse) {
    Sender sender;
    Running<bool> pause(pauseFor(60s));
    Running<bool> signal(untilSignal(&sender, ping));
    Running<bool> answered(untilSignal(&sender, ping));
    Running<bool> slept(pauseFor(1ms));
    EXPECT_TRUE(slept.wait(2000));
    EXPECT_FALSE(pause.done());
    EXPECT_FALSE(signal.done());

    sender.setObjectName(QStringLiteral("renamed"));
    // From the event loop, once the sender is done sending.
    EXPECT_FALSE(signal.done());
    EXPECT_TRUE(signal.wait());
    EXPECT_TRUE(answered.wait());

    Running<bool> silent(untilSignal(&sender, ping));
    bool ranInside = false;
    Teardown::run([&] { ranInside = Teardown::running(); });
    EXPECT_TRUE(ranInside);
    ASSERT_TRUE(pause.done());
    EXPECT_FALSE(pause.wait());
    ASSERT_TRUE(silent.done());
    EXPECT_FALSE(silent.wait());

    // Afterwards (the next run of the library in the same process) waits
    // work again.
    EXPECT_FALSE(Teardown::running());
    Running<bool> again(pauseFor(1ms));
    EXPECT_TRUE(again.wait(2000));
}

// A sender destroyed while a wait is on it ends the wait at once; a wait
// begun during the end, also by a woken coroutine, does not wait at all.
TEST(TeardownTest, AGoneSenderAndAWaitBegunAtTheEndEndAtOnce) {
    auto sender = std::make_unique<Sender>();
    Running<bool> onGone(untilSignal(sender.get(), ping));
    sender.reset();
    ASSERT_TRUE(onGone.done());
    EXPECT_FALSE(onGone.wait());
    Running<bool> onNone(untilSignal(static_cast<Sender*>(nullptr), ping));
    ASSERT_TRUE(onNone.done());
    EXPECT_FALSE(onNone.wait());

    int pausesEnded = 0;
    auto chain = [&]() -> QCoro::Task<void> {
        // The woken coroutine waits once more: that wait ends at once too.
        (void)co_await pauseFor(60s);
        ++pausesEnded;
        (void)co_await pauseFor(60s);
        ++pausesEnded;
    };
    Running<void> chained(chain());
    std::unique_ptr<Running<bool>> begunInside;
    Teardown::run([&] { begunInside = std::make_unique<Running<bool>>(pauseFor(60s)); });
    ASSERT_TRUE(begunInside->done());
    EXPECT_FALSE(begunInside->wait());
    EXPECT_TRUE(chained.done());
    EXPECT_EQ(pausesEnded, 2);
}

}  // namespace
