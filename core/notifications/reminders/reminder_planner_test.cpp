/*
 * Checks which notification requests the reminder planner produces: their ids, instants, texts,
 * sounds and channels. Most tests share a fixture that fixes the clock and zone, sends the
 * planner's requests through a real notification service and records them in a fake scheduler. A
 * test fills an input struct, awaits one planning call, then compares the recorded cancellations
 * and requests with values worked out by hand. The recorder accumulates, so it has to be cleared
 * before a second planning call is checked. The last test swaps in the desktop scheduler to see
 * that requests wait instead of being refused.
 */
#include "core/notifications/reminders/reminder_planner.h"

#include "core/notifications/desktop_notification_scheduler.h"
#include "platform/desktop_notifications/desktop_notifications.h"
#include "core/notifications/reminders/dhikr_reminder_options.h"
#include "core/notifications/reminders/khatma_reminder_scheduler.h"
#include "core/notifications/test_support/recording_notification_scheduler.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"
#include "testing/zone_scope.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the daily text pools. The test sets the pools, the day number and whether loading
// fails, so the text the planner picks can be computed by hand.
class FakeContent : public ReminderContentSource {
public:
    QMap<QString, QStringList> collections;
    // The planner picks text (day + salt) % pool size. With day 5, a pool of three and salt 0 give
    // index 2, and a pool of two and salt 1 give index 0.
    int day = 5;
    bool fail = false;

    QCoro::Task<void> load() override {
        // Thrown inside a coroutine, so the exception is kept in the task and reaches the caller
        // when it awaits load(), as a real read failure would.
        if (fail) throw std::runtime_error("pool unreadable");
        // Makes the function a coroutine; the throw above depends on that to travel through the
        // task.
        co_return;
    }
    // A collection name that was not set gives an empty list, which is how a test leaves a kind of
    // reminder without daily content.
    QStringList texts(const QString& collection) const override { return collections.value(collection); }
    int dayIndex() const override { return day; }
};

// Both ends are included, so range(230000, 230039) has 40 ids. A last id below the first gives an
// empty list.
QList<int> range(int first, int last) {
    QList<int> ids;
    for (int id = first; id <= last; ++id) ids << id;
    return ids;
}

// Gives the same clock times for any date, so each night is equally long and the expected instants
// of later days differ from the first by whole days.
PrayerTimeModel times(const QDate& date) {
    PrayerTimeModel m;
    m.month = date.month();
    m.day = date.day();
    m.fajr = u"05:20"_s;
    m.shurouq = u"06:45"_s;
    m.dhuhr = u"12:30"_s;
    m.asr = u"15:45"_s;
    m.maghrib = u"18:10"_s;
    m.isha = u"19:30"_s;
    return m;
}

// Today (at the planning moment) and the next dates, by calendar date.
QList<PrayerNotificationDay> planningDays(const QDateTime& now, int count = 14) {
    // Entry i is the date i days after now, with now's time of day kept. The index matters because
    // the special reminders add it to their first id.
    QList<PrayerNotificationDay> days;
    for (int i = 0; i < count; ++i) {
        const QDate date = now.date().addDays(i);
        days.append({QDateTime(date, now.time()), times(date)});
    }
    return days;
}

// Builds a local time, so the instant it means depends on the zone in force when it is called.
QDateTime at(int y, int m, int d, int h, int min, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, min, s)); }

// A Tuesday in Sha'ban 1447 (22 Sha'ban); Ramadan 1447 runs from 18 February
// to 19 March 2026.
const QDateTime kShaban = at(2026, 2, 10, 12, 0);

// Owns the planner with everything it leans on. Members are built in declaration order and
// destroyed in reverse, so the zone and clock are in place before the rest, and the planner goes
// before the service it refers to.
class ReminderPlannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto scheduler = std::make_unique<RecordingNotificationScheduler>();
        // The raw pointer has to be taken before the move, which empties the local unique_ptr. The
        // service then owns the recorder, so os is valid as long as service lives.
        os = scheduler.get();
        service = std::make_unique<NotificationService>(std::move(scheduler));
        content = std::make_shared<FakeContent>();
        planner = std::make_unique<ReminderPlanner>(*service, content, &prefs);
    }

    // Keyed by id for lookup and for sorted keys(). A later request with the same id replaces the
    // earlier one, so duplicates do not show in the map; compare os->scheduled itself to find
    // them.
    QMap<int, NotificationRequest> oneShots() const {
        QMap<int, NotificationRequest> byId;
        for (const NotificationRequest& r : os->scheduled) byId.insert(r.id, r);
        return byId;
    }
    QMap<int, RepeatingNotificationRequest> repeats() const {
        QMap<int, RepeatingNotificationRequest> byId;
        for (const RepeatingNotificationRequest& r : os->repeating) byId.insert(r.request.id, r);
        return byId;
    }
    // Merges one-shot and repeating requests, for tests that care when an id first fires and not
    // how it repeats.
    QMap<int, QDateTime> instants() const {
        QMap<int, QDateTime> byId;
        for (const NotificationRequest& r : os->scheduled) byId.insert(r.id, r.at);
        for (const RepeatingNotificationRequest& r : os->repeating) byId.insert(r.request.id, r.request.at);
        return byId;
    }

    ZoneScope zone{"Africa/Tripoli"};
    FakeClock clock{kShaban};
    // Declared before prefs so that the directory exists when the store opens its file in it and
    // is removed only after the store is gone.
    TempDir dir;
    Preferences prefs{dir.file(u"preferences.json"_s)};
    RecordingNotificationScheduler* os = nullptr;
    std::unique_ptr<NotificationService> service;
    std::shared_ptr<FakeContent> content;
    std::unique_ptr<ReminderPlanner> planner;
};

