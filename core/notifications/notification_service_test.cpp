/*
 * Plans days of prayer alerts through NotificationService and checks what reaches the scheduler:
 * ids, instants, texts, channels, budget and cancellations. The helpers at the top build a
 * PrayerDaysInput with every switch on, which a test then narrows before it schedules. The fixture
 * holds a fake clock and a service over a recording scheduler; recording() has to run before the
 * service is used, and the test reads the recorder afterwards. Other tests run the service over
 * the desktop scheduler and ask it for its pending ids.
 */
#include "core/notifications/notification_service.h"

#include "core/l10n/app_language.h"
#include "core/notifications/desktop_notification_scheduler.h"
#include "platform/desktop_notifications/desktop_notifications.h"
#include "core/notifications/test_support/recording_notification_scheduler.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The expected texts wrap the city in Unicode's first-strong isolate and its closing mark, so the
// name's own direction cannot reorder the sentence around it.
const QString kFsi = QString(QChar(0x2068));
const QString kPdi = QString(QChar(0x2069));
// A Saturday; the Friday of the planned week is 2026-01-09.
const QDate kStart(2026, 1, 3);

// The clock times are the same on each date, so an expected instant depends only on the day offset
// and the alert's minutes.
PrayerTimeModel sampleTimes(const QDate& date) {
    PrayerTimeModel m;
    m.month = date.month();
    m.day = date.day();
    m.fajr = u"05:00"_s;
    m.shurouq = u"06:30"_s;
    m.dhuhr = u"12:30"_s;
    m.asr = u"15:45"_s;
    m.maghrib = u"18:10"_s;
    m.isha = u"19:30"_s;
    return m;
}

// Entry i becomes day i of the alert ids, with day 0 being the date of now. Each entry carries
// now's time of day, not midnight, so code that needs a prayer's instant has to combine the date
// with the model's time.
QList<PrayerNotificationDay> planningDays(int count, const QDateTime& now) {
    QList<PrayerNotificationDay> days;
    for (int i = 0; i < count; ++i) {
        const QDate date = now.date().addDays(i);
        days.append({QDateTime(date, now.time()), sampleTimes(date)});
    }
    return days;
}

// The iqamah instant as the store gives it: the prayer's adhan-to-iqamah
// minutes, Friday's for a Friday dhuhr, none for 0.
std::function<std::optional<QDateTime>(PrayerName, const QDateTime&)> iqamahAfter(QMap<PrayerName, int> minutes,
                                                                                  int friday) {
    // The minutes are captured by value because the returned function outlives the arguments of
    // this call.
    return [minutes, friday](PrayerName p, const QDateTime& adhan) -> std::optional<QDateTime> {
        // A Friday dhuhr takes the Friday minutes even when they are 0; it does not fall back to
        // dhuhr's own entry. A prayer missing from the map, such as shurouq, reads as 0.
        const int m = p == PrayerName::dhuhr && adhan.date().dayOfWeek() == Qt::Friday ? friday : minutes.value(p, 0);
        if (m < 1) return std::nullopt;
        // With 10 minutes, an adhan at 12:30 gives 12:40.
        return adhan.addSecs(60LL * m);
    };
}

// Every switch on, the stored defaults of the minutes, no sounds chosen.
PrayerDaysInput everythingOn(int dayCount, const QDateTime& now) {
    PrayerDaysInput in;
    in.days = planningDays(dayCount, now);
    in.cityLabel = u"Tripoli"_s;
    // Shurouq is not switched on here: sunrise has its own flag, sunriseEnabled, set further down.
    for (PrayerName p : kFivePrayerNames) in.atAdhan.insert(p, true);
    in.preMinutes = {{PrayerName::fajr, 5}, {PrayerName::shurouq, 5},  {PrayerName::dhuhr, 5},
                     {PrayerName::asr, 5},  {PrayerName::maghrib, 10}, {PrayerName::isha, 10}};
    // No entry for shurouq, so it has no iqamah; its later alert comes from afterSunriseMinutes
    // instead.
    in.iqamahFor = iqamahAfter({{PrayerName::fajr, 10},
                                {PrayerName::dhuhr, 10},
                                {PrayerName::asr, 10},
                                {PrayerName::maghrib, 5},
                                {PrayerName::isha, 10}},
                               10);
    for (PrayerName p : kFivePrayerNames) in.iqamahAlerts.insert(p, true);
    in.jumuahIqamahAlert = true;
    in.afterSunriseMinutes = 20;
    in.jumuahEnabled = true;
    // Counted back from dhuhr at 12:30, this puts the Friday reminder at 10:30, where the other
    // days have theirs at 12:25.
    in.jumuahPreMinutes = 120;
    in.sunriseEnabled = true;
    return in;
}

