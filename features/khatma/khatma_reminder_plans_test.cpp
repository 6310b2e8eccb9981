/*
 * Checks the reminder planning at two levels. A table test feeds hand-made plans straight to
 * khatmaReminderFireTime, with or without prayer times. The fixture tests go through a real
 * repository and plan service on a temporary database, with a fake clock, a four-ayah mushaf and a
 * prayer time callback that has no entry for the third day. They create plans through the
 * fixture's create, await reminderDays and look at the slots, whose order depends on the clock
 * moving between two plans.
 */
#include "features/khatma/khatma_reminder_plans.h"

#include "data/khatma/khatma_repository.h"
#include "features/khatma/khatma_plan_service.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// The fixture's clock starts on this date as well, so the day passed to reminderDays and the
// clock's today agree.
const QDate kDay(2026, 3, 10);

PrayerTimeModel timesOf(QDate day) {
    PrayerTimeModel m;
    m.month = day.month();
    m.day = day.day();
    m.fajr = QStringLiteral("05:00");
    m.shurouq = QStringLiteral("06:30");
    m.dhuhr = QStringLiteral("12:30");
    m.asr = QStringLiteral("15:45");
    m.maghrib = QStringLiteral("18:20");
    m.isha = QStringLiteral("19:40");
    // A non-zero offset of the model itself, to tell it apart from the plan's offset: maghrib
    // becomes 18:22, and a plan offset of -10 then gives the 18:12 expected below.
    m.offsetMaghrib = 2;
    return m;
}

// Builds a plan in memory with just the reminder fields set. The default offset of -5 is present
// on fixed plans too, where the expected times show that it has no effect.
KhatmaModel reminding(KhatmaReminderMode mode, std::optional<QString> time,
                      std::optional<KhatmaReminderPrayer> prayer = std::nullopt, int offset = -5) {
    KhatmaModel plan;
    plan.reminderMode = mode;
    plan.reminderTime = std::move(time);
    plan.reminderPrayer = prayer;
    plan.reminderOffsetMinutes = offset;
    return plan;
}

