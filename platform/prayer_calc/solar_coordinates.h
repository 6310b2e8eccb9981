#pragma once

#include "platform/prayer_calc/angles.h"

#include <cstdint>
#include <vector>

// The sun's apparent position for one instant, after the low-accuracy solar
// theory of classical positional astronomy (mean longitude and anomaly,
// equation of the centre, aberration and the main nutation terms). Good to a
// few arc-seconds over centuries around J2000, far finer than the minute
// that prayer times are shown in.
//
// Angles are in degrees; right ascension and sidereal time lie in [0, 360).
struct SolarCoordinates {
    double declination = 0;
    double rightAscension = 0;
    double apparentSiderealTime = 0;  // Greenwich, apparent
    // Cached because every hour-angle computation of the day needs them.
    double sinDeclination = 0;
    double cosDeclination = 1;

    static SolarCoordinates at(double julianDay);
    // Four instants at once, each exactly as at() gives it alone: computing
    // them side by side costs about what one does.
    static void at(const double (&julianDays)[4], SolarCoordinates (&out)[4]);
    // The same with the instructions every x86-64 has, whatever this
    // processor has besides: at() takes wider ones where there are, and the
    // two must agree to the bit.
    static void atOnAnyProcessor(const double (&julianDays)[4], SolarCoordinates (&out)[4]);
};

// Julian day number at 0h UT of a Gregorian calendar date. Inline, as the
// look-up below: a day's times ask for both, and from the shared library
// the program loads every call into another unit goes through its table.
inline double julianDayOf(int year, int month, int day) {
    // Meeus' algorithm for the Gregorian calendar (any date after October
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

// The sun's coordinates at 0h UT of the days asked most recently: they
// depend only on the date, so a month of days or a list of cities computes
// each day's position once. Bounded (a fixed number of days, the oldest
// overwritten). One instance serves one thread at a time; `shared` gives
// each thread its own.
class SolarDayCache {
public:
    static constexpr int kCapacity = 512;

    // The calling thread's cache.
    static SolarDayCache& shared();

    // Coordinates at 0h UT of `julianDay` (a 0h UT Julian day), computed
    // on first use. The reference stays valid until the day's slot is taken
    // by another day: consecutive days never share a slot.
    const SolarCoordinates& day(double julianDay);

    // Coordinates at 0h UT of the day before `julianDay`, of the day itself
    // and of the day after, in that order: those not held are computed
    // together, with the days after them while there is room. The same
    // validity as day()'s.
    void days(double julianDay, const SolarCoordinates* (&out)[3]) {
        const std::int64_t first = keyOf(julianDay) - 1;
        bool held = true;
        for (int i = 0; i < 3; ++i) {
            const Entry& e = m_slots->of(first + i);
            out[i] = &e.coordinates;
            held &= e.day == first + i;
        }
        if (!held) fill(julianDay);
    }

    // Coordinates at 0h UT of the day before `julianDay`, of the day itself
    // and of the two days after it, in that order.
    void around(double julianDay, SolarCoordinates (&out)[4]);

    SolarDayCache();
    ~SolarDayCache();
    SolarDayCache(const SolarDayCache&) = delete;
    SolarDayCache& operator=(const SolarDayCache&) = delete;

private:
    struct Entry {
        std::int64_t day = INT64_MIN;  // Julian day number of the noon after 0h; never a real key
        SolarCoordinates coordinates;
    };
    struct Slots {
        Entry entries[kCapacity];
        static_assert((kCapacity & (kCapacity - 1)) == 0, "slots are picked by the low bits of the day");
        Entry& of(std::int64_t key) { return entries[static_cast<std::size_t>(key) & (kCapacity - 1)]; }
    };
    // A 0h UT Julian day ends in .5; the whole number after it names the day.
    static std::int64_t keyOf(double julianDay) {
        return static_cast<std::int64_t>(prayer_angles::floorOf(julianDay + 0.5));
    }
    // Computes the days around `julianDay` that are not held, with the days
    // after them.
    void fill(double julianDay);

    Slots* m_slots;
};

// Solar coordinates at 0h UT of consecutive days, for computing many places
// over the same span of dates: the position of the sun does not depend on the
// observer, so a table for a year serves every city.
class SolarEphemeris {
public:
    // Covers the days from the day before `firstDay` to two days after the
    // last one, which is what a day's prayer times read around themselves.
    SolarEphemeris(int year, int month, int day, int dayCount);

    int dayCount() const { return m_dayCount; }
    double julianDayOfIndex(int index) const { return m_firstJulianDay + index; }
    // Coordinates of day `index` + `delta` (delta from -1 to +2).
    const SolarCoordinates& around(int index, int delta) const { return m_days[index + 1 + delta]; }

private:
    double m_firstJulianDay;
    int m_dayCount;
    std::vector<SolarCoordinates> m_days;
};
