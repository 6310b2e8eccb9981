/*
 * Runs the reporter against a temporary folder, a local HTTP server and a fake clock, and checks
 * both the queue file on disk and the requests the server received. Most tests either record
 * errors directly or write a queue file first, then call flush() themselves and wait for its
 * result. The last test installs the hooks over handlers of its own and follows errors through
 * both.
 */
#include "features/crash_reporter/crash_reporter.h"
#include "platform/base/platform_key.h"

#include "core/startup/detached_task.h"
#include "core/startup/error_hooks.h"
#include "platform/base/errors.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"
#include "core/constants/server_app_key.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include <exception>

namespace {

// A stack shared by several tests; recording it twice in one run is what makes two errors the same
// fault.
const QString kStack =
    QStringLiteral("#0 Reader::open (package:sabelune/reader.cpp:10:2)\n#1 main (package:app/main.cpp:3:1)");

// The surroundings of one test. The config's functions capture this, so the fixture must outlive
// every reporter built from it, and they read the members when called, so a test can change the
// id, the version or the configured flag beforehand.
struct Fixture {
    TempDir dir;
    LocalHttpServer server;
    // The date matches the "day" that writeQueue() stores, so its sent count is taken as today's.
    FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 30))};
    std::optional<QString> installId = QStringLiteral("0123456789abcdef0123456789abcdef");
    std::optional<QString> version = QStringLiteral("1.4.0+27");
    bool configured = true;

    CrashReporterConfig config() {
        CrashReporterConfig c;
        c.apiBase = [this]() -> std::optional<QString> {
            if (!configured) return std::nullopt;
            // The trailing slash checks that the upload trims it: the requests must arrive at
            // /sync/v1/crashes.
            return server.url(QStringLiteral("/sync/")).toString();
        };
        c.supportFolder = [this] { return dir.file(QStringLiteral("support")); };
        // Copies: returning a member from a coroutine would move it away.
        c.installedVersion = [this]() -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> copy = version;
            co_return copy;
        };
        c.installId = [this]() -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> copy = installId;
            co_return copy;
        };
        c.device = [] {
            // The missing model shows that an unknown fact is sent as null rather than left out.
            return CrashDevice{QStringLiteral("Windows 11 Pro 23H2"), std::nullopt, QStringLiteral("ar-LY")};
        };
        // Both delays are far longer than a test, so the timer never starts an upload and each
        // flush() is the test's own.
        c.installDelay = std::chrono::minutes(10);
        c.reportDelay = std::chrono::minutes(10);
        return c;
    }

    // Read from disk at each call, so it shows what the reporter has saved, not what it holds in
    // memory.
    QJsonObject file() const {
        return QJsonDocument::fromJson(dir.read(QStringLiteral("support/crash_queue.json"))).object();
    }
    QJsonArray items() const { return file().value(QStringLiteral("items")).toArray(); }

    // A queue as an earlier run left it: `count` reports, some of a version.
    void writeQueue(int count, int sentToday, const QStringList& versions = {}) {
        QJsonArray items;
        for (int i = 0; i < count; ++i) {
            // The times are one second apart with the oldest first: of 12 reports, f0 lies 12 s
            // before the clock's time and f11 1 s before it.
            QJsonObject r{{QStringLiteral("fingerprint"), QStringLiteral("f%1").arg(i)},
                          {QStringLiteral("type"), QStringLiteral("StateError")},
                          {QStringLiteral("message"), QStringLiteral("m%1").arg(i)},
                          {QStringLiteral("stack"), QString()},
                          {QStringLiteral("fatal"), false},
                          {QStringLiteral("at"), static_cast<double>(clock.nowMs() - 1000 * (count - i))},
                          {QStringLiteral("count"), 1}};
            // Versions are matched by index; an empty one, or a list that is too short, leaves the
            // report without "installed".
            if (i < versions.size() && !versions[i].isEmpty()) r.insert(QStringLiteral("installed"), versions[i]);
            items.append(r);
        }
        const QJsonObject root{{QStringLiteral("items"), items},
                               {QStringLiteral("day"), QStringLiteral("2026-03-10")},
                               {QStringLiteral("sent"), sentToday}};
        dir.write(QStringLiteral("support/crash_queue.json"), QJsonDocument(root).toJson());
    }

    // One parsed body for each request received.
    QList<QJsonObject> bodies() const {
        QList<QJsonObject> out;
        for (const LocalHttpRequest& r : server.requests()) out << QJsonDocument::fromJson(r.body).object();
        return out;
    }
};

// A non-fatal error; the type matters only where a test compares it.
CrashError error(const QString& text, const QString& type = QStringLiteral("StateError")) {
    return CrashError{type, text, false};
}

