// The host as the user runs it: the real library in the host's window, real
// processes of the built program (one instance per user), and the host's
// own run in a child process (Exit ends that process).

#include "host/first_start_room.h"
#include "host/host_startup.h"
#include "host/qt_host_platform.h"
#include "host/single_instance.h"
#include "host/window_placement.h"

#include "platform/base/write_faults.h"
#include "platform/paths/app_paths.h"
#include "testing/debug_capture.h"
#include "testing/temp_dir.h"
#include "testing/event_wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace {

// The build's application library sits in "data" beside the test program
// (CTest names the folder).
QString installFolder() {
    const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
    return data.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(data).absolutePath();
}

void pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) testing_support::processEventsFor(10);
}

// The offscreen platform has no notification area; this stands for a
// desktop that has one.
class PanelPlatform : public QtHostPlatform {
public:
    PanelPlatform(Locations locations, bool panel) : QtHostPlatform(std::move(locations)), m_panel(panel) {}
    bool trayIconAvailable() const override { return m_panel; }

private:
    bool m_panel;
};

// Whatever the library writes goes to Qt's test folders, not the user's.
struct StandardPathsTestMode {
    StandardPathsTestMode() { QStandardPaths::setTestModeEnabled(true); }
    ~StandardPathsTestMode() { QStandardPaths::setTestModeEnabled(false); }
};

