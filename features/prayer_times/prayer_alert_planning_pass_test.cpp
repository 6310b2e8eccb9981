/*
 * Checks what a planning pass schedules, cancels and leaves to the in-app adhan. Each test sets
 * the clock or the preferences, starts the controller, calls replan() and reads the recorded
 * requests, mostly by id. In the adhan ids the thousands count the days from today and the last
 * digit tells the prayer: 100003 is today's asr and 113005 is isha 13 days on. Where the in-app
 * adhan matters, the test then moves the clock close to the prayer, makes the application active
 * and ticks one second past it.
 */
#include "features/prayer_times/prayer_alert_planning_pass.h"

#include "core/notifications/test_support/recording_notification_scheduler.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"

namespace {

// Finishes at once and only counts, which is enough to show that a pass reaches the khatma
// planner.
class CountingKhatma : public KhatmaReminderPlanner {
public:
    int calls = 0;
    QCoro::Task<void> rescheduleKhatmaReminders() override {
        ++calls;
        co_return;
    }
};

// Keeps the morning time of each call, so one list shows both how often the adhkar were planned
// and for when.
class CountingAdhkar : public SettingsNotificationPlanner {
public:
    QStringList morningTimes;
    QCoro::Task<void> scheduleAdhkarReminders(QList<DhikrReminderSchedule>, bool, QString, bool,
                                              QString morningTime) override {
        morningTimes.append(morningTime);
        co_return;
    }
    void setPrayerAlertTimeoutMinutes(int) override {}
};

// The controller over the real planning pass, whose planner hands its
// requests to a recording scheduler.
class PrayerAlertPlanningPassTest : public PrayerTimesFixture {
protected:
    void SetUp() override {
        PrayerTimesFixture::SetUp();
        auto scheduler = std::make_unique<RecordingNotificationScheduler>();
        // The plain pointer is taken before ownership moves into the service; it is valid only
        // while that service lives.
        os = scheduler.get();
        notifications = std::make_unique<NotificationService>(std::move(scheduler));
        PrayerPlanningSources sources;
        // The controller does not exist yet at this point, so the callbacks look for it each time
        // they are called.
        sources.selectedCity = [this]() -> std::optional<CityModel> {
            return controller ? controller->selectedCity.value() : std::nullopt;
        };
        sources.dayFor = [this](CityModel city, QDate date) { return source->dayFor(city.id, date); };
        sources.firstFajrFor = [this](const PrayerTimeModel& day, const QDate& date) -> std::optional<QDateTime> {
            return controller ? controller->firstFajrFor(day, date) : std::nullopt;
        };
        // Put in place before a test calls start(), so that the controller works with this pass.
        // alertsHeld is left empty, which the pass takes as no hold.
        Registry::instance().put<PrayerPlanningPass>(
            std::make_shared<PrayerAlertPlanningPass>(*notifications, std::move(sources)));
    }

    // The service goes after the fixture's own teardown, because the pass refers to it without
    // owning it.
    void TearDown() override {
        PrayerTimesFixture::TearDown();
        notifications.reset();
    }

    // A later request with the same id replaces an earlier one in the map.
    QMap<int, NotificationRequest> scheduledById() const {
        QMap<int, NotificationRequest> byId;
        for (const NotificationRequest& r : os->scheduled) byId.insert(r.id, r);
        return byId;
    }

    // One more pass with what the settings say now, the record of earlier
    // passes forgotten.
    void replan() {
        // Starting the controller may already have run a pass, so its requests are dropped first
        // and the checks see this one alone.
        os->clear();
        awaitTask(controller->runScheduleSerialized());
    }

