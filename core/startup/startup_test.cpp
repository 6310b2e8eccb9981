/*
 * Checks the start-up helpers: the phone-layout choice, the documents folder, the wait for
 * readable files, the version manifest and the error log. Several of them keep process-wide state
 * (path root, probe, cached version, asset root, handlers), which has to be put back, or one test
 * would alter those that run after it. Log times come from a fake clock, so whole texts can be
 * compared.
 */
#include "platform/assets/asset_bundle.h"
#include "core/startup/app_files_gate.h"
#include "core/startup/app_version_info.h"
#include "core/startup/error_hooks.h"
#include "core/startup/platform_flags.h"
#include "core/startup/smoke_error_log.h"
#include "core/startup/windows_app_paths.h"
#include "platform/paths/app_paths.h"
#include "testing/debug_capture.h"
#include "testing/fake_clock.h"
#include "core/content/test_support/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QFile>

namespace {

TEST(StartupPlatformFlags, PhoneLayoutOnlyUnderHarnessWithSweepPhoneOne) {
    struct Case {
        bool harness;
        const char* sweepPhone;
        bool phone;
    };
    // Only the exact text 1 asks for the phone layout, and only under the harness: "true" with the
    // harness fails, and so does "1" without it. The function takes both inputs as arguments
    // because the cached environment readers could not be tried with several values in one
    // process.
    const Case cases[] = {
        {true, "1", true},     {true, "0", false},  {true, "", false},
        {true, "true", false}, {false, "1", false}, {false, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testAsPhoneFor(c.harness, QString::fromLatin1(c.sweepPhone)), c.phone)
            << c.harness << " " << c.sweepPhone;
}

TEST(StartupWindowsAppPaths, DocumentsAreTheLocalApplicationDataFolder) {
    TempDir root;
    AppPaths::setRoot(root.path());
    WindowsAppPaths::install();
    // the platform default already is the local folder, so no override hides
    // a redirection made for tests
    EXPECT_EQ(QDir::cleanPath(AppPaths::defaultPath(AppPaths::Kind::documents)),
              WindowsAppPaths::localApplicationDataFolder());
    EXPECT_NE(AppPaths::defaultPath(AppPaths::Kind::applicationSupport),
              AppPaths::defaultPath(AppPaths::Kind::documents));
    EXPECT_EQ(AppPaths::documents(), QDir(root.path()).filePath("documents"));
    // A failed EXPECT does not leave the test, so this line still runs and the redirected root
    // does not reach later tests.
    AppPaths::reset();
}

class StartupAppFilesGate : public ::testing::Test {
protected:
    // Also runs after a failed test. The counting probe below holds a reference to a local
    // variable, so it must not stay installed once its test is over.
    void TearDown() override { AppFilesGate::setProbeForTesting({}); }
};

TEST_F(StartupAppFilesGate, ReadableAtOncePrintsNothing) {
    DebugCapture capture;
    EXPECT_TRUE(awaitTask(AppFilesGate::readable()));
    awaitTask(AppFilesGate::waitUntilReadable());
    EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join('\n').toStdString();
}

TEST_F(StartupAppFilesGate, LockedFilesAreAskedAgainUntilReadable) {
    int asked = 0;
    // The three calls compare 1, 2 and 3 with 3, so two refusals come before the success. The
    // waiting line is still expected just once.
    AppFilesGate::setProbeForTesting([&asked] { return ++asked >= 3; }, 5);
    DebugCapture capture;
    awaitTask(AppFilesGate::waitUntilReadable());
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(capture.lines(), (QStringList{"[AppFilesGate] files locked until the first unlock: waiting",
                                            "[AppFilesGate] files readable: starting"}));
}

TEST(StartupAppVersionInfo, ManifestLines) {
    struct Case {
        const char* manifest;
        const char* version;
        const char* build;
        const char* display;
    };
    // Two ways of lacking a build number differ: without a plus the build is 0, while a plus with
    // nothing after it leaves the build empty, shown as (). Text after a second plus is dropped,
    // so 1.0+2+3 gives version 1.0 and build 2.
    const Case cases[] = {
        {"name: x\nversion: 2.4.1+57\n", "2.4.1", "57", "الإصدار 2.4.1 (57)"},
        {"version: 3.0.2\n", "3.0.2", "0", "الإصدار 3.0.2 (0)"},
        {"version:1.0+2+3", "1.0", "2", "الإصدار 1.0 (2)"},
        {"version: 1.0+\r\n", "1.0", "", "الإصدار 1.0 ()"},
        // the first matching line wins; an indented or capitalised key is no match
        {"  version: 9.9+9\nVersion: 8.8+8\nversion: 1.2+3\nversion: 4.5+6\n", "1.2", "3", "الإصدار 1.2 (3)"},
        {"name: x\n", "", "", "الإصدار"},
        {"version:   \nbuild: 3\n", "build:", "0", "الإصدار build: (0)"},
    };
    for (const Case& c : cases) {
        const AppVersionInfo info = AppVersionInfo::parseManifest(QString::fromUtf8(c.manifest));
        EXPECT_EQ(info.appVersion, QString::fromUtf8(c.version)) << c.manifest;
        EXPECT_EQ(info.buildNumber, QString::fromUtf8(c.build)) << c.manifest;
        EXPECT_EQ(info.displayArabic(), QString::fromUtf8(c.display)) << c.manifest;
    }
}

class StartupAppVersionLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // An earlier test may have loaded a version already, and that cached record would be
        // returned instead of this folder's manifest.
        AppVersionInfo::resetForTesting();
        AssetBundle::setRootFolder(m_dir.path());
    }
    void TearDown() override {
        AppVersionInfo::resetForTesting();
        AssetBundle::setRootFolder({});
    }
    TempDir m_dir;
};

