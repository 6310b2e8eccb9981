#include "ui/widgets/sheets/cubic_curve.h"

namespace {

qreal cubicAt(qreal p1, qreal p2, qreal m) {
    const qreal u = 1 - m;
    return 3 * p1 * u * u * m + 3 * p2 * u * m * m + m * m * m;
}

}  // namespace

qreal CubicCurve::transform(qreal t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // x(m) is increasing on [0, 1] for control points inside the unit
    // square, so bisection finds the parameter whose x is t.
    qreal lo = 0, hi = 1;
    for (int i = 0; i < 40; ++i) {
        const qreal mid = (lo + hi) / 2;
        if (cubicAt(a, c, mid) < t)
            lo = mid;
        else
            hi = mid;
    }
    return cubicAt(b, d, (lo + hi) / 2);
}
