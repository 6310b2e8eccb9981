#include "app/latch.h"
#include "app/startup_sequence.h"
#include "app/time_zone_setup.h"
#include "core/startup/error_hooks.h"
#include "testing/await_task.h"
#include "testing/event_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTimer>
#include <QElapsedTimer>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// Records every step: "name" for a plain step, "name>" when an asynchronous
// step begins and "name<" when it ends.
struct Recorder {
    QStringList log;

    StartupSteps::Action action(const char* name) {
        return [this, name] { log << QString::fromLatin1(name); };
    }
    // An asynchronous step that suspends once before it ends.
    StartupSteps::Async async(const char* name) {
        // The captures are read again after the sleep but live in the closure, not in the
        // coroutine's frame, so whoever calls the step must keep the std::function alive until the
        // task ends.
        return [this, name]() -> QCoro::Task<void> {
            log << QString::fromLatin1(name) + QLatin1Char('>');
            co_await QCoro::sleepFor(1ms);
            log << QString::fromLatin1(name) + QLatin1Char('<');
        };
    }
    // An asynchronous step that ends only when `gate` fires.
    StartupSteps::Async gated(const char* name, std::shared_ptr<Latch> gate) {
        // The gate is shared because the test keeps its own pointer to fire it while the step
        // waits on it.
        return [this, name, gate]() -> QCoro::Task<void> {
            log << QString::fromLatin1(name) + QLatin1Char('>');
            co_await gate->wait();
            log << QString::fromLatin1(name) + QLatin1Char('<');
        };
    }
    // Writes "name>" but never "name<", and throws with the bare step name as its message, which
    // the tests compare with what was reported.
    StartupSteps::Async failing(const char* name) {
        return [this, name]() -> QCoro::Task<void> {
            log << QString::fromLatin1(name) + QLatin1Char('>');
            co_await QCoro::sleepFor(1ms);
            throw std::runtime_error(name);
        };
    }

    StartupSteps all() {
        StartupSteps s;
        s.installUncaughtHandler = action("uncaught");
        s.installErrorLog = action("errorLog");
        s.installCrashReporter = action("crash");
        s.waitUntilFilesReadable = async("files");
        s.installAppPaths = action("paths");
        s.initializeSqlite = action("sqlite");
        s.setDatabasesPath = async("dbPath");
        s.initializeAudio = action("audio");
        s.installDesktopBridge = action("bridge");
        s.loadPrintLabels = async("labels");
        s.loadCitySupplement = async("cities");
        s.loadDateFormatting = async("dates");
        s.loadLanguage = async("language");
        s.setUpTimeZone = async("zone");
        s.initNotifications = async("notifications");
        s.loadDailyContent = async("daily");
        s.loadVoiceStore = async("voices");
        s.createSettings = async("settings");
        s.addLifecycleObserver = action("lifecycle");
        s.registerRecitationServices = action("recitation");
        s.runRootApplication = action("root");
        s.sweepExportedFiles = async("sweep");
        s.addPostFrameCallback = [this](StartupSteps::Action a) {
            log << QStringLiteral("postFrame");
            // Kept instead of run, so the test decides when the first frame comes.
            postFrame = std::move(a);
        };
        s.worshipLogCleanup = async("cleanup");
        s.startAccountSync = async("sync");
        s.supportWarmUp = async("support");
        s.scheduleNoteImagePrefetch = action("noteImages");
        // scheduleSearchPreparation stays empty, so run() just names it in the debug output and
        // the recorded order goes straight from "noteImages" to "launchTap>".
        s.routeLaunchTap = async("launchTap");
        s.initializeAlarms = async("alarms");
        s.pushCompanionSnapshot = async("snapshot");
        s.schedulePushCompanionSnapshot = action("snapshotAgain");
        return s;
    }

    StartupSteps::Action postFrame;
};

// One pass of the event loop is not enough: a step needs its timer to fire and its waiter to
// resume before the next step begins, so twenty short rounds let a chain of steps advance.
void drain() {
    for (int i = 0; i < 20; ++i) {
        testing_support::processEventsFor(5);
        QCoreApplication::sendPostedEvents();
    }
}

