/*
 * Runs a task detached: startPrayerTask wraps it in a coroutine that awaits it and turns whatever
 * it throws into a reported message.
 */
#include "features/prayer_times/prayer_times_task.h"

#include "core/startup/error_hooks.h"
#include "platform/base/errors.h"

#include <QDebug>

#include <exception>
#include <utility>

namespace {

QCoro::Task<void> awaitReporting(QCoro::Task<void> task) {
    QString error;
    try {
        co_await std::move(task);
        co_return;
    } catch (const AppError& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    if (!ErrorHooks::reportUncaught(error, QString())) qDebug().noquote() << QStringLiteral("[uncaught] ") + error;
}

}  // namespace

void startPrayerTask(QCoro::Task<void> task) {
    // The handle may go at once; an unfinished QCoro coroutine keeps its own frame alive until it
    // ends.
    auto running = awaitReporting(std::move(task));
    Q_UNUSED(running);
}
