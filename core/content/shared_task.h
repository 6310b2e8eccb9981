#pragma once

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QPromise>

#include <exception>
#include <memory>
#include <utility>

// A task's result that many callers can await, each getting the same value or
// the same exception: the task runs to its end on its own, and the future it
// gives may be copied and awaited any number of times, also after it finished.
namespace shared_task_detail {

template <typename T>
QCoro::Task<void> fulfil(QCoro::Task<T> task, std::shared_ptr<QPromise<T>> promise) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            promise->addResult(co_await std::move(task));
        }
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}

}  // namespace shared_task_detail

template <typename T>
QFuture<T> shareTask(QCoro::Task<T> task) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    // The fulfilling coroutine owns the task and ends by itself; it catches
    // everything, so nothing escapes it.
    auto running = shared_task_detail::fulfil<T>(std::move(task), std::move(promise));
    Q_UNUSED(running);
    return future;
}
