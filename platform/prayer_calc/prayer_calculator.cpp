#include "platform/prayer_calc/prayer_calculator.h"

#include "platform/prayer_calc/solar_coordinates.h"

#include "platform/prayer_calc/angles.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <emmintrin.h>

namespace {

using prayer_angles::floorOf;
using prayer_angles::kDegToRad;
using prayer_angles::kRadToDeg;
using prayer_angles::kSmallAngle;
using prayer_angles::sinCos;
using prayer_angles::unwindNear;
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

// Lanes of passages worked out together (a day asks for five), in pairs of
// doubles, which every x86-64 has. The night's end asks for one passage of
// the next day, which takes a single pair.
constexpr int kPairs = 3;
constexpr int kLanes = 2 * kPairs;

template <int P>
struct LanesOf {
    union {
        __m128d pair[P];
        double lane[2 * P];
    };
    double operator[](int i) const { return lane[i]; }
    double& operator[](int i) { return lane[i]; }
};
using Lanes = LanesOf<kPairs>;

template <int P, class Op>
LanesOf<P> each(const LanesOf<P>& a, const LanesOf<P>& b, Op op) {
    LanesOf<P> r;
    for (int k = 0; k < P; ++k) r.pair[k] = op(a.pair[k], b.pair[k]);
    return r;
}

template <int P = kPairs>
LanesOf<P> lanesOf(double x) {
    LanesOf<P> r;
    for (__m128d& p : r.pair) p = _mm_set1_pd(x);
    return r;
}

template <int P>
LanesOf<P> operator+(const LanesOf<P>& a, const LanesOf<P>& b) {
    return each(a, b, _mm_add_pd);
}
template <int P>
LanesOf<P> operator-(const LanesOf<P>& a, const LanesOf<P>& b) {
    return each(a, b, _mm_sub_pd);
}
template <int P>
LanesOf<P> operator*(const LanesOf<P>& a, const LanesOf<P>& b) {
    return each(a, b, _mm_mul_pd);
}
template <int P>
LanesOf<P> operator/(const LanesOf<P>& a, const LanesOf<P>& b) {
    return each(a, b, _mm_div_pd);
}
template <int P>
LanesOf<P> operator+(double a, const LanesOf<P>& b) {
    return lanesOf<P>(a) + b;
}
template <int P>
LanesOf<P> operator-(double a, const LanesOf<P>& b) {
    return lanesOf<P>(a) - b;
}
template <int P>
LanesOf<P> operator*(double a, const LanesOf<P>& b) {
    return lanesOf<P>(a) * b;
}
template <int P>
LanesOf<P> operator/(double a, const LanesOf<P>& b) {
    return lanesOf<P>(a) / b;
}
template <int P>
LanesOf<P> operator+(const LanesOf<P>& a, double b) {
    return a + lanesOf<P>(b);
}
template <int P>
LanesOf<P> operator-(const LanesOf<P>& a, double b) {
    return a - lanesOf<P>(b);
}
template <int P>
LanesOf<P> operator*(const LanesOf<P>& a, double b) {
    return a * lanesOf<P>(b);
}
template <int P>
LanesOf<P> operator/(const LanesOf<P>& a, double b) {
    return a / lanesOf<P>(b);
}

// Comparisons give lanes of all ones where they hold, of zeros elsewhere.
template <int P>
LanesOf<P> operator<(const LanesOf<P>& a, const LanesOf<P>& b) {
    return each(a, b, _mm_cmplt_pd);
}
template <int P>
LanesOf<P> operator<=(const LanesOf<P>& a, const LanesOf<P>& b) {
    return each(a, b, _mm_cmple_pd);
}
template <int P>
LanesOf<P> operator&&(const LanesOf<P>& a, const LanesOf<P>& b) {
    return each(a, b, _mm_and_pd);
}
// Bit i set where lane i of a comparison holds.
template <int P>
int holds(const LanesOf<P>& mask) {
    int bits = 0;
    for (int k = 0; k < P; ++k) bits |= _mm_movemask_pd(mask.pair[k]) << (2 * k);
    return bits;
}

template <int P>
LanesOf<P> select(const LanesOf<P>& mask, const LanesOf<P>& a, const LanesOf<P>& b) {
    LanesOf<P> r;
    for (int k = 0; k < P; ++k)
        r.pair[k] = _mm_or_pd(_mm_and_pd(mask.pair[k], a.pair[k]), _mm_andnot_pd(mask.pair[k], b.pair[k]));
    return r;
}

template <int P>
LanesOf<P> sqrtOf(LanesOf<P> x) {
    for (__m128d& p : x.pair) p = _mm_sqrt_pd(p);
    return x;
}

template <int P>
LanesOf<P> fabsOf(LanesOf<P> x) {
    const __m128d sign = _mm_set1_pd(-0.0);
    for (__m128d& p : x.pair) p = _mm_andnot_pd(sign, p);
    return x;
}

// The nearest whole number in each lane, for values far inside 2^51: adding
// 1.5 * 2^52 and taking it off again leaves it, in two additions where
// the conversions to whole numbers and back took five steps. Halves go to
// the even neighbour; the one use, the turns of an angle within a degree
// of a whole turn, never comes near them.
template <int P>
[[gnu::always_inline]] inline LanesOf<P> nearestWholeOf(const LanesOf<P>& x) {
    constexpr double kRounder = 6755399441055744.0;
    return (x + kRounder) - kRounder;
}

// The series are taken by pairs of terms (in powers of x^4), which halves
// their chains of dependent steps: a day's passages wait on little else.
template <int P>
[[gnu::always_inline]] inline void smallSinCosOf(const LanesOf<P>& x, LanesOf<P>* s, LanesOf<P>* c) {
    const LanesOf<P> x2 = x * x;
    const LanesOf<P> x4 = x2 * x2;
    *s = x * ((1.0 + x2 * (-1.0 / 6.0)) + x4 * (1.0 / 120.0 + x2 * (-1.0 / 5040.0)));
    *c = (1.0 + x2 * -0.5) + x4 * ((1.0 / 24.0 + x2 * (-1.0 / 720.0)) + x4 * (1.0 / 40320.0));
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
            a = unwindNear(a);
            b = unwindNear(b);
        }
        sum = a + b;
        c = b - a;
    }
    double at(double n) const { return y2 + (n / 2) * (sum + n * c); }
    template <int P>
    LanesOf<P> at(const LanesOf<P>& n) const {
        return y2 + (n * 0.5) * (sum + n * c);
    }
};