TEST(CrashReporterTest, RepeatsFoldAndARunQueuesTenFaultsAtMost) {
    Fixture f;
    {
        // The inner scope ends this reporter before the next one opens the same queue file, as if
        // the program had been restarted.
        CrashReporter reporter(f.config());
        EXPECT_TRUE(reporter.record(error(QStringLiteral("bad")), kStack));
        EXPECT_FALSE(reporter.record(error(QStringLiteral("bad")), kStack));
        ASSERT_EQ(f.items().size(), 1);
        // The repeat raised the count of the stored entry instead of adding a second one.
        EXPECT_EQ(f.items().at(0).toObject().value(QStringLiteral("count")).toInt(), 2);

        // The same stack seen again as the end of the main thread: another
        // type and fingerprint, but the same fault, so nothing new is queued.
        EXPECT_FALSE(reporter.record(CrashError{{}, QStringLiteral("StateError: bad"), true}, kStack));
        EXPECT_EQ(f.items().size(), 1);

        // Nine more faults bring the run to its limit of ten. They have no stack, so only their
        // texts tell them apart.
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(reporter.record(error(QStringLiteral("fault %1").arg(QChar(u'a' + i))), QString())) << i;
        // Refused by the run limit alone, since this text has not been seen before.
        EXPECT_FALSE(reporter.record(error(QStringLiteral("the eleventh")), QString()));
        EXPECT_EQ(f.items().size(), 10);
    }
    // The next run knows nothing of the last one's faults.
    CrashReporter next(f.config());
    // The sets of known faults live in the reporter, so a new one queues the same fault again: an
    // eleventh item with the fingerprint of the first.
    EXPECT_TRUE(next.record(error(QStringLiteral("bad")), kStack));
    const QJsonArray items = f.items();
    ASSERT_EQ(items.size(), 11);
    EXPECT_EQ(items.at(10).toObject().value(QStringLiteral("fingerprint")),
              items.at(0).toObject().value(QStringLiteral("fingerprint")));
}

TEST(CrashReporterTest, UploadStopsAtTheDailyLimit) {
    Fixture f;
    f.server.on(QStringLiteral("/sync/v1/crashes"), 200, "{}");
    // With 45 of the daily 50 used, 5 of the 12 reports may go, which leaves 7 queued and the
    // day's count at 50.
    f.writeQueue(12, 45);
    CrashReporter reporter(f.config());
    EXPECT_EQ(awaitTask(reporter.flush()), 5);
    ASSERT_EQ(f.server.requests().size(), 1);
    const LocalHttpRequest request = f.server.requests().first();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.header("content-type"), QByteArray("application/json"));
    // Compares the raw bytes, so the order of the keys is checked along with the values. The
    // stored reports carry no version, so 1.4.0 and 27 come from the fixture's current one.
    EXPECT_TRUE(request.body.startsWith(
        R"({"install_id":"0123456789abcdef0123456789abcdef","app":")" + QByteArray(kServerAppKey) +
        R"(","platform":")" + platformKey().toUtf8() +
        R"(","version":"1.4.0","build":27,"os":"Windows 11 Pro 23H2","model":null,"locale":"ar-LY","reports":[{"fingerprint":"f0","type":"StateError")"))
        << request.body.toStdString();
    const QJsonArray reports = f.bodies().first().value(QStringLiteral("reports")).toArray();
    ASSERT_EQ(reports.size(), 5);
    EXPECT_FALSE(reports.at(0).toObject().contains(QStringLiteral("installed")));
    EXPECT_EQ(f.items().size(), 7);
    EXPECT_EQ(f.file().value(QStringLiteral("sent")).toInt(), 50);
    // Nothing more today.
    EXPECT_EQ(awaitTask(reporter.flush()), 0);
    // The second flush() ended at the daily limit, before any request was made.
    EXPECT_EQ(f.server.requests().size(), 1);
}

TEST(CrashReporterTest, EachVersionGoesInItsOwnBatches) {
    Fixture f;
    f.server.on(QStringLiteral("/sync/v1/crashes"), 200, "{}");
    // 25 of 1.3.0+20 around two of 1.4.0+27, one of which was stored
    // without a version and counts as the current one.
    QStringList versions(25, QStringLiteral("1.3.0+20"));
    // After both insertions f1 is 1.4.0+27, f3 has no version, and the other 25 are 1.3.0+20.
    versions.insert(1, QStringLiteral("1.4.0+27"));
    versions.insert(3, QString());
    f.writeQueue(27, 0, versions);
    CrashReporter reporter(f.config());
    EXPECT_EQ(awaitTask(reporter.flush()), 27);
    const QList<QJsonObject> bodies = f.bodies();
    ASSERT_EQ(bodies.size(), 3);
    struct Expected {
        const char* version;
        int build;
        int reports;
    };
    // The first batch takes f0, f2 and f4 to f21, which fills the batch size of 20. Then f1 leads
    // the queue and brings f3 with it, and f22 to f26 make up the last 5.
    const Expected expected[] = {{"1.3.0", 20, 20}, {"1.4.0", 27, 2}, {"1.3.0", 20, 5}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bodies[i].value(QStringLiteral("version")).toString(), QString::fromLatin1(expected[i].version));
        EXPECT_EQ(bodies[i].value(QStringLiteral("build")).toInt(), expected[i].build);
        EXPECT_EQ(bodies[i].value(QStringLiteral("reports")).toArray().size(), expected[i].reports);
    }
    EXPECT_TRUE(f.items().isEmpty());
}