TEST(StartupSequenceTest, RunsTheStepsInOrderWaitingOnlyWhereItMust) {
    Recorder r;
    auto labels = std::make_shared<Latch>();
    auto cities = std::make_shared<Latch>();
    StartupSteps steps = r.all();
    steps.loadPrintLabels = r.gated("labels", labels);
    steps.loadCitySupplement = r.gated("cities", cities);

    testing_support::Running<void> running(runStartup(steps));
    QElapsedTimer t;
    t.start();
    // Everything up to the voice store goes on while the city names load.
    while (!r.log.contains(QStringLiteral("daily<")) && t.elapsed() < 2000) drain();
    // Gives a wrongly early voice store time to begin; checked at once, the expectation could pass
    // merely because the next step had not had its turn.
    drain();
    EXPECT_FALSE(r.log.contains(QStringLiteral("voices>")));
    // Frees the voice store and the settings, while the labels latch still holds back everything
    // from the lifecycle observer on.
    cities->fire();
    while (!r.log.contains(QStringLiteral("settings<")) && t.elapsed() < 2000) drain();
    drain();
    EXPECT_FALSE(r.log.contains(QStringLiteral("lifecycle")));
    EXPECT_FALSE(running.done());
    labels->fire();
    running.wait();

    // The latches fix where the two early loads end: "cities<" follows "daily<" and "labels<"
    // follows "settings<", the points where runStartup() waits for them. "sweep>" stands without
    // its end because the sweep is still in its sleep when start-up finishes.
    const QStringList expected = {
        "uncaught", "errorLog",  "crash",      "files>",  "files<",  "paths",          "sqlite",
        "dbPath>",  "dbPath<",   "audio",      "bridge",  "labels>", "cities>",        "dates>",
        "dates<",   "language>", "language<",  "zone>",   "zone<",   "notifications>", "notifications<",
        "daily>",   "daily<",    "cities<",    "voices>", "voices<", "settings>",      "settings<",
        "labels<",  "lifecycle", "recitation", "root",    "sweep>",  "postFrame",
    };
    EXPECT_EQ(r.log, expected);

    // The sweep is only started; the first frame then runs its own steps.
    drain();
    ASSERT_TRUE(bool(r.postFrame));
    r.log.clear();
    r.postFrame();
    t.restart();
    while (!r.log.contains(QStringLiteral("snapshotAgain")) && t.elapsed() < 2000) drain();
    // These seven are written before postFrame() returns: each started step runs as far as its
    // sleep and hands control back, and the snapshot is the first one waited for. The endings that
    // follow depend on timers, so their order is not compared.
    const QStringList started = r.log.mid(0, 7);
    EXPECT_EQ(started,
              (QStringList{"cleanup>", "sync>", "support>", "noteImages", "launchTap>", "alarms>", "snapshot>"}));
    // indexOf() gives -1 for a missing entry, so a run that never reached "snapshotAgain" fails
    // here too.
    EXPECT_LT(r.log.indexOf(QStringLiteral("snapshot<")), r.log.indexOf(QStringLiteral("snapshotAgain")));
}

TEST(StartupSequenceTest, OnlyZoneNotificationsAndVoicesMayFail) {
    struct Case {
        const char* failing;
        bool rootRuns;
    };
    // "cities" fails in its own task early on, but the error surfaces where runStartup() waits for
    // it, after the daily content. By then its optional has been emptied, so the clean-up waits
    // for the labels alone.
    const Case cases[] = {
        {"zone", true},      {"notifications", true}, {"voices", true},    {"files", false},
        {"language", false}, {"daily", false},        {"settings", false}, {"cities", false},
    };
    for (const auto& c : cases) {
        Recorder r;
        StartupSteps steps = r.all();
        const QString name = QString::fromLatin1(c.failing);
        auto fail = r.failing(c.failing);
        // A new case needs its own line here: a name that matches none leaves every step working.
        if (name == "zone") steps.setUpTimeZone = fail;
        if (name == "notifications") steps.initNotifications = fail;
        if (name == "voices") steps.loadVoiceStore = fail;
        if (name == "files") steps.waitUntilFilesReadable = fail;
        if (name == "language") steps.loadLanguage = fail;
        if (name == "daily") steps.loadDailyContent = fail;
        if (name == "settings") steps.createSettings = fail;
        if (name == "cities") steps.loadCitySupplement = fail;

        bool threw = false;
        try {
            awaitTask(runStartup(steps));
        } catch (const std::runtime_error&) {
            threw = true;
        }
        EXPECT_EQ(r.log.contains(QStringLiteral("root")), c.rootRuns) << c.failing;
        EXPECT_EQ(threw, !c.rootRuns) << c.failing;
        // A failure after the labels and the city names began to load is
        // passed on only once they have ended: they write into what the
        // failed start leaves behind.
        if (threw && name != QLatin1String("files"))
            for (const char* begun : {"labels", "cities"})
                if (name != QLatin1String(begun)) {
                    // A failing step never logs its end, so "cities" is not looked for in its own
                    // case; "files" is left out above because it fails before either load begins.
                    EXPECT_TRUE(r.log.contains(QString::fromLatin1(begun) + QLatin1Char('<')))
                        << c.failing << ": " << begun << " was left running";
                }
    }
}

