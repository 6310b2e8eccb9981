#include "app/test_support/assembled_app.h"

#include "app/time_zone_setup.h"
#include "core/notifications/alarm_service.h"
#include "ui/widgets/overlay_host.h"
#include "features/adhan/adhan_banner.h"
#include "features/adhan/windows_desktop_bridge.h"
#include "platform/channel/method_channel.h"

#include <gtest/gtest.h>

namespace {

// The desktop steps as the host runs them, in a window of the test's own,
// with every file of the run in a temporary folder.
TEST(DesktopStartupTest, RealStepsReachTheShellWithTheDesktopChannelAnswered) {
    AssembledApp program({.windowSize = {1200, 800}});
    QWidget& window = program.window();
    HostEngine& engine = program.engine();
    auto* app = program.root();
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(AlarmService::isInitialized());  // nothing after the first frame yet
    // The computer's zone is followed from now on; stopped here so that it
    // cannot move the zone under later tests.
    EXPECT_TRUE(TimeZoneSetup::isFollowing());
    TimeZoneSetup::follow({});
    engine.frameRendered();
    EXPECT_TRUE(AlarmService::isInitialized());
    EXPECT_EQ(AdhanForegroundBanner::rootWindow(), &window);
    EXPECT_NE(OverlayHost::of(app), nullptr);

    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return qobject_cast<ShellScreen*>(app->router().currentPage()) != nullptr; }, 10000))
        << app->router().currentPath().toStdString();

    // The host's stop reaches the application's handler on the desktop channel.
    MethodChannel host(engine.hostMessenger(), WindowsDesktopBridge::kChannelName);
    const MethodResult answer = awaitTask(host.invokeMethod(QStringLiteral("stopDuviz")));
    EXPECT_TRUE(answer.isSuccess());

    // Closing the root takes the handler off the channel before the
    // engine goes.
    delete app;
    EXPECT_TRUE(awaitTask(host.invokeMethod(QStringLiteral("stopDuviz"))).isNotImplemented());
}

}  // namespace
