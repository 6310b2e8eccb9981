#include "app/test_support/assembled_app.h"

#include "app/splash_screen.h"
#include "features/onboarding/onboarding_screen.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>

namespace {

// A new user on an empty profile: the real start-up reaches the first-run
// flow, and keys alone lead through it to the home screen.
TEST(OnboardingStartupTest, AnEmptyProfileReachesHomeByKeysAlone) {
    AssembledApp program({.onboardingDone = std::nullopt, .windowSize = {1200, 800}, .activate = true});
    SabeluneApp* app = program.root();
    ASSERT_NE(app, nullptr);
    AppScope& scope = program.scope;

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
    EXPECT_EQ(prefs::readBool(scope.prefs, QStringLiteral("onboarding_complete")), true);
    EXPECT_EQ(prefs::readBool(scope.prefs, QStringLiteral("alarm_announcement_shown")), true);
    QFile marker(OnboardingMarker::path());
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), QByteArray("1"));
}

}  // namespace