TEST(StartupSequenceTest, AFailedStepAfterTheFirstFrameIsReportedAndTheOthersStillRun) {
    QStringList reported;
    const ErrorHooks::UncaughtHandler previous = ErrorHooks::uncaughtHandler();
    ErrorHooks::setUncaughtHandler([&reported](const QString& error, const QString&) {
        reported << error;
        return true;
    });
    Recorder r;
    StartupSteps steps = r.all();
    steps.worshipLogCleanup = r.failing("cleanup");
    steps.routeLaunchTap = r.failing("launchTap");

    awaitTask(runPostFirstFrame(steps));
    QElapsedTimer t;
    t.start();
    while (reported.size() < 2 && t.elapsed() < 2000) drain();
    // The handler is shared by the whole process and this one refers to the local list, so the
    // previous one goes back before the list is gone.
    ErrorHooks::setUncaughtHandler(previous);

    // The two failures arrive in whatever order their timers fire, so they are sorted before
    // comparing.
    reported.sort();
    EXPECT_EQ(reported, (QStringList{"cleanup", "launchTap"}));
    for (const char* step : {"sync>", "support>", "noteImages", "alarms>", "snapshot<", "snapshotAgain"})
        EXPECT_TRUE(r.log.contains(QString::fromLatin1(step))) << step;
}

TEST(TimeZoneSetupTest, FallsBackToTripoliWhenThePlatformAnswerIsUnusable) {
    struct Case {
        const char* name;
        TimeZoneSetup::ZoneNameProvider provider;
        QByteArray expected;
    };
    // An alias comes back as it was given, not as its modern name, and white space around an
    // answer is trimmed: " Etc/UTC\n" gives "Etc/UTC".
    const Case cases[] = {
        {"known zone", []() -> QCoro::Task<QString> { co_return QStringLiteral("Europe/Berlin"); }, "Europe/Berlin"},
        {"alias of a zone", []() -> QCoro::Task<QString> { co_return QStringLiteral("Asia/Calcutta"); },
         "Asia/Calcutta"},
        {"zone of the Etc area", []() -> QCoro::Task<QString> { co_return QStringLiteral(" Etc/UTC\n"); }, "Etc/UTC"},
        {"unknown zone", []() -> QCoro::Task<QString> { co_return QStringLiteral("Mars/Olympus"); }, "Africa/Tripoli"},
        {"empty answer", []() -> QCoro::Task<QString> { co_return QString(); }, "Africa/Tripoli"},
        {"provider fails",
         []() -> QCoro::Task<QString> {
             co_await QCoro::sleepFor(1ms);
             throw std::runtime_error("no zone");
         },
         "Africa/Tripoli"},
        {"answer too late",
         []() -> QCoro::Task<QString> {
             co_await QCoro::sleepFor(400ms);
             co_return QStringLiteral("Europe/Berlin");
         },
         "Africa/Tripoli"},
        {"answer in time",
         []() -> QCoro::Task<QString> {
             co_await QCoro::sleepFor(10ms);
             co_return QStringLiteral("Asia/Riyadh");
         },
         "Asia/Riyadh"},
    };
    for (const auto& c : cases) {
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(awaitTask(TimeZoneSetup::resolve(c.provider, 100)), c.expected) << c.name;
        // 350 ms lies between the 100 ms limit and the slow provider's 400 ms, so a resolve() that
        // sat out the late answer fails even though its result might be right.
        EXPECT_LT(t.elapsed(), 350) << c.name << ": waited past the limit";
    }
    // The late answer of the last slow provider must not change anything once
    // it arrives.
    QElapsedTimer t;
    // 450 ms outlasts the 400 ms sleep even if counted from here, so the abandoned provider
    // resumes while events are still being processed.
    t.start();
    while (t.elapsed() < 450) testing_support::processEventsFor(20);
}

}  // namespace
