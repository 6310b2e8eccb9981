#include "platform/prayer_calc/prayer_calculator.h"

#include "platform/prayer_calc/solar_coordinates.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kDegToRad = M_PI / 180.0;
constexpr double kRadToDeg = 180.0 / M_PI;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Sunrise and sunset: the upper limb on the horizon, with standard refraction.
constexpr double kHorizonAltitude = -50.0 / 60.0;
// Julian day of the Unix epoch.
constexpr double kUnixEpochJulianDay = 2440587.5;
// An hour, in days: the largest step the one-step hour-angle correction may
// take; at 65 degrees in winter a sound step of asr is still ten minutes.
constexpr double kLargestCorrection = 60.0 / 1440.0;

double unwind(double degrees) { return degrees - 360.0 * std::floor(degrees / 360.0); }

void sinCos(double radians, double* s, double* c) {
#if defined(__GLIBC__)
    ::sincos(radians, s, c);
#else
    *s = std::sin(radians);
    *c = std::cos(radians);
#endif
}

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

struct Observer {
    double latitude;
    double longitude;
    double sinLatitude;
    double cosLatitude;

    explicit Observer(const GeoCoordinates& place) : latitude(place.latitude), longitude(place.longitude) {
        sinCos(place.latitude * kDegToRad, &sinLatitude, &cosLatitude);
    }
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
        double m0 = (today.rightAscension - observer.longitude - today.apparentSiderealTime) / 360.0;
        m0 -= std::floor(m0);
        m_approximateTransit = m0;
        const double theta = unwind(today.apparentSiderealTime + 360.985647 * m0);
        const double alpha = unwind(m_rightAscension.at(m0));
        double hourAngle = theta + observer.longitude - alpha;
        if (hourAngle < -180 || hourAngle > 180) hourAngle -= 360.0 * std::round(hourAngle / 360.0);
        m_transit = (m0 - hourAngle / 360.0) * 24.0;
    }

    double transit() const { return m_transit; }

    // When the sun's centre stands at `altitude` degrees (whose sine is
    // given) before or after the transit; NaN when it never does that day.
    double hourAngle(double altitude, double sinAltitude, bool afterTransit) const {
        const double cosH0 = (sinAltitude - m_observer.sinLatitude * m_today.sinDeclination) /
                             (m_observer.cosLatitude * m_today.cosDeclination);
        if (!(cosH0 >= -1.0 && cosH0 <= 1.0)) return kNaN;
        const double h0 = std::acos(cosH0) * kRadToDeg;
        const double m = afterTransit ? m_approximateTransit + h0 / 360.0 : m_approximateTransit - h0 / 360.0;

        // Only sines and cosines of the hour angle are taken, so it needs no
        // reduction to one turn.
        const double theta = m_today.apparentSiderealTime + 360.985647 * m;
        const double localHourAngle = (theta + m_observer.longitude - m_rightAscension.at(m)) * kDegToRad;
        // The declination moves less than a degree from its 0h value over
        // the span of m, so its sine and cosine follow from those at 0h by
        // the addition formulas with series that are exact to double
        // precision for such a small step.
        const double step = (m_declination.at(m) - m_today.declination) * kDegToRad;
        const double step2 = step * step;
        const double sinStep = step * (1.0 - step2 / 6.0 * (1.0 - step2 / 20.0));
        const double cosStep = 1.0 - step2 / 2.0 * (1.0 - step2 / 12.0 * (1.0 - step2 / 30.0));
        const double sinDelta = m_today.sinDeclination * cosStep + m_today.cosDeclination * sinStep;
        const double cosDelta = m_today.cosDeclination * cosStep - m_today.sinDeclination * sinStep;
        double sinH, cosH;
        sinCos(localHourAngle, &sinH, &cosH);
        const double reached =
            std::asin(m_observer.sinLatitude * sinDelta + m_observer.cosLatitude * cosDelta * cosH) * kRadToDeg;
        double correction = (reached - altitude) / (360.0 * cosDelta * m_observer.cosLatitude * sinH);
        // Where the sun barely reaches the altitude the hour angle is near
        // zero or half a turn and the step above divides by almost nothing;
        // it then overshoots by hours, even to the other side of noon. Such
        // a step is dropped, and no time of the afternoon comes before noon.
        if (!(std::fabs(correction) <= kLargestCorrection)) correction = 0;
        const double hours = (m + correction) * 24.0;
        return afterTransit ? std::max(hours, m_transit) : std::min(hours, m_transit);
    }

    double hourAngle(double altitude, bool afterTransit) const {
        return hourAngle(altitude, std::sin(altitude * kDegToRad), afterTransit);
    }

    // Asr: the sun's altitude at which a shadow is `shadowLength` times the
    // object plus the noon shadow (noon zenith distance from the day's
    // declination at 0h).
    double afternoon(double shadowLength) const {
        const double noonZenith = std::fabs(m_observer.latitude - m_today.declination);
        const double inverse = shadowLength + std::tan(noonZenith * kDegToRad);
        return hourAngle(std::atan(1.0 / inverse) * kRadToDeg, true);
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
    return static_cast<qint64>(std::floor((seconds + 30.0) / 60.0)) * 60;
}