TEST(HostStartupTest, RealHostStartedInTheBackgroundKeepsItsWindowHidden) {
    StandardPathsTestMode testMode;
    struct Case {
        const char* name;
        QStringList arguments;
        bool panel;
        bool visible;
        bool minimized;
    };
    const Case cases[] = {
        {"background", {u"--background"_qs}, true, false, false},
        {"background among others", {u"--x"_qs, u"--background"_qs}, true, false, false},
        {"plain start", {}, true, true, false},
        // Also without a notification area: the adhan and the reminders
        // still come, and starting the program again opens the window.
        {"background without a notification area", {u"--background"_qs}, false, false, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        PanelPlatform platform(
            {dir.file(u"registry.ini"_qs), dir.file(u"autostart/Sabelune.desktop"_qs), dir.file(u"Sabelune"_qs)},
            c.panel);
        auto window = startHost(platform, installFolder(), c.arguments);
        ASSERT_TRUE(window) << c.name << ": the application library did not start";
        ASSERT_NE(platform.window(), nullptr);
        pump(300);

        EXPECT_NE(platform.window()->findChild<QWidget*>(u"appRoot"_qs), nullptr) << c.name;
        EXPECT_EQ(window->project().arguments, c.arguments) << c.name;
        EXPECT_EQ(platform.window()->isVisible(), c.visible) << c.name;
        EXPECT_EQ(platform.window()->isMinimized(), c.minimized) << c.name;

        if (!c.panel) {
            window->anotherStart({});
            pump(50);
            EXPECT_TRUE(platform.window()->isVisible()) << c.name << ": another start did not open the window";
            EXPECT_FALSE(platform.window()->isMinimized()) << c.name;
        }
        if (c.visible && c.panel) {
            // Closing only sends the window to the notification area.
            platform.window()->close();
            pump(50);
            ASSERT_NE(platform.window(), nullptr) << c.name;
            EXPECT_FALSE(platform.window()->isVisible()) << c.name;
            EXPECT_EQ(platform.readDword(u"TrayExplained"_qs), 1u) << c.name;
        }
        window.reset();
        EXPECT_EQ(platform.window(), nullptr) << c.name;
        // Leaving stored the placement for the next start.
        EXPECT_TRUE(platform.readBinary(u"WindowPlacement"_qs)) << c.name;
    }
}

// A monitor smaller than the one the placement was saved on: 900 x 700,
// all of it work area.
class SmallScreenPlatform : public PanelPlatform {
public:
    using PanelPlatform::PanelPlatform;
    static constexpr QRect kScreen{0, 0, 900, 700};
    QRect workAreaForRect(const QRect&) const override { return kScreen; }
    bool rectOnAnyMonitor(const QRect& rect) const override { return kScreen.intersects(rect); }
    // What the host asks for; the test system may still nudge a window
    // that touches its screen's edges.
    bool setWindowPlacement(const WindowPlacement& placement) override {
        applied = placement.normalRect();
        return PanelPlatform::setWindowPlacement(placement);
    }
    QRect applied;
};

// A window saved at 1100 x 820 from (250, 90) reopens whole on a 900 x 700
// screen: no larger than it and inside it, not mostly off its edges.
TEST(HostStartupTest, ASavedPlacementOpensFittedToASmallerScreen) {
    StandardPathsTestMode testMode;
    TempDir dir;
    SmallScreenPlatform platform(
        {dir.file(u"registry.ini"_qs), dir.file(u"autostart/Sabelune.desktop"_qs), dir.file(u"Sabelune"_qs)}, true);
    WindowPlacement saved;
    saved.length = WindowPlacement::byteSize;
    saved.showCommand = WindowPlacement::showNormal;
    saved.setNormalRect(QRect(250, 90, 1100, 820));
    ASSERT_TRUE(platform.writeBinary(u"WindowPlacement"_qs, saved.toBytes()));

    auto window = startHost(platform, installFolder(), {});
    ASSERT_TRUE(window) << "the application library did not start";
    ASSERT_NE(platform.window(), nullptr);
    pump(100);
    const QRect opened = platform.applied;
    EXPECT_TRUE(SmallScreenPlatform::kScreen.contains(opened))
        << opened.x() << "," << opened.y() << " " << opened.width() << "x" << opened.height();
    EXPECT_EQ(opened.size(), QSize(900, 700));

    // A placement that fits stays exactly where it was.
    window.reset();
    saved.setNormalRect(QRect(40, 30, 760, 640));
    ASSERT_TRUE(platform.writeBinary(u"WindowPlacement"_qs, saved.toBytes()));
    window = startHost(platform, installFolder(), {});
    ASSERT_TRUE(window);
    pump(100);
    EXPECT_EQ(platform.applied, QRect(40, 30, 760, 640));
    window.reset();

    // The real monitor list answers with the screen's own work area.
    QtHostPlatform plain({dir.file(u"other.ini"_qs), dir.file(u"autostart/Other.desktop"_qs), dir.file(u"Other"_qs)});
    EXPECT_EQ(plain.workAreaForRect(QRect(250, 90, 1100, 820)).size(),
              QGuiApplication::primaryScreen()->availableGeometry().size() *
                  QGuiApplication::primaryScreen()->devicePixelRatio());
}

TEST(HostStartupTest, MissingLibraryEndsTheStart) {
    TempDir dir;
    QtHostPlatform platform({dir.file(u"registry.ini"_qs), dir.file(u"Sabelune.desktop"_qs), {}});
    EXPECT_FALSE(startHost(platform, dir.path(), {}));
    EXPECT_EQ(platform.window(), nullptr);
}

// The room a first start needs: only a first start is held up, for a disk
// with too little free, or one whose writes fail as a full disk's do.
TEST(HostStartupTest, OnlyAFirstStartIsHeldUpForWantOfRoom) {
    struct Case {
        const char* name;
        bool started;  // settings from an earlier start
        bool writesFail;
        std::optional<qint64> free;
        bool heldUp;
    };
    const qint64 mb = 1024 * 1024;
    for (const Case c :
         {Case{"first, little free", false, false, 1 * mb, true},
          Case{"first, room enough", false, false, 200 * mb, false},
          Case{"first, writes fail", false, true, 200 * mb, true},
          Case{"later, little free", true, false, 1 * mb, false}, Case{"later, writes fail", true, true, 0, false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        AppPaths::setRoot(dir.path());
        if (c.started) {
            ASSERT_TRUE(QFile(QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("preferences.json")))
                            .open(QIODevice::WriteOnly));
        }
        const write_faults::FullDiskScope full(c.writesFail ? AppPaths::applicationSupport() : QString());
        const std::optional<QString> why = first_start_room::problem(c.free);
        EXPECT_EQ(why.has_value(), c.heldUp);
        if (why) {
            EXPECT_TRUE(why->contains(QStringLiteral("القرص الذي يحفظ فيه بياناته ممتلئ"))) << why->toStdString();
            EXPECT_TRUE(why->contains(QStringLiteral("the disk that holds its data is full"))) << why->toStdString();
        }
        AppPaths::reset();
    }
}

// Held up, the start says why in a box and on the error stream, and ends
// with an error before any window.
TEST(HostStartupTest, AFirstStartWithoutRoomSaysWhyAndEndsWithAnError) {
    TempDir dir;
    AppPaths::setRoot(dir.file(QStringLiteral("profile")));
    const write_faults::FullDiskScope full(AppPaths::applicationSupport());
    QtHostPlatform platform({dir.file(u"registry.ini"_qs), dir.file(u"Sabelune.desktop"_qs), {}});
    QString shown;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    poll.start();
    DebugCapture capture;
    const int code = runHost(platform, dir.path(), {}, dir.file(QStringLiteral("instance")));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("ممتلئ")) && shown.contains(QStringLiteral("full")))
        << shown.toStdString();
    EXPECT_TRUE(capture.contains(QStringLiteral("The program cannot start")));
    EXPECT_EQ(platform.window(), nullptr);
    AppPaths::reset();
}

