#include "platform/prayer_calc/solar_coordinates.h"

#include "platform/prayer_calc/angles.h"

#include <cmath>
#include <cstdint>

namespace {

using prayer_angles::kDegToRad;
using prayer_angles::kRadToDeg;
using prayer_angles::sinCos;
using prayer_angles::smallSinCos;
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

    // The library's trigonometry is most of the cost of a day, so each
    // angle's sine and cosine are taken once, in one call, and its multiples
    // follow by the double- and triple-angle formulas.
    double sinM, cosM;
    sinCos(meanAnomaly, &sinM, &cosM);
    const double sin2M = 2 * sinM * cosM;
    const double sin3M = sinM * (3 - 4 * sinM * sinM);
    const double centre = (1.914602 - 0.004817 * t - 0.000014 * t2) * sinM + (0.019993 - 0.000101 * t) * sin2M +
                          0.000289 * sin3M;

    double sinNode, cosNode;
    sinCos(lunarNode * kDegToRad, &sinNode, &cosNode);
    // The node of the aberration term is the same angle to a few thousandths
    // of a degree: its sine and cosine follow from the node's by the
    // addition formulas and the series for the small difference. The
    // difference is taken of the two expressions before reduction, so the
    // turns they were reduced by cancel.
    const double omegaLessNode =
        ((125.04 - 125.04452) + (-1934.136 + 1934.136261) * t - 0.0020708 * t2 - t3 / 450000.0) * kDegToRad;
    double sinD, cosD;
    smallSinCos(omegaLessNode, &sinD, &cosD);
    const double sinOmega = sinNode * cosD + cosNode * sinD;
    const double cosOmega = cosNode * cosD - sinNode * sinD;

    // Apparent longitude: true longitude less aberration and nutation. It
    // lies within two degrees of the mean longitude, whose sine and cosine
    // the nutation needs anyway: its own follow by the addition formulas.
    const double fromMeanLongitude = (centre - 0.00569 - 0.00478 * sinOmega) * kDegToRad;

    const double meanObliquity = 23.439291 - 0.013004167 * t - 0.0000001639 * t2 + 0.0000005036 * t3;
    const double apparentObliquity = meanObliquity + 0.00256 * cosOmega;

    double sinL0, cosL0, sinLp, cosLp;
    sinCos(meanLongitude * kDegToRad, &sinL0, &cosL0);
    sinCos(meanLunarLongitude * kDegToRad, &sinLp, &cosLp);
    const double sin2Node = 2 * sinNode * cosNode, cos2Node = 1 - 2 * sinNode * sinNode;
    const double sin2L0 = 2 * sinL0 * cosL0, cos2L0 = 1 - 2 * sinL0 * sinL0;
    const double sin2Lp = 2 * sinLp * cosLp, cos2Lp = 1 - 2 * sinLp * sinLp;
    const double nutationLongitude = (-17.2 * sinNode - 1.32 * sin2L0 - 0.23 * sin2Lp + 0.21 * sin2Node) / 3600.0;
    const double nutationObliquity = (9.2 * cosNode + 0.57 * cos2L0 + 0.1 * cos2Lp - 0.09 * cos2Node) / 3600.0;

    const double meanSidereal = unwind(280.46061837 + 360.98564736629 * (julianDay - 2451545.0) +
                                       0.000387933 * t2 - t3 / 38710000.0);

    smallSinCos(fromMeanLongitude, &sinD, &cosD);
    const double sinLambda = sinL0 * cosD + cosL0 * sinD;
    const double cosLambda = cosL0 * cosD - sinL0 * sinD;
    double sinEpsilon, cosEpsilon;
    sinCos(apparentObliquity * kDegToRad, &sinEpsilon, &cosEpsilon);
    // The true obliquity differs from the apparent one by thousandths of a
    // degree: its cosine by the addition formula again.
    const double trueLessApparent = (meanObliquity + nutationObliquity - apparentObliquity) * kDegToRad;
    smallSinCos(trueLessApparent, &sinD, &cosD);
    const double cosTrueObliquity = cosEpsilon * cosD - sinEpsilon * sinD;

    SolarCoordinates c;
    c.sinDeclination = sinEpsilon * sinLambda;
    c.cosDeclination = std::sqrt((1 - c.sinDeclination) * (1 + c.sinDeclination));
    c.declination = std::asin(c.sinDeclination) * kRadToDeg;
    c.rightAscension = unwind(std::atan2(cosEpsilon * sinLambda, cosLambda) * kRadToDeg);
    // Equation of the equinoxes: nutation in longitude projected on the equator.
    c.apparentSiderealTime = meanSidereal + nutationLongitude * cosTrueObliquity;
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

const SolarCoordinates& SolarDayCache::day(double julianDay) {
    // A 0h UT Julian day ends in .5; the whole number after it names the day.
    const auto key = static_cast<std::int64_t>(prayer_angles::floorOf(julianDay + 0.5));
    Slots::Entry& e = m_slots->entries[static_cast<std::size_t>(((key % kCapacity) + kCapacity) % kCapacity)];
    if (e.day != key) {
        e.coordinates = SolarCoordinates::at(julianDay);
        e.day = key;
    }
    return e.coordinates;
}

void SolarDayCache::around(double julianDay, SolarCoordinates (&out)[4]) {
    for (int i = 0; i < 4; ++i) out[i] = day(julianDay - 1 + i);
}
