#include "platform/prayer_calc/prayer_calculator.h"

#include "platform/prayer_calc/solar_coordinates.h"
#include "platform/prayer_calc/test_support/reference_prayer_times.h"

#include "testing/zone_scope.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

namespace ref = reference_prayer_times;

// Pins the process time zone for the scope of a test: computed times are
// clock times of the computer's zone.
struct Method {
    const char* name;
    double fajr;
    double isha;
    int interval;
    PrayerAdjustments adjust;
};
// The method parameters as the program's method table gives them.
const Method MWL{"MWL", 18, 17, 0, {0, 0, 1, 0, 0, 0}};
const Method EGYPT{"Egypt", 19.5, 17.5, 0, {0, 0, 1, 0, 0, 0}};
const Method MAKKAH{"Makkah", 18.5, 0, 90, {}};
const Method DUBAI{"Dubai", 18.2, 18.2, 0, {0, -3, 3, 3, 3, 0}};
const Method TURKEY{"Turkey", 18, 17, 0, {0, -7, 5, 4, 7, 0}};
const Method KARACHI{"Karachi", 18, 18, 0, {0, 0, 1, 0, 0, 0}};
const Method SEA{"JAKIM", 20, 18, 0, {0, 0, 1, 0, 0, 0}};
const Method ISNA{"ISNA", 15, 15, 0, {0, 0, 1, 0, 0, 0}};
const Method RUSSIA{"Russia", 16, 15, 0, {}};
const Method FRANCE{"France", 12, 12, 0, {}};
const Method PORTUGAL{"Portugal", 18, 0, 77, {0, 0, 0, 0, 3, 0}};
const Method JORDAN{"Jordan", 18, 18, 0, {0, 0, 0, 0, 5, 0}};
const Method MOROCCO{"Morocco", 19, 17, 0, {}};
const Method QATAR{"Qatar", 18, 0, 90, {}};
const Method KUWAIT{"Kuwait", 18, 17.5, 0, {}};
const Method GULF{"Gulf", 19.5, 0, 90, {}};
const Method TUNISIA{"Tunisia", 18, 18, 0, {}};

CalculationParameters parametersOf(const Method& m, Madhab madhab) {
    CalculationParameters p;
    p.fajrAngle = m.fajr;
    p.ishaAngle = m.isha;
    p.ishaInterval = m.interval;
    p.madhab = madhab;
    p.methodAdjustments = m.adjust;
    return p;
}

ref::Parameters referenceOf(const Method& m, Madhab madhab) {
    ref::Parameters p{m.fajr, m.isha, m.interval, madhab == Madhab::hanafi ? 2.0 : 1.0, {}};
    p.adjustments = {m.adjust.fajr, m.adjust.sunrise, m.adjust.dhuhr, m.adjust.asr, m.adjust.maghrib, m.adjust.isha};
    return p;
}

struct Case {
    const char* city;
    double lat;
    double lng;
    const char* zone;  // the computer's zone pinned for the case
    QDate date;
    const Method* method;
    Madhab madhab;
    const char* expected[6];  // local "HH:mm:ss", fajr .. isha (see below)
};

const Case kCases[] = {
#include "platform/prayer_calc/test_support/prayer_cases.inc"
};

QTime clockTime(const char* text) { return QTime::fromString(QString::fromLatin1(text), QStringLiteral("HH:mm:ss")); }

// How far the standard method may lie from the exact event. Rising, setting
// and transit agree within a second. Asr, fajr and isha are corrected once
// with the derivative of a horizon crossing, which leaves a residual that
// grows with latitude, where the sun climbs slowly.
double residualBound(int slot, double latitude) {
    if (slot == PrayerInstants::sunrise || slot == PrayerInstants::dhuhr || slot == PrayerInstants::maghrib) return 1.5;
    const double a = std::fabs(latitude);
    if (a <= 50) return slot == PrayerInstants::asr ? 20 : 10;
    if (a <= 56) return slot == PrayerInstants::asr ? 30 : 20;
    return slot == PrayerInstants::asr ? 60 : 45;
}

qint64 roundedMinute(double seconds) { return qint64(std::floor((seconds + 30.0) / 60.0)) * 60; }

// Whether `got` (whole minutes, seconds since the epoch) is the exact value
// rounded to the nearest minute, allowing for the residual: it must be the
// rounding of some value within `bound` seconds of the exact one.
bool agrees(qint64 got, double exact, double bound) {
    return got >= roundedMinute(exact - bound) && got <= roundedMinute(exact + bound);
}

bool decidedExactly(double exact, double bound) { return roundedMinute(exact - bound) == roundedMinute(exact + bound); }

}  // namespace