// Sets the shared language to English because the expected texts are English, and sets Arabic
// after each test, so the choice does not leak into the next one. The clock starts at noon on day
// 0: fajr and sunrise have passed and dhuhr's reminder at 12:25 is the next alert.
class NotificationServiceTest : public ::testing::Test {
protected:
    void SetUp() override { AppLanguage::notifier().set(u"en"_s); }
    void TearDown() override { AppLanguage::notifier().set(u"ar"_s); }

    // Makes a fresh recorder and service, and hands out the recorder. The service owns it, so the
    // reference holds only until the next call or the end of the test; loops call this once per
    // case to start with empty lists and must take the new reference each time.
    RecordingNotificationScheduler& recording() {
        auto scheduler = std::make_unique<RecordingNotificationScheduler>();
        // Taken before the move, since the unique_ptr is empty afterwards.
        m_recording = scheduler.get();
        service = std::make_unique<NotificationService>(std::move(scheduler));
        return *m_recording;
    }

    // The day is an offset from kStart, the same number as in the ids: at(6, 12, 30) is the Friday
    // dhuhr.
    QDateTime at(int day, int h, int m) const { return QDateTime(kStart.addDays(day), QTime(h, m)); }

    FakeClock clock{QDateTime(kStart, QTime(12, 0))};
    std::unique_ptr<NotificationService> service;
    RecordingNotificationScheduler* m_recording = nullptr;
};

