#include "app/doziv_app.h"
#include "app/router.h"
#include "app/startup_steps.h"
#include "app/time_zone_setup.h"
#include "app/test_support/app_scope.h"
#include "platform/assets/asset_bundle.h"
#include "core/notifications/alarm_service.h"
#include "core/widgets/overlay_host.h"
#include "features/duviz/duviz_banner.h"
#include "features/duviz/windows_desktop_bridge.h"
#include "features/shell/shell_screen.h"
#include "platform/audio/mpv_audio_player.h"
#include "platform/channel/method_channel.h"
#include "platform/engine/engine.h"
#include "testing/await_task.h"
#include "testing/zone_scope.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// The desktop steps as the host runs them, in a window of the test's own,
// with every file of the run in a temporary folder.
TEST(DesktopStartupTest, RealStepsReachTheShellWithTheDesktopChannelAnswered) {
    ZoneScope zone("UTC");  // start-up sets the process's zone; put it back afterwards
    AppScope scope;
    scope.prefs.setBool(QStringLiteral("onboarding_complete"), true);
    MpvAudioPlayer::setAudioOutput(QStringLiteral("null"));

    const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
    ASSERT_FALSE(data.isEmpty());
    AssetBundle::setRootFolder(data);
    HostEngine engine(EngineProject{data + QStringLiteral("/assets"), QString(), {}});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    engine.onRootWidget([layout](QWidget* root) { layout->addWidget(root); });
    window.resize(1200, 800);
    window.show();

    StartupSteps steps = desktopStartupSteps(engine);
    steps.installAppPaths = [] {};  // keep the temporary folders
    testing_support::Running<void> startUp(runStartup(steps));
    startUp.wait(10000);

    auto* app = window.findChild<DozivApp*>();
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(AlarmService::isInitialized());  // nothing after the first frame yet
    // The computer's zone is followed from now on; stopped here so that it
    // cannot move the zone under later tests.
    EXPECT_TRUE(TimeZoneSetup::isFollowing());
    TimeZoneSetup::follow({});
    engine.frameRendered();
    EXPECT_TRUE(AlarmService::isInitialized());
    EXPECT_EQ(DuvizForegroundBanner::rootWindow(), &window);
    EXPECT_NE(OverlayHost::of(app), nullptr);

    ASSERT_TRUE(AppScope::waitFor([&] { return qobject_cast<ShellScreen*>(app->router().currentPage()) != nullptr; }, 10000))
        << app->router().currentPath().toStdString();

    // The host's stop reaches the application's handler on the desktop channel.
    MethodChannel host(engine.hostMessenger(), WindowsDesktopBridge::kChannelName);
    const MethodResult answer = awaitTask(host.invokeMethod(QStringLiteral("stopDuviz")));
    EXPECT_TRUE(answer.isSuccess());

    // Closing the root takes the handler off the channel before the
    // engine goes.
    delete app;
    EXPECT_TRUE(awaitTask(host.invokeMethod(QStringLiteral("stopDuviz"))).isNotImplemented());
    AssetBundle::setRootFolder(QString());
    MpvAudioPlayer::setAudioOutput(QString());
}

}  // namespace