// An altitude of the sun's centre by its sine and cosine; the degrees are
// worked out only when a correction step needs them.
struct Altitude {
    double sin = 0;
    double cos = 1;
    double degrees = kNaN;

    static Altitude ofDegrees(double degrees) {
        Altitude a;
        sinCos(degrees * kDegToRad, &a.sin, &a.cos);
        a.degrees = degrees;
        return a;
    }
    double inDegrees() const { return std::isnan(degrees) ? std::atan2(sin, cos) * kRadToDeg : degrees; }
};

// Sunrise and sunset: the upper limb on the horizon, with standard refraction.
const Altitude& horizon() {
    static const Altitude a = Altitude::ofDegrees(kHorizonAltitude);
    return a;
}

// What a thread keeps from one day's calculation to the next: a place is
// asked for day after day, with the same twilight angles. One variable,
// constant-initialised: from the shared library the program loads, every
// thread-local variable read is a call to find the thread's block, and one
// with a constructor is a call more to see it built.
struct ThreadMemory {
    SolarDayCache* days = nullptr;
    double latitude = kNaN;
    double sinLatitude = 0;
    double cosLatitude = 1;
    Altitude twilights[2];

    static ThreadMemory& ofThisThread() {
        thread_local ThreadMemory memory;
        return memory;
    }
    SolarDayCache& dayCache() {
        if (!days) days = &SolarDayCache::shared();
        return *days;
    }
    Altitude twilight(double degrees) {
        for (const Altitude& a : twilights)
            if (a.degrees == degrees) return a;
        const Altitude a = Altitude::ofDegrees(degrees);
        twilights[1] = twilights[0];
        twilights[0] = a;
        return a;
    }
};

struct Observer {
    double latitude;
    double longitude;
    double sinLatitude;
    double cosLatitude;

    Observer(const GeoCoordinates& place, ThreadMemory& memory) : latitude(place.latitude), longitude(place.longitude) {
        if (place.latitude != memory.latitude) {
            sinCos(place.latitude * kDegToRad, &memory.sinLatitude, &memory.cosLatitude);
            memory.latitude = place.latitude;
        }
        sinLatitude = memory.sinLatitude;
        cosLatitude = memory.cosLatitude;
    }
};

// The passages asked of a day: in each lane an altitude and whether it is
// sought after the transit (sign +1) or before it (-1). Lanes from `count`
// on repeat the first.
template <int P = kPairs>
struct PassageLanes {
    LanesOf<P> altitudeSin, altitudeCos, sign;
    double altitudeDegrees[2 * P];
    int count = 1;

