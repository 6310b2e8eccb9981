#include "app/test_support/assembled_app.h"

#include "app/splash_screen.h"
#include "core/services/prayer_alert_settings.h"
#include "features/onboarding/onboarding_screen.h"
#include "features/onboarding/onboarding_steps.h"
#include "platform/desktop_notifications/desktop_notifications.h"
#include "features/onboarding/onboarding_widgets.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/prayer_times/city_picker/city_picker_parts.h"
#include "features/prayer_times/city_picker/city_picker_screen.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>

namespace {

// A new user on an empty profile, on a computer with no position source:
// the real start-up reaches the first-run flow, keys lead through it,
// "Choose myself" opens the city picker, and home opens with that city.
TEST(OnboardingStartupTest, AnEmptyProfileChoosesItsCityAndReachesHome) {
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
    auto focusedName = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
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

    // Every step shows its screen as the build drew it from the program,
    // the Quran step the mushaf with an ayah's tray open.
    auto showsPicture = [&](int step) { return screen->page(step) && screen->page(step)->preview()->hasPicture(); };
    EXPECT_TRUE(showsPicture(0));
    EXPECT_TRUE(showsPicture(1));
    EXPECT_TRUE(showsPicture(2));
    EXPECT_TRUE(showsPicture(3));

    // The location step: the keyboard lands on "Use my location"; Tab
    // reaches "Choose myself", which opens the city picker over the flow.
    ASSERT_TRUE(AppScope::waitFor([&] { return focusedName() == QLatin1String("onboarding-request"); }, 3000));
    press(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("onboarding-decline"));
    press(Qt::Key_Return);
    ASSERT_TRUE(AppScope::waitFor([&] { return app->router().currentPath() == QLatin1String("/city-picker"); }, 5000));
    EXPECT_EQ(app->router().stackPaths(), (QStringList{QStringLiteral("/onboarding"), QStringLiteral("/city-picker")}));
    auto* picker = qobject_cast<CityPickerScreen*>(app->router().currentPage());
    ASSERT_NE(picker, nullptr);
    picker->modeCard(CitySelectionMode::internationalManual)->press();
    picker->intlField()->setFocus();
    QTest::keyClicks(picker->intlField(), QStringLiteral("Jakarta"));
    city_picker::PressableCard* jakarta = nullptr;
    ASSERT_TRUE(AppScope::waitFor(
        [&] {
            jakarta = picker->findChild<city_picker::PressableCard*>(QStringLiteral("city:ID.JAKARTA"));
            return jakarta != nullptr;
        },
        8000));
    QTest::mouseClick(jakarta, Qt::LeftButton, {}, jakarta->rect().center());

    // Back on the flow: the step is answered with the picked city.
    ASSERT_TRUE(AppScope::waitFor([&] { return app->router().currentPage() == screen; }, 5000));
    ASSERT_TRUE(
        AppScope::waitFor([&] { return flow.state(OnboardingAction::location) == PermissionState::granted; }, 5000));
    EXPECT_TRUE(flow.message(OnboardingAction::location).endsWith(QStringLiteral("جاكرتا")) ||
                flow.message(OnboardingAction::location).endsWith(QStringLiteral("Jakarta")))
        << flow.message(OnboardingAction::location).toStdString();
    ASSERT_TRUE(flow.canContinue());
    program.keep(QStringLiteral("onboarding"), QStringLiteral("location_city_picked"));
    QTest::keyClick(screen->visibleForward(), Qt::Key_Return);
    ASSERT_TRUE(settled(4));
    EXPECT_TRUE(showsPicture(4));

    // Notifications: the desktop asks no permission; the step says whether
    // this computer's notice service answers, and what that means.
    ASSERT_TRUE(AppScope::waitFor([&] { return focusedName() == QLatin1String("onboarding-request"); }, 3000));
    EXPECT_FALSE(screen->skipButton()->isVisible());
    press(Qt::Key_Return);
    const bool service = DesktopNotifications::instance().isAvailable();
    const PermissionState answer = service ? PermissionState::granted : PermissionState::denied;
    ASSERT_TRUE(AppScope::waitFor([&] { return flow.state(OnboardingAction::notifications) == answer; }, 3000))
        << "service " << service;
    if (service) {
        EXPECT_TRUE(program.settings<PrayerAlertSettings>().notificationsEnabled.value());
    } else {
        EXPECT_EQ(onboarding::OnboardingTexts{}.statusText(OnboardingAction::notifications, answer, {}, false),
                  QStringLiteral("لا تظهر على هذا الحاسوب خدمة للإشعارات؛ سيُسمع الأذان داخل البرنامج."));
    }
    program.keep(QStringLiteral("h141"), QStringLiteral("onboarding_notifications"));
    ASSERT_TRUE(AppScope::waitFor([&] { return focusedName() == QLatin1String("onboarding-forward"); }, 3000));
    press(Qt::Key_Return);

    ASSERT_TRUE(AppScope::waitFor([&] { return qobject_cast<ShellScreen*>(app->router().currentPage()); }, 5000))
        << app->router().currentPath().toStdString();
    EXPECT_EQ(app->router().stackPaths(), QStringList{QStringLiteral("/home")});
    EXPECT_EQ(prefs::readBool(scope.prefs, QStringLiteral("onboarding_complete")), true);
    EXPECT_EQ(prefs::readBool(scope.prefs, QStringLiteral("alarm_announcement_shown")), true);
    EXPECT_EQ(prefs::readString(scope.prefs, QStringLiteral("selected_city_code")).value_or(QString()),
              QStringLiteral("ID.JAKARTA"))
        << "home opens with the picked city, not the fallback";
    // The header names it in Arabic, as the interface speaks.
    ASSERT_TRUE(program.untilHome());
    EXPECT_EQ(program.home()->cityLabel(), QStringLiteral("جاكرتا"));
    program.keep(QStringLiteral("onboarding"), QStringLiteral("home_with_picked_city"));
    QFile marker(OnboardingMarker::path());
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), QByteArray("1"));
}