TEST_F(NotificationServiceTest, AWeekOfAlertsWithIdsInstantsAndTexts) {
    auto& os = recording();
    const int chosen = awaitTask(service->schedulePrayerDays(everythingOn(7, clock.now())));
    // Today from 12:00: dhuhr, asr, maghrib and isha with 3 alerts each; then
    // six full days of 5 adhans, the sunrise alert, 6 pre and 6 iqamah alerts.
    EXPECT_EQ(chosen, 12 + 6 * 18);

    // Keyed by id so that the rows can be checked in any sequence; the order of scheduling is
    // checked separately below.
    QMap<int, NotificationRequest> byId;
    for (const NotificationRequest& r : os.scheduled) byId.insert(r.id, r);
    const QString city = kFsi + u"Tripoli"_s + kPdi;
    // Only the start of the channel id is compared, because the rest depends on the sound. An
    // empty body means that the body is not compared.
    struct Row {
        int id;
        QDateTime at;
        QString channelPrefix;
        QString title;
        QString body;
    };
    // An id is 100000 + 1000 * day + 100 * kind + slot, with kind 0 for the adhan, 1 for the alert
    // before it and 2 for the iqamah. So 101204 is day 1, iqamah, slot 4: maghrib at 18:10 plus 5
    // minutes, 18:15. Sunrise takes slot 1 and uses the reminder channel even at its own instant,
    // as it is no adhan.
    const QList<Row> rows = {
        {100102, at(0, 12, 25), u"pre_duviz_v3_"_s, u"Dhuhr adhan soon"_s,
         u"5 minutes to the adhan, at 12:30 in "_s + city + u"."_s},
        {100002, at(0, 12, 30), u"duviz_v3_"_s, u"Dhuhr adhan"_s,
         u"It is time for Dhuhr in "_s + city + u". Iqama at 12:40."_s},
        {100202, at(0, 12, 40), u"iqamah_v3_"_s, u"Dhuhr iqama"_s,
         u"10 minutes since the Dhuhr adhan in "_s + city + u". Time for the iqama."_s},
        {100105, at(0, 19, 20), u"pre_duviz_v3_"_s, u"Isha adhan soon"_s,
         u"10 minutes to the adhan, at 19:30 in "_s + city + u"."_s},
        {101100, at(1, 4, 55), u"pre_duviz_v3_"_s, u"Fajr adhan soon"_s,
         u"5 minutes to the adhan, at 05:00 in "_s + city + u"."_s},
        {101101, at(1, 6, 25), u"pre_duviz_v3_"_s, u"Sunrise soon"_s,
         u"5 minutes to sunrise, at 06:30 in "_s + city + u". Fajr time ends at sunrise."_s},
        {101001, at(1, 6, 30), u"pre_duviz_v3_"_s, u"Sunrise"_s,
         u"The sun rose at 06:30 in "_s + city + u". Fajr time has ended."_s},
        {101201, at(1, 6, 50), u"iqamah_v3_"_s, u"After sunrise"_s, u"20 minutes since sunrise in "_s + city + u"."_s},
        {101204, at(1, 18, 15), u"iqamah_v3_"_s, u"Maghrib iqama"_s,
         u"5 minutes since the Maghrib adhan in "_s + city + u". Time for the iqama."_s},
        // Friday: the Friday minutes and names, still slot 2's ids.
        {106102, at(6, 10, 30), u"pre_duviz_v3_"_s, u"Jumuah adhan soon"_s,
         u"120 minutes to the adhan, at 12:30 in "_s + city + u"."_s},
        {106002, at(6, 12, 30), u"duviz_v3_"_s, u"Jumuah adhan"_s,
         u"It is time for Jumuah in "_s + city + u". Iqama at 12:40."_s},
        {106202, at(6, 12, 40), u"iqamah_v3_"_s, u"Jumuah iqama"_s,
         u"10 minutes since the Jumuah adhan in "_s + city + u". Time for the iqama."_s},
        // The alerts end with isha at 19:30 on the Friday: the reminder to
        // open the application comes the evening before.
        {9050, at(5, 19, 30), u"doziv_reminder_v3_"_s, u"Keep your alerts going"_s, QString()},
    };
    for (const Row& row : rows) {
        // Fatal, so that a missing id stops here and is not followed by mismatches against a
        // default request.
        ASSERT_TRUE(byId.contains(row.id)) << row.id;
        const NotificationRequest& r = byId.value(row.id);
        EXPECT_EQ(r.at, row.at) << row.id;
        EXPECT_TRUE(r.channelId.startsWith(row.channelPrefix)) << row.id << " " << r.channelId.toStdString();
        EXPECT_EQ(r.title, row.title) << row.id;
        if (!row.body.isEmpty()) {
            EXPECT_EQ(r.body, row.body) << row.id;
        }
    }
    // Nothing of today's morning, which has passed.
    for (int id : {100000, 100100, 100200, 100001, 100101, 100201}) EXPECT_FALSE(byId.contains(id)) << id;
    // The Friday pre-adhan alert carries the Friday reminder sound.
    EXPECT_EQ(byId.value(106102).soundResource, AdhanSounds::defaultJumuahPreAthanSound().soundResource);
    // The adhan is alarm class, the reminder five minutes before it is not.
    EXPECT_TRUE(byId.value(100002).alarmClass);
    EXPECT_FALSE(byId.value(100102).alarmClass);

    // The horizon reminder first, then the alerts latest first; the record
    // is ascending.
    EXPECT_EQ(os.scheduled.at(0).id, 9050);
    // 106205 is the Friday isha iqamah at 19:40, the last instant in the plan. The reminder 9050
    // goes to the scheduler too but is not counted in chosen.
    EXPECT_EQ(os.scheduled.at(1).id, 106205);
    const auto& planned = service->plannedAlerts();
    EXPECT_EQ(planned.size(), chosen);
    EXPECT_TRUE(std::is_sorted(planned.cbegin(), planned.cend(),
                               [](const PlannedAlert& a, const PlannedAlert& b) { return a.at < b.at; }));
    // The copies are keyed by the adhan's instant. Today leaves 4 adhans after noon and each of
    // the six full days adds 5; sunrise adds none.
    EXPECT_EQ(service->adhanCopies().value(at(6, 12, 30)).title, u"Jumuah adhan"_s);
    EXPECT_EQ(service->adhanCopies().size(), 4 + 6 * 5);
}

TEST_F(NotificationServiceTest, SwitchesGateTheirAlerts) {
    auto& os = recording();
    PrayerDaysInput in = everythingOn(7, clock.now());
    in.sunriseEnabled = false;
    in.atAdhan[PrayerName::asr] = false;
    in.jumuahEnabled = false;
    in.iqamahAlerts[PrayerName::isha] = false;
    awaitTask(service->schedulePrayerDays(in));
    QSet<int> ids;
    for (const NotificationRequest& r : os.scheduled) ids.insert(r.id);
    for (int d = 0; d < 7; ++d) {
        const int base = 100000 + 1000 * d;
        // Sunrise off drops slot 1 whole, the after-sunrise alert included. Asr off at the adhan
        // drops its reminder and iqamah alert as well, while isha's iqamah switch drops only base
        // + 205.
        for (int id : {base + 1, base + 101, base + 201, base + 3, base + 103, base + 203, base + 205})
            EXPECT_FALSE(ids.contains(id)) << id;
    }
    // Friday dhuhr follows the Friday switch, the other days' dhuhr its own.
    EXPECT_FALSE(ids.contains(106002));
    // Day 5 is the Thursday, whose dhuhr stays although the Friday switch is off. 103005 shows
    // that isha's adhan outlives its silenced iqamah alert.
    EXPECT_TRUE(ids.contains(105002));
    EXPECT_TRUE(ids.contains(103005));
}