TEST_F(StartupAppVersionLoad, ReadsTheManifestOnceForTheProcess) {
    m_dir.write(AppVersionInfo::kManifestAsset, "version: 5.1.0+12\n");
    const AppVersionInfo first = awaitTask(AppVersionInfo::load());
    EXPECT_EQ(first.appVersion, "5.1.0");
    EXPECT_EQ(first.buildNumber, "12");
    // The file now really says 6.0.0, so getting 5.1.0 again shows that the second load did not
    // read it.
    m_dir.write(AppVersionInfo::kManifestAsset, "version: 6.0.0+1\n");
    EXPECT_EQ(awaitTask(AppVersionInfo::load()).appVersion, "5.1.0");
}

TEST_F(StartupAppVersionLoad, AnyFailureYieldsTheEmptyRecord) {
    EXPECT_TRUE(awaitTask(AppVersionInfo::load()).isEmpty());  // no manifest shipped
    // Without this reset the second load could return the first one's empty record, and the check
    // would pass without the bad bytes being read.
    AppVersionInfo::resetForTesting();
    m_dir.write(AppVersionInfo::kManifestAsset, QByteArray("version: 1.\xC3\x28+1\n"));  // bad UTF-8
    EXPECT_TRUE(awaitTask(AppVersionInfo::load()).isEmpty());
}

TEST(StartupAppVersionShipped, TheShippedManifestNamesTheProgramVersion) {
    // The build copies assets/ beside the test executables' "data" folder.
    AssetBundle bundle(qEnvironmentVariable("SABELUNE_DATA_DIR"));
    if (bundle.rootFolder().isEmpty() || !bundle.contains(AppVersionInfo::kManifestAsset))
        GTEST_SKIP() << "assets not copied into SABELUNE_DATA_DIR";
    // Parses the text directly instead of calling load(), so neither the cached record nor the
    // process-wide asset root plays a part.
    const AppVersionInfo info =
        AppVersionInfo::parseManifest(QString::fromUtf8(bundle.load(AppVersionInfo::kManifestAsset)));
    EXPECT_FALSE(info.appVersion.isEmpty());
    EXPECT_FALSE(info.buildNumber.isEmpty());
}

