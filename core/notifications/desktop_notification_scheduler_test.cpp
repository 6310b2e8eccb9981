#include "core/notifications/desktop_notification_scheduler.h"

#include "core/notifications/notification_service.h"
#include "core/notifications/reminders/reminder_planner.h"
#include "platform/desktop_notifications/desktop_notifications.h"
#include "platform/desktop_notifications/test_support/fake_notification_service.h"
#include "platform/prefs/preferences.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"
#include "testing/zone_scope.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

const QDateTime kNoon(QDate(2026, 12, 16), QTime(12, 0));

NotificationRequest request(int id, const QDateTime& at, const QString& title = QStringLiteral("قبل العصر")) {
    NotificationRequest r;
    r.id = id;
    r.at = at;
    r.title = title;
    r.body = QStringLiteral("بقي على أذان العصر ١٠ دقائق");
    r.soundResource = QStringLiteral("before_prayer_asr");
    return r;
}

class DesktopSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus.address.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed; ./build.sh installs it";
        client = std::make_unique<DesktopNotifications>(bus.connect());
        service = std::make_unique<FakeNotificationService>(bus.connect());
        scheduler = std::make_unique<DesktopNotificationScheduler>(client.get(), &prefs);
        scheduler->setSoundPlayer(
            [this](const NotificationRequest& r) { sounds << r.soundResource.value_or(u"-"_qs); });
    }

    // Runs the scheduler's ticks at `at`, and lets the bus answer.
    void at(const QDateTime& when) {
        clock.set(when);
        scheduler->deliverDue();
        QTest::qWait(150);
    }
    QStringList titles() const {
        QStringList out;
        for (const auto& n : service->notices()) out << n.title;
        return out;
    }

    FakeClock clock{kNoon};
    TempDir dir;
    Preferences prefs{dir.file(u"prefs.json"_qs)};
    PrivateSessionBus bus;
    std::unique_ptr<DesktopNotifications> client;
    std::unique_ptr<FakeNotificationService> service;
    std::unique_ptr<DesktopNotificationScheduler> scheduler;
    QStringList sounds;
};

TEST_F(DesktopSchedulerTest, ShowsEachAlertOnceAtItsInstantWithItsSound) {
    const QDateTime asr = kNoon.addSecs(120);
    awaitTask(scheduler->schedule(request(100102, asr)));
    EXPECT_EQ(awaitTask(scheduler->pendingIds()), QSet<int>{100102});
    EXPECT_TRUE(scheduler->canShow());

    at(asr.addSecs(-1));
    EXPECT_TRUE(service->notices().isEmpty()) << "shown before its time";
    at(asr.addMSecs(500));
    ASSERT_SOON(service->notices().size() == 1);
    EXPECT_EQ(service->notices().first().body, request(1, asr).body);
    EXPECT_EQ(sounds, QStringList{u"before_prayer_asr"_qs});
    EXPECT_TRUE(awaitTask(scheduler->pendingIds()).isEmpty());

    // The clock goes back and the planner hands the same alert over again.
    at(asr.addSecs(-60));
    awaitTask(scheduler->schedule(request(100102, asr)));
    at(asr.addSecs(1));
    EXPECT_EQ(service->notices().size(), 1) << "shown again after the clock went back";
    EXPECT_EQ(sounds.size(), 1);

    // The same kind of alert planned from tomorrow (another day index) is
    // still the same alert of the same day.
    awaitTask(scheduler->schedule(request(101102, asr)));
    at(asr.addSecs(2));
    EXPECT_EQ(service->notices().size(), 1);
}

