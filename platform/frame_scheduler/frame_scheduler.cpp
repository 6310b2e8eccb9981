/*
 * Queues tasks by kind and drains each queue in rounds, and passes memory pressure on to its
 * observers. Scheduling appends a task and arms a zero timer, at most one per kind; when it fires,
 * runPending takes the whole queue and arms again if more has come in. Holding stops timers from
 * being set and makes those already set do nothing.
 */
#include "platform/frame_scheduler/frame_scheduler.h"

#include <QCoreApplication>
#include <QTimer>

FrameScheduler& FrameScheduler::instance() {
    static FrameScheduler scheduler;
    return scheduler;
}

void FrameScheduler::schedule(Kind kind, Task task, QObject* context) {
    if (!task) return;
    // The flag keeps apart two cases that both read as a null pointer later: a task that never had
    // a context and one whose context is gone.
    queueOf(kind).tasks.push_back({std::move(task), QPointer<QObject>(context), context != nullptr});
    arm(kind);
}

int FrameScheduler::pending(Kind kind) const { return int(queueOf(kind).tasks.size()); }

void FrameScheduler::holdForTesting(bool held) {
    m_held = held;
    if (held) return;
    // Tasks queued during the hold armed no timer, so they would wait on without this.
    for (Kind kind : {Kind::idle, Kind::endOfTurn, Kind::endOfFrame})
        if (!queueOf(kind).tasks.empty()) arm(kind);
}

void FrameScheduler::arm(Kind kind) {
    Queue& queue = queueOf(kind);
    if (m_held || queue.armed || !QCoreApplication::instance()) return;
    queue.armed = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [this, kind] {
        // Cleared before the round runs, or tasks scheduled within it could not arm the next one.
        queueOf(kind).armed = false;
        if (m_held) return;
        runPending(kind);
    });
}

int FrameScheduler::runPending(Kind kind) {
    // Only what waits now: tasks this round schedules belong to the next.
    std::deque<Entry> round;
    round.swap(queueOf(kind).tasks);
    int ran = 0;
    for (Entry& e : round) {
        if (e.guarded && !e.context) continue;
        e.task();
        ++ran;
    }
    if (!queueOf(kind).tasks.empty()) arm(kind);
    return ran;
}

namespace {

Observable<int>& pressureSignal() {
    static Observable<int> signal{0};
    return signal;
}

}  // namespace

Subscription MemoryPressure::observe(std::function<void()> onPressure) {
    return pressureSignal().subscribe([fn = std::move(onPressure)](const int&) { fn(); });
}

void MemoryPressure::notify() { pressureSignal().refresh(); }

int MemoryPressure::observerCount() { return pressureSignal().listenerCount(); }
