#include "platform/prayer_calc/solar_coordinates.h"

#include "platform/prayer_calc/angles.h"

#include <cmath>
#include <cstdint>

#include <emmintrin.h>

// Named apart: the calculator, built in the same unit, has lanes of its own.
namespace solar_pairs {
namespace {

using prayer_angles::kDegToRad;
using prayer_angles::kRadToDeg;

// Two days side by side in a pair of doubles, which every x86-64 has. Each
// lane takes exactly the operations a lone day takes, so a day's
// coordinates never depend on the day computed beside it: a cached day and
// a freshly computed one are the same to the bit.
struct Pair {
    __m128d v;
    Pair(__m128d x) : v(x) {}
    Pair(double x) : v(_mm_set1_pd(x)) {}
    double first() const { return _mm_cvtsd_f64(v); }
    double second() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
};
Pair operator+(Pair a, Pair b) { return _mm_add_pd(a.v, b.v); }
Pair operator-(Pair a, Pair b) { return _mm_sub_pd(a.v, b.v); }
Pair operator*(Pair a, Pair b) { return _mm_mul_pd(a.v, b.v); }
Pair operator/(Pair a, Pair b) { return _mm_div_pd(a.v, b.v); }
Pair operator<(Pair a, Pair b) { return _mm_cmplt_pd(a.v, b.v); }
Pair operator&(Pair a, Pair b) { return _mm_and_pd(a.v, b.v); }
Pair operator^(Pair a, Pair b) { return _mm_xor_pd(a.v, b.v); }
Pair select(Pair mask, Pair a, Pair b) { return _mm_or_pd(_mm_and_pd(mask.v, a.v), _mm_andnot_pd(mask.v, b.v)); }
Pair sqrtOf(Pair x) { return _mm_sqrt_pd(x.v); }
Pair signOf(Pair x) { return _mm_and_pd(x.v, _mm_set1_pd(-0.0)); }
Pair absOf(Pair x) { return _mm_andnot_pd(_mm_set1_pd(-0.0), x.v); }
Pair minOf(Pair a, Pair b) { return _mm_min_pd(a.v, b.v); }
Pair maxOf(Pair a, Pair b) { return _mm_max_pd(a.v, b.v); }

// The angle in degrees brought into [0, 360), for angles within some
// millions of turns.
Pair unwind(Pair degrees) {
    const Pair turns = degrees * (1.0 / 360.0);
    Pair whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(turns.v));
    whole = whole - ((turns < whole) & 1.0);
    const Pair r = degrees - whole * 360.0;
    // The product by the rounded reciprocal may miss a whole turn by one.
    return select(r < 0.0, r + 360.0, select(r < 360.0, r, r - 360.0));
}

// Sine and cosine of an angle in degrees, within some millions of turns.
// The library's trigonometry took most of the time of a day's position and
// works one value at a time: here both lanes and both functions share one
// reduction, by the nearest quarter turn, which is exact in degrees, and the
// kernels on the remaining eighth of a turn are the classic minimax
// polynomials, good to an ulp.
[[gnu::always_inline]] inline void sinCosDegrees(Pair degrees, Pair* s, Pair* c) {
    const __m128i quarter = _mm_cvtpd_epi32((degrees * (1.0 / 90.0)).v);  // nearest, ties to even
    // x - 90 q is exact: both are multiples of the angle's last bit and the
    // difference is below 46 degrees.
    const Pair x = (degrees - Pair(_mm_cvtepi32_pd(quarter)) * 90.0) * kDegToRad;
    const Pair z = x * x;
    const Pair w = z * z;
    const Pair sr = (8.33333333332248946124e-03 + z * (-1.98412698298579493134e-04 + z * 2.75573137070700676789e-06)) +
                    z * w * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10);
    const Pair sine = x + z * x * (-1.66666666666666324348e-01 + z * sr);
    const Pair cr = z * (4.16666666666666019037e-02 + z * (-1.38888888888741095749e-03 + z * 2.48015872894767294178e-05)) +
                    w * w * (-2.75573143513906633035e-07 + z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11));
    const Pair hz = z * 0.5;
    const Pair one = 1.0 - hz;
    const Pair cosine = one + (((1.0 - one) - hz) + z * cr);
    // Quadrant q: q odd swaps sine and cosine; the sine's sign flips in
    // quadrants 2 and 3, the cosine's in 1 and 2.
    const __m128i q = _mm_shuffle_epi32(quarter, _MM_SHUFFLE(1, 1, 0, 0));
    const Pair swap = _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(q, _mm_set1_epi32(1)), _mm_set1_epi32(1)));
    const Pair sign = _mm_set1_pd(-0.0);
    const Pair sinSign = Pair(_mm_castsi128_pd(_mm_slli_epi32(q, 30))) & sign;
    const Pair cosSign = Pair(_mm_castsi128_pd(_mm_slli_epi32(_mm_add_epi32(q, _mm_set1_epi32(1)), 30))) & sign;
    *s = select(swap, cosine, sine) ^ sinSign;
    *c = select(swap, sine, cosine) ^ cosSign;
}