TEST(PrayerCalculatorTest, TableAgreesToTheMinuteWithExactComputation) {
    int decided = 0;
    int total = 0;
    for (const Case& c : kCases) {
        ZoneScope zone(c.zone);
        SCOPED_TRACE(std::string(c.city) + " " + c.date.toString(Qt::ISODate).toStdString() + " " + c.method->name);
        const auto got = PrayerCalculator::compute({c.lat, c.lng}, c.date.year(), c.date.month(), c.date.day(),
                                                   parametersOf(*c.method, c.madhab));
        ASSERT_TRUE(got.has_value());
        for (int slot = 0; slot < PrayerInstants::slotCount; ++slot) {
            const QDateTime local = got->localTime(slot);
            EXPECT_EQ(local.time().second(), 0);
            // The literal is a clock time; place it on the day of the
            // computed instant (or a neighbour) to compare instants.
            const double bound = residualBound(slot, c.lat);
            bool ok = false;
            for (int shift = -1; shift <= 1 && !ok; ++shift) {
                const QDate day = local.date().addDays(shift);
                // Truncated to the second: the exact value lies within it.
                const double exact = double(QDateTime(day, clockTime(c.expected[slot])).toSecsSinceEpoch()) + 0.5;
                ok = agrees(got->seconds[slot], exact, bound);
                if (ok && std::fabs(c.lat) <= 50) {
                    ++total;
                    if (decidedExactly(exact, bound)) ++decided;
                }
            }
            EXPECT_TRUE(ok) << "slot " << slot << " got " << local.toString(Qt::ISODate).toStdString() << " exact "
                            << c.expected[slot];
        }
    }
    // Below 50 degrees the residual leaves at most a third of the values
    // undecided between two minutes; the rest are fixed to the minute.
    EXPECT_GT(decided, total * 7 / 10);
}

TEST(PrayerCalculatorTest, ExactComputationReproducesTheTable) {
    // Keeps the literals of the table traceable to the reference routine.
    for (const Case& c : kCases) {
        ZoneScope zone(c.zone);
        SCOPED_TRACE(std::string(c.city) + " " + c.date.toString(Qt::ISODate).toStdString());
        const auto exact =
            ref::compute(c.lat, c.lng, c.date.year(), c.date.month(), c.date.day(), referenceOf(*c.method, c.madhab));
        for (int slot = 0; slot < 6; ++slot) {
            const QDateTime local = QDateTime::fromSecsSinceEpoch(qint64(std::floor(exact[slot])), Qt::LocalTime);
            EXPECT_EQ(local.toString(QStringLiteral("HH:mm:ss")).toStdString(), c.expected[slot]);
        }
    }
}

TEST(PrayerCalculatorTest, YearOfDaysAgreesWithExactComputation) {
    // Every day of a leap year at places from -45 to 65 degrees and around
    // the globe, in Shafi and Hanafi; the high-latitude places only for the
    // slots the standard method settles exactly (and asr), since fajr and
    // isha there swing between twilight and the middle-of-night bound.
    struct Place {
        double lat, lng;
        bool allSlots;
    };
    const Place places[] = {{32.9029, 13.1803, true},  {21.4225, 39.8262, true},   {-6.2088, 106.8456, true},
                            {40.7128, -74.006, true},  {-45.0312, 168.6626, true}, {-33.9249, 18.4241, true},
                            {52.52, 13.405, false},    {55.7558, 37.6173, false},  {60.1699, 24.9384, false},
                            {65.0121, 25.4651, false}, {64.1466, -21.9426, false}};
    const Method* methods[] = {&MWL, &KARACHI};
    int compared = 0;
    for (const Place& place : places) {
        for (const Method* method : methods) {
            const Madhab madhab = method == &KARACHI ? Madhab::hanafi : Madhab::shafi;
            for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1)) {
                const auto got = PrayerCalculator::compute({place.lat, place.lng}, d.year(), d.month(), d.day(),
                                                           parametersOf(*method, madhab));
                const auto exact =
                    ref::compute(place.lat, place.lng, d.year(), d.month(), d.day(), referenceOf(*method, madhab));
                ASSERT_EQ(got.has_value(), !std::isnan(exact[1])) << place.lat << " " << d.toString().toStdString();
                if (!got) continue;
                for (int slot = 0; slot < 6; ++slot) {
                    if (!place.allSlots && (slot == PrayerInstants::fajr || slot == PrayerInstants::isha)) continue;
                    EXPECT_TRUE(agrees(got->seconds[slot], exact[slot], residualBound(slot, place.lat)))
                        << "lat " << place.lat << " " << d.toString(Qt::ISODate).toStdString() << " slot " << slot
                        << " got " << got->seconds[slot] << " exact " << qint64(exact[slot]);
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 15000);
}

TEST(PrayerCalculatorTest, AdjustmentsMoveOnlyTheirOwnSlotByWholeMinutes) {
    const GeoCoordinates tripoli{32.9029, 13.1803};
    CalculationParameters plain = parametersOf(MWL, Madhab::shafi);
    const auto base = PrayerCalculator::compute(tripoli, 2024, 5, 17, plain);
    ASSERT_TRUE(base);
    for (int slot = 0; slot < PrayerInstants::slotCount; ++slot) {
        CalculationParameters p = plain;
        int* user[] = {&p.adjustments.fajr, &p.adjustments.sunrise, &p.adjustments.dhuhr,
                       &p.adjustments.asr,  &p.adjustments.maghrib, &p.adjustments.isha};
        *user[slot] = slot % 2 ? -7 : 4;
        const auto moved = PrayerCalculator::compute(tripoli, 2024, 5, 17, p);
        ASSERT_TRUE(moved);
        for (int other = 0; other < PrayerInstants::slotCount; ++other)
            EXPECT_EQ(moved->seconds[other] - base->seconds[other], other == slot ? *user[slot] * 60 : 0)
                << "adjusted " << slot << " looked at " << other;
    }
}

TEST(PrayerCalculatorTest, IshaIntervalCountsFromSunsetNotFromAdjustedMaghrib) {
    for (const Method* m : {&MAKKAH, &QATAR, &GULF, &PORTUGAL}) {
        const auto t = PrayerCalculator::compute({38.7223, -9.1393}, 2024, 8, 8, parametersOf(*m, Madhab::shafi));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->seconds[PrayerInstants::isha] - t->seconds[PrayerInstants::maghrib],
                  (m->interval - m->adjust.maghrib) * 60)
            << m->name;
    }
}

