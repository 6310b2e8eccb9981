/*
 * Records faults in a queue and posts that queue to the server in batches. The hooks set by
 * install() lead to record(), which turns an error into a report, compares it with the faults
 * already seen in this run and either bumps or adds a queue entry. A new entry starts a
 * single-shot timer, whose timeout runs flush(); flush() lets one upload() run at a time, and
 * upload() sends the reports grouped by version. The coroutines hold a QPointer to the reporter
 * and test it after waiting, because the reporter may be destroyed while they are suspended.
 */
#include "features/crash_reporter/crash_reporter.h"

#include "core/startup/detached_task.h"
#include "data/support/ordered_json.h"
#include "features/crash_reporter/crash_stack.h"
#include "platform/base/clock.h"
#include "platform/base/error_text.h"
#include "platform/base/json_text.h"
#include "platform/base/platform_key.h"
#include "platform/http/http_client.h"
#include "platform/http/url_join.h"

#include <QPointer>
#include <QSysInfo>
#include <QThread>

#include <qcoro/qcorosignal.h>

#include <cstdlib>

// Named outside the anonymous namespace: the upload's coroutine frame, a
// class of the program, holds one.
namespace crash_report_fields {

// The two halves of a "<version>+<build>" text; the build stays JSON null unless a whole number
// was read for it.
struct Version {
    QString version;
    QJsonValue build = QJsonValue(QJsonValue::Null);
};

}  // namespace crash_report_fields

using crash_report_fields::Version;

namespace {

// The reporter the terminate hook records into (the process has one).
CrashReporter* s_terminateTarget = nullptr;
std::terminate_handler s_previousTerminate = nullptr;

[[noreturn]] void onTerminate() {
    CrashReporter* reporter = s_terminateTarget;
    // Only the UI thread may touch the reporter; other threads end without
    // a report rather than race it.
    if (reporter && QThread::currentThread() == reporter->thread())
        reporter->recordTermination(std::current_exception(), renderCurrentStack(1));
    // A previous handler normally does not return; the abort covers having none, or one that does
    // return.
    if (s_previousTerminate) s_previousTerminate();
    std::abort();
}

// Splits at the first plus: "1.4.0+27" gives "1.4.0" and the number 27, while "1.4.0+x" and
// "1.5.0" keep their version and leave the build null.
Version splitVersion(const QString& group) {
    const QString trimmed = group.trimmed();
    const qsizetype plus = trimmed.indexOf(QLatin1Char('+'));
    Version out;
    out.version = plus < 0 ? trimmed : trimmed.left(plus);
    if (plus >= 0) {
        bool ok = false;
        const qint64 build = trimmed.mid(plus + 1).toLongLong(&ok);
        if (ok) out.build = build;
    }
    return out;
}

}  // namespace

CrashReporter::CrashReporter(CrashReporterConfig config) : m_config(std::move(config)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The pointer is passed as a parameter, so it is copied into the coroutine's frame; a
        // capture would live in the temporary lambda, which is gone once the coroutine suspends.
        startDetachedLogging(
            [](QPointer<CrashReporter> self) -> QCoro::Task<void> {
                if (self) co_await self->flush();
            }(this),
            QStringLiteral("[crash] upload: "));
    });
}

// The installed handlers capture this, so they must be taken out before the members go.
CrashReporter::~CrashReporter() { uninstall(); }

// Created on first use, so the support folder is not asked for until a report or an upload needs
// it.
CrashQueue& CrashReporter::queue() {
    if (!m_queue) m_queue = std::make_unique<CrashQueue>(m_config.supportFolder ? m_config.supportFolder() : QString());
    return *m_queue;
}