// One iqamah per adhan: the alert that says «time for the iqama» comes at
// the very instant the adhan's notice names, whatever the minutes.
TEST_F(NotificationServiceTest, TheIqamahAlertComesAtTheIqamahTheAdhanNames) {
    struct Case {
        PrayerName prayer;
        int day;  // day 6 is the Friday
        int minutes;
    };
    // Covers each of the five prayers, the Friday minutes apart from the daily ones, and 0 for no
    // iqamah. Isha with 45 minutes goes from 19:30 to 20:15, across the hour.
    const QList<Case> cases = {
        {PrayerName::fajr, 1, 30},   {PrayerName::dhuhr, 1, 20}, {PrayerName::asr, 1, 45},
        {PrayerName::maghrib, 1, 7}, {PrayerName::isha, 1, 20},  {PrayerName::dhuhr, 6, 7},
        {PrayerName::fajr, 1, 0},    {PrayerName::dhuhr, 6, 0},  {PrayerName::isha, 2, 45},
    };
    for (const Case& c : cases) {
        auto& os = recording();
        PrayerDaysInput in = everythingOn(7, clock.now());
        // Both parts matter: Friday minutes apply to dhuhr alone, so any other prayer on day 6
        // would use the map.
        const bool friday = c.day == 6 && c.prayer == PrayerName::dhuhr;
        QMap<PrayerName, int> minutes = {{PrayerName::fajr, 10},
                                         {PrayerName::dhuhr, 10},
                                         {PrayerName::asr, 10},
                                         {PrayerName::maghrib, 5},
                                         {PrayerName::isha, 10}};
        if (!friday) minutes[c.prayer] = c.minutes;
        // A Friday case changes only the Friday argument and leaves dhuhr's daily 10 in the map,
        // so a plan that read the wrong one would show the wrong minutes.
        in.iqamahFor = iqamahAfter(minutes, friday ? c.minutes : 10);
        awaitTask(service->schedulePrayerDays(in));
        // The enum value doubles as the slot in the id, fajr being 0 and isha 5; reordering the
        // enum would change the ids.
        const int slot = static_cast<int>(c.prayer);
        const int adhanId = 100000 + 1000 * c.day + slot;
        QMap<int, NotificationRequest> byId;
        for (const NotificationRequest& r : os.scheduled) byId.insert(r.id, r);
        const SCOPED_TRACE(testing::Message() << "prayer " << slot << " day " << c.day << " minutes " << c.minutes);
        ASSERT_TRUE(byId.contains(adhanId));
        const QDateTime adhan = byId.value(adhanId).at;
        // iqamahAfter returns nothing for 0, so the alert must be absent and the adhan's text must
        // not mention an iqama.
        if (c.minutes == 0) {
            EXPECT_FALSE(byId.contains(adhanId + 200));
            EXPECT_FALSE(byId.value(adhanId).body.contains(u"Iqama"_s));
            continue;
        }
        ASSERT_TRUE(byId.contains(adhanId + 200));
        const QDateTime iqamah = byId.value(adhanId + 200).at;
        // For fajr with 30 minutes, 101000 is at 05:00 and 101200 at 05:30, and the adhan's text
        // has to end in that same 05:30.
        EXPECT_EQ(iqamah, adhan.addSecs(60LL * c.minutes));
        EXPECT_TRUE(byId.value(adhanId).body.endsWith(u"Iqama at "_s + iqamah.time().toString(u"HH:mm"_s) + u"."_s))
            << byId.value(adhanId).body.toStdString();
        EXPECT_TRUE(byId.value(adhanId + 200).body.startsWith(QString::number(c.minutes) + u" minutes since"_s));
    }
}

