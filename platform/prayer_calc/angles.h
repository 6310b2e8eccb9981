#pragma once

#include <cmath>

// Degree arithmetic shared by the solar position and the prayer calculator.
namespace prayer_angles {

inline constexpr double kDegToRad = M_PI / 180.0;
inline constexpr double kRadToDeg = 180.0 / M_PI;

// The angle brought into [0, 360).
inline double unwind(double degrees) { return degrees - 360.0 * std::floor(degrees / 360.0); }

}  // namespace prayer_angles
