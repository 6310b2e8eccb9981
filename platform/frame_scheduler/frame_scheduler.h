#pragma once

#include "platform/base/observable.h"

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

// Work that waits for a quiet moment of the event loop, in three kinds:
// idle tasks (when no frame work is pending), end-of-turn tasks (once the
// current turn of the event loop is over) and end-of-frame tasks (after the
// frame being built). Each kind is drained by a zero-interval timer, so a
// task never runs inside the call that scheduled it; tasks scheduled while a
// kind drains wait for its next round.
//
// Tests may hold the rounds (`holdForTesting`) and run them by hand.
class FrameScheduler {
public:
    enum class Kind { idle, endOfTurn, endOfFrame };
    using Task = std::function<void()>;

    static FrameScheduler& instance();

    // `context` (optional) guards the task: gone by then, it is skipped.
    void schedule(Kind kind, Task task, QObject* context = nullptr);
    void scheduleIdle(Task task, QObject* context = nullptr) { schedule(Kind::idle, std::move(task), context); }
    void scheduleEndOfTurn(Task task, QObject* context = nullptr) {
        schedule(Kind::endOfTurn, std::move(task), context);
    }
    void scheduleEndOfFrame(Task task, QObject* context = nullptr) {
        schedule(Kind::endOfFrame, std::move(task), context);
    }

    int pending(Kind kind) const;

    // While held, rounds start only through runPending.
    void holdForTesting(bool held);
    // Runs one round of a kind: the tasks waiting now, in order. Returns how
    // many ran (skipped ones not counted).
    int runPending(Kind kind);

private:
    struct Entry {
        Task task;
        QPointer<QObject> context;
        bool guarded = false;
    };
    struct Queue {
        std::deque<Entry> tasks;
        bool armed = false;
    };

    FrameScheduler() = default;
    Queue& queueOf(Kind kind) { return m_queues[int(kind)]; }
    const Queue& queueOf(Kind kind) const { return m_queues[int(kind)]; }
    void arm(Kind kind);

    Queue m_queues[3];
    bool m_held = false;
};

// The operating system's "give memory back" signal. Desktop Linux has no
// such notification, so nothing raises it there; platforms that have one
// call `notify`, and tests do the same.
class MemoryPressure {
public:
    [[nodiscard]] static Subscription observe(std::function<void()> onPressure);
    static void notify();
    static int observerCount();
};
