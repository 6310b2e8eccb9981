/*
 * Keeps one process-wide set of callbacks and passes errors to them. Nothing locks the set, so
 * handlers are to be installed before other threads report.
 */
#include "core/startup/error_hooks.h"

namespace {

struct Hooks {
    ErrorHooks::UncaughtHandler uncaught;
    ErrorHooks::FrameworkHandler framework;
    ErrorHooks::StackCapture stack;
};

Hooks& hooks() {
    // Built on first use, so a static initialiser in another source file can already install a
    // handler.
    static Hooks h;
    return h;
}

}  // namespace

ErrorHooks::UncaughtHandler ErrorHooks::uncaughtHandler() { return hooks().uncaught; }

void ErrorHooks::setUncaughtHandler(UncaughtHandler handler) { hooks().uncaught = std::move(handler); }

ErrorHooks::FrameworkHandler ErrorHooks::frameworkHandler() { return hooks().framework; }

void ErrorHooks::setFrameworkHandler(FrameworkHandler handler) { hooks().framework = std::move(handler); }

ErrorHooks::StackCapture ErrorHooks::stackCapture() { return hooks().stack; }

void ErrorHooks::setStackCapture(StackCapture capture) { hooks().stack = std::move(capture); }

QString ErrorHooks::captureStack() {
    const StackCapture capture = hooks().stack;
    return capture ? capture() : QString();
}

bool ErrorHooks::reportUncaught(const QString& error, const QString& stack) {
    // Copy first: a handler may replace itself while it runs.
    const UncaughtHandler handler = hooks().uncaught;
    // Calling an empty std::function would throw. False instead tells awaitReporting() that nobody
    // took the error, and it writes its debug line.
    return handler ? handler(error, stack) : false;
}

void ErrorHooks::reportFrameworkError(const FrameworkErrorReport& report) {
    const FrameworkHandler handler = hooks().framework;
    if (handler) handler(report);
}
