/*
 * Turns glyph outlines into compact SVG path data on a whole-unit grid. appendOutline walks a
 * QPainterPath contour by contour and sends each step through appendCommand, which writes the
 * letter and then the coordinates through appendNumber. Positions are rounded first and steps
 * taken between the rounded positions, so rounding errors do not add up along a contour.
 */
#include "tools/mushaf_pages/mushaf_svg_paths.h"

#include <cmath>

namespace {

// Whole page units: a unit is a fifth of a pixel on a page shown a
// thousand pixels tall.
QPointF rounded(QPointF p) { return QPointF(std::round(p.x()), std::round(p.y())); }

// Integers, a minus sign standing for the separator it replaces.
void appendNumber(QByteArray& out, double v) {
    const long long n = std::llround(v);
    // Only a digit followed by a non-negative number needs a space: 5 after 10 gives "10 5", -5
    // gives "10-5", and a number after a command letter follows it directly.
    if (n >= 0 && !out.isEmpty()) {
        const char last = out.back();
        if ((last >= '0' && last <= '9')) out += ' ';
    }
    out += QByteArray::number(n);
}

}  // namespace

void appendCommand(QByteArray& out, char command, std::initializer_list<QPointF> points) {
    out += command;
    for (QPointF p : points) {
        appendNumber(out, p.x());
        appendNumber(out, p.y());
    }
}

void appendOutline(QByteArray& out, const QPainterPath& glyph, QPointF origin, double scaleX,
                   std::vector<QRectF>* bounds, std::vector<QPointF>* starts) {
    const int n = glyph.elementCount();
    auto at = [&](int i) { return QPointF(scaleX * glyph.elementAt(i).x, glyph.elementAt(i).y) + origin; };
    int i = 0;
    while (i < n) {
        const QPointF s = rounded(at(i));
        QPainterPath contour(s);
        appendCommand(out, 'M', {s});
        QPointF pen = s;
        QPointF exact = at(i);
        ++i;
        while (i < n && glyph.elementAt(i).type != QPainterPath::MoveToElement) {
            if (glyph.elementAt(i).type == QPainterPath::CurveToElement && i + 2 < n) {
                const QPointF c1 = at(i), c2 = at(i + 1), end = at(i + 2);
                // Solves each cubic control point for the quadratic control it would come from; a
                // raised quadratic gives the same point twice. On one axis, start 0, controls 20
                // and 40 and end 60 give 30 both times. The unrounded start is used so that
                // rounding cannot spoil the comparison.
                const QPointF q1 = (3 * c1 - exact) / 2, q2 = (3 * c2 - end) / 2;
                const QPointF e = rounded(end);
                if (std::abs(q1.x() - q2.x()) < 0.05 && std::abs(q1.y() - q2.y()) < 0.05) {
                    const QPointF q = rounded((q1 + q2) / 2);
                    appendCommand(out, 'q', {q - pen, e - pen});
                    contour.quadTo(q, e);
                } else {
                    const QPointF r1 = rounded(c1), r2 = rounded(c2);
                    appendCommand(out, 'c', {r1 - pen, r2 - pen, e - pen});
                    contour.cubicTo(r1, r2, e);
                }
                pen = e;
                exact = end;
                i += 3;
            } else {
                const QPointF p = rounded(at(i));
                // The closing line back to the start is what z draws.
                const bool closing =
                    (i + 1 == n || glyph.elementAt(i + 1).type == QPainterPath::MoveToElement) && p == s;
                if (!closing && p != pen) {
                    appendCommand(out, 'l', {p - pen});
                    contour.lineTo(p);
                    pen = p;
                }
                // Moves on even when the line was dropped as too short to show, so that a curve
                // after it is tested against its true start.
                exact = at(i);
                ++i;
            }
        }
        out += 'z';
        if (bounds) bounds->push_back(contour.boundingRect());
        if (starts) starts->push_back(s);
    }
}

void appendPath(QByteArray& out, const QByteArray& d) {
    if (d.isEmpty()) return;
    out += "<path d=\"";
    out += d;
    out += "\"/>\n";
}
