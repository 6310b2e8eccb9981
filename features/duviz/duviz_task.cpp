#include "features/duviz/duviz_task.h"

#include "core/startup/error_hooks.h"
#include "platform/base/errors.h"

#include <QDebug>

#include <exception>
#include <utility>

namespace {

QString currentErrorText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return duvizErrorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QCoro::Task<void> awaitReporting(QCoro::Task<void> task) {
    QString error;
    try {
        co_await std::move(task);
        co_return;
    } catch (...) {
        error = currentErrorText();
    }
    if (!ErrorHooks::reportUncaught(error, QString())) qDebug().noquote() << QStringLiteral("[uncaught] ") + error;
}

QCoro::Task<void> awaitLogging(QCoro::Task<void> task, QString context) {
    try {
        co_await std::move(task);
    } catch (...) {
        qDebug().noquote() << context + currentErrorText();
    }
}

}  // namespace

QString duvizErrorText(const std::exception& error) {
    if (const auto* app = dynamic_cast<const AppError*>(&error)) return app->message();
    return QString::fromUtf8(error.what());
}

void startDuvizTask(QCoro::Task<void> task) {
    auto running = awaitReporting(std::move(task));
    Q_UNUSED(running);
}

void startDuvizTaskLogging(QCoro::Task<void> task, QString context) {
    auto running = awaitLogging(std::move(task), std::move(context));
    Q_UNUSED(running);
}