// Shurouq has no iqamah: its after-sunrise alert keeps its own minutes,
// whatever the iqamah times, and the iqamah switch of a prayer silences
// only its alert, never the iqamah the adhan names.
TEST_F(NotificationServiceTest, AfterSunriseKeepsItsMinutesAndSwitchesSilenceOnlyTheAlert) {
    auto& os = recording();
    PrayerDaysInput in = everythingOn(7, clock.now());
    // Maghrib, isha and the Friday dhuhr get no iqamah here, and shurouq is left out as before.
    in.iqamahFor = iqamahAfter({{PrayerName::fajr, 45}, {PrayerName::dhuhr, 45}, {PrayerName::asr, 45}}, 0);
    in.iqamahAlerts[PrayerName::asr] = false;
    awaitTask(service->schedulePrayerDays(in));
    QMap<int, NotificationRequest> byId;
    for (const NotificationRequest& r : os.scheduled) byId.insert(r.id, r);
    // Still 06:30 plus the 20 after-sunrise minutes; the 45 given to fajr does not move it.
    EXPECT_EQ(byId.value(101201).at, at(1, 6, 50));
    EXPECT_FALSE(byId.contains(101203));
    // Asr at 15:45 plus 45 minutes is 16:30. The adhan's text names it although 101203, the alert
    // itself, is switched off.
    EXPECT_TRUE(byId.value(101003).body.endsWith(u"Iqama at 16:30."_s)) << byId.value(101003).body.toStdString();
}

TEST_F(NotificationServiceTest, NativeAlarmsReplaceTheAdhanOfAlarmedDays) {
    auto& os = recording();
    PrayerDaysInput in = everythingOn(3, clock.now());
    // The number is a day offset. An adhan gives way only where both the day and the prayer match,
    // so maghrib stays on days 0 and 2.
    in.alarmedDays = {1};
    in.alarmPrayers = {PrayerName::maghrib};
    awaitTask(service->schedulePrayerDays(in));
    QSet<int> ids;
    for (const NotificationRequest& r : os.scheduled) ids.insert(r.id);
    EXPECT_FALSE(ids.contains(101004));
    EXPECT_TRUE(ids.contains(101104));  // the reminders stay
    EXPECT_TRUE(ids.contains(100004));
    EXPECT_TRUE(ids.contains(102004));
}

TEST_F(NotificationServiceTest, BudgetKeepsTheAlertsThatMatterMost) {
    recording();
    // The input sets no budget, so the default of 160 applies. The candidates are 12 for today and
    // 13 * 19 for the full days, 259 together.
    PrayerDaysInput in = everythingOn(14, clock.now());
    in.firstFajrFor = [](const PrayerNotificationDay& day) {
        return std::optional<QDateTime>(QDateTime(day.date.date(), QTime(4, 40)));
    };
    // Has to exist before the scheduling call, whose log line it collects.
    DebugCapture log;
    EXPECT_EQ(awaitTask(service->schedulePrayerDays(in)), 160);
    // Today after noon has 12 candidates; 13 full days have 18 and a first fajr.
    EXPECT_TRUE(log.contains(u"[NotificationService] scheduled 160 of 259 prayer alerts ("_s));

    const QList<PlannedAlert> chosen = service->plannedAlerts();
    const QDateTime now = clock.now();
    // The same ranking as the service's: seconds until the alert, times four for anything that is
    // not an adhan, the lowest first. Maghrib's adhan on day 10 claims 886200, while its reminder
    // ten minutes earlier claims 885600 * 4 = 3542400 and is left out.
    const auto claim = [&](const PlannedAlert& e) { return now.secsTo(e.at) * (e.isAdhan ? 1 : 4); };
    qint64 worstChosen = 0;
    for (const PlannedAlert& e : chosen) worstChosen = std::max(worstChosen, claim(e));
    // Every day's adhans outrank the far reminders: an adhan 10 days away is in.
    EXPECT_TRUE(std::any_of(chosen.cbegin(), chosen.cend(), [](const PlannedAlert& e) { return e.id == 110004; }));
    EXPECT_FALSE(std::any_of(chosen.cbegin(), chosen.cend(), [](const PlannedAlert& e) { return e.id == 110104; }));
    // What was left out never claims less than what was kept.
    QSet<int> kept;
    for (const PlannedAlert& e : chosen) kept.insert(e.id);
    // Built by hand, so it must agree with the sample data: maghrib at 18:10 less 10 minutes on
    // day 13. Its claim is 1144800 * 4 = 4579200.
    const PlannedAlert dropped{QDateTime(kStart.addDays(13), QTime(18, 0)), 113104, false};
    EXPECT_FALSE(kept.contains(dropped.id));
    EXPECT_GE(claim(dropped), worstChosen);
}

