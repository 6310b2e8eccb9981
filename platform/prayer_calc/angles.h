#pragma once

#include <cmath>

// Degree arithmetic shared by the solar position and the prayer calculator.
namespace prayer_angles {

inline constexpr double kDegToRad = M_PI / 180.0;
inline constexpr double kRadToDeg = 180.0 / M_PI;

// The whole number at or below x, for values far inside the range of a
// 64-bit integer. Without SSE4.1 in the baseline the library's floor is a
// call, and a day's times take a dozen of them.
inline double floorOf(double x) {
    const double t = static_cast<double>(static_cast<long long>(x));
    return t > x ? t - 1 : t;
}

// An angle within a turn below 0 to two turns above it brought into
// [0, 360): the turns are found by comparison, which agrees with the
// rounded quotient x / 360 all over that range, and taken off as
// x - 360 floor(x / 360) would, so the result is that to the bit without
// its division, which sat on the path of every passage of the day.
inline double unwindNear(double degrees) {
    const int turns = (degrees >= 360.0) + (degrees >= 720.0) - (degrees < 0.0);
    return degrees - 360.0 * turns;
}

// Sine and cosine in one call where the library has it: both come from the
// same argument reduction.
inline void sinCos(double radians, double* s, double* c) {
#if defined(__GLIBC__)
    ::sincos(radians, s, c);
#else
    *s = std::sin(radians);
    *c = std::cos(radians);
#endif
}

// Angles of at most this many radians take the series for their sine and
// cosine, which are exact to double precision there and cost a fraction of
// the library functions.
inline constexpr double kSmallAngle = 0.02;

}  // namespace prayer_angles
