#pragma once

#include <QPointF>

#include <optional>

class QPainterPath;

// An SVG arc in centre form: centre, radii (already grown when too small to
// reach the end point), start angle, signed sweep and the rotation's cosine
// and sine.
struct MushafArcCentre {
    double cx, cy, rx, ry, theta1, delta, cosPhi, sinPhi;
};
// None for zero radii or an arc that ends where it starts.
std::optional<MushafArcCentre> mushafArcCentre(double x0, double y0, double rx, double ry, double rotationDegrees,
                                               bool largeArc, bool sweep, double x, double y);

// Curves the painter path lacks, appended as the cubics and quadratics it has.

// An SVG elliptical arc from the path's current point to `to` (radii, x-axis
// rotation in degrees, the two flags), as cubics of at most a quarter turn.
// Zero radii draw a line; radii too small to reach are scaled up.
void appendArcToPoint(QPainterPath& path, QPointF to, double rx, double ry, double rotationDegrees, bool largeArc,
                      bool sweep);

// A rational quadratic (conic) from the current point through control `p1` to
// `p2` with weight `w`, as quadratics whose distance from the true curve stays
// within `tolerance`.
void appendConic(QPainterPath& path, QPointF p1, QPointF p2, double w, double tolerance = 0.25);
