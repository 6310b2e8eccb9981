#pragma once

// A slow, independent hand computation of prayer times for tests.
//
// It is written differently from the calculator on purpose: the sun's
// position is evaluated afresh at every instant (ecliptic vector rotated onto
// the equator, sidereal time from the hour-based formula), and each event is
// found by searching the actual altitude curve (Newton steps on the hour
// angle for transit, bisection on the altitude for the rest), where the
// calculator interpolates 0h positions and corrects once. What both share is
// only the convention of the method: sunrise/sunset at -50', asr from the
// noon zenith distance taken with the declination at 0h UT of the day,
// fajr/isha cut at half the night (sunset to the next sunrise), an isha
// interval counted from sunset, adjustments in whole minutes.
//
// The answer is unrounded seconds since the Unix epoch, so a test can tell
// when a value lies too close to a half minute for the rounding to be
// decided by either computation.

#include <array>
#include <cmath>
#include <limits>

namespace reference_prayer_times {

inline constexpr double kPi = 3.14159265358979323846;
inline double rad(double d) { return d * kPi / 180.0; }
inline double deg(double r) { return r * 180.0 / kPi; }
inline double wrap360(double d) { return d - 360.0 * std::floor(d / 360.0); }
inline double wrap180(double d) {
    const double w = wrap360(d);
    return w > 180.0 ? w - 360.0 : w;
}

// Julian day at 0h UT, counting days from 1 March of year 0 (a different
// route from the usual month-table formula).
inline double julianDay(int y, int m, int d) {
    const int a = (14 - m) / 12;
    const int yy = y + 4800 - a;
    const int mm = m + 12 * a - 3;
    const long jdn = d + (153 * mm + 2) / 5 + 365L * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    return static_cast<double>(jdn) - 0.5;
}

struct Sun {
    double rightAscension;  // degrees
    double declination;     // degrees
    double siderealTime;    // apparent, Greenwich, degrees
};

inline Sun sunAt(double jd) {
    const double t = (jd - 2451545.0) / 36525.0;
    const double l0 = 280.46646 + 36000.76983 * t + 0.0003032 * t * t;
    const double m = rad(357.52911 + 35999.05029 * t - 0.0001537 * t * t);
    const double c = (1.914602 - t * (0.004817 + 0.000014 * t)) * std::sin(m) +
                     (0.019993 - 0.000101 * t) * std::sin(2 * m) + 0.000289 * std::sin(3 * m);
    const double omega = rad(125.04 - 1934.136 * t);
    const double lambda = rad(l0 + c - 0.00569 - 0.00478 * std::sin(omega));
    // Mean obliquity in arc-seconds.
    const double eps0 = (84381.448 - t * (46.8150 + t * (0.00059 - 0.001813 * t))) / 3600.0;
    const double eps = rad(eps0 + 0.00256 * std::cos(omega));
    // Unit vector of the sun on the ecliptic, turned by the obliquity.
    const double x = std::cos(lambda);
    const double y = std::cos(eps) * std::sin(lambda);
    const double z = std::sin(eps) * std::sin(lambda);
    Sun s;
    s.rightAscension = wrap360(deg(std::atan2(y, x)));
    s.declination = deg(std::asin(z));
    // Mean sidereal time in hours from the 0h value and the UT of the day.
    const double jd0 = std::floor(jd - 0.5) + 0.5;
    const double hoursUt = (jd - jd0) * 24.0;
    const double t0 = (jd0 - 2451545.0) / 36525.0;
    const double gmstHours = 6.697374558 + 2400.051336 * t0 + 0.000025862 * t0 * t0 + 1.0027379093 * hoursUt;
    const double lunarMean = rad(218.3165 + 481267.8813 * t);
    const double node = rad(125.04452 - 1934.136261 * t);
    const double dpsiArcsec = -17.20 * std::sin(node) - 1.32 * std::sin(2 * rad(l0)) - 0.23 * std::sin(2 * lunarMean) +
                              0.21 * std::sin(2 * node);
    s.siderealTime = wrap360(gmstHours * 15.0 + dpsiArcsec / 3600.0 * std::cos(eps));
    return s;
}

inline double hourAngle(double jd, double lng) {
    const Sun s = sunAt(jd);
    return wrap180(s.siderealTime + lng - s.rightAscension);
}

inline double altitude(double jd, double lat, double lng) {
    const Sun s = sunAt(jd);
    const double h = rad(s.siderealTime + lng - s.rightAscension);
    return deg(std::asin(std::sin(rad(lat)) * std::sin(rad(s.declination)) +
                         std::cos(rad(lat)) * std::cos(rad(s.declination)) * std::cos(h)));
}

// Meridian transit within the UT day that starts at jd0.
inline double transit(double jd0, double lng) {
    double jd = jd0 + 0.5 - lng / 360.0;
    for (int i = 0; i < 8; ++i) jd -= hourAngle(jd, lng) / 360.985647;
    return jd;
}

// The instant between `from` and `to` at which the altitude reaches `target`,
// the altitude being monotonic there; NaN when it does not reach it.
inline double crossing(double from, double to, double target, double lat, double lng) {
    double fa = altitude(from, lat, lng) - target;
    const double fb = altitude(to, lat, lng) - target;
    if ((fa < 0) == (fb < 0)) return std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < 60; ++i) {
        const double mid = (from + to) / 2;
        const double fm = altitude(mid, lat, lng) - target;
        if ((fm < 0) == (fa < 0)) {
            from = mid;
            fa = fm;
        } else {
            to = mid;
        }
    }
    return (from + to) / 2;
}

