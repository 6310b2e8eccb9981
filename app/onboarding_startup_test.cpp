#include "app/doziv_app.h"
#include "app/router.h"
#include "app/splash_screen.h"
#include "app/startup_steps.h"
#include "app/test_support/app_scope.h"
#include "features/onboarding/onboarding_screen.h"
#include "features/shell/shell_screen.h"
#include "platform/assets/asset_bundle.h"
#include "platform/audio/mpv_audio_player.h"
#include "platform/engine/engine.h"
#include "testing/await_task.h"
#include "testing/zone_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A new user on an empty profile: the real start-up reaches the first-run
// flow, and keys alone lead through it to the home screen.
TEST(OnboardingStartupTest, AnEmptyProfileReachesHomeByKeysAlone) {
    ZoneScope zone("UTC");
    AppScope scope;
    MpvAudioPlayer::setAudioOutput(QStringLiteral("null"));
    const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
    ASSERT_FALSE(data.isEmpty());
    AssetBundle::setRootFolder(data);
    HostEngine engine(EngineProject{data + QStringLiteral("/assets"), QString(), {}});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    engine.onRootWidget([layout](QWidget* root) { layout->addWidget(root); });
    window.resize(1200, 800);
    window.show();
    QApplication::setActiveWindow(&window);

    StartupSteps steps = desktopStartupSteps(engine);
    steps.installAppPaths = [] {};  // keep the temporary folders
    testing_support::Running<void> startUp(runStartup(steps));
    startUp.wait(10000);
    auto* app = window.findChild<DozivApp*>();
    ASSERT_NE(app, nullptr);

    ASSERT_TRUE(AppScope::waitFor([&] { return qobject_cast<OnboardingScreen*>(app->router().currentPage()); }, 10000))
        << app->router().currentPath().toStdString();
    auto* screen = qobject_cast<OnboardingScreen*>(app->router().currentPage());
    OnboardingFlow& flow = screen->flow();
    EXPECT_EQ(flow.count(), 5) << "no alarm step on the desktop";

    // Keys go where a person's would: to the focused control.
    auto press = [&](Qt::Key key) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the keyboard on step " << flow.index();
        QTest::keyClick(focused, key);
    };
    auto focusedName = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    auto settled = [&](int step) {
        return AppScope::waitFor([&] { return flow.index() == step && screen->visibleForward(); }, 3000);
    };
    ASSERT_TRUE(AppScope::waitFor([&] { return focusedName() == QLatin1String("onboarding-forward"); }, 3000));
    press(Qt::Key_Return);
    ASSERT_TRUE(settled(1));
    ASSERT_TRUE(AppScope::waitFor([&] { return focusedName() == QLatin1String("onboarding-forward"); }, 3000));
    press(Qt::Key_Space);
    ASSERT_TRUE(settled(2));
    ASSERT_TRUE(AppScope::waitFor([&] { return focusedName() == QLatin1String("onboarding-forward"); }, 3000));
    press(Qt::Key_Return);
    ASSERT_TRUE(settled(3));

    // The location step: the keyboard lands on "Use my location". Whatever
    // this machine's position source answers, "Choose myself" lets the user on.
    ASSERT_TRUE(AppScope::waitFor([&] { return focusedName() == QLatin1String("onboarding-request"); }, 3000));
    press(Qt::Key_Return);
    ASSERT_TRUE(AppScope::waitFor([&] { return flow.state(OnboardingAction::location) != PermissionState::detecting &&
                                               flow.state(OnboardingAction::location) != PermissionState::idle; },
                                  12000));
    if (!flow.canContinue()) {
        EXPECT_EQ(flow.state(OnboardingAction::location), PermissionState::disabled);
        ASSERT_TRUE(AppScope::waitFor([&] { return focusedName() == QLatin1String("onboarding-request"); }, 2000))
            << focusedName().toStdString();
        press(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), QStringLiteral("onboarding-decline"));
        press(Qt::Key_Return);
        ASSERT_TRUE(AppScope::waitFor([&] { return flow.canContinue(); }, 2000));
    }
    ASSERT_TRUE(AppScope::waitFor([&] { return focusedName() == QLatin1String("onboarding-forward"); }, 3000));
    press(Qt::Key_Return);
    ASSERT_TRUE(settled(4));

    // Notifications: refused on the desktop, which still lets the user on.
    ASSERT_TRUE(AppScope::waitFor([&] { return focusedName() == QLatin1String("onboarding-request"); }, 3000));
    EXPECT_FALSE(screen->skipButton()->isVisible());
    press(Qt::Key_Return);
    ASSERT_TRUE(AppScope::waitFor([&] { return flow.state(OnboardingAction::notifications) == PermissionState::denied; }, 3000));
    ASSERT_TRUE(AppScope::waitFor([&] { return focusedName() == QLatin1String("onboarding-forward"); }, 3000));
    press(Qt::Key_Return);

    ASSERT_TRUE(AppScope::waitFor([&] { return qobject_cast<ShellScreen*>(app->router().currentPage()); }, 5000))
        << app->router().currentPath().toStdString();
    EXPECT_EQ(app->router().stackPaths(), QStringList{QStringLiteral("/home")});
    EXPECT_EQ(scope.prefs.getBool(QStringLiteral("onboarding_complete")), true);
    EXPECT_EQ(scope.prefs.getBool(QStringLiteral("alarm_announcement_shown")), true);
    QFile marker(OnboardingMarker::path());
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), QByteArray("1"));

    delete app;
    AssetBundle::setRootFolder(QString());
    MpvAudioPlayer::setAudioOutput(QString());
}

}  // namespace
