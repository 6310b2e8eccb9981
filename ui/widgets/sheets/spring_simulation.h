#pragma once

#include <QtGlobal>

// A damped spring: mass, stiffness and damping coefficient.
struct SpringDescription {
    qreal mass = 1;
    qreal stiffness = 100;
    qreal damping = 20;

    // The spring that settles in about `durationSeconds` and overshoots by
    // `bounce` (0: critically damped): mass 1, stiffness 4π² ÷ d², damping
    // 4π(1 − bounce) ÷ d.
    static SpringDescription withDurationAndBounce(qreal durationSeconds, qreal bounce = 0);
};

// When a motion counts as finished: within `distance` of its end and slower
// than `velocity` (both in the motion's units).
struct Tolerance {
    qreal distance = 1e-3;
    qreal velocity = 1e-3;

    // The tolerance of scroll positions on a screen of the given device
    // pixel ratio: one physical pixel, and one physical pixel per 50 ms.
    static Tolerance forDevicePixelRatio(qreal devicePixelRatio);
};

// The motion of a point pulled by a spring from `start` towards `end`,
// starting at `velocity` (units per second).
class SpringSimulation {
public:
    SpringSimulation(const SpringDescription& spring, qreal start, qreal end, qreal velocity, Tolerance tolerance = {});

    qreal x(qreal seconds) const;
    qreal dx(qreal seconds) const;
    bool isDone(qreal seconds) const;

    qreal end() const { return m_end; }
    const Tolerance& tolerance() const { return m_tolerance; }

private:
    enum class Kind { critical, over, under };
    Kind m_kind;
    qreal m_end;
    Tolerance m_tolerance;
    // critical: (c1 + c2 t) e^(r1 t); over: c1 e^(r1 t) + c2 e^(r2 t);
    // under: e^(r1 t) (c1 cos(w t) + c2 sin(w t)) with w = r2.
    qreal m_r1 = 0, m_r2 = 0, m_c1 = 0, m_c2 = 0;
};