// The adhan in 8 hours claims 28800, the reminder in 2 hours and 1 minute claims 7260 * 4 = 29040,
// and the one in 10 minutes claims 2400. The adhan therefore beats a reminder that comes almost
// six hours before it, by a narrow margin.
TEST_F(NotificationServiceTest, PlanPrayerAlertsRanksByClaim) {
    const QDateTime now(kStart, QTime(8, 0));
    const PlannedAlert adhan{now.addSecs(8 * 3600), 1, true};
    const PlannedAlert reminder{now.addSecs(2 * 3600 + 60), 2, false};
    const PlannedAlert soon{now.addSecs(600), 3, false};
    EXPECT_EQ(NotificationService::planPrayerAlerts({reminder, adhan}, 1, now), QList<PlannedAlert>{adhan});
    // The comparison is by order too: the adhan stands first although the other alert is both
    // earlier and lower in claim.
    EXPECT_EQ(NotificationService::planPrayerAlerts({reminder, adhan, soon}, 2, now),
              (QList<PlannedAlert>{adhan, soon}));
    EXPECT_TRUE(NotificationService::planPrayerAlerts({adhan}, 0, now).isEmpty());
}

TEST_F(NotificationServiceTest, BudgetZeroCancelsTheWholeBlock) {
    auto& os = recording();
    PrayerDaysInput in = everythingOn(2, clock.now());
    in.budget = 0;
    EXPECT_EQ(awaitTask(service->schedulePrayerDays(in)), 0);
    EXPECT_TRUE(os.scheduled.isEmpty());
    // The block has 14 days of 19 ids: six slots with three kinds each, plus the first fajr. All
    // 266 are cancelled whether or not they were ever scheduled, and then the reminder 9050, which
    // has no plan left to warn about.
    EXPECT_EQ(os.cancelled.size(), 266 + 1);
    EXPECT_EQ(os.cancelled.first(), 100000);
    EXPECT_EQ(os.cancelled.last(), 9050);
}

// Shortly after an adhan its notice may still be showing, and cancelling its id could take it
// away. At 12:33 no id of the block may be cancelled; at 12:37 pruning has resumed.
TEST_F(NotificationServiceTest, AnAdhanOnScreenKeepsTheBlock) {
    struct Case {
        int minutesAfterDhuhr;
        bool prunes;
    };
    for (const Case c : {Case{3, false}, Case{7, true}}) {
        auto& os = recording();
        // Set before everythingOn reads the clock, so that the input and the service agree on the
        // time.
        clock.set(QDateTime(kStart, QTime(12, 30 + c.minutesAfterDhuhr)));
        awaitTask(service->schedulePrayerDays(everythingOn(3, clock.now())));
        // Only ids of the block count here; a cancelled 9050 would not matter.
        const bool cancelledBlockIds = std::any_of(os.cancelled.cbegin(), os.cancelled.cend(),
                                                   [](int id) { return NotificationService::isPrayerBlockId(id); });
        EXPECT_EQ(cancelledBlockIds, c.prunes) << c.minutesAfterDhuhr;
    }
}

TEST_F(NotificationServiceTest, FirstFajrOnlyBeforeFajr) {
    auto& os = recording();
    PrayerDaysInput in = everythingOn(3, clock.now());
    in.firstFajrFor = [](const PrayerNotificationDay& day) {
        // Day 1 gets one 20 minutes early, day 2 one at fajr itself.
        const int minute = day.date.date() == kStart.addDays(1) ? 40 : 0;
        // Minute 40 goes with hour 4 and minute 0 with hour 5, giving 04:40 on day 1 and 05:00,
        // fajr itself, on the other days.
        return std::optional<QDateTime>(QDateTime(day.date.date(), QTime(minute ? 4 : 5, minute)));
    };
    awaitTask(service->schedulePrayerDays(in));
    QMap<int, NotificationRequest> byId;
    for (const NotificationRequest& r : os.scheduled) byId.insert(r.id, r);
    // The first fajr has the fourth kind of id, +300 on slot 0. The 20 minutes in its text are the
    // distance from 04:40 to fajr at 05:00.
    ASSERT_TRUE(byId.contains(101300));
    EXPECT_EQ(byId.value(101300).at, at(1, 4, 40));
    EXPECT_TRUE(byId.value(101300).channelId.startsWith(u"duviz_v3_"_s));
    EXPECT_EQ(byId.value(101300).body,
              u"Fajr begins in 20 minutes, at 05:00 in "_s + kFsi + u"Tripoli"_s + kPdi + u"."_s);
    // An instant equal to fajr is not before it, so day 2 gets no such alert.
    EXPECT_FALSE(byId.contains(102300));
}