std::optional<PrayerInstants> computeDay(const GeoCoordinates& place, double julianDay,
                                         const SolarCoordinates& previous, const SolarCoordinates& today,
                                         const SolarCoordinates& next, const SolarCoordinates& afterNext,
                                         const CalculationParameters& p) {
    const Observer observer(place);
    const SolarTime day(observer, previous, today, next);
    const SolarTime following(observer, today, next, afterNext);

    const double sinHorizon = std::sin(kHorizonAltitude * kDegToRad);
    const double sunrise = day.hourAngle(kHorizonAltitude, sinHorizon, false);
    const double sunset = day.hourAngle(kHorizonAltitude, sinHorizon, true);
    const double nextSunrise = following.hourAngle(kHorizonAltitude, sinHorizon, false) + 24.0;
    const double asr = day.afternoon(p.madhab == Madhab::hanafi ? 2.0 : 1.0);
    if (std::isnan(sunrise) || std::isnan(sunset) || std::isnan(nextSunrise) || std::isnan(asr))
        return std::nullopt;

    // Middle of the night: twilight that lasts longer than half the night,
    // or never ends, is cut there.
    const double night = nextSunrise - sunset;
    double fajr = day.hourAngle(-p.fajrAngle, false);
    const double earliestFajr = sunrise - night / 2;
    if (std::isnan(fajr) || earliestFajr > fajr) fajr = earliestFajr;

    double isha;
    if (p.ishaInterval > 0) {
        isha = sunset + p.ishaInterval / 60.0;
    } else {
        isha = day.hourAngle(-p.ishaAngle, true);
        const double latestIsha = sunset + night / 2;
        if (std::isnan(isha) || latestIsha < isha) isha = latestIsha;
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
    const SolarCoordinates previous = SolarCoordinates::at(jd - 1);
    const SolarCoordinates today = SolarCoordinates::at(jd);
    const SolarCoordinates next = SolarCoordinates::at(jd + 1);
    const SolarCoordinates afterNext = SolarCoordinates::at(jd + 2);
    return computeDay(place, jd, previous, today, next, afterNext, parameters);
}

std::optional<PrayerInstants> PrayerCalculator::compute(const GeoCoordinates& place, const SolarEphemeris& ephemeris,
                                                        int dayIndex, const CalculationParameters& parameters) {
    return computeDay(place, ephemeris.julianDayOfIndex(dayIndex), ephemeris.around(dayIndex, -1),
                      ephemeris.around(dayIndex, 0), ephemeris.around(dayIndex, 1), ephemeris.around(dayIndex, 2),
                      parameters);
}
