/*
 * Runs the assembled program with its crash reporter installed and follows an uncaught error from
 * a detached coroutine to the queue file on disk, then to an upload on a local HTTP server. The
 * helper coroutines supply the errors, and the tests read the JSON queue file itself rather than
 * the reporter's memory, so what they see has really been written. One test covers scrubbing,
 * sending and emptying the queue; the other covers the order of teardown and a second program in
 * the same process. The reporter is process-wide state, so a scope object is declared ahead of the
 * program in each test.
 */
#include "app/program_end.h"
#include "app/test_support/assembled_app.h"

#include "core/startup/detached_task.h"
#include "features/crash_reporter/app_crash_reports.h"
#include "features/crash_reporter/crash_reporter.h"
#include "features/support/app_support.h"
#include "core/startup/error_hooks.h"
#include "platform/base/errors.h"
#include "platform/base/teardown.h"
#include "testing/local_http_server.h"
#include "core/constants/server_app_key.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <qcoro/qcorotimer.h>

namespace {

// Puts the process's reporter and its hooks back once the program is gone.
struct ReporterScope {
    // Must run before an AssembledApp is built, since the tests expect a reporter as soon as its
    // constructor returns.
    explicit ReporterScope(bool installUnderHarness) {
        AppCrashReports::installUnderTestHarnessForTesting(installUnderHarness);
    }
    // Locals are destroyed in reverse order, so a scope declared first resets the reporter after
    // the program has been torn down.
    ~ReporterScope() { AppCrashReports::resetForTesting(); }
};

// The short sleep makes the throw happen on a later pass of the event loop, not inside the
// startDetached call. The message mixes Arabic words, a user's home path, an email address, a line
// break and this machine's own home folder, so one error exercises each kind of scrubbing.
QCoro::Task<void> failWhileSaving() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw StateError(QStringLiteral("\u062D\u0641\u0638 \u0627\u0644\u0645\u0644\u0627\u062D\u0638\u0627\u062A: "
                                    "cannot write /home/salim/notes.json for salim@example.com\n"
                                    "nor %1/.local/share/Sabelune/notes.db")
                         .arg(QDir::homePath()));
}

// A task the end wakes, failing as it is woken: a fault of the end itself.
QCoro::Task<void> failWhenTheEndWakesIt() {
    // An hour never passes within a test, so the pause ends only by being cut short, which it
    // reports as false.
    const bool slept = co_await pauseFor(std::chrono::hours(1));
    if (!slept) throw StateError(QStringLiteral("cut short at the end"));
}

