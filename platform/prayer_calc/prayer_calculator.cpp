#include "platform/prayer_calc/prayer_calculator.h"

#include "platform/prayer_calc/solar_coordinates.h"

#include "platform/prayer_calc/angles.h"

#include <cmath>
#include <limits>

namespace {

using prayer_angles::floorOf;
using prayer_angles::kDegToRad;
using prayer_angles::kRadToDeg;
using prayer_angles::kSmallAngle;
using prayer_angles::sinCos;
using prayer_angles::smallSinCos;
using prayer_angles::unwind;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kHorizonAltitude = -50.0 / 60.0;
// Julian day of the Unix epoch.
constexpr double kUnixEpochJulianDay = 2440587.5;
// An hour, in days: the largest step the one-step hour-angle correction may
// take; at 65 degrees in winter a sound step of asr is still ten minutes.
constexpr double kLargestCorrection = 60.0 / 1440.0;
// Division is many times slower than multiplication and the hour angles
// would take dozens of them a day; constants are divided once, here.
constexpr double kTurnsPerDegree = 1.0 / 360.0;

// The nearest whole number, halves away from zero, for values far inside
// the range of a 64-bit integer; cheaper than the library call.
double nearestWhole(double x) { return static_cast<double>(static_cast<qint64>(x + (x < 0 ? -0.5 : 0.5))); }

// Three-point interpolation of a value tabulated at 0h of the day before,
// the day itself (y2) and the day after, at n days from 0h of the day:
// y2 + n/2 (a + b + n c) with the first differences a, b and c = b - a.
struct Interpolation {
    double y2, sum, c;
    Interpolation(double y1, double y2v, double y3, bool angle) : y2(y2v) {
        double a = y2v - y1;
        double b = y3 - y2v;
        // An angle may wrap through 360 between two days.
        if (angle) {
            a = unwind(a);
            b = unwind(b);
        }
        sum = a + b;
        c = b - a;
    }
    double at(double n) const { return y2 + (n / 2) * (sum + n * c); }
};

double smallAsin(double y) {
    const double y2 = y * y;
    return y * (1.0 + y2 * (1.0 / 6.0 + y2 * (3.0 / 40.0 + y2 * (5.0 / 112.0 + y2 * (35.0 / 1152.0)))));
}

struct Observer {
    double latitude;
    double longitude;
    double sinLatitude;
    double cosLatitude;

    explicit Observer(const GeoCoordinates& place) : latitude(place.latitude), longitude(place.longitude) {
        // A place is asked for day after day: its latitude's sine and cosine
        // are kept from the call before.
        thread_local double lastLatitude = kNaN, lastSin = 0, lastCos = 1;
        if (place.latitude != lastLatitude) {
            sinCos(place.latitude * kDegToRad, &lastSin, &lastCos);
            lastLatitude = place.latitude;
        }
        sinLatitude = lastSin;
        cosLatitude = lastCos;
    }
};

// An altitude of the sun's centre by its sine and cosine; the degrees are
// worked out only when a correction step needs them.
struct Altitude {
    double sin = 0;
    double cos = 1;
    double degrees = kNaN;