// ----- Islamic occasions

TEST_F(ReminderPlannerTest, OccasionsOfTheComingRamadanAndDhuAlHijja) {
    // Has to exist before the planning call, since it is the log of that call that is checked.
    DebugCapture log;
    const int count = awaitTask(planner->scheduleIslamicOccasionReminders({u"ashura"_s}, true, 0, std::nullopt));
    EXPECT_EQ(count, 12);
    EXPECT_TRUE(log.contains(u"[NotificationService] scheduled 12 occasion reminders"_s));
    // The whole block of 40 ids is cancelled although 12 reminders are planned, so leftovers of an
    // earlier plan with other switches cannot survive.
    EXPECT_EQ(os->cancelled, range(230000, 230039));

    const auto planned = instants();
    EXPECT_FALSE(planned.contains(230002));  // switched off
    const QMap<int, QDateTime> expected{
        {230004, at(2026, 2, 17, 19, 0)},  // the eve of 1 Ramadan
        {230005, at(2026, 3, 10, 5, 30)}, {230006, at(2026, 3, 17, 11, 0)},
        {230007, at(2026, 3, 20, 6, 30)}, {230008, at(2026, 3, 21, 8, 0)},
        {230009, at(2026, 5, 18, 7, 0)},  {230010, at(2026, 5, 25, 19, 0)},
        {230011, at(2026, 5, 27, 6, 30)}, {230012, at(2026, 5, 28, 9, 0)},
        {230000, at(2026, 6, 16, 8, 0)},  // 1 Muharram 1448
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(planned.value(it.key()), it.value()) << it.key();
    const NotificationRequest eve = oneShots().value(230004);
    EXPECT_EQ(eve.title, u"رمضان غدًا بإذن الله"_s);
    EXPECT_TRUE(eve.channelId.startsWith(u"doziv_occasions_v3_"_s));
    EXPECT_EQ(eve.channelName, NotificationCopy::channelOccasions());

    // A horizon keeps only what falls within it; the switch off plans nothing.
    os->clear();
    // Thirty days from 10 February reach 12 March. The reminders of 17 February and 10 March fall
    // inside, while the next one, on 17 March, falls outside.
    EXPECT_EQ(awaitTask(planner->scheduleIslamicOccasionReminders({}, true, 0, 30)), 2);
    EXPECT_EQ(instants().keys(), (QList<int>{230004, 230005}));
    os->clear();
    // Switching off still cancels the block; it returns 0 after that and not before.
    EXPECT_EQ(awaitTask(planner->scheduleIslamicOccasionReminders({}, false, 0, std::nullopt)), 0);
    EXPECT_EQ(os->cancelled, range(230000, 230039));
    EXPECT_TRUE(os->scheduled.isEmpty());
}

// ----- fasting and hijama

TEST_F(ReminderPlannerTest, WhiteDaysLeaveOutRamadanAndTheThirteenthOfDhuAlHijja) {
    const auto dates = [](const QList<HijriDayMatch>& days) {
        QList<QDate> out;
        for (const HijriDayMatch& d : days) out << d.date;
        return out;
    };
    // From 22 Sha'ban the white days of Ramadan (2..4 March) are skipped.
    EXPECT_EQ(dates(ReminderPlanner::whiteFastingDays(kShaban.date(), 0)),
              (QList<QDate>{{2026, 4, 1}, {2026, 4, 2}, {2026, 4, 3}, {2026, 4, 30}, {2026, 5, 1}, {2026, 5, 2}}));
    // 13 Dhu al-Hijja 1447 is 30 May 2026.
    const auto dhuAlHijja = ReminderPlanner::whiteFastingDays(QDate(2026, 5, 20), 0);
    ASSERT_FALSE(dhuAlHijja.isEmpty());
    EXPECT_EQ(dhuAlHijja.first(), (HijriDayMatch{QDate(2026, 5, 31), 14, 12}));

    FastingInput in;
    in.notificationsEnabled = true;
    in.whiteDays = true;
    in.mondayThursday = true;
    in.time = u"20:30"_s;
    awaitTask(planner->scheduleFastingReminders(in));
    // Five ids cover all fasting reminders: two weekly ones and three slots for white days. The
    // list of white days above has six dates, so just the first three get a slot, each on the
    // evening before its date.
    EXPECT_EQ(os->cancelled, (QList<int>{9201, 9202, 9300, 9301, 9302}));
    const auto planned = instants();
    EXPECT_EQ(planned.value(9300), at(2026, 3, 31, 20, 30));  // the evening before 13 Shawwal
    EXPECT_EQ(planned.value(9301), at(2026, 4, 1, 20, 30));
    EXPECT_EQ(planned.value(9302), at(2026, 4, 2, 20, 30));
    EXPECT_EQ(oneShots().value(9300).title, u"الأيام البيض"_s);
    // Sunday evening for Monday, Wednesday evening for Thursday, every week.
    const auto weekly = repeats();
    // Planned at noon on Tuesday 10 February, so the coming Sunday is the 15th and the coming
    // Wednesday the 11th. The reminder's weekday is the eve, one day before the fast.
    EXPECT_EQ(weekly.value(9201).request.at, at(2026, 2, 15, 20, 30));
    EXPECT_EQ(weekly.value(9202).request.at, at(2026, 2, 11, 20, 30));
    EXPECT_EQ(weekly.value(9201).repeat, ReminderRepeat::weekly);
    EXPECT_EQ(weekly.value(9201).request.title, NotificationCopy::fastMonday().title);
    EXPECT_EQ(weekly.value(9202).request.channelName, NotificationCopy::channelFasting());

    os->clear();
    // The master switch wins over the individual ones, which are still on here: the five ids are
    // cancelled and nothing replaces them.
    in.notificationsEnabled = false;
    awaitTask(planner->scheduleFastingReminders(in));
    EXPECT_EQ(os->cancelled.size(), 5);
    EXPECT_TRUE(os->scheduled.isEmpty() && os->repeating.isEmpty());
}

TEST_F(ReminderPlannerTest, HijamaEveningsBeforeTheSeventeenthNineteenthAndTwentyFirst) {
    // One planning moment with its Hijri correction and the instants expected in ids 9310 to 9312.
    // The ids follow the order of the dates, not the Hijri day, so 9310 is whichever evening comes
    // next.
    struct Row {
        QDateTime now;
        int correction;
        QList<QDateTime> expected;
    };
    // 17, 19 and 21 Ramadan 1447 are 6, 8 and 10 March; 17 Shawwal is 5 April.
    const Row rows[] = {
        {kShaban, 0, {at(2026, 3, 5, 21, 0), at(2026, 3, 7, 21, 0), at(2026, 3, 9, 21, 0)}},
        {at(2026, 3, 5, 22, 0), 0, {at(2026, 3, 7, 21, 0), at(2026, 3, 9, 21, 0), at(2026, 4, 4, 21, 0)}},
        {kShaban, 1, {at(2026, 3, 4, 21, 0), at(2026, 3, 6, 21, 0), at(2026, 3, 8, 21, 0)}},
    };
    // In the second row 21:00 on 5 March has passed by an hour, so that evening drops out, the
    // others move up one id and 17 Shawwal fills the last slot. In the third a correction of 1
    // makes the Hijri date run a day ahead, so each evening comes a day earlier.
    for (const Row& r : rows) {
        clock.set(r.now);
        // Without this the requests of the previous row would still be in the recorder and its
        // cancellations would be counted again.
        os->clear();
        awaitTask(planner->scheduleHijamaReminders(HijamaInput{true, true, r.correction}));
        EXPECT_EQ(os->cancelled, (QList<int>{9310, 9311, 9312}));
        QList<QDateTime> planned;
        for (int id = 9310; id <= 9312; ++id) planned << instants().value(id);
        EXPECT_EQ(planned, r.expected) << r.now.toString(Qt::ISODate).toStdString() << " " << r.correction;
    }
    EXPECT_EQ(oneShots().value(9310).title, u"الحجامة غدًا"_s);
    os->clear();
    // The master switch is on and the hijama switch off; both are needed for a reminder to be
    // planned.
    awaitTask(planner->scheduleHijamaReminders(HijamaInput{true, false, 0}));
    EXPECT_TRUE(os->scheduled.isEmpty());
}

// ----- morning, evening and dhikr reminders

TEST_F(ReminderPlannerTest, AdhkarAndDhikrRemindersWithTheirIdsTimesAndTexts) {
    content->collections = {{u"morning_body"_s, {u"m0"_s, u"m1"_s, u"m2"_s}}, {u"evening_body"_s, {u"e0"_s, u"e1"_s}}};
    const QList<DhikrReminderSchedule> schedules{
        {u"alhamdulillah"_s, DhikrReminderFrequency::every15Minutes},    // position 0
        {u"subhan_allah"_s, DhikrReminderFrequency::hourly},             // 1
        {u"la_ilaha_illa_allah"_s, DhikrReminderFrequency::twiceDaily},  // 2
        {u"not_an_option"_s, DhikrReminderFrequency::hourly},            // 3: nothing
        {u"allahu_akbar"_s, DhikrReminderFrequency::every5Minutes},      // 4
    };
    // The whole call runs without waiting for the staggered starts.
    awaitTask(planner->scheduleAdhkarReminders(schedules, true, u"17:00"_s, true, u"07:00"_s), 2000);

    // The two adhkar ids come first, then eight blocks ten ids apart with three slots each, from
    // 9100 to 9172. They are cancelled whatever schedules were passed.
    QList<int> cancelled{9001, 9002};
    for (int b = 0; b < 8; ++b) cancelled << 9100 + 10 * b << 9101 + 10 * b << 9102 + 10 * b;
    EXPECT_EQ(os->cancelled, cancelled);
    EXPECT_TRUE(os->scheduled.isEmpty());

    const auto r = repeats();
    // The block comes from the option's place in the catalogue, not from the list passed in:
    // alhamdulillah stands first in the list yet gets 9110. An option with two fixed times takes
    // two slots, 9120 and 9121. The unknown option gets no id.
    EXPECT_EQ(r.keys(), (QList<int>{9001, 9002, 9100, 9110, 9120, 9121, 9130}));
    // Daily: 07:00 has passed today, 17:00 has not; day 5 picks m2 and, with
    // salt 1, e0.
    EXPECT_EQ(r.value(9001).request.at, at(2026, 2, 11, 7, 0));
    EXPECT_EQ(r.value(9001).repeat, ReminderRepeat::daily);
    EXPECT_EQ(r.value(9001).request.body, u"m2"_s);
    EXPECT_EQ(r.value(9001).request.soundResource, AdhanSounds::defaultMorningAdhkarSound().soundResource);
    EXPECT_EQ(r.value(9002).request.at, at(2026, 2, 10, 17, 0));
    EXPECT_EQ(r.value(9002).request.body, u"e0"_s);
    // Fixed times move 2 minutes per position: 10:04 and 18:04.
    EXPECT_EQ(r.value(9120).request.at, at(2026, 2, 11, 10, 4));
    // Planned at noon, so 18:04 is still to come today, while 10:04 above had to move to tomorrow.
    EXPECT_EQ(r.value(9121).request.at, at(2026, 2, 10, 18, 4));
    EXPECT_EQ(r.value(9120).request.channelId, u"doziv_reminder_v3_"_s);  // the system sound
    // Periodic ones come first one interval after the planning moment (never
    // at it), 2 minutes apart per position.
    struct Periodic {
        // The stagger is twice the position in the list, and the unknown option still takes up
        // position 3. So allahu_akbar at position 4 waits 8 minutes on top of its interval of 5
        // and first comes at 12:13.
        int id;
        int staggerMinutes;
        int interval;
        QString option;
    };
    for (const Periodic& p : {Periodic{9110, 0, 15, u"alhamdulillah"_s}, Periodic{9100, 2, 60, u"subhan_allah"_s},
                              Periodic{9130, 8, 5, u"allahu_akbar"_s}}) {
        const RepeatingNotificationRequest& req = r.value(p.id);
        EXPECT_EQ(req.repeat, ReminderRepeat::periodic) << p.id;
        EXPECT_EQ(req.request.at, kShaban.addSecs(60 * (p.interval + p.staggerMinutes))) << p.id;
        EXPECT_EQ(req.intervalMinutes, p.interval) << p.id;
        EXPECT_EQ(req.payload, u"doziv_reminder:"_s + p.option) << p.id;
        // The system sound names its channel after the prayer times.
        EXPECT_EQ(req.request.channelId, u"doziv_reminder_v3_"_s) << p.id;
        EXPECT_EQ(req.request.channelName, NotificationCopy::channelPrayerTimes()) << p.id;
    }
    // The body is the option's text of the day (salt = its position b).
    const DhikrReminderOption& praise = dhikrReminderOptions().at(1);
    EXPECT_EQ(r.value(9110).request.title, praise.label);
    EXPECT_EQ(r.value(9110).request.body, praise.texts.at((5 + 1) % praise.texts.size()));
}

// A failed load must not cost the user the reminder: it is planned with the text for an empty
// daily body and the error goes to the log. The time "7:5" also shows that single digits are read,
// here as 07:05.
TEST_F(ReminderPlannerTest, UnreadableDailyContentLeavesThePlainTexts) {
    content->fail = true;
    DebugCapture log;
    awaitTask(planner->scheduleAdhkarReminders({}, false, u"17:00"_s, true, u"7:5"_s));
    const auto r = repeats();
    ASSERT_TRUE(r.contains(9001));
    EXPECT_EQ(r.value(9001).request.body, NotificationCopy::morningAdhkar(QString()).body);
    EXPECT_EQ(r.value(9001).request.at, at(2026, 2, 11, 7, 5));
    EXPECT_TRUE(log.contains(u"pool unreadable"_s));
}

TEST(ReminderPlannerStatic, StaggerAndRawatibDelay) {
    // Position 2 adds 4 minutes. The sum wraps at midnight, so 23:58 becomes 00:02; a missing
    // minute counts as 0 and an unreadable text as 12:00.
    const std::pair<QString, QString> stagger[] = {{u"10:00"_s, u"10:04"_s},
                                                   {u"23:58"_s, u"00:02"_s},
                                                   {u"x"_s, u"12:04"_s},
                                                   {u"08"_s, u"08:04"_s},
                                                   {u"07:59"_s, u"08:03"_s}};
    for (const auto& [in, out] : stagger) EXPECT_EQ(ReminderPlanner::staggerDailyHm(in, 2), out) << in.toStdString();
    // Position 0 returns the text as it came, without parsing it, so even an unreadable one passes
    // through.
    EXPECT_EQ(ReminderPlanner::staggerDailyHm(u"x"_s, 0), u"x"_s);
    // From 1 to 5 minutes the delay is one minute less than the iqamah, but at least 1; longer
    // waits are capped at 5. Zero or a negative number also gives 5.
    const std::pair<int, int> delay[] = {{30, 5}, {6, 5}, {5, 4}, {3, 2}, {2, 1}, {1, 1}, {0, 5}, {-4, 5}};
    for (const auto& [minutes, after] : delay)
        EXPECT_EQ(ReminderPlanner::rawatibBeforeDelay(minutes), after) << minutes;
}

// The order of the ids counts as well as their names, since the place in the catalogue decides an
// option's block of alert ids.
TEST(DhikrReminderOptions, CatalogueMatchesTheStoredIdsAndFrequencies) {
    QStringList ids;
    for (const DhikrReminderOption& o : dhikrReminderOptions()) ids << o.id;
    EXPECT_EQ(ids, dhikrReminderOptionIds());
    for (DhikrReminderFrequency f : kDhikrReminderFrequencies) {
        // Each frequency either repeats or has fixed times, never both.
        EXPECT_NE(dhikrReminderIntervalMinutes(f).has_value(), !dhikrReminderDailyTimes(f).isEmpty());
    }
    EXPECT_EQ(dhikrReminderDailyTimes(DhikrReminderFrequency::threeTimesDaily),
              (QStringList{u"09:00"_s, u"15:00"_s, u"21:00"_s}));
}

// ----- the user's own reminders

TEST_F(ReminderPlannerTest, CustomRemindersCountTheirIdsAndSkipABadWeekday) {
    // Pretends an earlier call wrote five slots. The planner cancels that many ids from 200000 on
    // instead of the whole block of 700.
    prefs.setInt(ReminderPlanner::kSlotsWrittenKey, 5);
    DebugCapture log;
    CustomRemindersInput in;
    in.notificationsEnabled = true;
    // An empty weekday list means daily. The second reminder asks for weekdays 5, 9, 2 and 6: the
    // invalid 9 is skipped without using up an id, so the others get 200001, 200002 and 200003 in
    // the order given.
    in.notifications = {{u"a"_s, u"قيام"_s, u"قم الليل"_s, u"21:15"_s, {}},
                        {u"b"_s, u"صدقة"_s, u"تصدق"_s, u"bad"_s, {5, 9, 2, 6}}};
    awaitTask(planner->scheduleCustomNotifications(in));
    EXPECT_EQ(os->cancelled, range(200000, 200004));
    const auto r = repeats();
    EXPECT_EQ(r.keys(), (QList<int>{200000, 200001, 200002, 200003}));
    EXPECT_EQ(r.value(200000).repeat, ReminderRepeat::daily);
    EXPECT_EQ(r.value(200000).request.at, at(2026, 2, 10, 21, 15));
    EXPECT_EQ(r.value(200000).request.title, u"قيام"_s);
    // An unreadable time is 08:00; today's 08:00 has passed, so Tuesday is next week.
    EXPECT_EQ(r.value(200001).request.at, at(2026, 2, 13, 8, 0));
    EXPECT_EQ(r.value(200002).request.at, at(2026, 2, 17, 8, 0));
    EXPECT_EQ(r.value(200003).request.at, at(2026, 2, 14, 8, 0));
    EXPECT_EQ(r.value(200003).repeat, ReminderRepeat::weekly);
    EXPECT_EQ(log.count(u"weekday 9 is not 1..7"_s), 1);
    // Counts the requests made, not the weekdays asked for: one daily and three weekly. This is
    // the number the next call cancels by.
    EXPECT_EQ(prefs::readInt(prefs, ReminderPlanner::kSlotsWrittenKey), 4);

    // The next call cancels exactly what this one wrote; master off writes 0.
    os->clear();
    in.notificationsEnabled = false;
    awaitTask(planner->scheduleCustomNotifications(in));
    EXPECT_EQ(os->cancelled, range(200000, 200003));
    EXPECT_EQ(prefs::readInt(prefs, ReminderPlanner::kSlotsWrittenKey), 0);
}

TEST_F(ReminderPlannerTest, CustomRemindersStopAtSevenHundred) {
    CustomRemindersInput in;
    in.notificationsEnabled = true;
    // 101 reminders on seven weekdays would need 707 ids, more than the block holds. The first 100
    // fill it exactly, up to 200699, so the last weekly reminder and the daily one after it get
    // none.
    for (int i = 0; i < 101; ++i)
        in.notifications.append({QString::number(i), u"t"_s, u"b"_s, u"09:00"_s, {1, 2, 3, 4, 5, 6, 7}});
    in.notifications.append({u"daily"_s, u"t"_s, u"b"_s, u"09:00"_s, {}});
    awaitTask(planner->scheduleCustomNotifications(in));
    EXPECT_EQ(os->cancelled, range(200000, 200699));  // nothing stored yet: the whole block
    EXPECT_EQ(os->repeating.size(), 700);
    EXPECT_EQ(os->repeating.last().request.id, 200699);
    EXPECT_EQ(prefs::readInt(prefs, ReminderPlanner::kSlotsWrittenKey), 700);
}

// ----- special prayer reminders and rawatib

TEST_F(ReminderPlannerTest, SpecialRemindersOfTwoWeeksFromOneInTheMorning) {
    const QDateTime now = at(2026, 2, 13, 1, 0);  // a Friday
    clock.set(now);
    SpecialRemindersInput in;
    in.days = planningDays(now);
    in.cityLabel = u"طرابلس"_s;
    in.duha = in.fridayHour = in.lastThird = in.midnight = in.sleepAdhkar = true;
    in.fridayHourMinutes = 60;
    DebugCapture log;
    // 59 is the sum of 14 last thirds and tonight's, 2 Friday hours, 14 duha, 14 bedtime and 14
    // midnight reminders. The 14 days run from 13 to 26 February and so hold two Fridays.
    EXPECT_EQ(awaitTask(planner->scheduleSpecialPrayerReminders(in)), 59);
    EXPECT_TRUE(log.contains(u"[NotificationService] scheduled 59 special prayer reminders"_s));

    // The last third and midnight have 15 ids, the others 14: the extra one, at offset 14, is for
    // the night that began yesterday evening and is still under way.
    QList<int> cancelled = range(210000, 210014) + range(211000, 211013) + range(212000, 212013) +
                           range(213000, 213013) + range(214000, 214014);
    EXPECT_EQ(os->cancelled, cancelled);

    const auto planned = oneShots();
    // The night from 18:10 to 05:20 lasts 11 h 10 min: its middle is 23:45
    // and its last third starts at 01:36:40.
    EXPECT_EQ(planned.value(210014).at, at(2026, 2, 13, 1, 36, 40));  // tonight's, still ahead
    EXPECT_FALSE(planned.contains(214014));                           // tonight's middle has passed
    // The id follows the day on whose evening the night begins, so 210000 fires after midnight, on
    // the date after day 0.
    EXPECT_EQ(planned.value(210000).at, at(2026, 2, 14, 1, 36, 40));
    EXPECT_EQ(planned.value(210013).at, at(2026, 2, 27, 1, 36, 40));
    // Sixty minutes before maghrib at 18:10. The offset in the id is the index of the day, so the
    // second Friday is 211007 and the ids between stay unused.
    EXPECT_EQ(planned.value(211000).at, at(2026, 2, 13, 17, 10));
    EXPECT_EQ(planned.value(211007).at, at(2026, 2, 20, 17, 10));
    EXPECT_FALSE(planned.contains(211001));
    EXPECT_EQ(planned.value(212000).at, at(2026, 2, 13, 12, 0));
    EXPECT_EQ(planned.value(213000).at, at(2026, 2, 13, 20, 30));
    // A quarter of an hour before the middle of the night at 23:45.
    EXPECT_EQ(planned.value(214000).at, at(2026, 2, 13, 23, 30));

    EXPECT_EQ(planned.value(210014).soundResource,
              AdhanSounds::defaultSpecialReminderSound(u"last_third"_s).soundResource);
    EXPECT_EQ(planned.value(210000).soundResource, AdhanSounds::specialReminderSounds().at(0).soundResource);
    EXPECT_EQ(planned.value(211000).soundResource, AdhanSounds::specialReminderSounds().at(2).soundResource);
    EXPECT_EQ(planned.value(211000).channelName, NotificationCopy::channelFriday());
    EXPECT_EQ(planned.value(212000).channelName, NotificationCopy::channelNawafil());
    EXPECT_EQ(planned.value(213000).channelName, NotificationCopy::channelNight());
    // Bedtime names the next day's fajr, except on the last planned day.
    EXPECT_EQ(planned.value(213000).body, NotificationCopy::sleepAdhkar(at(2026, 2, 14, 5, 20)).body);
    EXPECT_EQ(planned.value(213013).body, NotificationCopy::sleepAdhkar(std::nullopt).body);

    // A cap stops the planning in its order.
    os->clear();
    in.cap = 3;
    EXPECT_EQ(awaitTask(planner->scheduleSpecialPrayerReminders(in)), 3);
    // The order is day by day, not kind by kind: the Friday hour of day 0 gets in before the last
    // third of day 1, which would be 210001.
    EXPECT_EQ(oneShots().keys(), (QList<int>{210000, 210014, 211000}));
}

TEST_F(ReminderPlannerTest, RawatibRemindTheNextOccurrenceAfterTheAdhan) {
    RawatibInput in;
    in.days = planningDays(kShaban);
    in.enabled = in.fajrBefore = in.dhuhrBefore = in.dhuhrAfter = in.maghribAfter = true;
    in.ishaAfter = false;
    // Isha is left out, so the lookup below gives 0 for it.
    const QMap<PrayerName, int> minutes{{PrayerName::fajr, 30}, {PrayerName::dhuhr, 3}, {PrayerName::maghrib, 1}};
    // Holds the map by reference, so the map has to outlive the planning; it does because the call
    // is awaited in this scope.
    in.iqamaTimeMinutes = [&minutes](PrayerName p) { return minutes.value(p, 0); };
    DebugCapture log;
    awaitTask(planner->scheduleRawatibReminders(in));
    EXPECT_EQ(os->cancelled, range(220000, 220004));
    const QMap<int, QDateTime> expected{
        {220000, at(2026, 2, 11, 5, 25)},   // fajr has passed today; 5 minutes after tomorrow's
        {220001, at(2026, 2, 10, 12, 32)},  // 2 minutes after dhuhr
        {220002, at(2026, 2, 10, 12, 43)},  // 3 + 10 minutes after it
        {220003, at(2026, 2, 10, 18, 21)},
    };
    // Compares the whole map, so an unexpected id would fail too. Isha is switched off, so 220004
    // is cancelled above but must not be planned.
    EXPECT_EQ(instants(), expected);
    EXPECT_EQ(oneShots().value(220001).title, NotificationCopy::rawatib(u"dhuhrBefore"_s).title);
    EXPECT_EQ(oneShots().value(220001).channelName, NotificationCopy::channelPrayerTimes());  // the system sound
    EXPECT_TRUE(log.contains(u"[NotificationService] scheduled rawatib reminders"_s));

    os->clear();
    in.enabled = false;
    awaitTask(planner->scheduleRawatibReminders(in));
    EXPECT_EQ(os->cancelled.size(), 5);
    EXPECT_TRUE(os->scheduled.isEmpty());
}

// ----- calendar days across a clock change

// Summer time starts in Berlin at 02:00 on Sunday 30 March 2025.
TEST_F(ReminderPlannerTest, RepeatingRemindersKeepTheirClockTimeAcrossSummerTime) {
    // Replaces the fixture's zone for this test. It has to come before the clock is set, because
    // at() reads its arguments as local time.
    ZoneScope berlin("Europe/Berlin");
    clock.set(at(2025, 3, 29, 12, 0));
    awaitTask(planner->scheduleAdhkarReminders({}, false, u"17:00"_s, true, u"07:00"_s));
    CustomRemindersInput in;
    in.notificationsEnabled = true;
    in.notifications = {{u"s"_s, u"t"_s, u"b"_s, u"07:00"_s, {7}}, {u"g"_s, u"t"_s, u"b"_s, u"02:30"_s, {}}};
    awaitTask(planner->scheduleCustomNotifications(in));
    const auto r = repeats();
    EXPECT_EQ(r.value(9001).request.at, at(2025, 3, 30, 7, 0));
    // Going by elapsed time, 24 hours after 07:00 on the 29th would be 08:00. The offset shows
    // that the planner took the next calendar day and then the clock time in summer time.
    EXPECT_EQ(r.value(9001).request.at.offsetFromUtc(), 2 * 3600);
    EXPECT_EQ(r.value(200000).request.at, at(2025, 3, 30, 7, 0));
    // 02:30 does not exist that night: the first minute after the gap.
    EXPECT_EQ(r.value(200001).request.at, at(2025, 3, 30, 3, 0));
}

// ----- khatma

class FakeKhatmaSource : public KhatmaReminderSource {
public:
    QList<KhatmaReminderDays> plans;
    QList<QDate> asked;
    QCoro::Task<QList<KhatmaReminderDays>> reminderDays(QDate today) override {
        asked.append(today);
        co_return plans;
    }
};

TEST_F(ReminderPlannerTest, KhatmaRemindersOfTheFirstFiftyPlans) {
    auto source = std::make_shared<FakeKhatmaSource>();
    const KhatmaReminder past{at(2026, 2, 10, 8, 0), u"ورد اليوم"_s, u"الجزء الأول"_s};
    const KhatmaReminder tonight{at(2026, 2, 10, 21, 0), u"ورد اليوم"_s, u"الجزء الثاني"_s};
    const KhatmaReminder tomorrow{at(2026, 2, 11, 21, 0), u"ورد الغد"_s, u"الجزء الثالث"_s};
    // A plan has three optional entries, and entry d of plan s gets id 240000 + 10 * s + d. An
    // entry that is already past gets no reminder, yet the next one keeps its own slot, 240001.
    source->plans.append({past, tomorrow, std::nullopt});
    // Makes 52 plans in all, two more than the planner has ids for.
    for (int i = 1; i < 52; ++i) source->plans.append({tonight, std::nullopt, std::nullopt});
    // Captured by reference below, so changing it later switches the same scheduler off at its
    // next rescheduling.
    bool on = true;
    KhatmaReminderScheduler khatma(*planner, source, [&on] { return on; });
    DebugCapture log;
    awaitTask(khatma.rescheduleKhatmaReminders());

    QList<int> all;
    for (int s = 0; s < 50; ++s) all << 240000 + 10 * s << 240001 + 10 * s << 240002 + 10 * s;
    EXPECT_EQ(os->cancelled, all);
    const auto planned = oneShots();
    EXPECT_EQ(planned.size(), 50);  // one for plan 0 (its morning has passed), one each for plans 1..49
    EXPECT_EQ(planned.value(240001).at, tomorrow.at);
    EXPECT_EQ(planned.value(240001).body, tomorrow.body);
    EXPECT_TRUE(planned.value(240001).channelId.startsWith(u"doziv_khatma_v3_"_s));
    // 240490 is today's entry of plan 49, the last plan with a block; 240500 would belong to plan
    // 50.
    EXPECT_EQ(planned.value(240490).at, tonight.at);
    EXPECT_FALSE(planned.contains(240500));
    EXPECT_TRUE(log.contains(u"[KhatmaNotificationScheduler] scheduled 50 reminders"_s));
    EXPECT_EQ(source->asked, QList<QDate>{kShaban.date()});

    os->clear();
    on = false;
    awaitTask(khatma.rescheduleKhatmaReminders());
    // Three slots for each of 50 plans, cancelled even though the reminders are now off.
    EXPECT_EQ(os->cancelled.size(), 150);
    EXPECT_TRUE(os->scheduled.isEmpty());
}

// ----- the desktop build

TEST(ReminderPlannerDesktop, EveryReminderWaitsForItsInstant) {
    FakeClock clock(kShaban);
    // Declared before the service because the scheduler inside it keeps a pointer to this object,
    // which therefore has to be destroyed later.
    DesktopNotifications none{QStringLiteral("no bus")};
    NotificationService service(std::make_unique<DesktopNotificationScheduler>(&none));
    // No content source is passed, so the planner also has to manage without daily texts.
    ReminderPlanner planner(service);
    DebugCapture log;
    awaitTask(planner.scheduleAdhkarReminders(
        {{u"hourly"_s, DhikrReminderFrequency::hourly}, {u"alhamdulillah"_s, DhikrReminderFrequency::hourly}}, false,
        u"17:00"_s, true, u"07:00"_s));
    EXPECT_EQ(service.failures(), 0);
    // The morning reminder and one periodic dhikr reminder wait.
    EXPECT_EQ(awaitTask(service.pendingIds())->size(), 2);
    // Lets events that are already queued run first, so that a refusal logged from the event loop
    // would be caught by the check below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(log.contains(u"requests refused"_s));
}

}  // namespace
