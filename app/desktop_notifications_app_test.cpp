/*
 * Runs the whole program against a fake desktop notification service on a private session bus and
 * moves a fake clock across prayer times to see which notices appear. Each test builds the desktop
 * session first, then the clock, then the app, so the app starts on the private bus and is torn
 * down before it. The tests next wait for prayer planning to go idle, set the clock just past an
 * instant, and read the fake service's recorded notices or the adhan player's state.
 */
#include "app/test_support/assembled_app.h"
#include "core/services/prayer_alert_settings.h"

#include "core/notifications/notification_service.h"
#include "features/adhan/adhan_player.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/desktop_notifications/desktop_notifications.h"
#include "platform/desktop_notifications/test_support/fake_notification_service.h"
#include "testing/assert_soon.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <chrono>

using std::chrono::milliseconds;

namespace {

// The program on a desktop whose notification service is the test's own,
// on a session bus of its own; without `withService` the bus has none.
struct DesktopSession {
    explicit DesktopSession(bool withService) {
        // Members are initialized before this body, so the bus has already tried to start. Without
        // an address, service stays null and the test must skip before using it.
        if (bus.address.isEmpty()) return;
        DesktopNotifications::useBus(bus.connect());
        if (withService) service = std::make_unique<FakeNotificationService>(bus.connect());
    }
    ~DesktopSession() {
        // The service holds a connection to the private bus, so it goes first. The notifications
        // are then pointed away from that bus before the member itself is destroyed.
        service.reset();
        DesktopNotifications::useBus(QStringLiteral("no bus"));
    }
    // The adhan's notices: the ones that offer to stop the voice.
    QList<FakeNotificationService::Notice> adhan() const {
        // Closed notices stay in the recorded list with open set to false, so the size counts
        // every adhan notice so far and last() still works after a close. Needs a session built
        // with a service.
        QList<FakeNotificationService::Notice> out;
        for (const auto& n : service->notices())
            if (n.actions.contains(QStringLiteral("stop"))) out << n;
        return out;
    }
    int titled(const QString& title) const {
        int count = 0;
        for (const auto& n : service->notices()) count += n.title == title ? 1 : 0;
        return count;
    }
    PrivateSessionBus bus;
    std::unique_ptr<FakeNotificationService> service;
};

// This is a macro because GTEST_SKIP returns from the function it stands in; inside a helper it
// would leave the test body running.
#define REQUIRE_BUS(session)                                                                                           \
    if ((session).bus.address.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed; ./build.sh installs it"

// Waits in two stages: first for the controller to be ready with no schedule in flight, then for
// planning to go idle. Moving the clock earlier could race with alerts still being planned.
PrayerTimesController& readyPrayers() {
    auto& prayers = Registry::instance().find<PrayerTimesController>();
    EXPECT_TRUE(AssembledApp::waitFor([&] { return prayers.isReady() && !prayers.isScheduleInFlight(); }, 15000));
    testing_support::Running<void> planned(prayers.untilPlanningIdle());
    planned.wait(15000);
    return prayers;
}

// Lets a long voice reach its end without waiting minutes.
void seekNearTheEnd(AdhanPlayer& adhan) {
    // The length is known only once the media has loaded. The second condition ends the wait if
    // the voice stops first.
    AssembledApp::waitFor([&] { return adhan.player().duration().value().has_value() || !adhan.isPlaying(); }, 5000);
    // A voice of 180000 ms is moved to 178000 ms; one of 4000 ms or less is left to play out by
    // itself.
    if (const auto length = adhan.player().duration().value(); length && *length > milliseconds(4000)) {
        testing_support::Running<void> sought(adhan.player().seek(*length - milliseconds(2000)));
        sought.wait(5000);
    }
}

TEST(DesktopNotificationsInTheProgram, TheAdhanNoticeComesOnceStopsTheVoiceAndClosesWithIt) {
    DesktopSession desktop(true);
    REQUIRE_BUS(desktop);
    FakeClock clock(QDateTime(QDate(2026, 12, 16), QTime(0, 30), Qt::UTC));
    AssembledApp app;
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    auto& prayers = readyPrayers();
    // The permission the settings screens ask for is there.
    EXPECT_TRUE(awaitTask(Registry::instance().find<NotificationService>().requestPermissionsAndReport()));
    AdhanPlayer& adhan = AdhanPlayer::instance();

    const std::optional<QDateTime> dhuhr = prayers.todayPrayerInstant(PrayerName::dhuhr);
    ASSERT_TRUE(dhuhr);
    // Three seconds early with 1.2 seconds of pumping stays short of dhuhr, so any notice here
    // came too soon.
    clock.set(dhuhr->addSecs(-3));
    AssembledApp::pump(1200);
    EXPECT_TRUE(desktop.adhan().isEmpty()) << "shown before its time";
    clock.set(dhuhr->addSecs(1));
    ASSERT_SOON_WITHIN(adhan.isPlaying(), 5000);
    ASSERT_SOON(desktop.adhan().size() == 1);
    // Gives a duplicate time to arrive before the list is copied. The copy also keeps dhuhr's id
    // for the later checks.
    AssembledApp::pump(2500);
    const auto shown = desktop.adhan();
    ASSERT_EQ(shown.size(), 1) << "the adhan's notice came more than once";
    EXPECT_EQ(shown.first().title, QStringLiteral("أذان الظهر"));
    EXPECT_TRUE(shown.first().body.contains(QStringLiteral("حان الآن وقت صلاة الظهر")));
    EXPECT_TRUE(shown.first().actions.contains(QStringLiteral("stop")));
    // A resident notice is not removed by the server when an action is invoked, so its closing
    // below has to come from the program.
    EXPECT_TRUE(shown.first().hints.value(QStringLiteral("resident")).toBool());
    EXPECT_EQ(shown.first().timeout, 0) << "the notice must stay while the voice plays";

    // Its stop action stops the voice, and the notice goes with it.
    desktop.service->invokeAction(shown.first().id, QStringLiteral("stop"));
    ASSERT_SOON_WITHIN(!adhan.isPlaying(), 3000);
    ASSERT_SOON(!desktop.adhan().last().open);

    // At asr the voice plays to its end; the notice takes the place of
    // dhuhr's and is closed when the voice ends.
    const std::optional<QDateTime> asr = prayers.todayPrayerInstant(PrayerName::asr);
    ASSERT_TRUE(asr);
    clock.set(asr->addSecs(1));
    ASSERT_SOON_WITHIN(adhan.isPlaying(), 5000);
    ASSERT_SOON(desktop.adhan().size() == 2);
    EXPECT_EQ(desktop.adhan().last().title, QStringLiteral("أذان العصر"));
    // Dhuhr's notice is already closed, yet its id is still passed as the one to replace, so adhan
    // notices share one place on the desktop.
    EXPECT_EQ(desktop.adhan().last().replaces, shown.first().id);
    EXPECT_TRUE(desktop.adhan().last().open);
    seekNearTheEnd(adhan);
    ASSERT_SOON_WITHIN(!adhan.isPlaying(), 30000);
    ASSERT_SOON(!desktop.adhan().last().open);
    EXPECT_EQ(desktop.adhan().size(), 2);
}

TEST(DesktopNotificationsInTheProgram, APreAdhanReminderIsShownOnceAlsoAfterTheClockGoesBack) {
    DesktopSession desktop(true);
    REQUIRE_BUS(desktop);
    FakeClock clock(QDateTime(QDate(2026, 12, 16), QTime(0, 30), Qt::UTC));
    AssembledApp app;
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    auto& prayers = readyPrayers();
    const std::optional<QDateTime> asr = prayers.todayPrayerInstant(PrayerName::asr);
    ASSERT_TRUE(asr);
    const QDateTime reminder = asr->addSecs(-120);
    // The change is planned after a short pause that gathers changes; until
    // then the default reminder, five minutes ahead, is the one waiting.
    awaitTask(app.settings<PrayerAlertSettings>().setPreAdhanMinutesForPrayer(PrayerName::asr, 2), 5000);
    const auto& service = Registry::instance().find<NotificationService>();
    const auto plannedAt = [&](const QDateTime& instant) {
        for (const PlannedAlert& e : service.plannedAlerts())
            if (e.at == instant) return true;
        return false;
    };
    // Both halves matter: for asr at 15:00 the new reminder at 14:58 must be planned and the
    // default at 14:55 gone, or the old one would fire as the clock moves on.
    ASSERT_SOON_WITHIN(plannedAt(reminder) && !plannedAt(asr->addSecs(-300)), 15000);
    testing_support::Running<void> replanned(prayers.untilPlanningIdle());
    replanned.wait(15000);
    const auto preAdhan = [&] { return desktop.titled(QStringLiteral("اقترب أذان العصر")); };

    // Two seconds early and 1.5 seconds of pumping end half a second before the reminder.
    clock.set(reminder.addSecs(-2));
    AssembledApp::pump(1500);
    EXPECT_EQ(preAdhan(), 0) << "shown before its time";
    clock.set(reminder.addSecs(1));
    ASSERT_SOON(preAdhan() == 1);
    EXPECT_FALSE(app.logged(QStringLiteral("requests refused")));

    // The clock goes back ten minutes and the alerts are planned again.
    clock.set(reminder.addSecs(-600));
    // Replanning from ten minutes earlier puts the reminder in the future again, so only a memory
    // of what was shown can keep it from repeating.
    testing_support::Running<void> again(prayers.rescheduleNotifications());
    again.wait(15000);
    AssembledApp::pump(1500);
    // Crosses the reminder's instant a second time; the count covers the whole session, so a
    // repeat would make it 2.
    clock.set(reminder.addSecs(2));
    AssembledApp::pump(2500);
    EXPECT_EQ(preAdhan(), 1) << "shown again after the clock went back";
}

TEST(DesktopNotificationsInTheProgram, WithoutAServiceTheAdhanStillPlays) {
    DesktopSession desktop(false);
    REQUIRE_BUS(desktop);
    FakeClock clock(QDateTime(QDate(2026, 12, 16), QTime(0, 30), Qt::UTC));
    AssembledApp app;
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    auto& prayers = readyPrayers();
    // With no service on the bus the permission request reports false, and the voice must start
    // regardless.
    EXPECT_FALSE(awaitTask(Registry::instance().find<NotificationService>().requestPermissionsAndReport()));
    const std::optional<QDateTime> maghrib = prayers.todayPrayerInstant(PrayerName::maghrib);
    ASSERT_TRUE(maghrib);
    clock.set(maghrib->addSecs(1));
    AdhanPlayer& adhan = AdhanPlayer::instance();
    ASSERT_SOON_WITHIN(adhan.isPlaying(), 5000);
    // The player is a shared instance, so the voice is stopped and waited for before the app is
    // torn down.
    testing_support::Running<void> stopped(adhan.stopAdhan());
    stopped.wait(5000);
}

}  // namespace