TEST(PrayerCalculatorTest, NoTimesWhereTheSunDoesNotRiseOrSet) {
    const CalculationParameters p = parametersOf(MWL, Madhab::shafi);
    EXPECT_FALSE(PrayerCalculator::compute({70.0, 25.0}, 2024, 6, 21, p));   // midnight sun
    EXPECT_FALSE(PrayerCalculator::compute({70.0, 25.0}, 2024, 12, 21, p));  // polar night
    EXPECT_TRUE(PrayerCalculator::compute({70.0, 25.0}, 2024, 3, 20, p));
}

// From 60 to 68 degrees on both solstices and both hemispheres a day either
// keeps its six times in order or has none; the 60s still have their days.
TEST(PrayerCalculatorTest, PolarEdgeKeepsTheOrderOfTheDayOrGivesNoTimes) {
    int days = 0;
    for (const Method* m : {&MWL, &TURKEY, &MAKKAH})
        for (const Madhab madhab : {Madhab::shafi, Madhab::hanafi})
            for (int tenths = 600; tenths <= 680; tenths += 5)
                for (const double sign : {1.0, -1.0})
                    for (const int month : {6, 12})
                        for (const double lng : {-150.0, -20.0, 0.0, 25.0, 140.0}) {
                            const GeoCoordinates place{sign * tenths / 10.0, lng};
                            const auto t = PrayerCalculator::compute(place, 2024, month, 21, parametersOf(*m, madhab));
                            if (!t) {
                                // Only past 65 degrees may a solstice have no times.
                                EXPECT_GT(tenths, 650) << place.latitude << " " << lng << " month " << month;
                                continue;
                            }
                            ++days;
                            for (int slot = 1; slot < PrayerInstants::slotCount; ++slot)
                                EXPECT_LE(t->seconds[slot - 1], t->seconds[slot])
                                    << m->name << " " << place.latitude << " " << lng << " month " << month << " slot "
                                    << slot;
                        }
    EXPECT_GT(days, 1000);  // 66.5 degrees in December is among them: asr used to fall before dhuhr there
}

TEST(PrayerCalculatorTest, SharedEphemerisGivesTheSameDaysAsSingleDays) {
    const SolarEphemeris year(2024, 1, 1, 366);
    const CalculationParameters p = parametersOf(TURKEY, Madhab::hanafi);
    for (const GeoCoordinates place : {GeoCoordinates{41.0082, 28.9784}, GeoCoordinates{-33.8688, 151.2093}}) {
        QDate d(2024, 1, 1);
        for (int i = 0; i < year.dayCount(); ++i, d = d.addDays(1)) {
            const auto single = PrayerCalculator::compute(place, d.year(), d.month(), d.day(), p);
            const auto shared = PrayerCalculator::compute(place, year, i, p);
            ASSERT_TRUE(single && shared);
            EXPECT_EQ(single->seconds, shared->seconds) << d.toString(Qt::ISODate).toStdString();
        }
    }
}
