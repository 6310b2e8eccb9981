#include "app/startup_sequence.h"

#include "app/start_detached.h"

#include <QDebug>

#include <exception>
#include <optional>

namespace {

void run(const StartupSteps::Action& action) {
    if (action) action();
}

QCoro::Task<void> await(const StartupSteps::Async& step) {
    if (step) co_await step();
}

std::optional<QCoro::Task<void>> begin(const StartupSteps::Async& step) {
    if (!step) return std::nullopt;
    return step();
}

void start(const StartupSteps::Async& step) {
    if (step) startDetached(step());
}

// Steps whose failure start-up lives with.
QCoro::Task<void> awaitIgnoringFailure(const StartupSteps::Async& step, const char* what) {
    try {
        co_await await(step);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[startup] %1 failed: %2").arg(QLatin1String(what), QString::fromUtf8(e.what()));
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[startup] %1 failed").arg(QLatin1String(what));
    }
}

}  // namespace

QCoro::Task<void> runStartup(StartupSteps steps) {
    run(steps.installUncaughtHandler);
    run(steps.installErrorLog);
    run(steps.installCrashReporter);
    co_await await(steps.waitUntilFilesReadable);
    run(steps.installAppPaths);
    run(steps.initializeSqlite);
    co_await await(steps.setDatabasesPath);
    run(steps.initializeAudio);
    run(steps.installDesktopBridge);
    std::optional<QCoro::Task<void>> printLabels = begin(steps.loadPrintLabels);
    std::optional<QCoro::Task<void>> citySupplement = begin(steps.loadCitySupplement);
    co_await await(steps.loadDateFormatting);
    co_await await(steps.loadLanguage);
    co_await awaitIgnoringFailure(steps.setUpTimeZone, "time zone");
    co_await awaitIgnoringFailure(steps.initNotifications, "notification service");
    co_await await(steps.loadDailyContent);
    if (citySupplement) co_await std::move(*citySupplement);
    co_await awaitIgnoringFailure(steps.loadVoiceStore, "adhan voice store");
    co_await await(steps.createSettings);
    if (printLabels) co_await std::move(*printLabels);
    run(steps.addLifecycleObserver);
    run(steps.registerRecitationServices);
    run(steps.runRootApplication);
    start(steps.sweepExportedFiles);
    if (steps.addPostFrameCallback) {
        steps.addPostFrameCallback([steps] { startDetached(runPostFirstFrame(steps)); });
    }
}

QCoro::Task<void> runPostFirstFrame(StartupSteps steps) {
    start(steps.worshipLogCleanup);
    start(steps.startAccountSync);
    start(steps.supportWarmUp);
    run(steps.scheduleNoteImagePrefetch);
    start(steps.routeLaunchTap);
    start(steps.initializeAlarms);
    co_await await(steps.pushCompanionSnapshot);
    run(steps.schedulePushCompanionSnapshot);
}