    RecordingNotificationScheduler* os = nullptr;
    std::unique_ptr<NotificationService> notifications;
};

TEST_F(PrayerAlertPlanningPassTest, PassPlansFourteenDaysAndTheInAppAdhan) {
    auto& c = start();
    replan();
    // Today and the next 13 dates, by calendar date.
    for (int i = 1; i < 14; ++i) EXPECT_TRUE(source->dayRequests.contains(kTuesday.addDays(i))) << i;
    const auto byId = scheduledById();
    ASSERT_TRUE(byId.contains(100003));
    EXPECT_EQ(byId.value(100003).at, at(15, 45));
    EXPECT_EQ(byId.value(100003).title, QStringLiteral("أذان العصر"));
    EXPECT_TRUE(byId.value(100003).body.contains(QStringLiteral("طرابلس")));
    EXPECT_TRUE(byId.contains(113005));   // isha 13 days on
    EXPECT_FALSE(byId.contains(100002));  // dhuhr has passed
    EXPECT_EQ(notifications->plannedAlerts().size(), NotificationService::kDefaultBudget);

    // The second half follows the in-app plan: active at 15:40, then a tick one second after asr
    // at 15:45, gives exactly one adhan.
    clock.set(at(15, 40));
    c.noteLifecycle(Qt::ApplicationActive);
    tickAt(at(15, 45, 1));
    ASSERT_EQ(adhan->started.size(), 1);
    EXPECT_EQ(adhan->started.first().prayer, PrayerName::asr);
}

// A day that straddles midnight here: Monday's asr, maghrib and isha fall
// on Tuesday morning, so at 01:00 on Tuesday they are the next prayers and
// are planned, from Monday's record, before any of Tuesday's.
TEST_F(PrayerAlertPlanningPassTest, YesterdaysPrayersStillAheadArePlannedFirst) {
    const QDate monday = kTuesday.addDays(-1);
    // The times run from fajr to isha. Asr at 03:51 is earlier on the clock than dhuhr at 23:44,
    // so it and the two after it belong to Tuesday morning.
    source->days.insert(monday,
                        makeDay(monday, QStringLiteral("16:40"), QStringLiteral("18:10"), QStringLiteral("23:44"),
                                QStringLiteral("03:51"), QStringLiteral("06:30"), QStringLiteral("07:50")));
    clock.set(at(1, 0));
    start();
    replan();
    EXPECT_TRUE(source->dayRequests.contains(monday));
    // Keyed by instant, so the checks do not depend on which ids yesterday's prayers receive.
    QMap<QDateTime, QString> adhans;
    for (const NotificationRequest& r : os->scheduled)
        if (r.title.startsWith(QStringLiteral("أذان"))) adhans.insert(r.at, r.title);
    EXPECT_EQ(adhans.value(at(3, 51)), QStringLiteral("أذان العصر"));
    EXPECT_EQ(adhans.value(at(6, 30)), QStringLiteral("أذان المغرب"));
    EXPECT_EQ(adhans.value(at(7, 50)), QStringLiteral("أذان العشاء"));
    EXPECT_FALSE(adhans.contains(QDateTime(monday, QTime(23, 44)))) << "Monday's dhuhr has passed";
}

TEST_F(PrayerAlertPlanningPassTest, SwitchedOffPrayerHasNoAdhanAnywhere) {
    auto& c = start();
    alerts->notifAsr.set(false);
    replan();
    const auto byId = scheduledById();
    // Both the alert at asr and the one before it (100103) must go, while maghrib (100004) stays.
    EXPECT_FALSE(byId.contains(100003));
    EXPECT_FALSE(byId.contains(100103));
    EXPECT_TRUE(byId.contains(100004));
    clock.set(at(15, 40));
    c.noteLifecycle(Qt::ApplicationActive);
    tickAt(at(15, 45, 1));
    EXPECT_TRUE(adhan->started.isEmpty());
}

TEST_F(PrayerAlertPlanningPassTest, MasterSwitchOffCancelsEverything) {
    auto& c = start();
    alerts->notificationsEnabled.set(false);
    replan();
    // Counted since replan() cleared the record, so this is the one cancelling of that pass.
    EXPECT_EQ(os->cancelAllCalls, 1);
    EXPECT_TRUE(os->scheduled.isEmpty());
    // Maghrib is at 18:20. The pass emptied the in-app plan too, so the tick after it stays
    // silent.
    clock.set(at(18, 15));
    c.noteLifecycle(Qt::ApplicationActive);
    tickAt(at(18, 20, 1));
    EXPECT_TRUE(adhan->started.isEmpty());
}

TEST_F(PrayerAlertPlanningPassTest, FridayDhuhrTakesTheFridaySwitchOnlyInThePlanner) {
    clock.set(at(kFriday, 9, 0));
    alerts->notifJumuah.set(false);
    auto& c = start();
    replan();
    const auto byId = scheduledById();
    EXPECT_FALSE(byId.contains(100002));
    EXPECT_FALSE(byId.contains(100102));
    EXPECT_TRUE(byId.contains(101002));  // Saturday's dhuhr follows notif_dhuhr

    alerts->notifJumuah.set(true);
    replan();
    const auto friday = scheduledById();
    ASSERT_TRUE(friday.contains(100002));
    EXPECT_EQ(friday.value(100002).title, QStringLiteral("أذان الجمعة"));
    ASSERT_TRUE(friday.contains(100102));
    EXPECT_EQ(friday.value(100102).at, at(kFriday, 10, 30));  // 120 minutes before

    // The application's own adhan at dhuhr follows notif_dhuhr alone.
    alerts->notifJumuah.set(false);
    // Planned again with the Friday switch off, so the adhan heard at 12:30:01 can come only from
    // dhuhr's own switch.
    replan();
    clock.set(at(kFriday, 12, 25));
    c.noteLifecycle(Qt::ApplicationActive);
    tickAt(at(kFriday, 12, 30, 1));
    ASSERT_EQ(adhan->started.size(), 1);
    EXPECT_EQ(adhan->started.first().prayer, PrayerName::dhuhr);
}

TEST_F(PrayerAlertPlanningPassTest, FirstFajrLookupOnlyWhenSwitchedOn) {
    // At 01:00 the night is still under way, ahead of the day's fajr.
    clock.set(at(1, 0));
    const auto firstFajrIds = [this] {
        int n = 0;
        // Adds one for each request from 100000 up whose id ends in 300, such as 100300 or 105300,
        // whatever its day.
        for (const NotificationRequest& r : os->scheduled) n += r.id >= 100000 && r.id % 1000 == 300;
        return n;
    };
    alerts->firstFajrEnabled.set(false);
    start();
    replan();
    EXPECT_EQ(firstFajrIds(), 0);
    alerts->firstFajrEnabled.set(true);
    replan();
    EXPECT_GT(firstFajrIds(), 0);
}

}  // namespace