const char* kChildVariable = "SABELUNE_HOST_TEST_CHILD";

template <typename Done>
bool waitUntil(Done done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        pump(20);
    }
    return true;
}

// A user of their own: runtime, configuration and data folders in a
// temporary folder, so that the instance address and every file the
// program writes are the test's.
QProcessEnvironment userIn(const TempDir& home) {
    const QString runtime = home.file(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.file(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.file(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.file(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.file(QStringLiteral("cache")));
    env.remove(QString::fromLatin1(kChildVariable));
    return env;
}

class Program {
public:
    Program(const QProcessEnvironment& env, const QStringList& arguments) {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(SABELUNE_HOST_PROGRAM), arguments);
    }
    ~Program() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QProcess& process() { return m_process; }
    bool running() const { return m_process.state() == QProcess::Running; }
    bool finishesWithin(int ms) {
        return waitUntil([this] { return !running(); }, ms);
    }
    QString output() {
        m_log += QString::fromUtf8(m_process.readAll());
        return m_log;
    }
    bool prints(const QString& text, int ms) {
        return waitUntil([&] { return output().contains(text); }, ms);
    }

private:
    QProcess m_process;
    QString m_log;
};

// What a program that ended in order leaves in its user's folders: every
// database closed into its main file (no write-ahead log or journal beside
// it), the instance lock given back, the preferences whole and equal to
// their last good copy, and the window's placement stored on the way out.
testing::AssertionResult endedInOrder(const TempDir& home) {
    QStringList leftOpen;
    QStringList preferences;
    for (QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("-wal")) || path.endsWith(QLatin1String("-journal")) ||
            path.endsWith(QLatin1String(".lock")))
            leftOpen << path;
        if (path.endsWith(QLatin1String("/preferences.json"))) preferences << path;
    }
    if (!leftOpen.isEmpty()) return testing::AssertionFailure() << "left open: " << leftOpen.join(u' ').toStdString();
    if (preferences.size() != 1)
        return testing::AssertionFailure() << "preferences files: " << preferences.join(u' ').toStdString();
    QFile file(preferences.first());
    QFile backup(preferences.first() + QStringLiteral(".bak"));
    if (!file.open(QIODevice::ReadOnly) || !backup.open(QIODevice::ReadOnly))
        return testing::AssertionFailure() << "the preferences or their copy cannot be read";
    const QByteArray bytes = file.readAll();
    const QJsonObject values = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("values")).toObject();
    if (values.isEmpty()) return testing::AssertionFailure() << "preferences hold nothing: " << bytes.toStdString();
    if (backup.readAll() != bytes)
        return testing::AssertionFailure() << "the preferences differ from their last good copy";
    const QSettings registry(home.file(QStringLiteral("config/Sabelune/registry.ini")), QSettings::IniFormat);
    if (registry.value(QStringLiteral("WindowPlacement")).toByteArray().isEmpty())
        return testing::AssertionFailure() << "no window placement stored on the way out";
    return testing::AssertionSuccess();
}

