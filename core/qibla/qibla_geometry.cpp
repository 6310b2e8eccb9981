/*
 * Folds angles into one turn; the heading functions pass through the nullable form, so a missing
 * or non-finite heading becomes 0 only at the end.
 */
#include "core/qibla/qibla_geometry.h"

#include <cmath>

double normalizeBearingDeg(double angle) {
    if (!std::isfinite(angle)) return 0;
    // fmod keeps the sign of its input: −30 stays −30, then becomes 330.
    double r = std::fmod(angle, 360.0);
    if (r < 0) r += 360.0;
    // A tiny negative remainder can round up to exactly 360.
    return r >= 360.0 ? 0.0 : r;
}

std::optional<double> normalizeNullableBearingDeg(std::optional<double> angle) {
    if (!angle || !std::isfinite(*angle)) return std::nullopt;
    return normalizeBearingDeg(*angle);
}

double mapRotationFromHeadingDeg(std::optional<double> heading) {
    return normalizeNullableBearingDeg(heading).value_or(0.0);
}

double qiblaRelativeBearingDeg(std::optional<double> heading, double bearing) {
    return normalizeBearingDeg(bearing - normalizeNullableBearingDeg(heading).value_or(0.0));
}