TEST(CrashReporterTest, RejectedBatchesLeaveAndBusyServersKeepThem) {
    Fixture f;
    // Taken one per request: 400, then 503, and 200 once the list is empty.
    QList<int> answers{400, 503};
    f.server.onRequest([&answers](const LocalHttpRequest&) -> std::optional<LocalHttpResponse> {
        LocalHttpResponse r;
        r.status = answers.isEmpty() ? 200 : answers.takeFirst();
        return r;
    });
    // Three different versions, so each report travels in a batch of its own. The last two have no
    // readable build number and must send null for it.
    QStringList versions{QStringLiteral("1.3.0+20"), QStringLiteral("1.4.0+x"), QStringLiteral("1.5.0")};
    f.writeQueue(3, 0, versions);
    CrashReporter reporter(f.config());
    EXPECT_EQ(awaitTask(reporter.flush()), 0);
    // 400 dropped the first batch uncounted; 503 kept the second and ended.
    ASSERT_EQ(f.server.requests().size(), 2);
    // The reports with versions 1.4.0+x and 1.5.0 are still there; neither answer counted toward
    // the day.
    EXPECT_EQ(f.items().size(), 2);
    EXPECT_EQ(f.file().value(QStringLiteral("sent")).toInt(), 0);
    const QJsonObject second = f.bodies().at(1);
    EXPECT_EQ(second.value(QStringLiteral("version")).toString(), QStringLiteral("1.4.0"));
    EXPECT_TRUE(second.value(QStringLiteral("build")).isNull());

    // The server now answers 200, so the batch kept after the 503 is sent again as the third
    // request and 1.5.0 follows as the fourth.
    EXPECT_EQ(awaitTask(reporter.flush()), 2);
    ASSERT_EQ(f.server.requests().size(), 4);
    EXPECT_TRUE(f.bodies().at(3).value(QStringLiteral("build")).isNull());
    EXPECT_EQ(f.bodies().at(3).value(QStringLiteral("version")).toString(), QStringLiteral("1.5.0"));
    EXPECT_TRUE(f.items().isEmpty());
    EXPECT_EQ(f.file().value(QStringLiteral("sent")).toInt(), 2);
}

TEST(CrashReporterTest, NothingIsSentWithoutAnIdOrAServer) {
    // One condition is missing in each round: first the id is empty while the server is
    // configured, then the id is there but no API base is. In both the report must stay queued.
    for (const bool withId : {false, true}) {
        Fixture f;
        f.server.on(QStringLiteral("/sync/v1/crashes"), 200, "{}");
        if (!withId) f.installId = QString();
        f.configured = !withId;
        CrashReporter reporter(f.config());
        ASSERT_TRUE(reporter.record(error(QStringLiteral("bad")), kStack));
        EXPECT_EQ(awaitTask(reporter.flush()), 0);
        EXPECT_TRUE(f.server.requests().isEmpty());
        EXPECT_EQ(f.items().size(), 1);
    }
}

TEST(CrashReporterTest, ASecondFlushWaitsForTheFirstAndGivesZero) {
    Fixture f;
    LocalHttpResponse slow;
    slow.body = "{}";
    // Holds the first upload open long enough for the second flush() to find it running.
    slow.delayBeforeHeadersMs = 300;
    f.server.on(QStringLiteral("/sync/v1/crashes"), slow);
    f.writeQueue(2, 0);
    CrashReporter reporter(f.config());
    testing_support::Running<int> first(reporter.flush());
    testing_support::Running<int> second(reporter.flush());
    // The second call ends only when the first signals its end, so waiting for it also carries the
    // first through; the single request shows that it sent nothing itself.
    EXPECT_EQ(second.wait(5000), 0);
    EXPECT_EQ(first.wait(), 2);
    EXPECT_EQ(f.server.requests().size(), 1);
}