namespace {

// 10 March 2026 is 21 Ramadan 1447; zakat al-fitr's reminder is on 17 March.
TEST_F(PrayerAlertPlanningPassTest, PassPlansTheRemindersThatHangOnPrayerTimes) {
    auto khatma = registerFake<KhatmaReminderPlanner, CountingKhatma>();
    auto adhkar = registerFake<SettingsNotificationPlanner, CountingAdhkar>();
    reminders->adhkarRemindersFollowPrayers.set(true);
    reminders->rawatibRemindersEnabled.set(true);
    start();
    // Both records are emptied after the start, so the counts below belong to the single pass of
    // replan().
    khatma->calls = 0;
    adhkar->morningTimes.clear();
    replan();

    const auto byId = scheduledById();
    EXPECT_EQ(byId.value(211003).at, at(kFriday, 17, 20));  // an hour before Friday's maghrib
    EXPECT_TRUE(byId.contains(210000));                     // tonight's last third
    EXPECT_EQ(byId.value(230006).at, at(QDate(2026, 3, 17), 11, 0));
    EXPECT_EQ(byId.value(230006).title, QStringLiteral("زكاة الفطر"));
    ASSERT_TRUE(byId.contains(220003));  // the sunnah after maghrib
    // Maghrib is at 18:20, and the reminder for the sunnah after it must come strictly later.
    EXPECT_GT(byId.value(220003).at, at(18, 20));
    EXPECT_EQ(khatma->calls, 1);
    EXPECT_EQ(adhkar->morningTimes, QStringList{QStringLiteral("05:40")});  // 30 minutes after fajr
    EXPECT_EQ(notifications->plannedAlerts().size(), NotificationService::kDefaultBudget);

    reminders->occasionRemindersEnabled.set(false);
    replan();
    // Switching the occasions off must withdraw the whole block of 40 ids, not merely stop adding
    // to it.
    for (int id = 230000; id < 230040; ++id) EXPECT_TRUE(os->cancelled.contains(id)) << id;
    for (const NotificationRequest& r : os->scheduled) EXPECT_FALSE(r.id >= 230000 && r.id < 230040) << r.id;
}

}  // namespace