bool listening(const QString& address) {
    QLocalSocket probe;
    probe.connectToServer(address);
    const bool ok = probe.waitForConnected(200);
    probe.abort();
    return ok;
}

TEST(HostProcessTest, SecondStartHandsItsArgumentsToTheFirstAndAStaleSocketIsTakenOver) {
    TempDir home;
    const QProcessEnvironment env = userIn(home);
    const QString address = home.file(QStringLiteral("run/sabelune.socket"));

    auto first = std::make_unique<Program>(env, QStringList{QStringLiteral("--background")});
    ASSERT_TRUE(waitUntil([&] { return listening(address); }, 20000)) << first->output().toStdString();

    struct Later {
        QStringList arguments;
        const char* firstPrints;
    };
    for (const Later& later : {Later{{}, "another start, the window is shown"},
                               Later{{QStringLiteral("--background")}, "another start, kept in the background"}}) {
        Program second(env, later.arguments);
        ASSERT_TRUE(second.finishesWithin(10000)) << "a second program kept running";
        EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.process().exitCode(), 0) << second.output().toStdString();
        EXPECT_TRUE(first->prints(QString::fromLatin1(later.firstPrints), 20000)) << first->output().toStdString();
        EXPECT_TRUE(first->running());
    }

    // A crash leaves the socket and the lock behind; the next start takes
    // both over and answers later starts itself.
    first->process().kill();
    ASSERT_TRUE(first->finishesWithin(5000));
    first.reset();
    ASSERT_TRUE(QFileInfo::exists(address)) << "the killed program left no socket to take over";
    Program next(env, {QStringLiteral("--background")});
    ASSERT_TRUE(waitUntil([&] { return listening(address); }, 20000)) << next.output().toStdString();
    EXPECT_TRUE(next.running());
    Program after(env, {});
    ASSERT_TRUE(after.finishesWithin(10000));
    EXPECT_EQ(after.process().exitCode(), 0);
    EXPECT_TRUE(next.prints(QStringLiteral("another start, the window is shown"), 20000))
        << next.output().toStdString();
}

// The name the instance's folder under the temporary one takes at try `i`.
QString instanceFolderName(int i) {
    const QString stem = QStringLiteral("sabelune-%1").arg(uint(getuid()));
    return i == 0 ? stem : stem + QLatin1Char('-') + QString::number(i);
}

// The user of `home` without a runtime folder, the temporary one being
// "<home>/tmp" with the first `planted` names of the instance's folder
// there already, open to all.
QProcessEnvironment withoutARuntimeFolder(const TempDir& home, int planted) {
    QProcessEnvironment env = userIn(home);
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const QString temp = home.file(QStringLiteral("tmp"));
    env.insert(QStringLiteral("TMPDIR"), temp);
    for (int i = 0; i < planted; ++i) {
        const QString folder = QDir(temp).filePath(instanceFolderName(i));
        EXPECT_TRUE(QDir().mkpath(folder) &&
                    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::WriteOther | QFileDevice::ExeOther));
    }
    return env;
}