    static Altitude ofDegrees(double degrees) {
        // A thread computes day after day with the same twilight angles.
        thread_local Altitude last[2];
        for (const Altitude& a : last)
            if (a.degrees == degrees) return a;
        Altitude a;
        sinCos(degrees * kDegToRad, &a.sin, &a.cos);
        a.degrees = degrees;
        last[1] = last[0];
        last[0] = a;
        return a;
    }
    double inDegrees() const { return std::isnan(degrees) ? std::atan2(sin, cos) * kRadToDeg : degrees; }
};

// Sunrise and sunset: the upper limb on the horizon, with standard refraction.
const Altitude& horizon() {
    static const Altitude a = Altitude::ofDegrees(kHorizonAltitude);
    return a;
}

// Half the arc the sun spends above an altitude, as an hour angle at the
// declination of 0h: its cosine, sine and degrees.
struct SemiArc {
    double cos = kNaN;
    double sin = kNaN;
    double degrees = kNaN;
    bool exists() const { return !std::isnan(degrees); }
};

// The sun's passages over one observer on one day, in hours after 0h UT.
class SolarTime {
public:
    SolarTime(const Observer& observer, const SolarCoordinates& previous,
              const SolarCoordinates& today, const SolarCoordinates& next)
        : m_observer(observer), m_today(today),
          m_rightAscension(previous.rightAscension, today.rightAscension, next.rightAscension, true),
          m_declination(previous.declination, today.declination, next.declination, false) {
        // Fraction of the day at which the sun crosses the meridian, from the
        // positions at 0h, then corrected once with the interpolated position.
        double m0 = (today.rightAscension - observer.longitude - today.apparentSiderealTime) * kTurnsPerDegree;
        m0 -= floorOf(m0);
        m_approximateTransit = m0;
        const double theta = unwind(today.apparentSiderealTime + 360.985647 * m0);
        const double alpha = unwind(m_rightAscension.at(m0));
        double hourAngle = theta + observer.longitude - alpha;
        if (hourAngle < -180 || hourAngle > 180) hourAngle -= 360.0 * std::round(hourAngle * kTurnsPerDegree);
        m_transit = (m0 - hourAngle * kTurnsPerDegree) * 24.0;
    }

    double transit() const { return m_transit; }

    // The semi-arc of `altitude`; none when the sun never reaches it, or
    // never sinks below it, that day.
    SemiArc semiArc(const Altitude& altitude) const {
        const double cosH0 = (altitude.sin - m_observer.sinLatitude * m_today.sinDeclination) /
                             (m_observer.cosLatitude * m_today.cosDeclination);
        SemiArc arc;
        if (!(cosH0 >= -1.0 && cosH0 <= 1.0)) return arc;
        arc.cos = cosH0;
        arc.sin = std::sqrt((1.0 - cosH0) * (1.0 + cosH0));
        arc.degrees = std::acos(cosH0) * kRadToDeg;
        return arc;
    }

    // When the sun's centre stands at `altitude` (with its semi-arc) before
    // or after the transit; NaN when it never does that day.
    double passage(const Altitude& altitude, const SemiArc& arc, bool afterTransit) const {
        if (!arc.exists()) return kNaN;
        const double h0 = arc.degrees;
        const double m = afterTransit ? m_approximateTransit + h0 * kTurnsPerDegree
                                      : m_approximateTransit - h0 * kTurnsPerDegree;

        const double theta = m_today.apparentSiderealTime + 360.985647 * m;
        const double localHourAngle = theta + m_observer.longitude - m_rightAscension.at(m);
        // The declination moves less than a degree from its 0h value over
        // the span of m, so its sine and cosine follow from those at 0h by
        // the addition formulas and the series for a small step.
        const double step = (m_declination.at(m) - m_today.declination) * kDegToRad;
        double sinStep, cosStep;
        smallSinCos(step, &sinStep, &cosStep);
        const double sinDelta = m_today.sinDeclination * cosStep + m_today.cosDeclination * sinStep;
        const double cosDelta = m_today.cosDeclination * cosStep - m_today.sinDeclination * sinStep;
        // The hour angle at m lies within a degree of the semi-arc (less a
        // whole number of turns), so the same holds for it.
        const double signedArc = afterTransit ? h0 : -h0;
        double drift = localHourAngle - signedArc;
        drift = (drift - 360.0 * nearestWhole(drift * kTurnsPerDegree)) * kDegToRad;
        double sinH, cosH;
        if (std::fabs(drift) <= kSmallAngle) {
            double sinDrift, cosDrift;
            smallSinCos(drift, &sinDrift, &cosDrift);
            const double sinArc = afterTransit ? arc.sin : -arc.sin;
            sinH = sinArc * cosDrift + arc.cos * sinDrift;
            cosH = arc.cos * cosDrift - sinArc * sinDrift;
        } else {
            sinCos(localHourAngle * kDegToRad, &sinH, &cosH);
        }
        // How far the altitude reached at m misses the one sought: the sine
        // of the difference by the subtraction formula, the angle by its
        // series while it is small.
        const double sinReached = m_observer.sinLatitude * sinDelta + m_observer.cosLatitude * cosDelta * cosH;
        const double cosReached = std::sqrt(std::max(0.0, (1.0 - sinReached) * (1.0 + sinReached)));
        const double sinMiss = sinReached * altitude.cos - cosReached * altitude.sin;
        const double miss = std::fabs(sinMiss) <= kSmallAngle
                                ? smallAsin(sinMiss) * kRadToDeg
                                : std::asin(sinReached) * kRadToDeg - altitude.inDegrees();
        double correction = miss / (360.0 * cosDelta * m_observer.cosLatitude * sinH);
        // Where the sun barely reaches the altitude the hour angle is near
        // zero or half a turn and the step above divides by almost nothing;
        // it then overshoots by hours, even to the other side of noon. Such
        // a step is dropped, and no time of the afternoon comes before noon.
        if (!(std::fabs(correction) <= kLargestCorrection)) correction = 0;
        const double hours = (m + correction) * 24.0;
        return afterTransit ? std::max(hours, m_transit) : std::min(hours, m_transit);
    }