void CrashReporter::install() {
    // A second pass would save the reporter's own handlers as the previous ones, and each error
    // would then come back to it.
    if (m_installed) return;
    m_installed = true;

    m_previousFramework = ErrorHooks::frameworkHandler();
    ErrorHooks::setFrameworkHandler([this, previous = m_previousFramework](const FrameworkErrorReport& report) {
        // A silent report is not recorded but still goes to the previous handler.
        if (!report.silent) record(CrashError{currentExceptionTypeName(), report.error, false}, report.stack);
        if (previous) previous(report);
    });

    m_previousUncaught = ErrorHooks::uncaughtHandler();
    ErrorHooks::setUncaughtHandler([this, previous = m_previousUncaught](const QString& error, const QString& stack) {
        record(CrashError{currentExceptionTypeName(), error, false}, stack);
        // The answer is the previous handler's own, so recording does not change whether an error
        // counts as handled.
        return previous ? previous(error, stack) : false;
    });

    // Detached tasks report the stack that resumed them; a capture set
    // before (none in this build) is kept for when this one goes.
    m_previousStackCapture = ErrorHooks::stackCapture();
    ErrorHooks::setStackCapture([] { return renderCurrentStack(2); });

    s_terminateTarget = this;
    m_previousTerminate = std::set_terminate(&onTerminate);
    s_previousTerminate = m_previousTerminate;

    // Runs detached, so install() does not wait for the version.
    startDetachedLogging(learnInstalledVersion(), QStringLiteral("[crash] version: "));
    schedule(m_config.installDelay);
}

void CrashReporter::uninstall() {
    if (!m_installed) return;
    m_installed = false;
    ErrorHooks::setFrameworkHandler(m_previousFramework);
    ErrorHooks::setUncaughtHandler(m_previousUncaught);
    ErrorHooks::setStackCapture(m_previousStackCapture);
    // If another reporter has become the target since, the terminate hook is left to it.
    if (s_terminateTarget == this) {
        std::set_terminate(m_previousTerminate);
        s_terminateTarget = nullptr;
        s_previousTerminate = nullptr;
    }
    // Cancels only an upload that has not started; one already running goes on.
    m_timer.stop();
}

QCoro::Task<void> CrashReporter::learnInstalledVersion() {
    if (!m_config.installedVersion) co_return;
    QPointer<CrashReporter> self(this);
    std::optional<QString> version = co_await m_config.installedVersion();
    if (self) self->m_installedVersion = version;
}

bool CrashReporter::record(const CrashError& error, const QString& stack) {
    // An error raised while a report is being made (by the reporter itself,
    // or by a handler it calls) is dropped rather than recorded in a loop.
    if (m_recording) return false;
    m_recording = true;
    // Clears the flag on every way out, the early returns and the catch included.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_recording};
    try {
        const QDateTime now = Clock::get().now();
        const CrashReport report = CrashReport::from(error, stack, now, m_installedVersion, m_config.ownPackages);
        const QString signature = crashStackSignature(report.stack);
        // Either match makes it a repeat. An empty signature is never compared, so errors without
        // a usable stack are told apart by fingerprint alone.
        const bool isNew =
            !m_fingerprints.contains(report.fingerprint) && (signature.isEmpty() || !m_signatures.contains(signature));
        if (!isNew) {
            queue().bump(report.fingerprint, now);
            return false;
        }
        // Tested after the repeats, so known faults are still bumped once the run limit is
        // reached; only new ones are dropped.
        if (m_queuedThisRun >= m_config.runLimit) return false;
        ++m_queuedThisRun;
        m_fingerprints.insert(report.fingerprint);
        if (!signature.isEmpty()) m_signatures.insert(signature);
        queue().add(report, now);
        schedule(m_config.reportDelay);
        return true;
    } catch (...) {
        return false;
    }
}

// The exception has to be thrown again, because its type and text can be read only inside a
// handler. The type goes in front of the text, as in "FileSystemError: disk", and the error's own
// type field is left empty.
bool CrashReporter::recordTermination(std::exception_ptr error, const QString& stack) {
    QString text = QStringLiteral("terminate called without an active exception");
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            const QString type = currentExceptionTypeName();
            text = (type.isEmpty() ? QString() : type + QStringLiteral(": ")) + errorText(std::current_exception());
        }
    }
    return record(CrashError{QString(), text, true}, stack);
}

void CrashReporter::schedule(std::chrono::milliseconds delay) {
    // A running timer keeps its deadline: with the default delays, a report made 2 s after
    // install() goes out with the upload due 8 s later, not after its own 5 s.
    if (m_timer.isActive()) return;
    m_timer.start(delay);
}