// Without a runtime folder the instance lives under the temporary folder,
// which every user shares: a folder planted under the program's first name,
// open to all, is passed over, and both starts still meet in the next one.
TEST(HostProcessTest, WithoutARuntimeFolderAPlantedFolderIsPassedOverAndStartsStillMeet) {
    TempDir home;
    const QProcessEnvironment env = withoutARuntimeFolder(home, 1);
    const QString planted = home.file(QStringLiteral("tmp/") + instanceFolderName(0));
    const QString address =
        home.file(QStringLiteral("tmp/") + instanceFolderName(1) + QStringLiteral("/sabelune.socket"));

    Program first(env, {QStringLiteral("--background")});
    ASSERT_TRUE(waitUntil([&] { return listening(address); }, 20000)) << first.output().toStdString();
    EXPECT_TRUE(QDir(planted).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    Program second(env, {});
    ASSERT_TRUE(second.finishesWithin(10000)) << "the second start did not find the first";
    EXPECT_EQ(second.process().exitCode(), 0) << second.output().toStdString();
    EXPECT_TRUE(first.prints(QStringLiteral("another start, the window is shown"), 20000))
        << first.output().toStdString();
}

// With every name under the temporary folder taken by others, each start
// listens at a folder of a fresh name; the second still finds the first
// through the profile, hands over and ends with zero.
TEST(HostProcessTest, WithEveryTemporaryNameTakenTwoStartsOnOneProfileStillMeet) {
    TempDir home;
    const QProcessEnvironment env = withoutARuntimeFolder(home, SingleInstance::kPrivateFolderTries);
    const QString record = home.file(QStringLiteral("config/Sabelune/instance.socket-path"));

    Program first(env, {QStringLiteral("--background")});
    ASSERT_TRUE(waitUntil(
        [&] {
            QFile f(record);
            return f.open(QIODevice::ReadOnly) && listening(QString::fromUtf8(f.readAll()));
        },
        20000))
        << first.output().toStdString();
    Program second(env, {});
    ASSERT_TRUE(second.finishesWithin(10000)) << "the second start did not find the first";
    EXPECT_EQ(second.process().exitCode(), 0) << second.output().toStdString();
    EXPECT_TRUE(first.prints(QStringLiteral("another start, the window is shown"), 20000))
        << first.output().toStdString();
}

// Ending signals end the real program as Exit does: a normal exit with code
// zero, not death by the signal. One comes as soon as the program answers on
// its socket, while it is still starting; another once it runs, which a
// second start it answered shows.
TEST(HostProcessTest, TermInterruptAndHangUpEndTheProgramAsExitDoes) {
    struct Case {
        int number;
        bool running;
    };
    for (const Case c : {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGHUP, false}, Case{SIGTERM, true},
                         Case{SIGINT, true}, Case{SIGHUP, true}}) {
        SCOPED_TRACE(testing::Message() << "signal " << c.number << (c.running ? " once running" : " while starting"));
        TempDir home;
        const QProcessEnvironment env = userIn(home);
        const QString address = home.file(QStringLiteral("run/sabelune.socket"));
        Program program(env, {QStringLiteral("--background")});
        ASSERT_TRUE(waitUntil([&] { return listening(address); }, 20000)) << program.output().toStdString();
        if (c.running) {
            Program second(env, {QStringLiteral("--background")});
            ASSERT_TRUE(second.finishesWithin(10000)) << "a second program kept running";
            ASSERT_TRUE(program.prints(QStringLiteral("another start, kept in the background"), 20000))
                << program.output().toStdString();
        }
        ASSERT_EQ(::kill(static_cast<pid_t>(program.process().processId()), c.number), 0);
        ASSERT_TRUE(program.finishesWithin(15000)) << program.output().toStdString();
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit) << program.output().toStdString();
        EXPECT_EQ(program.process().exitCode(), 0) << program.output().toStdString();
        EXPECT_TRUE(program.output().contains(QStringLiteral("received, ending as Exit does")))
            << program.output().toStdString();
        EXPECT_TRUE(endedInOrder(home));
    }
}