    PassageLanes(const Altitude& a, bool afterTransit) {
        altitudeSin = lanesOf<P>(a.sin);
        altitudeCos = lanesOf<P>(a.cos);
        sign = lanesOf<P>(afterTransit ? 1.0 : -1.0);
        for (double& d : altitudeDegrees) d = a.degrees;
    }
    void add(const Altitude& a, bool afterTransit) {
        altitudeSin[count] = a.sin;
        altitudeCos[count] = a.cos;
        sign[count] = afterTransit ? 1.0 : -1.0;
        altitudeDegrees[count] = a.degrees;
        ++count;
    }
};

// The sun's passages over one observer on one day, in hours after 0h UT.
class SolarTime {
public:
    SolarTime(const Observer& observer, const SolarCoordinates& previous, const SolarCoordinates& today,
              const SolarCoordinates& next)
        : m_observer(observer), m_today(today),
          m_rightAscension(previous.rightAscension, today.rightAscension, next.rightAscension, true),
          m_declination(previous.declination, today.declination, next.declination, false) {
        // Fraction of the day at which the sun crosses the meridian, from the
        // positions at 0h, then corrected once with the interpolated position.
        double m0 = (today.rightAscension - observer.longitude - today.apparentSiderealTime) * kTurnsPerDegree;
        m0 -= floorOf(m0);
        m_approximateTransit = m0;
        const double theta = unwindNear(today.apparentSiderealTime + 360.985647 * m0);
        const double alpha = unwindNear(m_rightAscension.at(m0));
        double hourAngle = theta + observer.longitude - alpha;
        if (hourAngle < -180 || hourAngle > 180) hourAngle -= 360.0 * std::round(hourAngle * kTurnsPerDegree);
        m_transit = (m0 - hourAngle * kTurnsPerDegree) * 24.0;
    }

    double transit() const { return m_transit; }

    // When the sun's centre stands at each lane's altitude before or after
    // the transit, for all lanes at once; NaN where it never does that day.
    // The passages of a day are independent and each is a serial chain of
    // square roots and divisions: computed side by side in vectors, their
    // chains overlap. Every lane takes the same operations in the same order
    // as a lone computation would, so a time does not depend on which others
    // it was computed with.
    template <int P>
    void passages(const PassageLanes<P>& in, double (&out)[2 * P]) const;