// Walks one alert through three sounds: a named resource, silence and the system's own. The
// channel id has to change with each, since Android fixes a channel's sound when the channel is
// created.
TEST_F(NotificationServiceTest, ChannelFollowsTheSound) {
    NotificationService::AlertPlan alert;
    alert.channelPrefix = u"duviz_v3_"_s;
    alert.channelName = u"Adhan"_s;
    alert.id = 100002;
    alert.at = QDateTime(kStart, QTime(12, 30));
    alert.soundResource = u"on_prayer_dhuhr"_s;
    // A static value shared by all services, so the last line of the test puts it back to 0. The
    // checks in between are non-fatal, so a failing one does not skip that.
    NotificationService::alertAutoHideMinutes = 15;
    const NotificationRequest sounding = NotificationService::notificationDetails(alert, true);
    EXPECT_EQ(sounding.channelId, u"duviz_v3_on_prayer_dhuhr"_s);
    EXPECT_EQ(sounding.channelName, u"Adhan"_s);
    EXPECT_EQ(sounding.channelDescription, u"Each prayer's adhan on time for your city."_s);
    EXPECT_EQ(sounding.androidSound, u"on_prayer_dhuhr.mp3"_s);
    EXPECT_EQ(sounding.timeoutMs, 15 * 60000);
    // The resource is still set; playSound false wins over it and gives the silent channel.
    alert.playSound = false;
    const NotificationRequest silent = NotificationService::notificationDetails(alert, true);
    EXPECT_EQ(silent.channelId, u"duviz_v3_silent"_s);
    EXPECT_EQ(silent.channelName, u"Adhan (silent)"_s);
    alert.playSound = true;
    // Without a resource the channel id is the bare prefix, and the name is the general one, not
    // the alert's own. There is no timeout either, although the minutes still stand at 15.
    alert.soundResource.reset();
    alert.channelPrefix = u"pre_duviz_v3_"_s;
    const NotificationRequest system = NotificationService::notificationDetails(alert, true);
    EXPECT_EQ(system.channelId, u"pre_duviz_v3_"_s);
    EXPECT_EQ(system.channelName, u"Prayer times"_s);
    EXPECT_FALSE(system.timeoutMs.has_value());
    NotificationService::alertAutoHideMinutes = 0;
}

// From noon the next three alerts are 100102 at 12:25, 100002 at 12:30 and 100202 at 12:40, so
// losing the last of them is enough to report a gap.
TEST_F(NotificationServiceTest, IntegrityCheckLooksAtTheNextThree) {
    auto& os = recording();
    EXPECT_TRUE(awaitTask(service->plannedAlertsIntact()));  // nothing planned yet
    awaitTask(service->schedulePrayerDays(everythingOn(2, clock.now())));
    EXPECT_TRUE(awaitTask(service->plannedAlertsIntact()));
    os.pending.remove(100202);  // the third upcoming alert
    EXPECT_FALSE(awaitTask(service->plannedAlertsIntact()));
    os.failPendingProbe = true;  // no answer: nothing is known to be missing
    EXPECT_TRUE(awaitTask(service->plannedAlertsIntact()));
    os.failPendingProbe = false;
    // The plan covered days 0 and 1 only. A plan that has run out counts as broken, unlike the
    // empty one at the start, which counts as intact.
    clock.set(QDateTime(kStart.addDays(3), QTime(0, 0)));  // all behind us
    EXPECT_FALSE(awaitTask(service->plannedAlertsIntact()));
}

// A desktop without a notification service: nothing for the answers to lean on.
std::unique_ptr<DesktopNotificationScheduler> desktopWithoutService() {
    // Static because the scheduler keeps a pointer to it and must not outlive it.
    static DesktopNotifications none{QStringLiteral("no bus")};
    return std::make_unique<DesktopNotificationScheduler>(&none);
}

