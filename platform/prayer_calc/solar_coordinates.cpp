#include "platform/prayer_calc/solar_coordinates.h"

#include "platform/prayer_calc/angles.h"

#include <cmath>
#include <cstdint>

namespace {

using prayer_angles::kDegToRad;
using prayer_angles::kRadToDeg;
using prayer_angles::unwind;

}  // namespace

double julianDayOf(int year, int month, int day) {
    // Gregorian calendar to Julian day at 0h UT (valid for any date after
    // 1582), in whole numbers: every quotient below is of positive values,
    // so integer division is the floor the formula asks for.
    int y = year;
    int m = month;
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    const int a = y / 100;
    const int b = 2 - a + a / 4;
    const long long days = (1461LL * (y + 4716)) / 4 + (306001LL * (m + 1)) / 10000 + day + b;
    return static_cast<double>(days) - 1524.5;
}

SolarCoordinates SolarCoordinates::at(double julianDay) {
    const double t = (julianDay - 2451545.0) / 36525.0;  // Julian centuries since J2000
    const double t2 = t * t;
    const double t3 = t2 * t;

    const double meanLongitude = unwind(280.4664567 + 36000.76983 * t + 0.0003032 * t2);
    const double meanLunarLongitude = unwind(218.3165 + 481267.8813 * t);
    const double lunarNode = unwind(125.04452 - 1934.136261 * t + 0.0020708 * t2 + t3 / 450000.0);
    const double meanAnomaly = unwind(357.52911 + 35999.05029 * t - 0.0001537 * t2) * kDegToRad;

    const double centre = (1.914602 - 0.004817 * t - 0.000014 * t2) * std::sin(meanAnomaly) +
                          (0.019993 - 0.000101 * t) * std::sin(2 * meanAnomaly) +
                          0.000289 * std::sin(3 * meanAnomaly);
    // Apparent longitude: true longitude less aberration and nutation.
    const double omega = (125.04 - 1934.136 * t) * kDegToRad;
    const double apparentLongitude =
        unwind(meanLongitude + centre - 0.00569 - 0.00478 * std::sin(omega)) * kDegToRad;

    const double meanObliquity =
        23.439291 - 0.013004167 * t - 0.0000001639 * t2 + 0.0000005036 * t3;
    const double apparentObliquity = (meanObliquity + 0.00256 * std::cos(omega)) * kDegToRad;

    const double node = lunarNode * kDegToRad;
    const double l0 = meanLongitude * kDegToRad;
    const double lp = meanLunarLongitude * kDegToRad;
    const double nutationLongitude = (-17.2 * std::sin(node) - 1.32 * std::sin(2 * l0) -
                                      0.23 * std::sin(2 * lp) + 0.21 * std::sin(2 * node)) /
                                     3600.0;
    const double nutationObliquity = (9.2 * std::cos(node) + 0.57 * std::cos(2 * l0) +
                                      0.1 * std::cos(2 * lp) - 0.09 * std::cos(2 * node)) /
                                     3600.0;

    const double meanSidereal = unwind(280.46061837 + 360.98564736629 * (julianDay - 2451545.0) +
                                       0.000387933 * t2 - t3 / 38710000.0);

    SolarCoordinates c;
    const double sinLambda = std::sin(apparentLongitude);
    c.declination = std::asin(std::sin(apparentObliquity) * sinLambda) * kRadToDeg;
    c.rightAscension = unwind(
        std::atan2(std::cos(apparentObliquity) * sinLambda, std::cos(apparentLongitude)) * kRadToDeg);
    // Equation of the equinoxes: nutation in longitude projected on the equator.
    c.apparentSiderealTime =
        meanSidereal + nutationLongitude * std::cos((meanObliquity + nutationObliquity) * kDegToRad);
    c.sinDeclination = std::sin(c.declination * kDegToRad);
    c.cosDeclination = std::cos(c.declination * kDegToRad);
    return c;
}

SolarEphemeris::SolarEphemeris(int year, int month, int day, int dayCount)
    : m_firstJulianDay(julianDayOf(year, month, day)), m_dayCount(dayCount) {
    m_days.reserve(dayCount + 3);
    for (int i = -1; i <= dayCount + 1; ++i) m_days.push_back(SolarCoordinates::at(m_firstJulianDay + i));
}

struct SolarDayCache::Slots {
    struct Entry {
        std::int64_t day = INT64_MIN;  // Julian day number of the noon after 0h; never a real key
        SolarCoordinates coordinates;
    };
    Entry entries[kCapacity];
};

SolarDayCache::SolarDayCache() : m_slots(new Slots) {}
SolarDayCache::~SolarDayCache() { delete m_slots; }

SolarDayCache& SolarDayCache::shared() {
    // One per thread: the values depend only on the date, so threads gain
    // nothing from sharing them and every look-up stays free of locks.
    static thread_local SolarDayCache cache;
    return cache;
}

void SolarDayCache::around(double julianDay, SolarCoordinates (&out)[4]) {
    // A 0h UT Julian day ends in .5; the whole number after it names the day.
    const auto first = static_cast<std::int64_t>(std::floor(julianDay + 0.5)) - 1;
    const auto slotOf = [](std::int64_t day) {
        return static_cast<std::size_t>(((day % kCapacity) + kCapacity) % kCapacity);
    };
    for (int i = 0; i < 4; ++i) {
        Slots::Entry& e = m_slots->entries[slotOf(first + i)];
        if (e.day != first + i) {
            e.coordinates = SolarCoordinates::at(julianDay - 1 + i);
            e.day = first + i;
        }
        out[i] = e.coordinates;
    }
}
