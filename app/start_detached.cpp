/*
 * Wraps a task in a coroutine that reports its exceptions.
 */
#include "app/start_detached.h"

#include "core/startup/error_hooks.h"

#include <exception>

namespace {

QCoro::Task<void> guarded(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        ErrorHooks::reportUncaught(QString::fromUtf8(e.what()), QString());
    } catch (...) {
        ErrorHooks::reportUncaught(QStringLiteral("unknown error"), QString());
    }
}

}  // namespace

void startDetached(QCoro::Task<void> task) {
    // The handle is dropped at once; a QCoro coroutine runs on without it.
    guarded(std::move(task));
}
