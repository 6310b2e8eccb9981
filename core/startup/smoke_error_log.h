#pragma once

#include <QDateTime>
#include <QString>

// An optional log of every uncaught and framework error, for smoke runs of
// the program. It is on only when the environment variable ORVANE_SMOKE_LOG
// names the log file.
class SmokeErrorLog {
public:
    // Reads ORVANE_SMOKE_LOG. When it is set and not empty: writes
    // "started <local time>" to that file (replacing it) and wraps the
    // uncaught-error and framework-error handlers of ErrorHooks so that each
    // error appends an entry before the previous handler runs. Throws
    // FileSystemError when the file cannot be written.
    static void installFromEnvironment();

    // "--- <tag> <local time>\n<error>\n<stack>\n"
    static QString entry(const QString& tag, const QDateTime& at, const QString& error, const QString& stack);

    // Local date and time with milliseconds and no zone: 2025-03-01T05:12:09.481.
    static QString isoLocal(const QDateTime& at);
};
