#include "core/startup/smoke_error_log.h"

#include "core/startup/error_hooks.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"

#include <QFile>

#include <memory>

namespace {

const char kVariable[] = "ORVANE_SMOKE_LOG";
const QString kUncaughtTag = QStringLiteral("Uncaught");
const QString kFrameworkTag = QStringLiteral("Framework");

// Appends one entry and flushes it at once, so a crash right after loses
// nothing. A failing write must not disturb the error chain: it is dropped.
void append(const std::shared_ptr<QFile>& file, const QString& tag, const QString& error, const QString& stack) {
    if (!file->isOpen()) return;
    file->write(SmokeErrorLog::entry(tag, Clock::get().now(), error, stack).toUtf8());
    file->flush();
}

}  // namespace

QString SmokeErrorLog::isoLocal(const QDateTime& at) {
    // QDateTime keeps milliseconds only, so the microsecond digits that the
    // form adds when they are not zero never appear.
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString SmokeErrorLog::entry(const QString& tag, const QDateTime& at, const QString& error, const QString& stack) {
    return QStringLiteral("--- ") + tag + QLatin1Char(' ') + isoLocal(at) + QLatin1Char('\n') + error +
           QLatin1Char('\n') + stack + QLatin1Char('\n');
}

void SmokeErrorLog::installFromEnvironment() {
    const QString path = qEnvironmentVariable(kVariable);
    if (path.isEmpty()) return;

    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileSystemError(QStringLiteral("cannot write the error log"), path);
    const QByteArray started = (QStringLiteral("started ") + isoLocal(Clock::get().now()) + QLatin1Char('\n')).toUtf8();
    if (file->write(started) != started.size() || !file->flush())
        throw FileSystemError(QStringLiteral("cannot write the error log"), path);

    const ErrorHooks::FrameworkHandler previousFramework = ErrorHooks::frameworkHandler();
    ErrorHooks::setFrameworkHandler([file, previousFramework](const FrameworkErrorReport& report) {
        append(file, kFrameworkTag, report.error, report.stack);
        if (previousFramework) previousFramework(report);
    });

    const ErrorHooks::UncaughtHandler previousUncaught = ErrorHooks::uncaughtHandler();
    ErrorHooks::setUncaughtHandler([file, previousUncaught](const QString& error, const QString& stack) {
        append(file, kUncaughtTag, error, stack);
        return previousUncaught ? previousUncaught(error, stack) : false;
    });
}
