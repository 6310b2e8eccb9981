#include "app/test_support/assembled_app.h"

#include "core/notifications/missed_adhan_guide.h"
#include "core/notifications/permission_prompt.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/reminder_settings.h"
#include "features/home/screen/home_screen.h"
#include "features/settings/notifications/settings_notifications_screen.h"
#include "platform/prefs/tolerant_read.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/settings/settings_row.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QStandardPaths>
#include <QTest>

namespace {

// The first start: once home has drawn, the permission prompt runs to its
// end; this desktop gives no answer about the permission, so the flag is
// stored and nothing is asked again.
TEST(NotificationPromptApp, HomeRunsThePromptOnceAfterItsFirstFrame) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    const QString key = QLatin1String(kNotificationPermissionPromptedKey);
    EXPECT_FALSE(prefs::readBool(app.scope.prefs, key).has_value()) << "not before the first frame";
    app.firstFrame();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return prefs::readBool(app.scope.prefs, key) == true; }, 8000));
    EXPECT_TRUE(AssembledApp::waitFor([] { return HomeScreen::live() && HomeScreen::live()->promptsDone(); }, 8000));
}

// Blocked by the system while switched on, home leads with the banner; its
// tap opens the desktop's notification page, or says that none can be
// opened here.
TEST(NotificationPromptApp, TheBlockedBannerLeadsHomeAndItsTapAnswers) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& alerts = Registry::instance().find<PrayerAlertSettings>();
    auto& reminders = Registry::instance().find<ReminderSettings>();
    ASSERT_TRUE(alerts.notificationsEnabled.value());
    HomeScreen* home = HomeScreen::live();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->findChild<NotificationsBlockedBanner*>(), nullptr);

    reminders.osNotificationsDenied.set(true);
    AssembledApp::pump(100);
    auto* banner = home->findChild<NotificationsBlockedBanner*>();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_LT(banner->mapTo(home, QPoint(0, 0)).y(),
              home->sectionWidget(home->shownSections().first())->mapTo(home, QPoint(0, 0)).y())
        << "above the first section";
    app.keep(QStringLiteral("notification_prompt"), QStringLiteral("home_blocked"));

    bool anyPage = false;
    for (const DesktopSettingsPage& page : desktopNotificationSettingsPages())
        anyPage = anyPage || !QStandardPaths::findExecutable(page.program).isEmpty();
    if (!anyPage) {
        QTest::mouseClick(banner->findChild<SettingsRow*>(), Qt::LeftButton);
        ASSERT_TRUE(AssembledApp::waitFor([] { return AppToast::current() != nullptr; }, 2000));
        EXPECT_EQ(AppToast::current()->widget()->accessibleName(), NotificationsBlockedBanner::cannotOpenText());
        AssembledApp::settleForShot(400);
        app.keep(QStringLiteral("notification_prompt"), QStringLiteral("home_blocked_tapped"));
    }

    // Switched off in the program, nothing is blocked that the user wants.
    alerts.notificationsEnabled.set(false);
    AssembledApp::pump(100);
    AssembledApp::flush();
    EXPECT_EQ(home->findChild<NotificationsBlockedBanner*>(), nullptr);
}

// A missed adhan after the first prompts brings the guide sheet over home,
// once a maker's guide exists (handed in: this desktop build has none).
TEST(NotificationPromptApp, AMissedAdhanBringsTheGuideOverHome) {
    OemBackgroundGuide::resetForTesting([]() -> QCoro::Task<std::optional<OemGuide>> {
        co_return OemGuide{
            QStringLiteral("maker"), QStringLiteral("المصنّع"), {QStringLiteral("اسمح بالعمل في الخلفية")}};
    });
    struct GuideBack {
        ~GuideBack() { OemBackgroundGuide::resetForTesting(); }
    } guideBack;
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ASSERT_TRUE(AssembledApp::waitFor([] { return HomeScreen::live() && HomeScreen::live()->promptsDone(); }, 8000));
    EXPECT_EQ(app.router().window()->findChild<QWidget*>(QStringLiteral("missedAdhanGuide")), nullptr);
    OemBackgroundGuide::missedAdhan().set(true);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return app.router().window()->findChild<QWidget*>(QStringLiteral("missedAdhanGuide")) != nullptr; },
        3000));
    AssembledApp::pump(600);
    app.keep(QStringLiteral("notification_prompt"), QStringLiteral("missed_adhan_guide_over_home"));
    app.router().window()->findChild<QAbstractButton*>(QStringLiteral("guideNeverAgain"))->click();
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return app.router().window()->findChild<QWidget*>(QStringLiteral("missedAdhanGuide")) == nullptr; },
        3000));
    EXPECT_EQ(prefs::readBool(app.scope.prefs, QLatin1String(OemBackgroundGuide::kOffKey)), true);
}

}  // namespace
