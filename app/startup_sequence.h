#pragma once

#include <QCoroTask>

#include <functional>

// The steps of start-up, each supplied by whoever owns the service; a step
// left empty is skipped. runStartup() decides the order, which steps it waits
// for and which it only starts, and which failures it lets pass.
struct StartupSteps {
    using Action = std::function<void()>;
    using Async = std::function<QCoro::Task<void>()>;

    Action installUncaughtHandler;
    Action installErrorLog;
    Action installCrashReporter;
    Async waitUntilFilesReadable;
    Action installAppPaths;
    Action initializeSqlite;
    Async setDatabasesPath;
    Action initializeAudio;
    Action installDesktopBridge;
    Async loadPrintLabels;     // started, waited for later
    Async loadCitySupplement;  // started, waited for later
    Async loadDateFormatting;
    Async loadLanguage;       // also registers the language effect
    Async setUpTimeZone;      // never stops start-up
    Async initNotifications;  // never stops start-up
    Async loadDailyContent;   // stored copy, then the pool; starts the update
    Async loadVoiceStore;     // never stops start-up
    Async createSettings;     // registers the store and waits until it is ready
    Action addLifecycleObserver;
    Action registerRecitationServices;
    Action runRootApplication;
    Async sweepExportedFiles;  // started
    // Runs a function once after the first frame.
    std::function<void(Action)> addPostFrameCallback;

    // After the first frame.
    Async worshipLogCleanup;               // started
    Async startAccountSync;                // started
    Async supportWarmUp;                   // started
    Action scheduleNoteImagePrefetch;      // in 20 seconds
    Action scheduleSearchPreparation;      // once the window is idle, a few seconds on
    Async routeLaunchTap;                  // started
    Async initializeAlarms;                // started
    Async pushCompanionSnapshot;           // waited for
    Action schedulePushCompanionSnapshot;  // again in 3 seconds
};

// Runs start-up in its fixed order. A failure of any step other than the
// time zone, the notification service and the voice store ends it before the
// root application runs and reaches the caller.
QCoro::Task<void> runStartup(StartupSteps steps);

// The steps after the first frame, in order.
QCoro::Task<void> runPostFirstFrame(StartupSteps steps);