// atan2(y, x) in degrees, (-180, 180]. The ratio of the smaller side to the
// larger is brought below tan(pi/8) by the addition formula where it is
// larger, and the classic minimax polynomial does the rest.
[[gnu::always_inline]] inline Pair atan2Degrees(Pair y, Pair x) {
    const Pair ax = absOf(x), ay = absOf(y);
    const Pair small = minOf(ax, ay), large = maxOf(ax, ay);
    const Pair reduced = Pair(0.41421356237309503 * large) < small;  // atan(ratio) - pi/4 instead
    const Pair t = select(reduced, small - large, small) / select(reduced, small + large, large);
    const Pair z = t * t;
    const Pair w = z * z;
    const Pair s1 =
        z * (3.33333333333329318027e-01 +
             w * (1.42857142725034663711e-01 +
                  w * (9.09088713343650656196e-02 +
                       w * (6.66107313738753120669e-02 + w * (4.97687799461593236017e-02 + w * 1.62858201153657823623e-02)))));
    const Pair s2 = w * (-1.99999999998764832476e-01 +
                         w * (-1.11111104054623557880e-01 +
                              w * (-7.69187620504482999495e-02 + w * (-5.83357013379057348645e-02 + w * -3.65315727442169155270e-02))));
    const Pair quarterHi = select(reduced, 7.85398163397448278999e-01, 0.0);
    const Pair quarterLo = select(reduced, 3.06161699786838301793e-17, 0.0);
    Pair a = quarterHi - ((t * (s1 + s2) - quarterLo) - t);
    a = select(ax < ay, (1.57079632679489655800e+00 - a) + 6.12323399573676603587e-17, a);
    a = select(x < 0.0, (3.14159265358979311600e+00 - a) + 1.22464679914735317720e-16, a);
    return (a * kRadToDeg) ^ signOf(y);
}

// The small-angle series of angles.h, for pairs.
void smallSinCos(Pair x, Pair* s, Pair* c) {
    const Pair x2 = x * x;
    *s = x * (1.0 + x2 * (-1.0 / 6.0 + x2 * (1.0 / 120.0 + x2 * (-1.0 / 5040.0))));
    *c = 1.0 + x2 * (-0.5 + x2 * (1.0 / 24.0 + x2 * (-1.0 / 720.0 + x2 * (1.0 / 40320.0))));
}

