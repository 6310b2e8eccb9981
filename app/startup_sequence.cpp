#include "app/startup_sequence.h"

#include "app/startup_marks.h"
#include "core/startup/detached_task.h"

#include <QDebug>

#include <exception>
#include <optional>
#include <utility>

namespace {

// A step this build has no implementation for is named in the log, so a
// missing piece of start-up never passes unseen.
void noteMissing(const char* what) {
    qDebug().noquote() << QStringLiteral("[startup] not in this build: %1").arg(QLatin1String(what));
}

void run(const StartupSteps::Action& action, const char* what) {
    if (action)
        action();
    else
        noteMissing(what);
    StartMarks::note(what);
}

QCoro::Task<void> await(const StartupSteps::Async& step, const char* what) {
    if (step)
        co_await step();
    else
        noteMissing(what);
    StartMarks::note(what);
}

std::optional<QCoro::Task<void>> begin(const StartupSteps::Async& step, const char* what) {
    if (!step) {
        noteMissing(what);
        return std::nullopt;
    }
    return step();
}

// A step is often a lambda coroutine: its captures live in the lambda, not
// in the coroutine's frame. A step started without waiting can outlive the
// steps it came from, so its task holds a copy of the step while it runs.
QCoro::Task<void> holding(StartupSteps::Async step) { co_await step(); }

void start(const StartupSteps::Async& step, const char* what) {
    if (step)
        startDetached(holding(step));
    else
        noteMissing(what);
}

// Steps whose failure start-up lives with.
QCoro::Task<void> awaitIgnoringFailure(const StartupSteps::Async& step, const char* what) {
    try {
        co_await await(step, what);
    } catch (const std::exception& e) {
        qDebug().noquote()
            << QStringLiteral("[startup] %1 failed: %2").arg(QLatin1String(what), QString::fromUtf8(e.what()));
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[startup] %1 failed").arg(QLatin1String(what));
    }
}

}  // namespace

QCoro::Task<void> runStartup(StartupSteps steps) {
    run(steps.installUncaughtHandler, "uncaught-error handler");
    run(steps.installErrorLog, "error log");
    run(steps.installCrashReporter, "crash reporter");
    co_await await(steps.waitUntilFilesReadable, "files gate");
    run(steps.installAppPaths, "desktop paths");
    run(steps.initializeSqlite, "SQLite");
    co_await await(steps.setDatabasesPath, "databases folder");
    run(steps.initializeAudio, "audio back end");
    run(steps.installDesktopBridge, "desktop channel");
    std::optional<QCoro::Task<void>> printLabels = begin(steps.loadPrintLabels, "print labels");
    std::optional<QCoro::Task<void>> citySupplement = begin(steps.loadCitySupplement, "city-name supplement");
    // A step that fails while the labels and the city names still load ends
    // start-up only once those loads have ended too: left running, they would
    // finish into whatever the failed start has already torn down.
    std::exception_ptr failure;
    try {
        co_await await(steps.loadDateFormatting, "date-formatting data");
        co_await await(steps.loadLanguage, "interface language");
        co_await awaitIgnoringFailure(steps.setUpTimeZone, "time zone");
        co_await awaitIgnoringFailure(steps.initNotifications, "notification service");
        co_await await(steps.loadDailyContent, "daily content");
        if (citySupplement) co_await std::move(*std::exchange(citySupplement, std::nullopt));
        StartMarks::note("city-name supplement");
        co_await awaitIgnoringFailure(steps.loadVoiceStore, "adhan voice store");
        co_await await(steps.createSettings, "settings store");
        if (printLabels) co_await std::move(*std::exchange(printLabels, std::nullopt));
        StartMarks::note("print labels");
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        for (std::optional<QCoro::Task<void>>* begun : {&citySupplement, &printLabels}) {
            if (!*begun) continue;
            try {
                co_await std::move(**begun);
            } catch (...) {
                // The first failure is the one reported.
            }
        }
        std::rethrow_exception(failure);
    }
    run(steps.addLifecycleObserver, "companion lifecycle observer");
    run(steps.registerRecitationServices, "recitation services");
    run(steps.runRootApplication, "root application");
    start(steps.sweepExportedFiles, "sweep of exported share files");
    if (steps.addPostFrameCallback) {
        steps.addPostFrameCallback([steps] { startDetached(runPostFirstFrame(steps)); });
    } else {
        noteMissing("steps after the first frame");
    }
}

QCoro::Task<void> runPostFirstFrame(StartupSteps steps) {
    start(steps.worshipLogCleanup, "worship log cleanup");
    start(steps.startAccountSync, "account sync");
    start(steps.supportWarmUp, "support warm-up");
    run(steps.scheduleNoteImagePrefetch, "note image prefetch");
    run(steps.scheduleSearchPreparation, "search preparation");
    start(steps.routeLaunchTap, "notification launch tap");
    start(steps.initializeAlarms, "alarm service");
    co_await await(steps.pushCompanionSnapshot, "companion snapshot");
    run(steps.schedulePushCompanionSnapshot, "second companion snapshot");
}