TEST_F(DesktopSchedulerTest, ReplannedAlertsReplaceTheOldAndLateOnesAreNotShown) {
    awaitTask(scheduler->schedule(request(9001, kNoon.addSecs(60), u"old"_qs)));
    awaitTask(scheduler->schedule(request(9001, kNoon.addSecs(90), u"new"_qs)));
    // The adhan's own alert is raised by the running application.
    NotificationRequest adhan = request(100002, kNoon.addSecs(60), u"adhan"_qs);
    adhan.raisedInApp = true;
    awaitTask(scheduler->schedule(adhan));
    // Cancelled before its time.
    awaitTask(scheduler->schedule(request(9003, kNoon.addSecs(60), u"cancelled"_qs)));
    awaitTask(scheduler->cancel(9003));

    at(kNoon.addSecs(91));
    // Planned for before a sleep: the computer wakes long after.
    awaitTask(scheduler->schedule(request(9002, kNoon.addSecs(120), u"slept through"_qs)));
    at(kNoon.addSecs(120 + 60 * DesktopNotificationScheduler::kMaxLatenessMinutes + 1));
    EXPECT_EQ(titles(), QStringList{u"new"_qs});
    EXPECT_TRUE(awaitTask(scheduler->pendingIds()).isEmpty());

    // The next showing of the same alert takes the place of its notice.
    awaitTask(scheduler->schedule(request(9001, clock.now().addSecs(60), u"again"_qs)));
    at(clock.now().addSecs(61));
    ASSERT_SOON(service->notices().size() == 2);
    EXPECT_EQ(service->notices().last().replaces, service->notices().first().id);
    EXPECT_EQ(service->openNotices().size(), 1);
}

TEST_F(DesktopSchedulerTest, SleepsUntilTheFirstAlertWithACoarseRecheckAndWakesForItOnItsOwn) {
    using S = DesktopNotificationScheduler;
    EXPECT_EQ(scheduler->msUntilNextCheck(), std::nullopt) << "awake with nothing waiting";

    // Hours away: no tick a second, only the re-check, on a turn of the second.
    clock.set(kNoon.addMSecs(250));
    awaitTask(scheduler->schedule(request(9400, kNoon.addSecs(3 * 3600), u"later"_qs)));
    ASSERT_TRUE(scheduler->msUntilNextCheck());
    EXPECT_GT(*scheduler->msUntilNextCheck(), S::kRecheckMs - 1000);
    EXPECT_LE(*scheduler->msUntilNextCheck(), S::kRecheckMs - 250 + 3);

    // A nearer alert brings the wake forward to its instant, and the timer
    // shows it by itself, nobody calling in.
    const QDateTime soon = clock.now().addMSecs(400);
    awaitTask(scheduler->schedule(request(9401, soon, u"soon"_qs)));
    ASSERT_TRUE(scheduler->msUntilNextCheck());
    EXPECT_LE(*scheduler->msUntilNextCheck(), 400);
    EXPECT_GT(*scheduler->msUntilNextCheck(), 200);
    clock.set(soon);
    ASSERT_SOON(titles() == QStringList{u"soon"_qs});
    ASSERT_TRUE(scheduler->msUntilNextCheck());
    EXPECT_GT(*scheduler->msUntilNextCheck(), S::kRecheckMs - 1000) << "back to the coarse re-check";

    // The machine slept, or the clock was set, past the later alert: the
    // re-check finds it due and shows it.
    clock.set(kNoon.addSecs(3 * 3600 + 5));
    scheduler->deliverDue();
    ASSERT_SOON(titles() == (QStringList{u"soon"_qs, u"later"_qs}));
    EXPECT_EQ(scheduler->msUntilNextCheck(), std::nullopt);

    awaitTask(scheduler->schedule(request(9402, clock.now().addSecs(60))));
    awaitTask(scheduler->cancelAll());
    EXPECT_EQ(scheduler->msUntilNextCheck(), std::nullopt) << "awake after everything was cancelled";
}

TEST_F(DesktopSchedulerTest, RepeatingRemindersComeBackOncePerInstant) {
    // 08:00 every day, in a zone with a daylight-saving change.
    ZoneScope zone("Europe/Berlin");
    const QDateTime first(QDate(2026, 10, 24), QTime(2, 30));
    clock.set(first.addSecs(-10));
    RepeatingNotificationRequest daily;
    daily.request = request(9100, first, u"daily"_qs);
    daily.repeat = ReminderRepeat::daily;
    awaitTask(scheduler->scheduleRepeating(daily));
    RepeatingNotificationRequest periodic;
    periodic.request = request(9200, first, u"periodic"_qs);
    periodic.repeat = ReminderRepeat::periodic;
    periodic.intervalMinutes = 60;
    awaitTask(scheduler->scheduleRepeating(periodic));

    at(first.addSecs(1));
    EXPECT_EQ(titles(), (QStringList{u"daily"_qs, u"periodic"_qs}));
    // 25 October 02:30 comes twice (the clocks go back at 03:00): the daily
    // reminder shows once, the hourly one at each of its instants. The
    // computer then wakes from a night's sleep: nothing is shown late.
    for (int step = 1; step <= 26; ++step) at(first.addSecs(step * 3600 + 1));
    EXPECT_EQ(titles().count(u"daily"_qs), 2);
    EXPECT_EQ(titles().count(u"periodic"_qs), 27);
    EXPECT_EQ(awaitTask(scheduler->pendingIds()), (QSet<int>{9100, 9200}));
    at(first.addSecs(26 * 3600 + 10 * 3600 + 30 * 60));
    EXPECT_EQ(service->notices().size(), 29);
}