void positions(Pair julianDay, SolarCoordinates* first, SolarCoordinates* second) {
    const Pair sinceJ2000 = julianDay - 2451545.0;
    const Pair t = sinceJ2000 / 36525.0;  // Julian centuries since J2000
    const Pair t2 = t * t;
    const Pair t3 = t2 * t;

    const Pair meanLongitude = 280.4664567 + 36000.76983 * t + 0.0003032 * t2;
    const Pair meanLunarLongitude = 218.3165 + 481267.8813 * t;
    const Pair lunarNode = 125.04452 - 1934.136261 * t + 0.0020708 * t2 + t3 * (1.0 / 450000.0);
    const Pair meanAnomaly = 357.52911 + 35999.05029 * t - 0.0001537 * t2;

    // Each angle's sine and cosine are taken once and its multiples follow
    // by the double- and triple-angle formulas.
    Pair sinM = 0.0, cosM = 0.0;
    sinCosDegrees(meanAnomaly, &sinM, &cosM);
    const Pair sin2M = 2.0 * sinM * cosM;
    const Pair sin3M = sinM * (3.0 - 4.0 * sinM * sinM);
    const Pair centre = (1.914602 - 0.004817 * t - 0.000014 * t2) * sinM + (0.019993 - 0.000101 * t) * sin2M +
                        0.000289 * sin3M;

    Pair sinNode = 0.0, cosNode = 0.0;
    sinCosDegrees(lunarNode, &sinNode, &cosNode);
    // The node of the aberration term is the same angle to a few thousandths
    // of a degree: its sine and cosine follow from the node's by the
    // addition formulas and the series for the small difference.
    const Pair omegaLessNode =
        ((125.04 - 125.04452) + (-1934.136 + 1934.136261) * t - 0.0020708 * t2 - t3 * (1.0 / 450000.0)) * kDegToRad;
    Pair sinD = 0.0, cosD = 0.0;
    smallSinCos(omegaLessNode, &sinD, &cosD);
    const Pair sinOmega = sinNode * cosD + cosNode * sinD;
    const Pair cosOmega = cosNode * cosD - sinNode * sinD;

    // Apparent longitude: true longitude less aberration and nutation. It
    // lies within two degrees of the mean longitude, whose sine and cosine
    // the nutation needs anyway: its own follow by the addition formulas.
    const Pair fromMeanLongitude = (centre - 0.00569 - 0.00478 * sinOmega) * kDegToRad;

    const Pair meanObliquity = 23.439291 - 0.013004167 * t - 0.0000001639 * t2 + 0.0000005036 * t3;
    const Pair apparentObliquity = meanObliquity + 0.00256 * cosOmega;

    Pair sinL0 = 0.0, cosL0 = 0.0, sinLp = 0.0, cosLp = 0.0;
    sinCosDegrees(meanLongitude, &sinL0, &cosL0);
    sinCosDegrees(meanLunarLongitude, &sinLp, &cosLp);
    const Pair sin2Node = 2.0 * sinNode * cosNode, cos2Node = 1.0 - 2.0 * sinNode * sinNode;
    const Pair sin2L0 = 2.0 * sinL0 * cosL0, cos2L0 = 1.0 - 2.0 * sinL0 * sinL0;
    const Pair sin2Lp = 2.0 * sinLp * cosLp, cos2Lp = 1.0 - 2.0 * sinLp * sinLp;
    const Pair nutationLongitude =
        (-17.2 * sinNode - 1.32 * sin2L0 - 0.23 * sin2Lp + 0.21 * sin2Node) * (1.0 / 3600.0);
    const Pair nutationObliquity = (9.2 * cosNode + 0.57 * cos2L0 + 0.1 * cos2Lp - 0.09 * cos2Node) * (1.0 / 3600.0);

    const Pair meanSidereal =
        unwind(280.46061837 + 360.98564736629 * sinceJ2000 + 0.000387933 * t2 - t3 * (1.0 / 38710000.0));

    smallSinCos(fromMeanLongitude, &sinD, &cosD);
    const Pair sinLambda = sinL0 * cosD + cosL0 * sinD;
    const Pair cosLambda = cosL0 * cosD - sinL0 * sinD;
    Pair sinEpsilon = 0.0, cosEpsilon = 0.0;
    sinCosDegrees(apparentObliquity, &sinEpsilon, &cosEpsilon);
    // The true obliquity differs from the apparent one by thousandths of a
    // degree: its cosine by the addition formula again.
    const Pair trueLessApparent = (meanObliquity + nutationObliquity - apparentObliquity) * kDegToRad;
    smallSinCos(trueLessApparent, &sinD, &cosD);
    const Pair cosTrueObliquity = cosEpsilon * cosD - sinEpsilon * sinD;

    const Pair sinDeclination = sinEpsilon * sinLambda;
    const Pair cosDeclination = sqrtOf((1.0 - sinDeclination) * (1.0 + sinDeclination));
    const Pair declination = atan2Degrees(sinDeclination, cosDeclination);
    Pair rightAscension = atan2Degrees(cosEpsilon * sinLambda, cosLambda);
    rightAscension = select(rightAscension < 0.0, rightAscension + 360.0, rightAscension);
    // Equation of the equinoxes: nutation in longitude projected on the equator.
    const Pair apparentSidereal = meanSidereal + nutationLongitude * cosTrueObliquity;

    *first = {declination.first(), rightAscension.first(), apparentSidereal.first(), sinDeclination.first(),
              cosDeclination.first()};
    *second = {declination.second(), rightAscension.second(), apparentSidereal.second(), sinDeclination.second(),
               cosDeclination.second()};
}

}  // namespace
}  // namespace solar_pairs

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
    SolarCoordinates c, unused;
    solar_pairs::positions(julianDay, &c, &unused);
    return c;
}