    // Asr: the sun's altitude at which a shadow is `shadowLength` times the
    // object plus the noon shadow (noon zenith distance from the day's
    // declination at 0h). The altitude's cotangent is shadowLength plus the
    // tangent of the noon zenith distance, which follows from the sines and
    // cosines at hand: over the noon zenith's cosine, it is the numerator
    // below, and the altitude's sine and cosine are that cosine and the
    // numerator over their hypotenuse, with one division where the
    // cotangent took two.
    Altitude afternoonAltitude(double shadowLength) const {
        const double sinZenith = std::fabs(m_observer.sinLatitude * m_today.cosDeclination -
                                           m_observer.cosLatitude * m_today.sinDeclination);
        const double cosZenith =
            m_observer.cosLatitude * m_today.cosDeclination + m_observer.sinLatitude * m_today.sinDeclination;
        const double numerator = shadowLength * cosZenith + sinZenith;
        const double r = 1.0 / std::sqrt(numerator * numerator + cosZenith * cosZenith);
        Altitude a;
        a.sin = (numerator >= 0 ? cosZenith : -cosZenith) * r;
        a.cos = std::fabs(numerator) * r;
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

template <int P>
void SolarTime::passages(const PassageLanes<P>& in, double (&out)[2 * P]) const {
    using Lanes = LanesOf<P>;
    const double sinLat = m_observer.sinLatitude, cosLat = m_observer.cosLatitude;
    const double sinDec = m_today.sinDeclination, cosDec = m_today.cosDeclination;

    // Half the arc the sun spends above each altitude, as an hour angle at
    // the declination of 0h; none when the sun never reaches it, or never
    // sinks below it, that day.
    // The divisor is the day's and the observer's alone: divided out once,
    // before the lanes' altitudes arrive.
    const double perArc = 1.0 / (cosLat * cosDec);
    const Lanes cosH0 = (in.altitudeSin - sinLat * sinDec) * perArc;
    const int exists = holds(lanesOf<P>(-1.0) <= cosH0 && cosH0 <= lanesOf<P>(1.0));
    // The arcs come from the library one at a time. They are taken before
    // anything else of the lanes is alive, which the calls would have to
    // save and restore, and read back value by value: a pair loaded at once
    // from two values just stored one at a time waits for both to land.
    double arc[2 * P] = {};
    for (int i = 0; i < in.count; ++i)
        if (exists >> i & 1)
            // Sunrise and sunset share their semi-arc.
            arc[i] = i > 0 && cosH0[i] == cosH0[i - 1] ? arc[i - 1] : std::acos(cosH0[i]) * kRadToDeg;
    Lanes h0;
    for (int k = 0; k < P; ++k) h0.pair[k] = _mm_loadh_pd(_mm_load_sd(&arc[2 * k]), &arc[2 * k + 1]);
    // NaN where there is no arc, which only those lanes carry.
    const Lanes arcSin = sqrtOf((1.0 - cosH0) * (1.0 + cosH0));
    const Lanes& arcCos = cosH0;

    const Lanes m = m_approximateTransit + in.sign * (h0 * kTurnsPerDegree);
    const Lanes theta = m_today.apparentSiderealTime + 360.985647 * m;
    const Lanes localHourAngle = theta + m_observer.longitude - m_rightAscension.at(m);
    // The declination moves less than a degree from its 0h value over the
    // span of m, so its sine and cosine follow from those at 0h by the
    // addition formulas and the series for a small step.
    const Lanes step = (m_declination.at(m) - m_today.declination) * kDegToRad;
    Lanes sinStep, cosStep;
    smallSinCosOf(step, &sinStep, &cosStep);
    const Lanes sinDelta = sinDec * cosStep + cosDec * sinStep;
    const Lanes cosDelta = cosDec * cosStep - sinDec * sinStep;
    // The hour angle at m lies within a degree of the semi-arc (less a
    // whole number of turns), so the same holds for it.
    Lanes drift = localHourAngle - in.sign * h0;
    drift = (drift - 360.0 * nearestWholeOf(drift * kTurnsPerDegree)) * kDegToRad;
    Lanes sinDrift, cosDrift;
    smallSinCosOf(drift, &sinDrift, &cosDrift);
    const Lanes sinArc = in.sign * arcSin;
    Lanes sinH = sinArc * cosDrift + arcCos * sinDrift;
    Lanes cosH = arcCos * cosDrift - sinArc * sinDrift;
    const int driftSmall = holds(fabsOf(drift) <= lanesOf<P>(kSmallAngle));
    for (int i = 0; i < in.count; ++i)
        if ((exists & ~driftSmall) >> i & 1) {
            double s, c;
            sinCos(localHourAngle[i] * kDegToRad, &s, &c);
            sinH[i] = s;
            cosH[i] = c;
        }
    // Days per degree of altitude at m, divided out while the miss is being
    // worked out rather than after it, at the end of the lane's chain.
    const Lanes stepPerDegree = 1.0 / (360.0 * cosDelta * cosLat * sinH);
    // How far the altitude reached at m misses the one sought: the sine of
    // the difference by the subtraction formula, the angle by its series
    // while it is small.
    const Lanes sinReached = sinLat * sinDelta + cosLat * cosDelta * cosH;
    const Lanes cosSquared = (1.0 - sinReached) * (1.0 + sinReached);
    const Lanes cosReached = sqrtOf(select(lanesOf<P>(0) < cosSquared, cosSquared, lanesOf<P>(0)));
    const Lanes sinMiss = sinReached * in.altitudeCos - cosReached * in.altitudeSin;
    const Lanes sinMiss2 = sinMiss * sinMiss;
    const Lanes sinMiss4 = sinMiss2 * sinMiss2;
    Lanes miss = sinMiss *
                 (((1.0 + sinMiss2 * (1.0 / 6.0)) + sinMiss4 * (3.0 / 40.0 + sinMiss2 * (5.0 / 112.0))) +
                  sinMiss4 * sinMiss4 * (35.0 / 1152.0)) *
                 kRadToDeg;
    const int missSmall = holds(fabsOf(sinMiss) <= lanesOf<P>(kSmallAngle));
    for (int i = 0; i < in.count; ++i)
        if ((exists & ~missSmall) >> i & 1) {
            const double degrees = std::isnan(in.altitudeDegrees[i])
                                       ? std::atan2(in.altitudeSin[i], in.altitudeCos[i]) * kRadToDeg
                                       : in.altitudeDegrees[i];
            miss[i] = std::asin(sinReached[i]) * kRadToDeg - degrees;
        }
    Lanes correction = miss * stepPerDegree;
    // Where the sun barely reaches the altitude the hour angle is near zero
    // or half a turn and the step above divides by almost nothing; it then
    // overshoots by hours, even to the other side of noon. Such a step is
    // dropped, and no time of the afternoon comes before noon.
    correction = select(fabsOf(correction) <= lanesOf<P>(kLargestCorrection), correction, lanesOf<P>(0));
    const Lanes hours = (m + correction) * 24.0;
    const Lanes transit = lanesOf<P>(m_transit);
    const Lanes bounded = select(lanesOf<P>(0) < in.sign, select(hours < transit, transit, hours),
                                 select(transit < hours, transit, hours));
    for (int i = 0; i < 2 * P; ++i) out[i] = exists >> i & 1 ? bounded[i] : kNaN;
}

// `afterNext` gives the coordinates two days on, which only a night cut at
// its middle reads: at most latitudes they are never worked out.
template <class AfterNext>
std::optional<PrayerInstants> computeDay(const GeoCoordinates& place, double julianDay,
                                         const SolarCoordinates& previous, const SolarCoordinates& today,
                                         const SolarCoordinates& next, const AfterNext& afterNext,
                                         const CalculationParameters& p, ThreadMemory& memory) {
    const Observer observer(place, memory);
    const SolarTime day(observer, previous, today, next);

    // Sunrise, sunset, asr, fajr and, by its angle, isha, side by side.
    const Altitude& h = horizon();
    const Altitude dawn = memory.twilight(-p.fajrAngle);
    const bool ishaByAngle = p.ishaInterval <= 0;
    PassageLanes<> lanes(h, false);
    lanes.add(h, true);
    lanes.add(day.afternoonAltitude(p.madhab == Madhab::hanafi ? 2.0 : 1.0), true);
    lanes.add(dawn, false);
    // Many methods take the same angle for both twilights.
    if (ishaByAngle) lanes.add(p.ishaAngle == p.fajrAngle ? dawn : memory.twilight(-p.ishaAngle), true);
    double times[kLanes];
    day.passages(lanes, times);
    const double sunrise = times[0];
    const double sunset = times[1];
    const double asr = times[2];
    if (std::isnan(sunrise) || std::isnan(sunset) || std::isnan(asr)) return std::nullopt;
    double fajr = times[3];
    double isha = ishaByAngle ? times[4] : sunset + p.ishaInterval / 60.0;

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
        const PassageLanes<1> rising(h, false);
        double nextTimes[2];
        following.passages(rising, nextTimes);
        const double nextSunrise = nextTimes[0] + 24.0 * (2.0 - solarDays);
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
    const PrayerAdjustments& m = p.methodAdjustments;
    const PrayerAdjustments& u = p.adjustments;
    const double hours[PrayerInstants::slotCount] = {fajr, sunrise, day.transit(), asr, sunset, isha};
    const int minutes[PrayerInstants::slotCount] = {m.fajr + u.fajr, m.sunrise + u.sunrise, m.dhuhr + u.dhuhr,
                                                    m.asr + u.asr,   m.maghrib + u.maghrib, m.isha + u.isha};
    // Rounded to the minute, the six divisions side by side.
    Lanes seconds;
    for (int slot = 0; slot < PrayerInstants::slotCount; ++slot)
        seconds[slot] = base + hours[slot] * 3600.0 + minutes[slot] * 60.0;
    const Lanes wholeMinutes = (seconds + 30.0) / 60.0;
    PrayerInstants r;
    for (int slot = 0; slot < PrayerInstants::slotCount; ++slot)
        r.seconds[slot] = static_cast<qint64>(floorOf(wholeMinutes[slot])) * 60;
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
    ThreadMemory& memory = ThreadMemory::ofThisThread();
    SolarDayCache& cache = memory.dayCache();
    const SolarCoordinates* around[3];
    cache.days(jd, around);
    return computeDay(
        place, jd, *around[0], *around[1], *around[2], [&]() -> const SolarCoordinates& { return cache.day(jd + 2); },
        parameters, memory);
}

std::optional<PrayerInstants> PrayerCalculator::compute(const GeoCoordinates& place, const SolarEphemeris& ephemeris,
                                                        int dayIndex, const CalculationParameters& parameters) {
    return computeDay(
        place, ephemeris.julianDayOfIndex(dayIndex), ephemeris.around(dayIndex, -1), ephemeris.around(dayIndex, 0),
        ephemeris.around(dayIndex, 1), [&]() -> const SolarCoordinates& { return ephemeris.around(dayIndex, 2); },
        parameters, ThreadMemory::ofThisThread());
}
