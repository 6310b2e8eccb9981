#include "platform/prayer_calc/solar_coordinates.h"

#include "platform/prayer_calc/angles.h"

#include <cmath>
#include <cstdint>

#include <emmintrin.h>

// Named apart: the calculator, built in the same unit, has lanes of its own.
namespace solar_lanes {
namespace {

using prayer_angles::kDegToRad;
using prayer_angles::kRadToDeg;

// Days side by side, in the compiler's vectors: four in a register where
// the processor has AVX, two in a pair of doubles, which every x86-64 has.
// Each lane takes the same operations either way, so a day's coordinates
// never depend on the days computed beside it nor on the processor: a
// cached day and a freshly computed one are the same to the bit. The sun's
// position took most of the first calculation of a day, and the library's
// trigonometry works one value at a time.
// The helpers below are always inlined, so no call passes a vector of four
// between code built with and without AVX; the compiler's note that such a
// call would pass it differently is silenced up to the end of the unit,
// where templates are instantiated.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double Four __attribute__((vector_size(32)));
typedef double Two __attribute__((vector_size(16)));
template <class V>
using Mask = decltype(V{} < V{});

template <class V>
[[gnu::always_inline]] inline V select(Mask<V> mask, V a, V b) {
    return mask ? a : b;
}
template <class V>
[[gnu::always_inline]] inline Mask<V> maskOf(V d) {
    return reinterpret_cast<Mask<V>>(d);
}
constexpr long long kSignBit = static_cast<long long>(1ULL << 63);
template <class V>
[[gnu::always_inline]] inline V absOf(V x) {
    return reinterpret_cast<V>(maskOf(x) & ~kSignBit);
}
template <class V>
[[gnu::always_inline]] inline Mask<V> signOf(V x) {
    return maskOf(x) & kSignBit;
}

// The nearest whole number, halves to even, for values far inside 2^51:
// adding 1.5 * 2^52 leaves no fraction, and taking it off again is exact.
template <class V>
[[gnu::always_inline]] inline V nearestWhole(V x) {
    constexpr double kRounder = 6755399441055744.0;
    return (x + kRounder) - kRounder;
}

template <class V>
[[gnu::always_inline]] inline V floorOf(V x) {
    const V r = nearestWhole(x);
    return select(x < r, r - 1.0, r);
}

// The angle in degrees brought into [0, 360).
template <class V>
[[gnu::always_inline]] inline V unwind(V degrees) {
    const V r = degrees - floorOf(degrees * (1.0 / 360.0)) * 360.0;
    // The product by the rounded reciprocal may miss a whole turn by one.
    return select(r < 0.0, r + 360.0, select(r < 360.0, r, r - 360.0));
}

// Sine and cosine of an angle in degrees, within some millions of turns.
// Both functions share one reduction, by the nearest quarter turn, which is
// exact in degrees, and the kernels on the remaining eighth of a turn are
// the classic minimax polynomials, good to an ulp.
template <class V>
[[gnu::always_inline]] inline void sinCosDegrees(V degrees, V* s, V* c) {
    const V quarter = nearestWhole(degrees * (1.0 / 90.0));
    // x - 90 q is exact: both are multiples of the angle's last bit and the
    // difference is below 46 degrees.
    const V x = (degrees - quarter * 90.0) * kDegToRad;
    const V z = x * x;
    const V w = z * z;
    const V sr = (8.33333333332248946124e-03 + z * (-1.98412698298579493134e-04 + z * 2.75573137070700676789e-06)) +
                 z * w * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10);
    const V sine = x + z * x * (-1.66666666666666324348e-01 + z * sr);
    const V cr =
        z * (4.16666666666666019037e-02 + z * (-1.38888888888741095749e-03 + z * 2.48015872894767294178e-05)) +
        w * w * (-2.75573143513906633035e-07 + z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11));
    const V hz = z * 0.5;
    const V one = 1.0 - hz;
    const V cosine = one + (((1.0 - one) - hz) + z * cr);
    // Quadrant n: an odd one swaps sine and cosine; the sine's sign flips in
    // quadrants 2 and 3, the cosine's in 1 and 2.
    const V n = quarter - floorOf(quarter * 0.25) * 4.0;
    const Mask<V> swap = (n == 1.0) | (n == 3.0);
    const Mask<V> sinSign = (n >= 2.0) & kSignBit;
    const Mask<V> cosSign = ((n == 1.0) | (n == 2.0)) & kSignBit;
    *s = reinterpret_cast<V>(maskOf(select(swap, cosine, sine)) ^ sinSign);
    *c = reinterpret_cast<V>(maskOf(select(swap, sine, cosine)) ^ cosSign);
}

