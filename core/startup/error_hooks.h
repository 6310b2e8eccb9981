#pragma once

#include <QString>

#include <functional>

// The two process-wide error handlers that start-up installs and that the
// crash reporter and the optional error log wrap, each calling the one it
// replaced:
// - the uncaught-error handler, for errors that escaped every caller (an
//   unawaited task, a slot); it answers whether the error was handled;
// - the framework-error handler, for failures the UI layer reports itself
//   (painting, layout, an event handler that threw).
struct FrameworkErrorReport {
    QString error;
    QString stack;
    QString context;      // where the UI layer caught it, may be empty
    bool silent = false;  // expected failures the crash reporter does not record
};

class ErrorHooks {
public:
    using UncaughtHandler = std::function<bool(const QString& error, const QString& stack)>;
    using FrameworkHandler = std::function<void(const FrameworkErrorReport& report)>;
    using StackCapture = std::function<QString()>;

    static UncaughtHandler uncaughtHandler();
    static void setUncaughtHandler(UncaughtHandler handler);
    static FrameworkHandler frameworkHandler();
    static void setFrameworkHandler(FrameworkHandler handler);

    // How the stack of the calling thread is written out for a report; set
    // by the crash reporter. Without one, errors travel without a stack.
    static StackCapture stackCapture();
    static void setStackCapture(StackCapture capture);
    static QString captureStack();

    // Passes an error to the current handler; false when there is none.
    static bool reportUncaught(const QString& error, const QString& stack);
    static void reportFrameworkError(const FrameworkErrorReport& report);
};
