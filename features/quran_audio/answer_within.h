#pragma once

#include "core/startup/detached_task.h"

#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Settled once; every coroutine that awaits it resumes then.
struct SettleOnce {
    bool settled = false;
    std::vector<std::coroutine_handle<>> handles;

    void settle() {
        if (settled) return;
        settled = true;
        // Resumed from the event loop, so that nobody runs inside the code
        // that settled them.
        for (std::coroutine_handle<> h : std::exchange(handles, {})) QTimer::singleShot(0, [h] { h.resume(); });
    }

    struct Awaiter {
        std::shared_ptr<SettleOnce> waiter;
        bool await_ready() const noexcept { return waiter->settled; }
        void await_suspend(std::coroutine_handle<> h) { waiter->handles.push_back(h); }
        void await_resume() const noexcept {}
    };
};

// Named outside any anonymous namespace: the waiting coroutine's frame, a
// class of the program, holds it.
namespace answer_race {

template <typename T>
struct Race {
    std::optional<std::optional<T>> answer;
    std::exception_ptr error;
    std::shared_ptr<SettleOnce> done = std::make_shared<SettleOnce>();
};

// `owner` lives as long as the frame: an answer that comes after the
// limit still finds the object that asked for it.
template <typename T>
QCoro::Task<void> runInto(QCoro::Task<std::optional<T>> inner, std::shared_ptr<Race<T>> race,
                          [[maybe_unused]] std::shared_ptr<const void> owner) {
    try {
        std::optional<T> value = co_await std::move(inner);
        race->answer = std::move(value);
    } catch (...) {
        race->error = std::current_exception();
    }
    race->done->settle();
}

}  // namespace answer_race

// Waits for `task` at most `limit`: its answer, its error, or none once the
// limit passes (the task then runs on and its answer is dropped). A source
// that never answers must not hold up whoever asked it. `owner`, the object
// the task runs in, is kept until the task ends.
template <typename T>
QCoro::Task<std::optional<T>> answerWithin(QCoro::Task<std::optional<T>> task, std::chrono::milliseconds limit,
                                           std::shared_ptr<const void> owner = {}) {
    using Race = answer_race::Race<T>;
    auto race = std::make_shared<Race>();
    startDetached(answer_race::runInto<T>(std::move(task), race, std::move(owner)));
    // Held by this frame: once the answer is in, the limit goes with it
    // instead of waking the program later for nothing.
    QTimer limitTimer;
    limitTimer.setSingleShot(true);
    QObject::connect(&limitTimer, &QTimer::timeout, [race] { race->done->settle(); });
    limitTimer.start(limit);
    SettleOnce::Awaiter finished{race->done};
    co_await finished;
    if (race->error) std::rethrow_exception(race->error);
    if (race->answer) co_return *race->answer;
    co_return std::nullopt;
}
