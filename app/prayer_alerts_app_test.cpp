#include "app/test_support/assembled_app.h"
#include "core/services/prayer_alert_settings.h"

#include "core/notifications/notification_copy.h"
#include "core/notifications/notification_service.h"
#include "features/adhan/adhan_player.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "testing/fake_clock.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"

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

// The adhan's notice, the iqamah alert and the home card read one iqamah
// time: the user's adhan-to-iqamah minutes; the old minutes of the alert
// after the adhan only switch that alert on.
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
    const QList<PlannedAlert> planned = NotificationService::instance().plannedAlerts();
    const auto iqamahAlert = std::find_if(planned.begin(), planned.end(), [](const PlannedAlert& a) {
        return a.id == NotificationService::kPrayerBlockFirst + 200 + static_cast<int>(PrayerName::dhuhr);
    });
    ASSERT_NE(iqamahAlert, planned.end()) << "no dhuhr iqamah alert was planned";

    // The card, a minute after the adhan, counts down to the iqamah.
    clock.set(dhuhr->addSecs(60));
    prayers.updateCountdown();
    AssembledApp::flush();
    const auto hero = prayers.heroDisplay.value();
    ASSERT_TRUE(hero);
    ASSERT_EQ(hero->phase, HeroCountdownPhase::untilIqamah);
    EXPECT_EQ(dhuhr->secsTo(hero->endTime), 30 * 60);
    EXPECT_EQ(iqamahAlert->at, hero->endTime);
    EXPECT_TRUE(copy->body.contains(QStringLiteral("الإقامة الساعة ") + NotificationCopy::clock(hero->endTime)))
        << copy->body.toStdString() << " / card: " << NotificationCopy::clock(hero->endTime).toStdString();
    EXPECT_FALSE(copy->body.contains(NotificationCopy::clock(dhuhr->addSecs(10 * 60))));
    app.keep(QStringLiteral("h127"), QStringLiteral("iqamah_card"));
    // The adhan that began at dhuhr plays on in the process's player.
    run(AdhanPlayer::instance().stopAdhan());
}

// The settings' iqamah summary names each prayer's iqamah time, as the
// user set them, not dhuhr's alone.
TEST(PrayerAlertsApp, TheSettingsSummaryNamesEveryPrayersIqamah) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& alerts = app.settings<PrayerAlertSettings>();
    const QList<std::pair<PrayerName, int>> times = {{PrayerName::fajr, 30},
                                                     {PrayerName::dhuhr, 0},
                                                     {PrayerName::asr, 20},
                                                     {PrayerName::maghrib, 7},
                                                     {PrayerName::isha, 45}};
    for (const auto& [prayer, minutes] : times) run(alerts.setIqamaTimeMinutesForPrayer(prayer, minutes));
    ASSERT_TRUE(app.router().push(QStringLiteral("/settings")));
    const QString want = QStringLiteral("الفجر 30 · الظهر 0 · العصر 20 · المغرب 7 · العشاء 45 د");
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] {
            for (auto* row : app.router().currentPage()->findChildren<SettingsRow*>())
                if (row->valueText() && row->valueText()->text() == want) return true;
            return false;
        },
        4000));
    app.keep(QStringLiteral("h141"), QStringLiteral("iqamah_summary"));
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
