#include "core/prayer/forbidden_prayer_times.h"
#include "core/prayer/islamic_night_times.h"

#include "testing/zone_scope.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using namespace std::chrono;

PrayerTimeModel day(const char* fajr, const char* maghrib) {
    PrayerTimeModel m;
    m.month = 3;
    m.day = 1;
    m.fajr = QString::fromLatin1(fajr);
    m.shurouq = QStringLiteral("06:40");
    m.dhuhr = QStringLiteral("12:30");
    m.asr = QStringLiteral("15:45");
    m.maghrib = QString::fromLatin1(maghrib);
    m.isha = QStringLiteral("19:30");
    return m;
}

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

TEST(IslamicNightTimesTest, NightBeginningAndEnding) {
    ZoneScope zone("Africa/Tripoli");
    const PrayerTimeModel m = day("05:20", "18:10");
    const QDate d(2024, 5, 10);
    EXPECT_EQ(IslamicNightTimes::nightDuration(m, d), hours(11) + minutes(10));
    EXPECT_EQ(IslamicNightTimes::islamicMidnight(m, d), at(2024, 5, 10, 23, 45));
    EXPECT_EQ(IslamicNightTimes::lastThirdStart(m, d), at(2024, 5, 11, 1, 36, 40));
    // The same night seen from the morning that ends it.
    const auto night = IslamicNightTimes::nightEndingOn(m, d.addDays(1));
    ASSERT_TRUE(night);
    EXPECT_EQ(night->start, at(2024, 5, 10, 18, 10));
    EXPECT_EQ(IslamicNightTimes::midnightOfNightEndingOn(m, d.addDays(1)), at(2024, 5, 10, 23, 45));
    EXPECT_EQ(IslamicNightTimes::lastThirdStartOfNightEndingOn(m, d.addDays(1)), at(2024, 5, 11, 1, 36, 40));
    // The night that ends on 1 March began on the last day of February.
    EXPECT_EQ(IslamicNightTimes::nightEndingOn(m, QDate(2024, 3, 1))->start, at(2024, 2, 29, 18, 10));
    EXPECT_EQ(IslamicNightTimes::nightEndingOn(m, QDate(2023, 3, 1))->start, at(2023, 2, 28, 18, 10));
    EXPECT_EQ(IslamicNightTimes::nightEndingOn(m, QDate(2024, 1, 1))->start, at(2023, 12, 31, 18, 10));
}

TEST(IslamicNightTimesTest, ShortAndUnwrappedNights) {
    ZoneScope zone("Africa/Tripoli");
    const QDate d(2024, 5, 10);
    // Fajr after maghrib on the same day: the short span between them.
    PrayerTimeModel odd = day("19:00", "18:10");
    EXPECT_EQ(IslamicNightTimes::nightDuration(odd, d), minutes(50));
    EXPECT_EQ(IslamicNightTimes::islamicMidnight(odd, d), at(2024, 5, 10, 18, 35));
    // Exactly 30 minutes counts; 29 minutes 59 seconds does not.
    PrayerTimeModel thirty = day("18:40", "18:10");
    EXPECT_TRUE(IslamicNightTimes::islamicMidnight(thirty, d));
    EXPECT_TRUE(IslamicNightTimes::lastThirdStart(thirty, d));
    PrayerTimeModel shorter = day("18:39", "18:10");
    EXPECT_FALSE(IslamicNightTimes::hasSchedulableNight(shorter, d));
    EXPECT_FALSE(IslamicNightTimes::islamicMidnight(shorter, d));
    EXPECT_FALSE(IslamicNightTimes::lastThirdStart(shorter, d));
    // A night ending on a date is none when shorter than 30 minutes or
    // longer than a day. A day's times follow one another around dhuhr, so
    // only offsets make so long a night: maghrib moved back to 05:00, and
    // fajr at 05:00 or, moved on, 05:20 (24 h 20 min).
    PrayerTimeModel whole = day("05:00", "18:10");
    whole.offsetMaghrib = -13 * 60 - 10;
    EXPECT_TRUE(IslamicNightTimes::nightEndingOn(whole, d));  // exactly 24 hours
    PrayerTimeModel longer = whole;
    longer.offsetFajr = 20;
    EXPECT_FALSE(IslamicNightTimes::nightEndingOn(longer, d));
}

TEST(IslamicNightTimesTest, OffsetsAndDaylightSaving) {
    ZoneScope zone("Europe/Berlin");
    // Night of 30 to 31 March 2024, when clocks skip from 02:00 to 03:00:
    // 18:10 CET to 05:20 CEST is 10 h 10 min of real time.
    PrayerTimeModel m = day("05:20", "18:10");
    const QDate d(2024, 3, 30);
    EXPECT_EQ(IslamicNightTimes::fajrEndingNight(m, d), at(2024, 3, 31, 5, 20));
    EXPECT_EQ(IslamicNightTimes::nightDuration(m, d), hours(10) + minutes(10));
    EXPECT_EQ(IslamicNightTimes::islamicMidnight(m, d), at(2024, 3, 30, 23, 15));  // still winter time
    m.offsetMaghrib = 10;
    EXPECT_EQ(IslamicNightTimes::nightDuration(m, d), hours(10));
}

TEST(ForbiddenPrayerTimesTest, ThreePeriodsWithOffsets) {
    ZoneScope zone("Africa/Tripoli");
    PrayerTimeModel m = day("05:20", "18:10");
    const QDate d(2024, 5, 10);
    auto p = ForbiddenPrayerTimes::of(m, d);
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].kind, ForbiddenPeriodKind::fromFajr);
    EXPECT_EQ(p[0].start, at(2024, 5, 10, 5, 20));
    EXPECT_EQ(p[0].end, at(2024, 5, 10, 7, 0));
    EXPECT_EQ(p[1].kind, ForbiddenPeriodKind::zenith);
    EXPECT_EQ(p[1].start, at(2024, 5, 10, 12, 20));
    EXPECT_EQ(p[1].end, at(2024, 5, 10, 12, 30));
    EXPECT_EQ(p[2].kind, ForbiddenPeriodKind::fromAsr);
    EXPECT_EQ(p[2].start, at(2024, 5, 10, 15, 45));
    EXPECT_EQ(p[2].end, at(2024, 5, 10, 18, 10));
    m.offsetShurouq = 5;
    m.offsetDhuhr = -2;
    p = ForbiddenPrayerTimes::of(m, d);
    EXPECT_EQ(p[0].end, at(2024, 5, 10, 7, 5));
    EXPECT_EQ(p[1].start, at(2024, 5, 10, 12, 18));
    EXPECT_EQ(p[1].end, at(2024, 5, 10, 12, 28));
}

}  // namespace