struct Parameters {
    double fajrAngle;
    double ishaAngle;
    int ishaInterval = 0;
    double shadow = 1;                 // 1 Shafi, 2 Hanafi
    std::array<int, 6> adjustments{};  // fajr, sunrise, dhuhr, asr, maghrib, isha
};

// Six unrounded instants (seconds since the epoch) or all NaN.
inline std::array<double, 6> compute(double lat, double lng, int y, int m, int d, const Parameters& p) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double jd0 = julianDay(y, m, d);
    const double noon = transit(jd0, lng);
    const double nextNoon = transit(jd0 + 1, lng);
    const double half = 0.5;
    const double horizon = -50.0 / 60.0;
    const double sunrise = crossing(noon - half, noon, horizon, lat, lng);
    const double sunset = crossing(noon, noon + half, horizon, lat, lng);
    const double nextSunrise = crossing(nextNoon - half, nextNoon, horizon, lat, lng);
    if (std::isnan(sunrise) || std::isnan(sunset) || std::isnan(nextSunrise)) return {nan, nan, nan, nan, nan, nan};

    const double dec0 = sunAt(jd0).declination;
    const double asrAltitude = deg(std::atan(1.0 / (p.shadow + std::tan(rad(std::fabs(lat - dec0))))));
    const double asr = crossing(noon, noon + half, asrAltitude, lat, lng);

    const double night = nextSunrise - sunset;
    double fajr = crossing(noon - half, noon, -p.fajrAngle, lat, lng);
    if (std::isnan(fajr) || fajr < sunrise - night / 2) fajr = sunrise - night / 2;
    double isha;
    if (p.ishaInterval > 0) {
        isha = sunset + p.ishaInterval / 1440.0;
    } else {
        isha = crossing(noon, noon + half, -p.ishaAngle, lat, lng);
        if (std::isnan(isha) || isha > sunset + night / 2) isha = sunset + night / 2;
    }
    const std::array<double, 6> jd{fajr, sunrise, noon, asr, sunset, isha};
    std::array<double, 6> out{};
    for (int i = 0; i < 6; ++i) out[i] = (jd[i] - 2440587.5) * 86400.0 + p.adjustments[i] * 60.0;
    return out;
}

}  // namespace reference_prayer_times
