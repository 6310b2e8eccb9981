#include "app/test_support/assembled_app.h"
#include "core/services/prayer_alert_settings.h"

#include "core/notifications/notification_copy.h"
#include "core/notifications/notification_service.h"
#include "features/adhan/adhan_player.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

namespace {

PrayerTimesController& prayersReady() {
    auto& prayers = Registry::instance().find<PrayerTimesController>();
    EXPECT_TRUE(AssembledApp::waitFor([&] { return prayers.isReady() && !prayers.isScheduleInFlight(); }, 15000));
    return prayers;
}

void untilPlanned(PrayerTimesController& prayers) {
    testing_support::Running<void> planned(prayers.untilPlanningIdle());
    planned.wait(15000);
}

void run(QCoro::Task<void> task) {
    testing_support::Running<void> running(std::move(task));
    running.wait(5000);
}

// The alerts the desktop's scheduler holds for later.
int pendingAlerts() {
    testing_support::Running<std::optional<QSet<int>>> ids(NotificationService::instance().pendingIds());
    return int(ids.wait(5000).value_or(QSet<int>{}).size());
}

}  // namespace

// The adhan's notice and the home card read one iqamah time: the user's
// adhan-to-iqamah minutes, not the minutes of the alert after the adhan.
TEST(PrayerAlertsApp, TheAdhanNoticeNamesTheIqamahTheHomeCardCountsTo) {
    FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(0, 30), Qt::UTC));
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    PrayerTimesController& prayers = prayersReady();
    run(app.settings<PrayerAlertSettings>().setIqamaTimeMinutesForPrayer(PrayerName::dhuhr, 30));
    run(app.settings<PrayerAlertSettings>().setIqamahMinutesForPrayer(PrayerName::dhuhr, 10));
    untilPlanned(prayers);

    const std::optional<QDateTime> dhuhr = prayers.todayPrayerInstant(PrayerName::dhuhr);
    ASSERT_TRUE(dhuhr);
    // A copy: the next planning pass replaces the planner's own.
    const QMap<QDateTime, AdhanCopy> copies = NotificationService::instance().adhanCopies();
    const auto copy = std::find_if(copies.begin(), copies.end(),
                                   [&](const AdhanCopy& c) { return c.title.contains(QStringLiteral("الظهر")); });
    ASSERT_NE(copy, copies.end()) << "no dhuhr adhan notice was planned";

    // The card, a minute after the adhan, counts down to the iqamah.
    clock.set(dhuhr->addSecs(60));
    prayers.updateCountdown();
    AssembledApp::flush();
    const auto hero = prayers.heroDisplay.value();
    ASSERT_TRUE(hero);
    ASSERT_EQ(hero->phase, HeroCountdownPhase::untilIqamah);
    EXPECT_EQ(dhuhr->secsTo(hero->endTime), 30 * 60);
    EXPECT_TRUE(copy->body.contains(QStringLiteral("الإقامة الساعة ") + NotificationCopy::clock(hero->endTime)))
        << copy->body.toStdString() << " / card: " << NotificationCopy::clock(hero->endTime).toStdString();
    EXPECT_FALSE(copy->body.contains(NotificationCopy::clock(dhuhr->addSecs(10 * 60))));
    app.keep(QStringLiteral("h127"), QStringLiteral("iqamah_card"));
    // The adhan that began at dhuhr plays on in the process's player.
    run(AdhanPlayer::instance().stopAdhan());
}

// On a first start nothing is called or planned for the stand-in city the
// times come from until the user gives one: no adhan plays at its dhuhr,
// over the first-start flow; once a city is chosen the alerts are planned.
TEST(PrayerAlertsApp, NoAdhanAndNoAlertBeforeTheFirstStartHasACity) {
    FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(0, 30), Qt::UTC));
    AssembledApp app({.onboardingDone = std::nullopt, .homeTourSeen = false});
    app.firstFrame();
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/onboarding"); }, 15000));
    PrayerTimesController& prayers = prayersReady();
    untilPlanned(prayers);
    EXPECT_TRUE(prayers.alertsWaitForCity.value());
    EXPECT_EQ(pendingAlerts(), 0);

    const std::optional<QDateTime> dhuhr = prayers.todayPrayerInstant(PrayerName::dhuhr);
    ASSERT_TRUE(dhuhr) << "the stand-in city has its times";
    ASSERT_FALSE(AdhanPlayer::instance().isPlaying());
    clock.set(dhuhr->addSecs(-3));
    prayers.updateCountdown();
    clock.set(dhuhr->addSecs(1));
    prayers.updateCountdown();
    AssembledApp::flush();
    EXPECT_FALSE(AdhanPlayer::instance().isPlaying()) << "an adhan for a city the user never chose";
    EXPECT_EQ(app.router().currentPath(), QStringLiteral("/onboarding"));
    app.keep(QStringLiteral("h127"), QStringLiteral("onboarding_no_adhan"));

    // The user picks the city: from now on its alerts are planned.
    const std::optional<CityModel> city = prayers.selectedCity.value();
    ASSERT_TRUE(city);
    run(prayers.changeCity(*city));
    untilPlanned(prayers);
    EXPECT_FALSE(prayers.alertsWaitForCity.value());
    EXPECT_GT(pendingAlerts(), 0);
    EXPECT_FALSE(app.logged(QStringLiteral("[uncaught]")));
}