// atan2(y, x) in degrees, (-180, 180]. The ratio of the smaller side to the
// larger is brought below tan(pi/8) by the addition formula where it is
// larger, and the classic minimax polynomial does the rest.
template <class V>
[[gnu::always_inline]] inline V atan2Degrees(V y, V x) {
    const V ax = absOf(x), ay = absOf(y);
    const Mask<V> steep = ax < ay;
    const V small = select(steep, ax, ay), large = select(steep, ay, ax);
    const Mask<V> reduced = 0.41421356237309503 * large < small;  // atan(ratio) - pi/4 instead
    const V t = select(reduced, small - large, small) / select(reduced, small + large, large);
    const V z = t * t;
    const V w = z * z;
    const V s1 = z * (3.33333333333329318027e-01 +
                      w * (1.42857142725034663711e-01 +
                           w * (9.09088713343650656196e-02 +
                                w * (6.66107313738753120669e-02 +
                                     w * (4.97687799461593236017e-02 + w * 1.62858201153657823623e-02)))));
    const V s2 =
        w *
        (-1.99999999998764832476e-01 +
         w * (-1.11111104054623557880e-01 +
              w * (-7.69187620504482999495e-02 + w * (-5.83357013379057348645e-02 + w * -3.65315727442169155270e-02))));
    const V zero = {};
    const V quarterHi = select(reduced, zero + 7.85398163397448278999e-01, zero);
    const V quarterLo = select(reduced, zero + 3.06161699786838301793e-17, zero);
    V a = quarterHi - ((t * (s1 + s2) - quarterLo) - t);
    a = select(steep, (1.57079632679489655800e+00 - a) + 6.12323399573676603587e-17, a);
    a = select(x < 0.0, (3.14159265358979311600e+00 - a) + 1.22464679914735317720e-16, a);
    return reinterpret_cast<V>(maskOf(a * kRadToDeg) ^ signOf(y));
}

// Sine and cosine of angles of at most kSmallAngle radians by their series.
template <class V>
[[gnu::always_inline]] inline void smallSinCos(V x, V* s, V* c) {
    const V x2 = x * x;
    *s = x * (1.0 + x2 * (-1.0 / 6.0 + x2 * (1.0 / 120.0 + x2 * (-1.0 / 5040.0))));
    *c = 1.0 + x2 * (-0.5 + x2 * (1.0 / 24.0 + x2 * (-1.0 / 720.0 + x2 * (1.0 / 40320.0))));
}

template <class V>
[[gnu::always_inline]] inline V sqrtOf(V x) {
    // No generic square root: by pairs, which AVX runs as fast.
    if constexpr (sizeof(V) == sizeof(__m128d)) {
        return reinterpret_cast<V>(_mm_sqrt_pd(reinterpret_cast<__m128d>(x)));
    } else {
        const __m128d low = _mm_sqrt_pd(_mm_set_pd(x[1], x[0])), high = _mm_sqrt_pd(_mm_set_pd(x[3], x[2]));
        return V{low[0], low[1], high[0], high[1]};
    }
}