TEST_F(NotificationServiceTest, DesktopSchedulerKeepsEveryPlannedAlert) {
    NotificationService desktop(desktopWithoutService());
    DebugCapture log;
    const int chosen = awaitTask(desktop.schedulePrayerDays(everythingOn(2, clock.now())));
    // 12 alerts are left of today and 18 come from the full day after it.
    EXPECT_EQ(chosen, 12 + 18);
    EXPECT_EQ(desktop.failures(), 0);
    EXPECT_FALSE(log.contains(u"requests refused"_s));
    const std::optional<QSet<int>> pending = awaitTask(desktop.pendingIds());
    ASSERT_TRUE(pending.has_value());
    for (const PlannedAlert& e : desktop.plannedAlerts()) EXPECT_TRUE(pending->contains(e.id)) << e.id;
    EXPECT_TRUE(awaitTask(desktop.plannedAlertsIntact()));
    // The record is ascending, so the first entry is among the next three that the check looks at.
    awaitTask(desktop.cancel(desktop.plannedAlerts().first().id));
    EXPECT_FALSE(awaitTask(desktop.plannedAlertsIntact()));
    awaitTask(desktop.cancelAll());
    EXPECT_TRUE(awaitTask(desktop.pendingIds())->isEmpty());
    EXPECT_EQ(desktop.plannedAlerts().size(), chosen);  // cancelling keeps the record
}

TEST_F(NotificationServiceTest, DiagnosticsLine) {
    NotificationService desktop(desktopWithoutService());
    DebugCapture log;
    // With nothing planned, until is a dash and next is empty; os=null means that the system gave
    // no answer, not that it refused.
    EXPECT_EQ(awaitTask(desktop.diagnostics()),
              u"pending=0 prayer=0 other=0 adhans=0 until=- next=[] failures=0 cacheDropped=0 os=null exact=true"_s);
    // The budget ranking from noon gives dhuhr's adhan 1800, its reminder 1500 * 4 = 6000 and its
    // iqamah 2400 * 4 = 9600, all below asr's adhan at 13500.
    PrayerDaysInput in = everythingOn(1, clock.now());
    in.budget = 3;  // dhuhr's adhan, pre-adhan and iqamah alerts claim least
    awaitTask(desktop.schedulePrayerDays(in));
    // The until field names the last adhan, 12:30, and not the last alert at 12:40. Dates are
    // written day first, then month.
    EXPECT_EQ(awaitTask(desktop.diagnostics()),
              u"pending=3 prayer=3 other=0 adhans=1 until=3/1 12:30 next=[100102@3/1 12:25, "
              u"100002@3/1 12:30, 100202@3/1 12:40] failures=0 cacheDropped=0 os=null exact=true"_s);
}

TEST_F(NotificationServiceTest, LegacySweepCancelsTheOldScheme) {
    auto& os = recording();
    awaitTask(service->sweepLegacyNotificationIds());
    // Fatal, because the fixed positions below would be out of range in a shorter list.
    ASSERT_EQ(os.cancelled.size(), 1101);
    EXPECT_EQ(os.cancelled.at(0), 0);
    // The first 252 ids follow the present day, kind and slot pattern without the 100000: 14 days
    // of 18, ending with day 13, +200, slot 5.
    EXPECT_EQ(os.cancelled.at(251), 13205);
    EXPECT_EQ(os.cancelled.at(252), 9400);
    EXPECT_EQ(os.cancelled.last(), 9839);
}

// Without a notification service the permission request reports false, the enabled state stays
// unknown, no channel is deleted and exact scheduling counts as available.
TEST_F(NotificationServiceTest, InertAnswers) {
    NotificationService desktop(desktopWithoutService());
    EXPECT_FALSE(awaitTask(desktop.requestPermissionsAndReport()));
    EXPECT_FALSE(awaitTask(desktop.osNotificationsEnabled()).has_value());
    EXPECT_EQ(awaitTask(desktop.deleteSupersededChannels()), 0);
    EXPECT_TRUE(awaitTask(desktop.canScheduleExactNotifications()));
    // Both ends of the range are probed from inside and outside: 14 days of 1000 ids run from
    // 100000 to 113999.
    for (const auto& [id, inBlock] :
         QList<std::pair<int, bool>>{{99999, false}, {100000, true}, {113999, true}, {114000, false}})
        EXPECT_EQ(NotificationService::isPrayerBlockId(id), inBlock) << id;
    EXPECT_EQ(NotificationService::allPrayerBlockIds().size(), 266);
}

}  // namespace