TEST(KhatmaReminderFireTime, FixedTimesAndPrayersShiftedByTheirOffset) {
    using M = KhatmaReminderMode;
    using P = KhatmaReminderPrayer;
    // An empty `fires` means that no reminder is expected. `withTimes` decides whether the day's
    // prayer times are handed over, so the same prayer plan can be tried both ways.
    struct Case {
        KhatmaModel plan;
        bool withTimes;
        std::optional<QTime> fires;
    };
    const Case cases[] = {
        {reminding(M::fixed, QStringLiteral("06:30")), false, QTime(6, 30)},
        {reminding(M::fixed, QStringLiteral("7")), false, QTime(7, 0)},
        {reminding(M::fixed, QStringLiteral("x:15")), false, QTime(20, 15)},
        {reminding(M::fixed, QStringLiteral("21:yy")), false, QTime(21, 0)},
        {reminding(M::fixed, QStringLiteral("")), false, std::nullopt},
        {reminding(M::fixed, std::nullopt), true, std::nullopt},
        {reminding(M::prayer, std::nullopt, P::maghrib, -10), true, QTime(18, 12)},  // its own +2 offset counts
        {reminding(M::prayer, std::nullopt, P::fajr, 15), true, QTime(5, 15)},
        {reminding(M::prayer, std::nullopt, P::maghrib, -10), false, std::nullopt},
        {reminding(M::prayer, std::nullopt, std::nullopt), true, std::nullopt},
        {reminding(M::none, QStringLiteral("06:30"), P::fajr), true, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto at = khatmaReminderFireTime(kDay, c.plan, c.withTimes ? std::optional(timesOf(kDay)) : std::nullopt);
        // Names the failing row by its time text; rows without one, such as most prayer rows, show
        // as "-".
        SCOPED_TRACE(c.plan.reminderTime.value_or(QStringLiteral("-")).toStdString());
        // ASSERT leaves the test on a mismatch, so `*c.fires` below is read only when it holds a
        // value.
        ASSERT_EQ(at.has_value(), c.fires.has_value());
        if (at) {
            EXPECT_EQ(*at, QDateTime(kDay, *c.fires));
        }
    }
}

// Members are built in declaration order and destroyed in reverse. The directory must therefore
// stand before the store that opens a file in it, and the store and service before `plans`, which
// receives both.
class KhatmaReminderPlansTest : public ::testing::Test {
protected:
    FakeClock clock{QDateTime(kDay, QTime(6, 0))};
    TempDir dir;
    std::shared_ptr<KhatmaRepository> store = std::make_shared<KhatmaRepository>(dir.file(QStringLiteral("k.db")));
    std::shared_ptr<KhatmaPlanService> service =
        std::make_shared<KhatmaPlanService>(store, []() -> QCoro::Task<KhatmaMushaf> {
            // Surah 2 has three ayahs here and surah 3 has one, which is why a ward covering all
            // of surah 2 reads as 1 to 3 in the expected bodies.
            const QList<KhatmaAyah> ayahs{{2, 1}, {2, 2}, {2, 3}, {3, 1}};
            co_return KhatmaMushaf{std::make_shared<const KhatmaAyahIndex>(ayahs, QList<int>{2, 2, 3, 4},
                                                                           QList<KhatmaAyah>{}, QList<int>(4, 10)),
                                   {2, 3, 3, 4},
                                   {{2, QStringLiteral("البقرة")}, {3, QStringLiteral("آل عمران")}}};
        });
    QList<QDate> asked;
    // The callback given to `plans` reads this flag on every call, so a test can switch the
    // language without building a new object.
    bool english = false;
    KhatmaReminderPlans plans{store, service,
                              [this](QDate day) -> QCoro::Task<std::optional<PrayerTimeModel>> {
                                  asked.append(day);
                                  // No entry for the day after tomorrow.
                                  if (day > kDay.addDays(1)) co_return std::nullopt;
                                  co_return timesOf(day);
                              },
                              [this] { return english; }};

    // Stores a two-day plan whose wards start at 2:1 and 3:1. The offset is set for each mode, but
    // a prayer, isha, only for prayer mode. The clock step keeps two plans from sharing a creation
    // moment, which the order checks rely on.
    KhatmaModel create(const QString& title, KhatmaReminderMode mode, std::optional<QString> time = std::nullopt) {
        clock.advanceSecs(1);  // plans are listed newest first
        return awaitTask(store->createScopedKhatma(KhatmaNewPlan{
            .title = title,
            .unit = KhatmaUnit::days,
            .amount = 2,
            .wards = KhatmaWards({{2, 1}, {3, 1}}, {3, 1}),
            .reminderMode = mode,
            .reminderPrayer =
                mode == KhatmaReminderMode::prayer ? std::optional(KhatmaReminderPrayer::isha) : std::nullopt,
            .reminderOffsetMinutes = -5,
            .reminderTime = std::move(time),
        }));
    }
};

TEST_F(KhatmaReminderPlansTest, TodayNamesTheWardTheNextDaysAskAndADoneDayIsQuiet) {
    const KhatmaModel fixed = create(QStringLiteral("الأولى"), KhatmaReminderMode::fixed, QStringLiteral("21:00"));
    // Created between the other two, so its absence also shows that dropping a plan leaves the
    // order of the rest intact.
    create(QStringLiteral("بلا تذكير"), KhatmaReminderMode::none);
    const KhatmaModel prayer = create(QStringLiteral("الثالثة"), KhatmaReminderMode::prayer);

    QList<KhatmaReminderDays> days = awaitTask(plans.reminderDays(kDay));
    ASSERT_EQ(days.size(), 2) << "a plan without a reminder is not planned";
    // Newest first: the prayer plan, then the fixed one.
    const KhatmaReminderDays& byPrayer = days.at(0);
    ASSERT_TRUE(byPrayer[0] && byPrayer[1]);
    // Isha at 19:40 shifted by -5 minutes.
    EXPECT_EQ(byPrayer[0]->at, QDateTime(kDay, QTime(19, 35)));
    EXPECT_EQ(byPrayer[0]->body, QStringLiteral("قراءة اليوم من «الثالثة»: البقرة 1 إلى 3."));
    EXPECT_EQ(byPrayer[1]->body, QStringLiteral("لم تُكمل قراءة اليوم من «الثالثة» بعد."));
    EXPECT_FALSE(byPrayer[2]) << "no prayer times for that day";
    const KhatmaReminderDays& byClock = days.at(1);
    ASSERT_TRUE(byClock[0] && byClock[1] && byClock[2]) << "a fixed time needs no prayer times";
    EXPECT_EQ(byClock[2]->at, QDateTime(kDay.addDays(2), QTime(21, 0)));

    // Completes today's ward of the fixed plan alone. In the second run that plan loses slot 0 but
    // keeps slot 1, while the prayer plan still has its reminder for today.
    awaitTask(store->recordDay(fixed.id, khatmaDateKey(kDay), 1, 3));
    english = true;
    days = awaitTask(plans.reminderDays(kDay));
    EXPECT_FALSE(days.at(1)[0]) << "today's ward is done: no reminder today";
    EXPECT_TRUE(days.at(1)[1]);
    // Only the sentence around them changes language: the plan title is stored text, and the ward
    // label comes from the mushaf's surah names.
    EXPECT_EQ(days.at(0)[0]->body, QStringLiteral("Today's reading from \"الثالثة\": البقرة 1 إلى 3."));
    EXPECT_EQ(days.at(0)[1]->body, QStringLiteral("You have not finished today's reading from \"الثالثة\" yet."));
    EXPECT_EQ(days.at(0)[0]->title, QStringLiteral("Khatma reminder"));
    EXPECT_EQ(prayer.reminderOffsetMinutes, -5);
}

TEST_F(KhatmaReminderPlansTest, OnlyTheFirstFiftyPlansAreAskedFor) {
    // One plan more than the cap, each with a reminder mode, so the filter removes none and the
    // missing one is the cap's doing.
    for (int i = 0; i < 51; ++i) create(QString::number(i), KhatmaReminderMode::fixed, QStringLiteral("22:00"));
    const QList<KhatmaReminderDays> days = awaitTask(plans.reminderDays(kDay));
    EXPECT_EQ(days.size(), 50);
}

}  // namespace