template <class V>
[[gnu::always_inline]] inline void positionsOf(V julianDay, SolarCoordinates* out) {
    const V sinceJ2000 = julianDay - 2451545.0;
    const V t = sinceJ2000 / 36525.0;  // Julian centuries since J2000
    const V t2 = t * t;
    const V t3 = t2 * t;

    const V meanLongitude = 280.4664567 + 36000.76983 * t + 0.0003032 * t2;
    const V meanLunarLongitude = 218.3165 + 481267.8813 * t;
    const V lunarNode = 125.04452 - 1934.136261 * t + 0.0020708 * t2 + t3 * (1.0 / 450000.0);
    const V meanAnomaly = 357.52911 + 35999.05029 * t - 0.0001537 * t2;

    // Each angle's sine and cosine are taken once and its multiples follow
    // by the double- and triple-angle formulas.
    V sinM{}, cosM{};
    sinCosDegrees(meanAnomaly, &sinM, &cosM);
    const V sin2M = 2.0 * sinM * cosM;
    const V sin3M = sinM * (3.0 - 4.0 * sinM * sinM);
    const V centre =
        (1.914602 - 0.004817 * t - 0.000014 * t2) * sinM + (0.019993 - 0.000101 * t) * sin2M + 0.000289 * sin3M;

    V sinNode{}, cosNode{};
    sinCosDegrees(lunarNode, &sinNode, &cosNode);
    // The node of the aberration term is the same angle to a few thousandths
    // of a degree: its sine and cosine follow from the node's by the
    // addition formulas and the series for the small difference.
    const V omegaLessNode =
        ((125.04 - 125.04452) + (-1934.136 + 1934.136261) * t - 0.0020708 * t2 - t3 * (1.0 / 450000.0)) * kDegToRad;
    V sinD{}, cosD{};
    smallSinCos(omegaLessNode, &sinD, &cosD);
    const V sinOmega = sinNode * cosD + cosNode * sinD;
    const V cosOmega = cosNode * cosD - sinNode * sinD;

    // Apparent longitude: true longitude less aberration and nutation. It
    // lies within two degrees of the mean longitude, whose sine and cosine
    // the nutation needs anyway: its own follow by the addition formulas.
    const V fromMeanLongitude = (centre - 0.00569 - 0.00478 * sinOmega) * kDegToRad;

    const V meanObliquity = 23.439291 - 0.013004167 * t - 0.0000001639 * t2 + 0.0000005036 * t3;
    const V apparentObliquity = meanObliquity + 0.00256 * cosOmega;

    V sinL0{}, cosL0{}, sinLp{}, cosLp{};
    sinCosDegrees(meanLongitude, &sinL0, &cosL0);
    sinCosDegrees(meanLunarLongitude, &sinLp, &cosLp);
    const V sin2Node = 2.0 * sinNode * cosNode, cos2Node = 1.0 - 2.0 * sinNode * sinNode;
    const V sin2L0 = 2.0 * sinL0 * cosL0, cos2L0 = 1.0 - 2.0 * sinL0 * sinL0;
    const V sin2Lp = 2.0 * sinLp * cosLp, cos2Lp = 1.0 - 2.0 * sinLp * sinLp;
    const V nutationLongitude = (-17.2 * sinNode - 1.32 * sin2L0 - 0.23 * sin2Lp + 0.21 * sin2Node) * (1.0 / 3600.0);
    const V nutationObliquity = (9.2 * cosNode + 0.57 * cos2L0 + 0.1 * cos2Lp - 0.09 * cos2Node) * (1.0 / 3600.0);

    const V meanSidereal =
        unwind(280.46061837 + 360.98564736629 * sinceJ2000 + 0.000387933 * t2 - t3 * (1.0 / 38710000.0));

    smallSinCos(fromMeanLongitude, &sinD, &cosD);
    const V sinLambda = sinL0 * cosD + cosL0 * sinD;
    const V cosLambda = cosL0 * cosD - sinL0 * sinD;
    V sinEpsilon{}, cosEpsilon{};
    sinCosDegrees(apparentObliquity, &sinEpsilon, &cosEpsilon);
    // The true obliquity differs from the apparent one by thousandths of a
    // degree: its cosine by the addition formula again.
    const V trueLessApparent = (meanObliquity + nutationObliquity - apparentObliquity) * kDegToRad;
    smallSinCos(trueLessApparent, &sinD, &cosD);
    const V cosTrueObliquity = cosEpsilon * cosD - sinEpsilon * sinD;

    const V sinDeclination = sinEpsilon * sinLambda;
    const V cosDeclination = sqrtOf((1.0 - sinDeclination) * (1.0 + sinDeclination));
    const V declination = atan2Degrees(sinDeclination, cosDeclination);
    V rightAscension = atan2Degrees(cosEpsilon * sinLambda, cosLambda);
    rightAscension = select(rightAscension < 0.0, rightAscension + 360.0, rightAscension);
    // Equation of the equinoxes: nutation in longitude projected on the equator.
    const V apparentSidereal = meanSidereal + nutationLongitude * cosTrueObliquity;

    for (int i = 0; i < int(sizeof(V) / sizeof(double)); ++i)
        out[i] = {declination[i], rightAscension[i], apparentSidereal[i], sinDeclination[i], cosDeclination[i]};
}

