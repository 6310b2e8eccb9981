#pragma once

#include "core/startup/error_hooks.h"
#include "features/crash_reporter/crash_queue.h"
#include "features/crash_reporter/crash_report.h"
#include "core/constants/server_app_key.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class HttpClient;

// Facts about the computer sent with each batch; each may be unknown.
struct CrashDevice {
    std::optional<QString> os;
    std::optional<QString> model;
    std::optional<QString> locale;
};

struct CrashReporterConfig {
    // The maker's API base ("https://host/sync"); none while not configured,
    // and reports then wait in the queue.
    std::function<std::optional<QString>()> apiBase;
    std::function<QString()> supportFolder;
    // "<version>+<build>"; none when unknown.
    std::function<QCoro::Task<std::optional<QString>>()> installedVersion;
    std::function<QCoro::Task<std::optional<QString>>()> installId;
    std::function<CrashDevice()> device;
    QStringList ownPackages = defaultOwnCrashPackages();
    std::chrono::milliseconds installDelay{10000};
    std::chrono::milliseconds reportDelay{5000};
    std::chrono::milliseconds requestLimit{20000};
    int runLimit = 10;
    int dailyLimit = 50;
    int batchSize = 20;
};

// Catches the errors that reach the top of the program (framework errors,
// uncaught errors of detached tasks and slots, and the end of the main
// thread by std::terminate), queues a scrubbed report of each distinct
// fault, and uploads the queue in batches under a daily limit. It always
// passes each error on to the handler installed before it, and nothing
// inside it ever reaches the program: every failure is swallowed.
class CrashReporter : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kApp = kServerAppKey;
    explicit CrashReporter(CrashReporterConfig config);
    ~CrashReporter() override;

    // Hooks the three error sources once and schedules the first upload.
    void install();
    bool isInstalled() const { return m_installed; }
    // Puts the handlers back as they were before install().
    void uninstall();

    // True when a new report was queued; false when it was folded into an
    // earlier one, dropped, or anything failed.
    bool record(const CrashError& error, const QString& stack);
    // What the terminate hook records before the process ends: the
    // exception in flight, if any, as an error of the main thread.
    bool recordTermination(std::exception_ptr error, const QString& stack);

    // Uploads what the limits allow; gives how many reports the server
    // accepted. A second call while one runs waits for it and gives 0.
    QCoro::Task<int> flush();

    CrashQueue& queue();
    bool uploadPending() const { return m_timer.isActive(); }

signals:
    void uploadEnded();

private:
    void schedule(std::chrono::milliseconds delay);
    QCoro::Task<int> upload();
    QCoro::Task<void> learnInstalledVersion();

    CrashReporterConfig m_config;
    std::unique_ptr<HttpClient> m_client;
    std::unique_ptr<CrashQueue> m_queue;
    QTimer m_timer;
    bool m_installed = false;
    bool m_recording = false;
    bool m_uploading = false;
    QSet<QString> m_fingerprints;
    QSet<QString> m_signatures;
    int m_queuedThisRun = 0;
    // Known once the first look-up ends; reports made before carry none.
    std::optional<QString> m_installedVersion;

    ErrorHooks::UncaughtHandler m_previousUncaught;
    ErrorHooks::FrameworkHandler m_previousFramework;
    ErrorHooks::StackCapture m_previousStackCapture;
    std::terminate_handler m_previousTerminate = nullptr;
};