    double passage(const Altitude& altitude, bool afterTransit) const {
        return passage(altitude, semiArc(altitude), afterTransit);
    }

    // Asr: the sun's altitude at which a shadow is `shadowLength` times the
    // object plus the noon shadow (noon zenith distance from the day's
    // declination at 0h). The altitude's cotangent is shadowLength plus the
    // tangent of the noon zenith distance, which follows from the sines and
    // cosines at hand.
    Altitude afternoonAltitude(double shadowLength) const {
        const double sinZenith = std::fabs(m_observer.sinLatitude * m_today.cosDeclination -
                                           m_observer.cosLatitude * m_today.sinDeclination);
        const double cosZenith = m_observer.cosLatitude * m_today.cosDeclination +
                                 m_observer.sinLatitude * m_today.sinDeclination;
        const double cotangent = shadowLength + sinZenith / cosZenith;
        const double r = 1.0 / std::sqrt(1.0 + cotangent * cotangent);
        Altitude a;
        a.sin = cotangent >= 0 ? r : -r;
        a.cos = std::fabs(cotangent) * r;
        return a;
    }

private:
    const Observer& m_observer;
    const SolarCoordinates& m_today;
    Interpolation m_rightAscension;
    Interpolation m_declination;
    double m_approximateTransit = 0;
    double m_transit = 0;
};

qint64 roundedToMinute(double seconds) {
    return static_cast<qint64>(floorOf((seconds + 30.0) / 60.0)) * 60;
}

// `afterNext` gives the coordinates two days on, which only a night cut at
// its middle reads: at most latitudes they are never worked out.
template <class AfterNext>
std::optional<PrayerInstants> computeDay(const GeoCoordinates& place, double julianDay,
                                         const SolarCoordinates& previous, const SolarCoordinates& today,
                                         const SolarCoordinates& next, const AfterNext& afterNext,
                                         const CalculationParameters& p) {
    const Observer observer(place);
    const SolarTime day(observer, previous, today, next);

    // Sunrise and sunset share their semi-arc.
    const Altitude& h = horizon();
    const SemiArc daylight = day.semiArc(h);
    const double sunrise = day.passage(h, daylight, false);
    const double sunset = day.passage(h, daylight, true);
    const double asr = day.passage(day.afternoonAltitude(p.madhab == Madhab::hanafi ? 2.0 : 1.0), true);
    if (std::isnan(sunrise) || std::isnan(sunset) || std::isnan(asr)) return std::nullopt;

    const Altitude dawn = Altitude::ofDegrees(-p.fajrAngle);
    const SemiArc dawnArc = day.semiArc(dawn);
    double fajr = day.passage(dawn, dawnArc, false);
    const bool ishaByAngle = p.ishaInterval <= 0;
    double isha = sunset + p.ishaInterval / 60.0;
    if (ishaByAngle) {
        // Many methods take the same angle for both twilights.
        isha = p.ishaAngle == p.fajrAngle ? day.passage(dawn, dawnArc, true)
                                          : day.passage(Altitude::ofDegrees(-p.ishaAngle), true);
    }

    // Middle of the night: twilight that lasts longer than half the night,
    // or never ends, is cut there. The night runs to the next sunrise, a
    // passage of the next day. Up to 60 degrees the sun rises every day and
    // its rising moves by minutes a day, so the night is within two hours of
    // 24 hours less today's daylight; twilights an hour short of half that
    // are never cut and the next day is not needed.
    const double halfNightAtLeast = (24.0 - (sunset - sunrise)) / 2 - 1.0;
    const bool neverCut = std::fabs(place.latitude) <= 60.0 && sunrise - fajr < halfNightAtLeast &&
                          (!ishaByAngle || isha - sunset < halfNightAtLeast);
    if (!neverCut) {
        const SolarTime following(observer, today, next, afterNext());
        // Near the date line a transit lies close to a UTC midnight, and the
        // next date's transit may fall on the same solar day as this one or
        // skip one; the night ends at the sunrise of the solar day after this.
        const double solarDays = nearestWhole((following.transit() + 24.0 - day.transit()) / 24.0);
        const double nextSunrise = following.passage(h, false) + 24.0 * (2.0 - solarDays);
        if (std::isnan(nextSunrise)) return std::nullopt;
        const double night = nextSunrise - sunset;
        const double earliestFajr = sunrise - night / 2;
        if (std::isnan(fajr) || earliestFajr > fajr) fajr = earliestFajr;
        if (ishaByAngle) {
            const double latestIsha = sunset + night / 2;
            if (std::isnan(isha) || latestIsha < isha) isha = latestIsha;
        }
    }

    const double base = (julianDay - kUnixEpochJulianDay) * 86400.0;
    const auto at = [&](double hours, int methodMinutes, int userMinutes) {
        return roundedToMinute(base + hours * 3600.0 + (methodMinutes + userMinutes) * 60.0);
    };
    const PrayerAdjustments& m = p.methodAdjustments;
    const PrayerAdjustments& u = p.adjustments;
    PrayerInstants r;
    r.seconds[PrayerInstants::fajr] = at(fajr, m.fajr, u.fajr);
    r.seconds[PrayerInstants::sunrise] = at(sunrise, m.sunrise, u.sunrise);
    r.seconds[PrayerInstants::dhuhr] = at(day.transit(), m.dhuhr, u.dhuhr);
    r.seconds[PrayerInstants::asr] = at(asr, m.asr, u.asr);
    r.seconds[PrayerInstants::maghrib] = at(sunset, m.maghrib, u.maghrib);
    r.seconds[PrayerInstants::isha] = at(isha, m.isha, u.isha);
    // Near the polar circles the sun can stay so low that a time exists on
    // paper but falls out of the day's order; such a day has no times.
    for (int slot = 1; slot < PrayerInstants::slotCount; ++slot)
        if (r.seconds[slot] < r.seconds[slot - 1]) return std::nullopt;
    return r;
}

}  // namespace

QDateTime PrayerInstants::localTime(int slot) const {
    return QDateTime::fromSecsSinceEpoch(seconds[slot], Qt::LocalTime);
}

std::optional<PrayerInstants> PrayerCalculator::compute(const GeoCoordinates& place, int year, int month, int day,
                                                        const CalculationParameters& parameters) {
    const double jd = julianDayOf(year, month, day);
    SolarDayCache& cache = SolarDayCache::shared();
    return computeDay(place, jd, cache.day(jd - 1), cache.day(jd), cache.day(jd + 1),
                      [&]() -> const SolarCoordinates& { return cache.day(jd + 2); }, parameters);
}

std::optional<PrayerInstants> PrayerCalculator::compute(const GeoCoordinates& place, const SolarEphemeris& ephemeris,
                                                        int dayIndex, const CalculationParameters& parameters) {
    return computeDay(place, ephemeris.julianDayOfIndex(dayIndex), ephemeris.around(dayIndex, -1),
                      ephemeris.around(dayIndex, 0), ephemeris.around(dayIndex, 1),
                      [&]() -> const SolarCoordinates& { return ephemeris.around(dayIndex, 2); }, parameters);
}
