/*
 * Turns drags and flings of the tray into the numbers its animations run on. A release yields
 * either a downward exit speed or a curve for the way back, and the docked exit runs on the same
 * closed-form spring over its own span. The fade is a separate linear ramp.
 */
#include "features/quran/tray/tray_motion.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

SpringDescription TraySpring::description() { return {kMass, kStiffness, kDamping}; }

AyahTraySpringCurve AyahTraySpringCurve::from(double distance, double velocity, int spanMs) {
    return AyahTraySpringCurve(std::abs(distance) >= 0.5 ? velocity / distance : 0, spanMs);
}

// Above ω the curve would overshoot 1, and a start away from the target counts as starting at
// rest.
double AyahTraySpringCurve::velocity() const { return std::clamp(m_velocity, 0.0, TraySpring::kOmega); }

double AyahTraySpringCurve::transform(double t) const {
    const double w = TraySpring::kOmega;
    const double v = velocity();
    // The slope at s = 0 is exactly v, so the motion leaves at the given velocity.
    const auto x = [&](double s) { return 1 - (1 + (w - v) * s) * std::exp(-w * s); };
    const double span = m_spanMs / 1000.0;
    const double end = x(span);
    // A zero span gives x(0) = 0, which must not become the divisor.
    if (end <= 0) return t;
    return x(std::clamp(t, 0.0, 1.0) * span) / end;
}

size_t qHash(const AyahTraySpringCurve& curve, size_t seed) {
    return qHashMulti(seed, curve.velocity(), curve.spanMs());
}

void AyahTraySheetDrag::update(double dy) {
    m_dragging = true;
    // Lift beyond the limit is dropped, not remembered: -30 and then 50 gives 38, not 20.
    m_offset = std::max(-kMaxLift, m_offset + dy);
}

AyahTraySheetDrag::Release AyahTraySheetDrag::end(double velocity) {
    Release r;
    r.dismiss = m_offset > kDismissDistance || velocity > kDismissVelocity;
    if (r.dismiss)
        r.exitVelocity = std::max(0.0, velocity);
    else
        r.springBack = AyahTraySpringCurve::from(-m_offset, velocity);
    m_dragging = false;
    // A dismissed sheet stays where the finger left it until the page
    // removes the tray.
    if (!r.dismiss) m_offset = 0;
    return r;
}

void AyahTraySheetDrag::reset() {
    m_offset = 0;
    m_dragging = false;
}

double ayahTrayDockedExitShift(double g, double velocity, double screenHeight) {
    return AyahTraySpringCurve::from(screenHeight, velocity, kAyahTrayExitMs).transform(std::clamp(g, 0.0, 1.0));
}

double ayahTrayFadeExitOpacity(double g) {
    return std::clamp(1 - g / (double(kAyahTrayExitFadeMs) / kAyahTrayExitMs), 0.0, 1.0);
}
