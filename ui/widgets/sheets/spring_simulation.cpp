/*
 * Solves a damped spring in closed form, so position and speed at a given time come straight from
 * a formula, with no stepping. The constructor picks the kind of motion by the sign of c² − 4mk
 * and fixes the coefficients so that it begins at the given position and velocity; x, dx and
 * isDone then only read them.
 */
#include "ui/widgets/sheets/spring_simulation.h"

#include <cmath>
#include <numbers>

SpringDescription SpringDescription::withDurationAndBounce(qreal durationSeconds, qreal bounce) {
    const qreal pi = std::numbers::pi;
    // Half a second without bounce gives stiffness 157.9 and damping 25.1; 25.1² is about 4 ·
    // 157.9, which is critical damping. The duration is a divisor, so it must not be zero.
    return {1.0, 4 * pi * pi / (durationSeconds * durationSeconds), 4 * pi * (1 - bounce) / durationSeconds};
}

Tolerance Tolerance::forDevicePixelRatio(qreal devicePixelRatio) {
    // A ratio of 2 gives a distance of 0.5 and a velocity of 10 per second.
    return {1.0 / devicePixelRatio, 1.0 / (0.05 * devicePixelRatio)};
}

SpringSimulation::SpringSimulation(const SpringDescription& spring, qreal start, qreal end, qreal velocity,
                                   Tolerance tolerance)
    : m_end(end), m_tolerance(tolerance) {
    const qreal distance = start - end;
    const qreal m = spring.mass, k = spring.stiffness, c = spring.damping;
    const qreal cmk = c * c - 4 * m * k;
    // A spring built as critically damped (damping 2√(mk)) lands a rounding
    // error away from zero here; the over- and under-damped forms are badly
    // conditioned that close to it, so treat it as exactly critical.
    if (std::abs(cmk) <= 1e-9 * 4 * m * k) {
        m_kind = Kind::critical;
        m_r1 = -c / (2 * m);
        m_c1 = distance;
        m_c2 = velocity - m_r1 * distance;
    } else if (cmk > 0) {
        m_kind = Kind::over;
        m_r1 = (-c - std::sqrt(cmk)) / (2 * m);
        m_r2 = (-c + std::sqrt(cmk)) / (2 * m);
        // Solves c1 + c2 = distance and r1·c1 + r2·c2 = velocity, the conditions at t = 0. The
        // roots differ here, so the divisor is not zero.
        m_c2 = (velocity - m_r1 * distance) / (m_r2 - m_r1);
        m_c1 = distance - m_c2;
    } else {
        m_kind = Kind::under;
        const qreal w = std::sqrt(4 * m * k - c * c) / (2 * m);
        const qreal r = -c / (2 * m);
        m_r1 = r;
        m_r2 = w;
        m_c1 = distance;
        m_c2 = (velocity - r * distance) / w;
    }
}

qreal SpringSimulation::x(qreal t) const {
    switch (m_kind) {
    case Kind::critical:
        return m_end + (m_c1 + m_c2 * t) * std::exp(m_r1 * t);
    case Kind::over:
        return m_end + m_c1 * std::exp(m_r1 * t) + m_c2 * std::exp(m_r2 * t);
    case Kind::under:
        return m_end + std::exp(m_r1 * t) * (m_c1 * std::cos(m_r2 * t) + m_c2 * std::sin(m_r2 * t));
    }
    return m_end;
}

qreal SpringSimulation::dx(qreal t) const {
    switch (m_kind) {
    case Kind::critical: {
        const qreal e = std::exp(m_r1 * t);
        return e * (m_c2 + m_r1 * (m_c1 + m_c2 * t));
    }
    case Kind::over:
        return m_c1 * m_r1 * std::exp(m_r1 * t) + m_c2 * m_r2 * std::exp(m_r2 * t);
    case Kind::under: {
        const qreal e = std::exp(m_r1 * t), w = m_r2;
        const qreal cosine = std::cos(w * t), sine = std::sin(w * t);
        return e * ((m_c2 * w + m_r1 * m_c1) * cosine + (m_r1 * m_c2 - m_c1 * w) * sine);
    }
    }
    return 0;
}

bool SpringSimulation::isDone(qreal t) const {
    // Both tests are needed: a bouncing spring crosses its end at speed, and stands still for a
    // moment at each turning point away from it.
    return std::abs(x(t) - m_end) < m_tolerance.distance && std::abs(dx(t)) < m_tolerance.velocity;
}
