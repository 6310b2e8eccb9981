#include "core/startup/detached_task.h"

#include "core/startup/error_hooks.h"
#include "platform/base/error_text.h"
#include "platform/base/teardown.h"

#include <QDebug>
#include <QPromise>
#include <qcoro/qcorofuture.h>

#include <exception>
#include <utility>

namespace {

QCoro::Task<void> awaitReporting(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (const WaitCancelled&) {
        // The program ended while it waited: nothing failed.
    } catch (...) {
        // Reported from inside the handler: the handlers can still see the
        // exception itself (its class), and the stack is the one that
        // resumed the failed task.
        const QString error = errorText(std::current_exception());
        if (!ErrorHooks::reportUncaught(error, ErrorHooks::captureStack()))
            qDebug().noquote() << QStringLiteral("[uncaught] ") + error;
    }
}

QCoro::Task<void> awaitLogging(QCoro::Task<void> task, QString context) {
    try {
        co_await std::move(task);
    } catch (const WaitCancelled&) {
    } catch (...) {
        qDebug().noquote() << context + errorText(std::current_exception());
    }
}

}  // namespace

void startDetached(QCoro::Task<void> task) {
    auto running = awaitReporting(std::move(task));
    Q_UNUSED(running);
}

void startDetachedLogging(QCoro::Task<void> task, QString context) {
    auto running = awaitLogging(std::move(task), std::move(context));
    Q_UNUSED(running);
}

QCoro::Task<void> untilDestroyed(QObject* object) {
    if (!object) co_return;
    auto gone = std::make_shared<QPromise<void>>();
    gone->start();
    QFuture<void> future = gone->future();
    QObject::connect(object, &QObject::destroyed, [gone] { gone->finish(); });
    co_await future;
}