class StartupSmokeErrorLog : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedUncaught = ErrorHooks::uncaughtHandler();
        m_savedFramework = ErrorHooks::frameworkHandler();
    }
    void TearDown() override {
        qunsetenv("ORVANE_SMOKE_LOG");
        // The two wrappers share the open log file. Replacing both releases it, which closes the
        // file before m_dir is destroyed.
        ErrorHooks::setUncaughtHandler(m_savedUncaught);
        ErrorHooks::setFrameworkHandler(m_savedFramework);
    }
    TempDir m_dir;
    // Given in local time, so isoLocal() leaves the digits as they are and the expected texts do
    // not depend on the machine's zone.
    FakeClock m_clock{QDateTime(QDate(2025, 3, 1), QTime(5, 12, 9, 481))};
    ErrorHooks::UncaughtHandler m_savedUncaught;
    ErrorHooks::FrameworkHandler m_savedFramework;
};

TEST_F(StartupSmokeErrorLog, EntryFormat) {
    EXPECT_EQ(SmokeErrorLog::entry("Uncaught", m_clock.now(), "StateError: boom", "#0 main\n#1 run"),
              "--- Uncaught 2025-03-01T05:12:09.481\nStateError: boom\n#0 main\n#1 run\n");
    // Whole seconds still print three zeros, and an empty stack keeps its line end, hence the two
    // newlines.
    EXPECT_EQ(SmokeErrorLog::entry("Uncaught", QDateTime(QDate(2025, 3, 1), QTime(5, 12, 9)), "e", ""),
              "--- Uncaught 2025-03-01T05:12:09.000\ne\n\n");
}

TEST_F(StartupSmokeErrorLog, EmptyVariableInstallsNothing) {
    qputenv("ORVANE_SMOKE_LOG", "");
    ErrorHooks::setUncaughtHandler({});
    SmokeErrorLog::installFromEnvironment();
    EXPECT_FALSE(ErrorHooks::uncaughtHandler());
    EXPECT_FALSE(ErrorHooks::frameworkHandler());
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(StartupSmokeErrorLog, ErrorsAreAppendedBeforeThePreviousHandlersRun) {
    const QString logPath = m_dir.write("smoke.log", "older content that is replaced\n");
    qputenv("ORVANE_SMOKE_LOG", QFile::encodeName(logPath));

    QStringList calls;
    ErrorHooks::setUncaughtHandler([&calls, logPath](const QString& error, const QString&) {
        // the entry is on disk before the previous handler runs
        QFile f(logPath);
        f.open(QIODevice::ReadOnly);
        // A second QFile sees only what the writer has flushed, so " logged" also proves that the
        // entry has left the writer's buffer.
        calls << "uncaught " + error + (f.readAll().contains(error.toUtf8()) ? " logged" : " missing");
        return true;
    });
    ErrorHooks::setFrameworkHandler([&calls](const FrameworkErrorReport& r) { calls << "framework " + r.error; });

    // Has to follow the two setters above: the wrappers call whichever handlers were current at
    // the moment of installing.
    SmokeErrorLog::installFromEnvironment();
    // The start line has 09.481; 1000 ms later the first error gets 10.481, and 19 ms after that
    // the second gets 10.500.
    m_clock.advanceMs(1000);
    EXPECT_TRUE(ErrorHooks::reportUncaught("boom", "#0 a"));
    m_clock.advanceMs(19);
    ErrorHooks::reportFrameworkError({"layout overflow", "#0 b", "layout", false});

    EXPECT_EQ(calls, (QStringList{"uncaught boom logged", "framework layout overflow"}));
    EXPECT_EQ(m_dir.read("smoke.log"), "started 2025-03-01T05:12:09.481\n"
                                       "--- Uncaught 2025-03-01T05:12:10.481\nboom\n#0 a\n"
                                       "--- Framework 2025-03-01T05:12:10.500\nlayout overflow\n#0 b\n");
}

TEST_F(StartupSmokeErrorLog, WithoutAPreviousHandlerTheErrorIsNotHandled) {
    qputenv("ORVANE_SMOKE_LOG", QFile::encodeName(m_dir.file("smoke.log")));
    ErrorHooks::setUncaughtHandler({});
    ErrorHooks::setFrameworkHandler({});
    SmokeErrorLog::installFromEnvironment();
    // The wrapper logs the error yet answers false, so a caller can still report it in its own
    // way.
    EXPECT_FALSE(ErrorHooks::reportUncaught("late", ""));
    EXPECT_TRUE(m_dir.read("smoke.log").endsWith("--- Uncaught 2025-03-01T05:12:09.481\nlate\n\n"));
}

}  // namespace
