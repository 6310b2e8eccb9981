#pragma once

#include <optional>

// Compass angles for placing and turning the qibla drawings. Degrees,
// clockwise from true north; a normalised angle lies in [0, 360). An absent
// angle (no compass reading) is passed as std::nullopt, never as 0.

// The angle in [0, 360); 0 for an infinite or NaN input.
double normalizeBearingDeg(double angle);

// Absent for an absent, infinite or NaN input, else normalizeBearingDeg.
std::optional<double> normalizeNullableBearingDeg(std::optional<double> angle);

// Rotation for a map that turns with the device: the normalised heading, or
// 0 without a usable heading.
double mapRotationFromHeadingDeg(std::optional<double> heading);

// Direction of the qibla relative to the heading (the plain normalised
// bearing without a usable heading).
double qiblaRelativeBearingDeg(std::optional<double> heading, double bearing);
