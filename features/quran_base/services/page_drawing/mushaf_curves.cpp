/*
 * Turns SVG elliptical arcs and weighted conics into the cubics and quadratics that a QPainterPath
 * can hold. An arc is first converted from its end points to centre form, then cut into pieces of
 * at most a quarter turn; a conic is halved until plain quadratics lie close enough to it. Both
 * append functions start from the path's current position, so the path must already stand at the
 * curve's first point.
 */
#include "features/quran_base/services/page_drawing/mushaf_curves.h"

#include <numbers>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Signed angle from u to v, between -pi and pi; a zero-length vector gives 0. The clamp is needed
// because rounding can push the cosine just past 1, where acos gives NaN.
double vectorAngle(double ux, double uy, double vx, double vy) {
    const double len = std::hypot(ux, uy) * std::hypot(vx, vy);
    if (len == 0) return 0;
    const double a = std::acos(std::clamp((ux * vx + uy * vy) / len, -1.0, 1.0));
    return ux * vy - uy * vx < 0 ? -a : a;
}

// Emits 2^depth quadratics. With w = 1 the split point is (p0 + 2 p1 + p2) / 4, the ordinary
// midpoint of a quadratic.
void conicToQuads(QPainterPath& path, QPointF p0, QPointF p1, QPointF p2, double w, int depth) {
    if (depth == 0) {
        path.quadTo(p1, p2);
        return;
    }
    // Halving a conic gives two conics of the same weight sqrt((1 + w) / 2).
    const double scale = 1.0 / (1.0 + w);
    const QPointF wp1 = p1 * w;
    const QPointF a1 = (p0 + wp1) * scale;
    const QPointF b1 = (wp1 + p2) * scale;
    const QPointF mid = (p0 + wp1 * 2 + p2) * (scale * 0.5);
    const double half = std::sqrt(0.5 + w * 0.5);
    conicToQuads(path, p0, a1, mid, half, depth - 1);
    conicToQuads(path, mid, b1, p2, half, depth - 1);
}

}  // namespace

std::optional<MushafArcCentre> mushafArcCentre(double x0, double y0, double rx, double ry, double rotationDegrees,
                                               bool largeArc, bool sweep, double x, double y) {
    if (rx == 0 || ry == 0 || (x0 == x && y0 == y)) return std::nullopt;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    const double phi = rotationDegrees * std::numbers::pi / 180;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes, so that the rest can ignore the
    // rotation.
    const double x1 = cosPhi * (x0 - x) / 2 + sinPhi * (y0 - y) / 2;
    const double y1 = -sinPhi * (x0 - x) / 2 + cosPhi * (y0 - y) / 2;
    // Above 1 the ellipse cannot span the chord. Radii of 5 from (0,0) to (20,0) give 100 / 25 =
    // 4, so both grow by 2 to 10 and the centre falls on the chord's middle.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After growing, the numerator should be 0 but may round to slightly below it; the max keeps
    // the square root real.
    double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
    // Two centres fit the same end points; the flags choose between them through this sign.
    if (largeArc == sweep) coef = -coef;
    const double cxp = coef * rx * y1 / ry;
    const double cyp = -coef * ry * x1 / rx;
    MushafArcCentre a;
    a.cx = cosPhi * cxp - sinPhi * cyp + (x0 + x) / 2;
    a.cy = sinPhi * cxp + cosPhi * cyp + (y0 + y) / 2;
    a.rx = rx;
    a.ry = ry;
    a.cosPhi = cosPhi;
    a.sinPhi = sinPhi;
    a.theta1 = vectorAngle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
    a.delta = vectorAngle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
    // The angle found is the short way round, so a full turn is added when it runs against the
    // sweep flag: pi/2 with sweep off becomes -3pi/2.
    if (!sweep && a.delta > 0) a.delta -= 2 * std::numbers::pi;
    if (sweep && a.delta < 0) a.delta += 2 * std::numbers::pi;
    return a;
}

void appendArcToPoint(QPainterPath& path, QPointF to, double rx, double ry, double rotationDegrees, bool largeArc,
                      bool sweep) {
    const QPointF from = path.currentPosition();
    // Equal points draw nothing, so an empty result from mushafArcCentre below can only mean a
    // zero radius.
    if (from == to) return;
    const auto arc = mushafArcCentre(from.x(), from.y(), rx, ry, rotationDegrees, largeArc, sweep, to.x(), to.y());
    if (!arc) {
        path.lineTo(to);
        return;
    }
    const double cx = arc->cx, cy = arc->cy, cosPhi = arc->cosPhi, sinPhi = arc->sinPhi, theta1 = arc->theta1,
                 delta = arc->delta;
    rx = arc->rx;
    ry = arc->ry;
    // The small subtraction keeps a quarter turn that rounds slightly high from being cut in two.
    const int segments = std::max(1, int(std::ceil(std::fabs(delta) / (std::numbers::pi / 2) - 1e-9)));
    const double step = delta / segments;
    // Handle length for the cubic, about 0.5523 for a quarter turn. It takes the sign of the step,
    // so handles follow the direction of travel.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto point = [&](double t) {
        return QPointF(cx + rx * std::cos(t) * cosPhi - ry * std::sin(t) * sinPhi,
                       cy + rx * std::cos(t) * sinPhi + ry * std::sin(t) * cosPhi);
    };
    auto derivative = [&](double t) {
        return QPointF(-rx * std::sin(t) * cosPhi - ry * std::cos(t) * sinPhi,
                       -rx * std::sin(t) * sinPhi + ry * std::cos(t) * cosPhi);
    };
    double t = theta1;
    QPointF p = from;
    for (int i = 0; i < segments; ++i) {
        const double next = t + step;
        // The last piece ends on the given point itself, so rounding leaves no gap before the next
        // command.
        const QPointF q = i + 1 == segments ? to : point(next);
        path.cubicTo(p + derivative(t) * k, q - derivative(next) * k, q);
        p = q;
        t = next;
    }
}

void appendConic(QPainterPath& path, QPointF p1, QPointF p2, double w, double tolerance) {
    const QPointF p0 = path.currentPosition();
    // Written as a negated test so that NaN is caught too; such a conic becomes two lines through
    // its control point.
    if (!(w > 0) || !std::isfinite(w)) {
        path.lineTo(p1);
        path.lineTo(p2);
        return;
    }
    // The gap between a conic and the quadratic on the same points; each
    // halving cuts it to about a quarter.
    const double a = w - 1;
    // Zero for w = 1, which leaves a single quadratic. For w = 0.7071 and a second difference of
    // length 100 the error runs 4.29, 1.07, 0.27, 0.07, so the default tolerance takes depth 3, or
    // 8 quadratics.
    const double k = a / (4 * (2 + a));
    const QPointF d = (p0 - p1 * 2 + p2) * k;
    double error = std::hypot(d.x(), d.y());
    int depth = 0;
    while (error > tolerance && depth < 8) {
        error *= 0.25;
        ++depth;
    }
    conicToQuads(path, p0, p1, p2, w, depth);
}