// The wait makes the throw happen after the task has been suspended and resumed, not inside the
// call that starts it. The message is taken by value, so it lives in the coroutine's frame until
// then.
QCoro::Task<void> failLater(QString message) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw StateError(message);
}

TEST(CrashReporterTest, HooksRecordAndPassEachErrorOn) {
    Fixture f;
    QStringList seen;
    // Set before install(), so the reporter finds them as the previous handlers and has to pass
    // each error on to them.
    ErrorHooks::setUncaughtHandler([&seen](const QString& e, const QString&) {
        seen << QStringLiteral("uncaught ") + e;
        return true;
    });
    ErrorHooks::setFrameworkHandler(
        [&seen](const FrameworkErrorReport& r) { seen << QStringLiteral("framework ") + r.error; });
    const std::terminate_handler before = std::get_terminate();
    {
        CrashReporter reporter(f.config());
        reporter.install();
        // The second call must change nothing: each error is still seen once below, and the old
        // handlers still come back at the end.
        reporter.install();
        EXPECT_TRUE(reporter.uploadPending());
        EXPECT_NE(std::get_terminate(), before);

        // A detached task that fails: recorded with its class and the stack
        // that resumed it, then handed on and answered as handled.
        startDetached(failLater(QStringLiteral("lost ali@example.com")));
        ASSERT_TRUE(QTest::qWaitFor([&seen] { return !seen.isEmpty(); }, 3000));
        // The earlier handler gets the text as it was thrown; only the queued copy has the address
        // replaced.
        EXPECT_EQ(seen, QStringList{QStringLiteral("uncaught lost ali@example.com")});
        ASSERT_EQ(f.items().size(), 1);
        const QJsonObject queued = f.items().at(0).toObject();
        EXPECT_EQ(queued.value(QStringLiteral("type")).toString(), QStringLiteral("StateError"));
        EXPECT_EQ(queued.value(QStringLiteral("message")).toString(), QStringLiteral("lost <email>"));
        EXPECT_TRUE(queued.value(QStringLiteral("stack")).toString().startsWith(QStringLiteral("#0 ")));
        // The version look-up begun by install() has ended by the time the task fails, so the
        // report carries its result.
        EXPECT_EQ(queued.value(QStringLiteral("installed")).toString(), QStringLiteral("1.4.0+27"));

        // The last field marks the report silent: it reaches the earlier handler but adds no item,
        // so only the layout error becomes the second one.
        ErrorHooks::reportFrameworkError({QStringLiteral("expected"), QString(), QString(), true});
        ErrorHooks::reportFrameworkError({QStringLiteral("layout broke"), kStack, QString(), false});
        EXPECT_EQ(seen.mid(1),
                  (QStringList{QStringLiteral("framework expected"), QStringLiteral("framework layout broke")}));
        ASSERT_EQ(f.items().size(), 2);
        EXPECT_EQ(f.items().at(1).toObject().value(QStringLiteral("message")).toString(),
                  QStringLiteral("layout broke"));

        // What the terminate hook keeps of the exception that ended the run.
        EXPECT_TRUE(
            reporter.recordTermination(std::make_exception_ptr(FileSystemError(QStringLiteral("disk"))), QString()));
        // Without an exception the default text is used and the type comes out as UncaughtError.
        // The new stack keeps it apart from the faults before it.
        EXPECT_TRUE(reporter.recordTermination(nullptr, QStringLiteral("#0 other (package:app/x.cpp:1:1)")));
        EXPECT_EQ(f.items().at(2).toObject().value(QStringLiteral("type")).toString(),
                  QStringLiteral("FileSystemError"));
        EXPECT_EQ(f.items().at(2).toObject().value(QStringLiteral("message")).toString(),
                  QStringLiteral("FileSystemError: disk"));
        EXPECT_EQ(f.items().at(3).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("UncaughtError"));
    }
    // Gone, it leaves the handlers as it found them.
    EXPECT_EQ(std::get_terminate(), before);
    // The true comes from the test's own handler, and the item count stays at 4 because the
    // reporter no longer listens.
    EXPECT_TRUE(ErrorHooks::reportUncaught(QStringLiteral("after"), QString()));
    EXPECT_EQ(seen.last(), QStringLiteral("uncaught after"));
    EXPECT_EQ(f.items().size(), 4);
    EXPECT_FALSE(static_cast<bool>(ErrorHooks::stackCapture()));
    // The handlers refer to the local list, so they must be gone before it is.
    ErrorHooks::setUncaughtHandler({});
    ErrorHooks::setFrameworkHandler({});
}

}  // namespace
