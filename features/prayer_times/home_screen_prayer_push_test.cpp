/*
 * Runs buildSchedule over hand-written day readers in place of a repository, so the test decides
 * which dates have times, which have none and which fail. The fixed start date lets the expected
 * keys and times be written out as literals.
 */
#include "features/prayer_times/home_screen_prayer_push.h"

#include "features/prayer_times/test_support/prayer_times_fakes.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using testing_support::awaitTask;

// Gives the same clock times whatever date is asked for, so days differ only by the fajr offset.
// Isha always carries -3 minutes: 19:31 becomes 19:28.
PrayerTimeModel record(int fajrOffset) {
    PrayerTimeModel m =
        makeDay(QDate(2026, 3, 27), QStringLiteral("05:04"), QStringLiteral("06:30"), QStringLiteral("12:15"),
                QStringLiteral("15:40"), QStringLiteral("18:02"), QStringLiteral("19:31"));
    m.offsetFajr = fajrOffset;
    m.offsetIsha = -3;
    return m;
}

const QDate kToday(2026, 3, 27);

}  // namespace

// The panels' days: seven calendar dates from today, keyed "YYYY-MM-DD",
// every slot as "HH:mm" with its offset; a date without times is left out,
// and a city with none at all, or a failing read, gives nothing to show.
TEST(HomeScreenPrayerSchedule, SevenDatesWithOffsetsAndGaps) {
    QList<QDate> asked;
    const HomeScreenPrayerPush::DayReader readDay =
        [&asked](CityModel, QDate date) -> QCoro::Task<std::optional<PrayerTimeModel>> {
        asked.append(date);
        // The gap falls in the middle, on 29 March, to show that the loop goes on past it.
        if (date == kToday.addDays(2)) co_return std::nullopt;
        co_return record(date == kToday ? 7 : 0);
    };
    const auto schedule = awaitTask(HomeScreenPrayerPush::buildSchedule(readDay, CityModel{}, kToday));
    ASSERT_TRUE(schedule);
    // All seven dates are read although one gives nothing; the last is 27 March plus six days,
    // across the month's end.
    EXPECT_EQ(asked.size(), 7);
    EXPECT_EQ(asked.back(), QDate(2026, 4, 2));
    EXPECT_EQ(schedule->keys(),
              (QStringList{"2026-03-27", "2026-03-28", "2026-03-30", "2026-03-31", "2026-04-01", "2026-04-02"}));
    const QMap<QString, QString> today = schedule->value(QStringLiteral("2026-03-27"));
    EXPECT_EQ(today, (QMap<QString, QString>{{"fajr", "05:11"},
                                             {"shurouq", "06:30"},
                                             {"dhuhr", "12:15"},
                                             {"asr", "15:40"},
                                             {"maghrib", "18:02"},
                                             {"isha", "19:28"}}));
    // Only the first day has the 7-minute offset (05:04 to 05:11), so this shows that each date
    // uses its own record.
    EXPECT_EQ(schedule->value(QStringLiteral("2026-03-28")).value(QStringLiteral("fajr")), QStringLiteral("05:04"));

    const HomeScreenPrayerPush::DayReader none = [](CityModel, QDate) -> QCoro::Task<std::optional<PrayerTimeModel>> {
        co_return std::nullopt;
    };
    EXPECT_FALSE(awaitTask(HomeScreenPrayerPush::buildSchedule(none, CityModel{}, kToday)));
    const HomeScreenPrayerPush::DayReader failing = [](CityModel,
                                                       QDate date) -> QCoro::Task<std::optional<PrayerTimeModel>> {
        // The first date succeeds and the second throws: the day already gathered must be dropped
        // too, not returned as a short schedule.
        if (date > kToday) throw std::runtime_error("database locked");
        co_return record(0);
    };
    EXPECT_FALSE(awaitTask(HomeScreenPrayerPush::buildSchedule(failing, CityModel{}, kToday)));
}