// Switching an hourly dhikr reminder on at 10:07 shows nothing then; the
// first notice comes an hour later, once.
TEST_F(DesktopSchedulerTest, ADhikrReminderSwitchedOnWaitsForItsFirstInterval) {
    const QDateTime on(QDate(2026, 12, 16), QTime(10, 7));
    clock.set(on);
    auto owned = std::make_unique<DesktopNotificationScheduler>(client.get(), &prefs);
    DesktopNotificationScheduler* planned = owned.get();
    NotificationService notifications(std::move(owned));
    ReminderPlanner planner(notifications);
    awaitTask(planner.scheduleAdhkarReminders({{u"subhan_allah"_qs, DhikrReminderFrequency::hourly}}, false,
                                              u"17:00"_qs, false, u"07:00"_qs));
    planned->deliverDue();
    QTest::qWait(150);
    EXPECT_TRUE(titles().isEmpty()) << "a notice at the moment of switching on";
    clock.set(on.addSecs(3600 + 1));
    planned->deliverDue();
    QTest::qWait(150);
    EXPECT_EQ(titles().size(), 1);
}

TEST_F(DesktopSchedulerTest, WithoutAServiceOnlyTheSoundIsGivenAndThePermissionIsNotClaimed) {
    NotificationService withService(std::make_unique<DesktopNotificationScheduler>(client.get(), &prefs));
    EXPECT_TRUE(awaitTask(withService.requestPermissionsAndReport()));
    EXPECT_EQ(awaitTask(withService.osNotificationsEnabled()), std::optional<bool>(true));

    service.reset();
    ASSERT_SOON(!scheduler->canShow());
    NotificationService without(std::make_unique<DesktopNotificationScheduler>(client.get(), &prefs));
    EXPECT_FALSE(awaitTask(without.requestPermissionsAndReport()));
    EXPECT_EQ(awaitTask(without.osNotificationsEnabled()), std::nullopt);

    awaitTask(scheduler->schedule(request(9300, kNoon.addSecs(5))));
    at(kNoon.addSecs(6));
    EXPECT_EQ(sounds, QStringList{u"before_prayer_asr"_qs});
}

TEST(ShownNotificationLedger, KnowsAnAlertByWhatItStandsFor) {
    const QDateTime t(QDate(2026, 12, 16), QTime(15, 34));
    struct Case {
        const char* name;
        int id;
        QDateTime at;
        QString key;
    };
    const Case cases[] = {
        {"pre-adhan of asr, today", 100102, t, u"prayer102|2026-12-16"_qs},
        {"the same planned a day later", 101102, t.addSecs(300), u"prayer102|2026-12-16"_qs},
        {"iqamah of asr", 100202, t, u"prayer202|2026-12-16"_qs},
        {"a reminder", 9050, t, u"9050|2026-12-16|15:34"_qs},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownNotificationLedger::keyOf(request(c.id, c.at), c.at), c.key) << c.name;

    TempDir dir;
    Preferences prefs{dir.file(u"prefs.json"_qs)};
    ShownNotificationLedger ledger(&prefs);
    ledger.noteShown(request(9050, t), t);
    ledger.noteShown(request(9050, t.addDays(3)), t.addDays(3));
    EXPECT_TRUE(ShownNotificationLedger(&prefs).hasShown(request(9050, t.addDays(3)), t.addDays(3)));
    EXPECT_FALSE(ledger.hasShown(request(9050, t), t)) << "entries older than the kept days are dropped";
}

}  // namespace