// A second start while the first is still starting (it holds the instance
// lock but may not listen yet) waits for it, hands its arguments over and
// ends with code zero; the first goes on and later ends in order.
TEST(HostProcessTest, ASecondStartWhileTheFirstStartsHandsOverAndLeavesTheFirstRunning) {
    TempDir home;
    const QProcessEnvironment env = userIn(home);
    const QString lock = home.file(QStringLiteral("run/sabelune.socket.lock"));
    Program first(env, {QStringLiteral("--background")});
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(lock); }, 20000)) << first.output().toStdString();
    Program second(env, {});
    ASSERT_TRUE(second.finishesWithin(60000)) << "a second program kept running";
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0) << second.output().toStdString();
    EXPECT_TRUE(first.prints(QStringLiteral("another start, the window is shown"), 20000))
        << first.output().toStdString();
    ASSERT_TRUE(first.running()) << first.output().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(first.process().processId()), SIGTERM), 0);
    ASSERT_TRUE(first.finishesWithin(15000)) << first.output().toStdString();
    EXPECT_EQ(first.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.process().exitCode(), 0) << first.output().toStdString();
    EXPECT_TRUE(endedInOrder(home));
}

// The host's own run of the real library, as its main() runs it, in a
// process of its own (the runs below are children of the test after them):
// the placement goes where the built program keeps it, so the parent can
// look at what the run left.
int runChildHost(PanelPlatform& platform) {
    return runHost(platform, installFolder(), {}, QDir::home().filePath(QStringLiteral("run/instance")));
}

PanelPlatform::Locations childLocations() {
    const QDir home = QDir::home();
    return {home.filePath(QStringLiteral("config/Sabelune/registry.ini")),
            home.filePath(QStringLiteral("config/autostart/Sabelune.desktop")),
            home.filePath(QStringLiteral("Sabelune"))};
}

// Ended by the icon menu's Exit.
TEST(HostProcessChild, ExitFromTheIconMenu) {
    if (!qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "runs as a child process only";
    PanelPlatform platform(childLocations(), true);
    bool exitChosen = false;
    QTimer::singleShot(1500, [&] {
        ASSERT_NE(platform.trayIcon(), nullptr);
        QMenu* menu = platform.trayIcon()->contextMenu();
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();  // the menu is filled as it opens
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("خروج")) {
                exitChosen = true;
                action->trigger();
            }
        }
    });
    const int code = runChildHost(platform);
    EXPECT_TRUE(exitChosen);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(platform.window(), nullptr);
    std::printf("host run ended with %d\n", code);
}

// Ended by Ctrl+Q in the window, once the library's root (which owns the
// key) is in it.
TEST(HostProcessChild, QuitKey) {
    if (!qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "runs as a child process only";
    PanelPlatform platform(childLocations(), true);
    bool pressed = false;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = platform.window();
        if (!window || !window->findChild<QShortcut*>(QStringLiteral("quitKey"))) return;
        window->activateWindow();
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window, 2000)) return;
        poll.stop();
        pressed = true;
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
    });
    poll.start();
    const int code = runChildHost(platform);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(platform.window(), nullptr);
    std::printf("host run ended with %d\n", code);
}

// Exit in the icon menu and Ctrl+Q end the process with code zero and
// everything it keeps written out.
TEST(HostProcessTest, ExitEndsTheProcessWithCodeZero) {
    for (const char* way : {"ExitFromTheIconMenu", "QuitKey"}) {
        SCOPED_TRACE(way);
        TempDir home;
        QProcessEnvironment env = userIn(home);
        env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=HostProcessChild.") + QString::fromLatin1(way)});
        ASSERT_TRUE(child.waitForStarted(5000));
        const bool ended = child.waitForFinished(60000);
        const QString output = QString::fromUtf8(child.readAll());
        if (!ended) child.kill();
        ASSERT_TRUE(ended) << "the process kept running after the exit:\n" << output.toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("host run ended with 0"))) << output.toStdString();
        EXPECT_TRUE(endedInOrder(home)) << output.toStdString();
    }
}

}  // namespace
