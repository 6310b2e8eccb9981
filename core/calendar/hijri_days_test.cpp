/*
 * Pins the Hijri day helpers to known 2026 dates, covering correction, ordering, counts and empty
 * input, and checks how localDateTime treats a time lost to a clock change. The expected values
 * rest on the month lengths HijriCalendar gives.
 */
#include "core/calendar/hijri_days.h"

#include "core/calendar/local_date_time.h"
#include "testing/zone_scope.h"

#include <gtest/gtest.h>

namespace {

// 1 February 2026 is 13 Sha'ban 1447; Sha'ban has 29 days and Ramadan 30.
TEST(HijriDays, HijriOfMovesWholeCalendarDays) {
    const HijriDate feb1{1447, 8, 13};
    EXPECT_EQ(hijriOf(QDate(2026, 2, 1), 0), feb1);
    EXPECT_EQ(hijriOf(QDate(2026, 1, 31), 1), feb1);  // across the month end
    EXPECT_EQ(hijriOf(QDateTime(QDate(2026, 1, 31), QTime(23, 59)), 1), feb1);
    EXPECT_EQ(hijriOf(QDate(2026, 2, 3), -2), feb1);
    // Two days back is 27 February; with 1 Ramadan on 18 February, that is the 10th.
    EXPECT_EQ(hijriOf(QDate(2026, 3, 1), -2), (HijriDate{1447, 9, 10}));
}

TEST(HijriDays, UpcomingWhiteDaysStartWithThisMonthsRemainingOnes) {
    const QList<HijriDayMatch> expected{
        {QDate(2026, 2, 2), 14, 8},  {QDate(2026, 2, 3), 15, 8},  {QDate(2026, 3, 2), 13, 9},
        {QDate(2026, 3, 3), 14, 9},  {QDate(2026, 3, 4), 15, 9},  {QDate(2026, 4, 1), 13, 10},
        {QDate(2026, 4, 2), 14, 10}, {QDate(2026, 4, 3), 15, 10}, {QDate(2026, 4, 30), 13, 11},
    };
    EXPECT_EQ(upcomingHijriDays(QDate(2026, 2, 2), {13, 14, 15}, 0, 9), expected);
    // Only the calendar day of `from` counts, and the default count is 3.
    EXPECT_EQ(upcomingHijriDays(QDateTime(QDate(2026, 2, 2), QTime(23, 30)), {13, 14, 15}, 0), expected.mid(0, 3));
}

TEST(HijriDays, CorrectionMovesTheMatchesAndAnEmptyListFindsNothing) {
    // With +1 the 13th of each month comes one Gregorian day earlier.
    const QList<HijriDayMatch> expected{{QDate(2026, 3, 1), 13, 9}, {QDate(2026, 3, 31), 13, 10}};
    // 1 March plus one day is 2 March, uncorrected 13 Ramadan, so the match carries the
    // uncorrected date 1 March.
    EXPECT_EQ(upcomingHijriDays(QDate(2026, 2, 1), {13}, 1, 2), expected);
    // No day can match, so the search runs to its day limit and returns an empty list.
    EXPECT_TRUE(upcomingHijriDays(QDate(2026, 2, 1), {}, 0, 3).isEmpty());
}

TEST(LocalDateTime, ATimeTheClocksSkipBecomesTheEndOfTheGap) {
    ZoneScope zone("Europe/Berlin");
    const QDateTime inGap = localDateTime(QDate(2025, 3, 30), QTime(2, 30));
    // Berlin jumps from 02:00 to 03:00 that night, so 02:30 becomes 03:00.
    EXPECT_EQ(inGap, QDateTime(QDate(2025, 3, 30), QTime(3, 0)));
    EXPECT_EQ(localDateTime(QDate(2025, 3, 30), QTime(8, 0)), QDateTime(QDate(2025, 3, 30), QTime(8, 0)));
}

}  // namespace
