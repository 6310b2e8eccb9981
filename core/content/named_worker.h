#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>
#include <QThread>

#include <exception>
#include <memory>
#include <type_traits>

// Runs `fn` on a new thread of its own, named `name` (the name shows in
// debuggers and thread lists), and yields its result, or the exception it
// threw, through the future. The thread ends with the call; its object is
// deleted by the event loop of the calling thread. Awaiting the future from
// a coroutine on the UI thread resumes on the UI thread.
template <typename F>
QFuture<std::invoke_result_t<std::decay_t<F>>> runOnNamedWorker(const QString& name, F&& fn) {
    using Result = std::invoke_result_t<std::decay_t<F>>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThread* thread = QThread::create([promise, fn = std::forward<F>(fn)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>) {
                fn();
            } else {
                promise->addResult(fn());
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    thread->setObjectName(name);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return future;
}
