#include "host/host_startup.h"
#include "host/qt_host_platform.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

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
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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
        {"background without a notification area", {u"--background"_qs}, false, true, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        PanelPlatform platform({dir.file(u"registry.ini"_qs), dir.file(u"autostart/Sabelune.desktop"_qs),
                                dir.file(u"Sabelune"_qs)},
                               c.panel);
        auto window = startHost(platform, installFolder(), c.arguments);
        ASSERT_TRUE(window) << c.name << ": the application library did not start";
        ASSERT_NE(platform.window(), nullptr);
        pump(300);

        EXPECT_NE(platform.window()->findChild<QWidget*>(u"appRoot"_qs), nullptr) << c.name;
        EXPECT_EQ(window->project().arguments, c.arguments) << c.name;
        EXPECT_EQ(platform.window()->isVisible(), c.visible) << c.name;
        EXPECT_EQ(platform.window()->isMinimized(), c.minimized) << c.name;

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

TEST(HostStartupTest, MissingLibraryEndsTheStart) {
    TempDir dir;
    QtHostPlatform platform({dir.file(u"registry.ini"_qs), dir.file(u"Sabelune.desktop"_qs), {}});
    EXPECT_FALSE(startHost(platform, dir.path(), {}));
    EXPECT_EQ(platform.window(), nullptr);
}

}  // namespace