QCoro::Task<int> CrashReporter::flush() {
    if (m_uploading) {
        co_await qCoro(this, &CrashReporter::uploadEnded);
        co_return 0;
    }
    m_uploading = true;
    QPointer<CrashReporter> self(this);
    int accepted = 0;
    try {
        QCoro::Task<int> running = upload();
        accepted = co_await std::move(running);
    } catch (...) {
        // Only the requests count; a failure elsewhere ends the upload
        // with what was accepted (upload() keeps its own count).
    }
    if (self) {
        // Cleared before the signal, so a waiter that resumes and calls flush() again can start a
        // new upload.
        self->m_uploading = false;
        emit self->uploadEnded();
    }
    co_return accepted;
}

QCoro::Task<int> CrashReporter::upload() {
    QPointer<CrashReporter> self(this);
    CrashQueue& q = queue();
    q.load(Clock::get().now());
    if (q.entries().isEmpty()) co_return 0;
    // With a limit of 50 and 45 already sent today, 5 may still go.
    const int allowance = m_config.dailyLimit - q.sentOn(Clock::get().now());
    if (allowance <= 0) co_return 0;
    const std::optional<QString> base = m_config.apiBase ? m_config.apiBase() : std::nullopt;
    if (!base) co_return 0;

    std::optional<QString> installId;
    if (m_config.installId) installId = co_await m_config.installId();
    // The queue reference q belongs to the reporter, so self is tested before anything more is
    // read. Leaving here keeps the reports queued.
    if (!self || !installId || installId->isEmpty()) co_return 0;
    std::optional<QString> current;
    if (m_config.installedVersion) current = co_await m_config.installedVersion();
    if (!self) co_return 0;
    const QString currentVersion = current.value_or(QString());
    const CrashDevice device = m_config.device ? m_config.device() : CrashDevice{};

    QString address = *base;
    while (address.endsWith(QLatin1Char('/'))) address.chop(1);
    const QUrl url = joinUrl(QUrl(address), QStringLiteral("v1/crashes"));
    if (!m_client) {
        const std::chrono::milliseconds limit = m_config.requestLimit;
        m_client = std::make_unique<HttpClient>(HttpTimeouts{limit, limit, limit, limit});
    }

    int accepted = 0;
    // Each pass either removes its batch or returns, which is what ends the loop. The first entry
    // picks the version group; entries stored without a version count as the current one.
    while (accepted < allowance && !q.entries().isEmpty()) {
        const QString group = q.entries().first().report.installed.value_or(currentVersion);
        const int room = std::min(m_config.batchSize, allowance - accepted);
        QList<CrashQueue::Entry> batch;
        for (const CrashQueue::Entry& e : q.entries()) {
            // Skips rather than stops, so reports of the same group further back still join the
            // batch.
            if (e.report.installed.value_or(currentVersion) != group) continue;
            batch << e;
            if (batch.size() == room) break;
        }
        const Version version = splitVersion(group);
        QByteArrayList reports;
        // Leaves out "installed", since version and build stand once in the body for the whole
        // batch.
        for (const CrashQueue::Entry& e : batch) reports << e.report.toJson(false);
        OrderedJsonObject body;
        body.add(QStringLiteral("install_id"), *installId)
            .add(QStringLiteral("app"), QString::fromLatin1(kApp))
            .add(QStringLiteral("platform"), platformKey())
            .add(QStringLiteral("version"), version.version)
            .add(QStringLiteral("build"), version.build)
            .add(QStringLiteral("os"), textOrNull(device.os))
            .add(QStringLiteral("model"), textOrNull(device.model))
            .add(QStringLiteral("locale"), textOrNull(device.locale))
            .addRaw(QStringLiteral("reports"), orderedJsonArray(reports));

        HttpRequest request;
        request.url = url;
        request.method = "POST";
        request.headers = {{"Content-Type", "application/json"}};
        request.body = body.bytes();
        request.redirects = HttpRedirects::none;
        HttpResponse response;
        try {
            QCoro::Task<HttpResponse> sending = m_client->send(std::move(request));
            response = co_await std::move(sending);
        } catch (...) {
            co_return accepted;
        }
        if (!self) co_return accepted;
        // The server is busy or failing, so the batch stays queued for a later upload.
        if (response.status == 429 || response.status >= 500) co_return accepted;
        const bool sent = response.isSuccess();
        // Any other answer takes the batch out, even a refusal such as 400, so that a rejected
        // batch cannot block those behind it; only a success counts toward the day.
        q.remove(batch, sent, Clock::get().now());
        if (sent) accepted += static_cast<int>(batch.size());
    }
    co_return accepted;
}
