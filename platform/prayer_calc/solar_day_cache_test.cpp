#include "platform/prayer_calc/local_clock.h"
#include "platform/prayer_calc/prayer_calculator.h"
#include "platform/prayer_calc/solar_coordinates.h"
#include "platform/prayer_calc/test_support/reference_prayer_times.h"

#include "testing/zone_scope.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

CalculationParameters mwl() {
    CalculationParameters p;
    p.fajrAngle = 18;
    p.ishaAngle = 17;
    p.methodAdjustments.dhuhr = 1;
    return p;
}

// A computation that works the sun out afresh: a table made for that day
// alone, which never touches the shared cache.
std::optional<PrayerInstants> uncached(const GeoCoordinates& place, const QDate& d, const CalculationParameters& p) {
    const SolarEphemeris alone(d.year(), d.month(), d.day(), 1);
    return PrayerCalculator::compute(place, alone, 0, p);
}

struct Day {
    GeoCoordinates place;
    QDate date;
};

// North and south, both sides of Greenwich, the days clocks change in
// Europe and in Chile, solstices, and polar days with no times at all.
const Day kDays[] = {
    {{52.52, 13.405}, {2024, 3, 31}}, {{52.52, 13.405}, {2024, 10, 27}},  {{-33.45, -70.66}, {2024, 4, 6}},
    {{-33.45, -70.66}, {2024, 9, 8}}, {{-33.87, 151.21}, {2024, 12, 21}}, {{21.42, 39.83}, {2024, 6, 21}},
    {{64.15, -21.94}, {2024, 6, 21}}, {{-54.8, -68.3}, {2024, 6, 21}},    {{69.65, 18.96}, {2024, 6, 21}},
    {{69.65, 18.96}, {2024, 12, 21}}, {{-77.85, 166.67}, {2024, 6, 21}},  {{0.0, -179.5}, {2024, 1, 1}},
    {{32.9, 13.18}, {2100, 2, 28}},   {{32.9, 13.18}, {1990, 7, 15}},
};

}  // namespace

TEST(SolarDayCacheTest, CachedAndFreshComputationsAgree) {
    const CalculationParameters p = mwl();
    for (int pass = 0; pass < 2; ++pass) {  // the first fills the cache, the second reads it
        for (const Day& day : kDays) {
            const auto cached =
                PrayerCalculator::compute(day.place, day.date.year(), day.date.month(), day.date.day(), p);
            const auto fresh = uncached(day.place, day.date, p);
            ASSERT_EQ(cached.has_value(), fresh.has_value()) << day.date.toString(Qt::ISODate).toStdString();
            if (cached) {
                EXPECT_EQ(cached->seconds, fresh->seconds) << day.date.toString(Qt::ISODate).toStdString();
            }
        }
    }
}

TEST(SolarDayCacheTest, KeepsItsBoundAndAnswersRightAfterOverwriting) {
    // More days than the cache holds, twice over, and back to the first.
    SolarDayCache cache;
    const double first = julianDayOf(2020, 1, 1);
    SolarCoordinates got[4];
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3 * SolarDayCache::kCapacity; i += 7) {
            cache.around(first + i, got);
            for (int k = 0; k < 4; ++k) {
                const SolarCoordinates fresh = SolarCoordinates::at(first + i - 1 + k);
                ASSERT_EQ(got[k].declination, fresh.declination) << i << " " << k;
                ASSERT_EQ(got[k].rightAscension, fresh.rightAscension) << i << " " << k;
                ASSERT_EQ(got[k].apparentSiderealTime, fresh.apparentSiderealTime) << i << " " << k;
            }
        }
    }
}

TEST(SolarDayCacheTest, DaysComputedTogetherMatchLoneDaysOnEveryProcessor) {
    // Four days go through one computation, with instructions that depend
    // on the processor; a day must not depend on its neighbours in it, nor
    // on which instructions ran. Days far apart and out of order, over
    // centuries.
    const double first = julianDayOf(1800, 1, 1);
    for (int i = 0; i < 4000; ++i) {
        const double days[4] = {first + 37 * i, first + 146000 - 29 * i, first + 11 * i + 3, first + 53 * i + 1};
        SolarCoordinates together[4], portable[4];
        SolarCoordinates::at(days, together);
        SolarCoordinates::atOnAnyProcessor(days, portable);
        for (int k = 0; k < 4; ++k) {
            const SolarCoordinates alone = SolarCoordinates::at(days[k]);
            for (const SolarCoordinates* c : {&together[k], &portable[k]}) {
                ASSERT_EQ(c->declination, alone.declination) << i << " " << k;
                ASSERT_EQ(c->rightAscension, alone.rightAscension) << i << " " << k;
                ASSERT_EQ(c->apparentSiderealTime, alone.apparentSiderealTime) << i << " " << k;
                ASSERT_EQ(c->sinDeclination, alone.sinDeclination) << i << " " << k;
                ASSERT_EQ(c->cosDeclination, alone.cosDeclination) << i << " " << k;
            }
        }
    }
}