// "Skip" on the first step finishes at once, with no city chosen and
// nothing asked: completion is stored and home opens on the city the prayer
// times took at start-up (the default one, on a computer with no position).
TEST(OnboardingStartupTest, SkipOnTheFirstStepFinishesAndHomeOpensOnTheStartCity) {
    AssembledApp program({.onboardingDone = std::nullopt, .windowSize = {1200, 800}, .activate = true});
    SabeluneApp* app = program.root();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(AppScope::waitFor([&] { return qobject_cast<OnboardingScreen*>(app->router().currentPage()); }, 10000))
        << app->router().currentPath().toStdString();
    auto* screen = qobject_cast<OnboardingScreen*>(app->router().currentPage());
    ASSERT_EQ(screen->flow().index(), 0);
    ASSERT_TRUE(AppScope::waitFor([&] { return screen->skipButton()->isVisible(); }, 3000));
    QTest::mouseClick(screen->skipButton(), Qt::LeftButton, {}, screen->skipButton()->rect().center());
    ASSERT_TRUE(AppScope::waitFor([&] { return app->router().currentPath() == QLatin1String("/home"); }, 5000))
        << app->router().stackPaths().join(u' ').toStdString();
    EXPECT_EQ(app->router().stackPaths(), QStringList{QStringLiteral("/home")}) << "no city picker on the way";
    EXPECT_TRUE(prefs::readBool(program.scope.prefs, QStringLiteral("onboarding_complete")).value_or(false));
    EXPECT_TRUE(AppScope::waitFor([] { return QFile::exists(OnboardingMarker::path()); }, 3000));
    auto& prayers = Registry::instance().find<PrayerTimesController>();
    ASSERT_TRUE(AppScope::waitFor([&] { return prayers.selectedCity.value().has_value(); }, 5000));
    EXPECT_FALSE(prayers.selectedCity.value()->cityCode.isEmpty());
    program.keep(QStringLiteral("h141"), QStringLiteral("skip_home"));
}

}  // namespace