// A file that is missing or doesn't parse gives an empty object, so callers can poll this while
// the queue is still unwritten.
QJsonObject queueFile() {
    QFile file(QDir(AppSupport::supportFolder()).filePath(QStringLiteral("crash_queue.json")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(CrashReporterInTheProgram, AFailedDetachedTaskIsQueuedScrubbedAndSent) {
    ReporterScope reporterScope(true);
    // Declared before the program so that it outlives it and can still answer during teardown.
    LocalHttpServer server;
    server.on(QStringLiteral("/sync/v1/crashes"), 200, "{}");
    AssembledApp app({.preferences = [&server](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(AppSupport::kHostPreference), server.url(QString()).toString());
    }});
    ASSERT_NE(AppCrashReports::reporter(), nullptr);
    EXPECT_TRUE(AppCrashReports::reporter()->isInstalled());
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());

    startDetached(failWhileSaving());
    ASSERT_TRUE(
        AssembledApp::waitFor([] { return !queueFile().value(QStringLiteral("items")).toArray().isEmpty(); }, 5000));
    // Copied now, because the upload later empties the queue and the fingerprint is still needed
    // for comparison.
    const QJsonObject queued = queueFile().value(QStringLiteral("items")).toArray().at(0).toObject();
    EXPECT_EQ(queued.value(QStringLiteral("type")).toString(), QStringLiteral("StateError"));
    // Both Arabic words collapse into one <ar>, the line break becomes a middle dot, and the
    // machine's own home folder becomes ~, while another home path keeps its shape and loses only
    // the user name.
    EXPECT_EQ(queued.value(QStringLiteral("message")).toString(),
              QStringLiteral("<ar>: cannot write /home/<user>/notes.json for <email> \u00B7 "
                             "nor ~/.local/share/Sabelune/notes.db"));
    EXPECT_FALSE(queued.value(QStringLiteral("stack")).toString().isEmpty());
    EXPECT_EQ(queued.value(QStringLiteral("installed")).toString(), AppScope::installedVersion());
    // The handler before the reporter still prints the error.
    EXPECT_TRUE(app.logged(QStringLiteral("[uncaught] \u062D\u0641\u0638")));

    // The upload armed at start-up sends it; nothing is sent before.
    // Other start-up work (the launch notices) talks to the same host.
    const auto crashUpload = [&server]() -> std::optional<LocalHttpRequest> {
        for (const LocalHttpRequest& r : server.requests())
            if (r.path == QStringLiteral("/sync/v1/crashes")) return r;
        return std::nullopt;
    };
    ASSERT_TRUE(AssembledApp::waitFor([&] { return crashUpload().has_value(); }, 30000));
    const LocalHttpRequest request = *crashUpload();
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value(QStringLiteral("app")).toString(), QLatin1String(kServerAppKey));
#if defined(Q_OS_LINUX)
    EXPECT_EQ(body.value(QStringLiteral("platform")).toString(), QStringLiteral("linux"));
#elif defined(Q_OS_WIN)
    EXPECT_EQ(body.value(QStringLiteral("platform")).toString(), QStringLiteral("windows"));
#endif
    EXPECT_EQ(body.value(QStringLiteral("install_id")).toString().size(), 32);
    // Version and build travel as separate fields; joined again, "1.2.3" and 45 would have to give
    // "1.2.3+45".
    EXPECT_EQ(body.value(QStringLiteral("version")).toString() + u'+' +
                  QString::number(body.value(QStringLiteral("build")).toInt()),
              AppScope::installedVersion());
    const QJsonArray reports = body.value(QStringLiteral("reports")).toArray();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.at(0).toObject().value(QStringLiteral("fingerprint")),
              queued.value(QStringLiteral("fingerprint")));
    // Searches the raw bytes of the request, so a leak in any field counts, not just in the
    // message.
    EXPECT_FALSE(request.body.contains("salim"));
    EXPECT_FALSE(request.body.contains(QDir::homePath().toUtf8() + '/'));
    EXPECT_TRUE(request.body.contains("~/.local/share/Sabelune/notes.db"));
    ASSERT_TRUE(
        AssembledApp::waitFor([] { return queueFile().value(QStringLiteral("items")).toArray().isEmpty(); }, 3000));
    // The sent count lives in the same file as the items and stays after they are removed.
    EXPECT_EQ(queueFile().value(QStringLiteral("sent")).toInt(), 1);
}

QStringList queuedMessages() {
    QStringList messages;
    for (const QJsonValue& item : queueFile().value(QStringLiteral("items")).toArray())
        messages << item.toObject().value(QStringLiteral("message")).toString();
    return messages;
}

// The reporter goes with the program, while the application lives, and only
// after the end's own faults are queued; the next program has its own.
TEST(CrashReporterInTheProgram, GoesLastAtTheProgramsEndAndTheNextProgramHasItsOwn) {
    ReporterScope reporterScope(true);
    // QPointer turns null when its object is destroyed, which lets the test observe the reporter's
    // deletion without owning it.
    QPointer<CrashReporter> first;
    {
        AssembledApp app;
        first = AppCrashReports::reporter();
        ASSERT_FALSE(first.isNull());
        startDetached(failWhenTheEndWakesIt());
        // As the host ends: its window's content first, then the engine.
        delete app.root();
        // Wakes the sleeping task, whose error must reach the queue before the reporter is
        // deleted.
        endProgram();
        EXPECT_TRUE(first.isNull());
        EXPECT_EQ(AppCrashReports::reporter(), nullptr);
        EXPECT_EQ(queuedMessages(), QStringList{QStringLiteral("cut short at the end")});
        // Its hooks are put back: a later error reaches the handler before it.
        EXPECT_TRUE(ErrorHooks::reportUncaught(QStringLiteral("after the end"), QString()));
        // The list is unchanged, so the late error was handled without being queued.
        EXPECT_EQ(queuedMessages(), QStringList{QStringLiteral("cut short at the end")});
    }

    AppCrashReports::installUnderTestHarnessForTesting(true);
    AssembledApp next;
    CrashReporter* own = AppCrashReports::reporter();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isInstalled());
    // The first program's leftover report must not appear in the second one's queue.
    EXPECT_TRUE(queueFile().isEmpty());
    startDetached(failWhileSaving());
    ASSERT_TRUE(AssembledApp::waitFor([] { return !queuedMessages().isEmpty(); }, 5000));
    EXPECT_EQ(own->queue().filePath(), QDir(AppSupport::supportFolder()).filePath(QStringLiteral("crash_queue.json")));
}

}  // namespace