TEST(SolarDayCacheTest, TwoThreadsComputingAtOnceGetTheSameDays) {
    // Two threads walk overlapping years in opposite directions at once,
    // each through its own cache, which holds fewer days than they ask for,
    // so both fill, read and overwrite their slots side by side.
    const CalculationParameters p = mwl();
    const GeoCoordinates places[] = {{52.52, 13.405}, {-33.87, 151.21}};
    std::vector<QDate> dates;
    for (QDate d(2023, 1, 1); d.year() < 2025; d = d.addDays(1)) dates.push_back(d);
    std::vector<std::optional<PrayerInstants>> expected;
    for (const GeoCoordinates& place : places)
        for (const QDate& d : dates) expected.push_back(uncached(place, d, p));

    std::atomic<int> mismatches{0};
    const auto walk = [&](bool forward) {
        for (int repeat = 0; repeat < 3; ++repeat)
            for (size_t n = 0; n < dates.size(); ++n) {
                const size_t i = forward ? n : dates.size() - 1 - n;
                for (size_t c = 0; c < 2; ++c) {
                    const auto got =
                        PrayerCalculator::compute(places[c], dates[i].year(), dates[i].month(), dates[i].day(), p);
                    const auto& want = expected[c * dates.size() + i];
                    if (got.has_value() != want.has_value() || (got && got->seconds != want->seconds)) ++mismatches;
                }
            }
    };
    std::thread a(walk, true);
    std::thread b(walk, false);
    a.join();
    b.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(PrayerCalculatorDateLineTest, EveryDayHasItsTimesNextToTheDateLine) {
    // Where a transit lies near a UTC midnight, consecutive dates may name
    // the same solar day; the night (to the next sunrise) used to be measured
    // against the wrong day there, and such days had no times at all.
    namespace ref = reference_prayer_times;
    const CalculationParameters p = mwl();
    const ref::Parameters rp{18, 17, 0, 1.0, {0, 0, 1, 0, 0, 0}};
    int days = 0;
    for (const double lat : {-11.22, 11.22, 45.56, 62.0})
        for (const double lng : {-179.1, 179.1}) {
            for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1)) {
                const auto got = PrayerCalculator::compute({lat, lng}, d.year(), d.month(), d.day(), p);
                ASSERT_TRUE(got) << lat << " " << lng << " " << d.toString(Qt::ISODate).toStdString();
                ++days;
                // Up to 50 degrees the times are those of the exact
                // computation for this date or a neighbour, within two minutes.
                if (std::fabs(lat) > 50) continue;
                bool found = false;
                for (int shift = -1; shift <= 1 && !found; ++shift) {
                    const QDate e = d.addDays(shift);
                    const auto exact = ref::compute(lat, lng, e.year(), e.month(), e.day(), rp);
                    bool all = true;
                    for (int slot = 0; slot < PrayerInstants::slotCount; ++slot)
                        all = all && std::fabs(exact[slot] - double(got->seconds[slot])) < 120;
                    found = all;
                }
                EXPECT_TRUE(found) << lat << " " << lng << " " << d.toString(Qt::ISODate).toStdString();
            }
        }
    EXPECT_EQ(days, 8 * 365);
}

TEST(LocalClockTest, OffsetsAgreeWithTheZoneAcrossClockChanges) {
    // Every quarter hour across days on which the clocks change: Europe,
    // Chile (south), Lord Howe (half an hour), and zones without changes.
    struct Span {
        const char* zone;
        QDate from;
    };
    const Span spans[] = {{"Europe/Berlin", {2024, 3, 30}},      {"Europe/Berlin", {2024, 10, 26}},
                          {"America/Santiago", {2024, 4, 5}},    {"America/Santiago", {2024, 9, 6}},
                          {"Australia/Lord_Howe", {2024, 4, 6}}, {"Asia/Kolkata", {2024, 6, 1}},
                          {"America/New_York", {2024, 3, 9}},    {"Pacific/Apia", {2011, 12, 28}}};
    for (const Span& s : spans) {
        ZoneScope zone(s.zone);
        const qint64 start = QDateTime(s.from, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        for (qint64 t = start; t < start + 4 * 86400; t += 900) {
            int offset = 0;
            LocalClock::offsetsAt(&t, 1, &offset);
            ASSERT_EQ(offset, QDateTime::fromSecsSinceEpoch(t, Qt::LocalTime).offsetFromUtc())
                << s.zone << " " << QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(LocalClockTest, ANewZoneIsFollowedAtOnce) {
    const qint64 t = QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    int offset = 0;
    {
        ZoneScope zone("Europe/Berlin");
        LocalClock::offsetsAt(&t, 1, &offset);
        EXPECT_EQ(offset, 7200);
    }
    {
        ZoneScope zone("America/Santiago");
        LocalClock::offsetsAt(&t, 1, &offset);
        EXPECT_EQ(offset, -4 * 3600);
    }
}