void SolarCoordinates::at(double first, double second, SolarCoordinates* a, SolarCoordinates* b) {
    solar_pairs::positions(_mm_set_pd(second, first), a, b);
}

SolarEphemeris::SolarEphemeris(int year, int month, int day, int dayCount)
    : m_firstJulianDay(julianDayOf(year, month, day)), m_dayCount(dayCount) {
    m_days.resize(dayCount + 3);
    for (int i = 0; i < dayCount + 3; i += 2) {
        SolarCoordinates beyond;
        SolarCoordinates::at(m_firstJulianDay - 1 + i, m_firstJulianDay + i, &m_days[i],
                             i + 1 < dayCount + 3 ? &m_days[i + 1] : &beyond);
    }
}

struct SolarDayCache::Slots {
    struct Entry {
        std::int64_t day = INT64_MIN;  // Julian day number of the noon after 0h; never a real key
        SolarCoordinates coordinates;
    };
    Entry entries[kCapacity];

    static_assert((kCapacity & (kCapacity - 1)) == 0, "slots are picked by the low bits of the day");
    Entry& of(std::int64_t key) { return entries[static_cast<std::size_t>(key) & (kCapacity - 1)]; }
};

SolarDayCache::SolarDayCache() : m_slots(new Slots) {}
SolarDayCache::~SolarDayCache() { delete m_slots; }

SolarDayCache& SolarDayCache::shared() {
    // One per thread: the values depend only on the date, so threads gain
    // nothing from sharing them and every look-up stays free of locks.
    static thread_local SolarDayCache cache;
    return cache;
}

// A 0h UT Julian day ends in .5; the whole number after it names the day.
static std::int64_t keyOf(double julianDay) {
    return static_cast<std::int64_t>(prayer_angles::floorOf(julianDay + 0.5));
}

const SolarCoordinates& SolarDayCache::day(double julianDay) {
    const std::int64_t key = keyOf(julianDay);
    Slots::Entry& e = m_slots->of(key);
    if (e.day != key) {
        e.coordinates = SolarCoordinates::at(julianDay);
        e.day = key;
    }
    return e.coordinates;
}

void SolarDayCache::days(double julianDay, const SolarCoordinates* (&out)[3]) {
    const std::int64_t first = keyOf(julianDay) - 1;
    Slots::Entry* entries[4];
    double missing[4];
    Slots::Entry* into[4];
    int count = 0;
    for (int i = 0; i < 4; ++i) entries[i] = &m_slots->of(first + i);
    for (int i = 0; i < 3; ++i)
        if (entries[i]->day != first + i) {
            missing[count] = julianDay - 1 + i;
            into[count++] = entries[i];
        }
    // Days come in pairs for the price of one: an odd one out is paired
    // with the day after the three, which the next date asks for.
    if (count % 2) {
        missing[count] = julianDay + 2;
        into[count++] = entries[3];
    }
    for (int k = 0; k < count; k += 2) {
        SolarCoordinates::at(missing[k], missing[k + 1], &into[k]->coordinates, &into[k + 1]->coordinates);
        into[k]->day = keyOf(missing[k]);
        into[k + 1]->day = keyOf(missing[k + 1]);
    }
    for (int i = 0; i < 3; ++i) out[i] = &entries[i]->coordinates;
}

void SolarDayCache::around(double julianDay, SolarCoordinates (&out)[4]) {
    for (int i = 0; i < 4; ++i) out[i] = day(julianDay - 1 + i);
}