// The same work compiled twice: for every x86-64, and with AVX where the
// processor has it (never FMA, which would round differently). The days go
// in and out through memory: a vector of four passed by value would travel
// differently to the two.
void positionsBaseline(const double (&julianDays)[4], SolarCoordinates (&out)[4]) {
    positionsOf(Two{julianDays[0], julianDays[1]}, out);
    positionsOf(Two{julianDays[2], julianDays[3]}, out + 2);
}
[[gnu::target("avx")]] void positionsWide(const double (&julianDays)[4], SolarCoordinates (&out)[4]) {
    positionsOf(Four{julianDays[0], julianDays[1], julianDays[2], julianDays[3]}, out);
}

void positions(const double (&julianDays)[4], SolarCoordinates (&out)[4]) {
    // Asked once; the processor's features may not be read yet if the first
    // position is wanted while the program's statics are being built.
    static const bool wide = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
    if (wide)
        positionsWide(julianDays, out);
    else
        positionsBaseline(julianDays, out);
}

}  // namespace
}  // namespace solar_lanes

SolarCoordinates SolarCoordinates::at(double julianDay) {
    SolarCoordinates out[4];
    solar_lanes::positions({julianDay, julianDay, julianDay, julianDay}, out);
    return out[0];
}

void SolarCoordinates::at(const double (&julianDays)[4], SolarCoordinates (&out)[4]) {
    solar_lanes::positions(julianDays, out);
}

void SolarCoordinates::atOnAnyProcessor(const double (&julianDays)[4], SolarCoordinates (&out)[4]) {
    solar_lanes::positionsBaseline(julianDays, out);
}

SolarEphemeris::SolarEphemeris(int year, int month, int day, int dayCount)
    : m_firstJulianDay(julianDayOf(year, month, day)), m_dayCount(dayCount) {
    const int count = dayCount + 3;
    m_days.resize(count);
    for (int i = 0; i < count; i += 4) {
        const double first = m_firstJulianDay - 1 + i;
        SolarCoordinates four[4];
        SolarCoordinates::at({first, first + 1, first + 2, first + 3}, four);
        for (int k = 0; k < 4 && i + k < count; ++k) m_days[i + k] = four[k];
    }
}

SolarDayCache::SolarDayCache() : m_slots(new Slots) {}
SolarDayCache::~SolarDayCache() { delete m_slots; }

SolarDayCache& SolarDayCache::shared() {
    // One per thread: the values depend only on the date, so threads gain
    // nothing from sharing them and every look-up stays free of locks.
    static thread_local SolarDayCache cache;
    return cache;
}

const SolarCoordinates& SolarDayCache::day(double julianDay) {
    const std::int64_t key = keyOf(julianDay);
    Entry& e = m_slots->of(key);
    if (e.day != key) {
        e.coordinates = SolarCoordinates::at(julianDay);
        e.day = key;
    }
    return e.coordinates;
}

void SolarDayCache::fill(double julianDay) {
    const std::int64_t first = keyOf(julianDay) - 1;
    double missing[4];
    std::int64_t keys[4];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        if (m_slots->of(first + i).day != first + i) {
            missing[count] = julianDay - 1 + i;
            keys[count++] = first + i;
        }
    }
    // Four days cost what one does: the lanes left over take the days after
    // the three, which the next dates ask for.
    for (int i = 0; count < 4; ++i, ++count) {
        missing[count] = julianDay + 2 + i;
        keys[count] = first + 3 + i;
    }
    SolarCoordinates four[4];
    SolarCoordinates::at(missing, four);
    for (int k = 0; k < 4; ++k) {
        Entry& e = m_slots->of(keys[k]);
        e.coordinates = four[k];
        e.day = keys[k];
    }
}

void SolarDayCache::around(double julianDay, SolarCoordinates (&out)[4]) {
    for (int i = 0; i < 4; ++i) out[i] = day(julianDay - 1 + i);
}
