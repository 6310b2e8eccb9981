/*
 * Turns an ayah's ink polygons into line rectangles on the canvas, and rectangles into one smooth
 * highlight outline. The first half scales each polygon's bounding box to the image, trims it top
 * and bottom, and merges boxes that meet vertically. The second half groups rectangles into lines,
 * chains lines that continue each other into stacks, and traces each stack as a polygon with
 * rounded corners. Empty rectangles are dropped at the start of both halves, so the later steps
 * can count on every line and stack having at least one piece with area.
 */
#include "features/quran_base/view/regions/mushaf_ayah_line_rects.h"

#include <algorithm>
#include <cmath>

namespace {

// Rectangles here are always normalised; empty means no area.
bool isEmptyRect(const QRectF& r) { return r.left() >= r.right() || r.top() >= r.bottom(); }

QRectF unite(const QRectF& a, const QRectF& b) {
    return QRectF(QPointF(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                  QPointF(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

double centreY(const QRectF& r) { return (r.top() + r.bottom()) / 2; }

QRectF segmentInkRect(const MushafRegionSegment& segment, const QRectF& imageRect) {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    for (const QPointF& p : segment.polygon) {
        const double x = imageRect.left() + p.x() * imageRect.width();
        const double y = imageRect.top() + p.y() * imageRect.height();
        // The first point seeds all four sides; starting from zero would stretch the box to the
        // canvas origin.
        if (first) {
            left = right = x;
            top = bottom = y;
            first = false;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return insetAyahInkRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

// Joins rectangles whose vertical ranges touch, however far apart they are sideways: 108 to 192
// and 190 to 250 become 108 to 250. Sorting by top makes it enough to compare with the last
// result, since a new one starts only below it.
QList<QRectF> mergeLineRects(QList<QRectF> rects) {
    rects.removeIf(isEmptyRect);
    std::stable_sort(rects.begin(), rects.end(), [](const QRectF& a, const QRectF& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    QList<QRectF> out;
    for (const QRectF& r : rects) {
        if (!out.isEmpty() && r.top() <= out.last().bottom() && r.bottom() >= out.last().top())
            out.last() = unite(out.last(), r);
        else
            out.append(r);
    }
    return out;
}

// Both tests are needed. Two boxes 40 high and 19 apart overlap by 21, more than half, yet their
// centres differ by more than 0.45 × 40 = 18, so they are separate lines; 10 apart passes both.
bool onOneLine(const QRectF& q, const QRectF& p) {
    const double overlap = std::min(q.bottom(), p.bottom()) - std::max(q.top(), p.top());
    return overlap >= 0.5 * std::min(q.height(), p.height()) &&
           std::abs(centreY(q) - centreY(p)) <= 0.45 * std::max(q.height(), p.height());
}

using Line = QList<QRectF>;

QList<Line> highlightLines(QList<QRectF> rects) {
    rects.removeIf(isEmptyRect);
    std::stable_sort(rects.begin(), rects.end(),
                     [](const QRectF& a, const QRectF& b) { return centreY(a) < centreY(b); });
    QList<Line> groups;
    for (const QRectF& p : rects) {
        // Sorted by centre, so only the newest group can still take a box. Matching any one member
        // is enough.
        if (!groups.isEmpty() &&
            std::any_of(groups.last().cbegin(), groups.last().cend(), [&](const QRectF& q) { return onOneLine(q, p); }))
            groups.last().append(p);
        else
            groups.append(Line{p});
    }
    QList<Line> lines;
    for (Line group : groups) {
        std::stable_sort(group.begin(), group.end(),
                         [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
        Line pieces;
        for (const QRectF& r : group) {
            // Pieces of a line join across a gap of up to 0.9 of the lower height, 36 for boxes 40
            // high. Overlapping pieces have a negative gap and always join; wider gaps, such as
            // one left for a roundel, stay open.
            if (!pieces.isEmpty() &&
                r.left() - pieces.last().right() <= 0.9 * std::min(r.height(), pieces.last().height()))
                pieces.last() = unite(pieces.last(), r);
            else
                pieces.append(r);
        }
        lines.append(pieces);
    }
    return lines;
}

bool continues(const QRectF& upper, const QRectF& lower, double bridge) {
    // At least 1.5 canvas units are allowed even with a bridge of 0, so tiny gaps do not split a
    // stack. A bridge of 0.5 between heights of 40 and 60 allows 20.
    const double allowance = std::max(bridge * std::min(upper.height(), lower.height()), 1.5);
    if (lower.top() > upper.bottom() + allowance) return false;
    // The two must share some width; merely touching at a side does not count.
    return std::min(upper.right(), lower.right()) - std::max(upper.left(), lower.left()) > 0;
}

using Stack = QList<QRectF>;

// Chains pieces only where one piece above meets one below. Where a line splits in two or two
// pieces run into one, the lower pieces start stacks of their own, since a stack has a single left
// and right edge at each level.
QList<Stack> highlightStacks(const QList<Line>& lines, double bridge) {
    // Stacks are kept by index so that a stack grows in place.
    QList<Stack> stacks;
    QList<qsizetype> previous;
    for (const Line& line : lines) {
        QList<qsizetype> used;
        QList<qsizetype> current;
        for (const QRectF& r : line) {
            QList<qsizetype> candidates;
            // Only stacks that reached the line just above may grow, and each takes at most one
            // piece of the current line.
            for (qsizetype s : previous)
                if (!used.contains(s) && continues(stacks[s].last(), r, bridge)) candidates.append(s);
            bool joined = false;
            if (candidates.size() == 1) {
                const QRectF& above = stacks[candidates.first()].last();
                // Counts the pieces of this line that would continue the same stack. With two of
                // them neither joins, so the result does not depend on which comes first.
                const auto into = std::count_if(line.cbegin(), line.cend(),
                                                [&](const QRectF& piece) { return continues(above, piece, bridge); });
                if (into == 1) {
                    stacks[candidates.first()].append(r);
                    used.append(candidates.first());
                    current.append(candidates.first());
                    joined = true;
                }
            }
            if (!joined) {
                stacks.append(Stack{r});
                current.append(stacks.size() - 1);
            }
        }
        previous = current;
    }
    return stacks;
}

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

QList<QPointF> withoutRedundantPoints(const QList<QPointF>& points) {
    QList<QPointF> kept;
    for (const QPointF& p : points)
        if (kept.isEmpty() || distance(kept.last(), p) > 0.01) kept.append(p);
    // The outline is closed, so a last point equal to the first would leave an edge of no length.
    if (kept.size() >= 2 && distance(kept.first(), kept.last()) <= 0.01) kept.removeLast();
    bool removed = true;
    // Repeats because dropping points can leave their neighbours in a straight run. It stops once
    // fewer than four points are left, too few for a stepped outline.
    while (removed && kept.size() >= 4) {
        removed = false;
        QList<QPointF> next;
        const qsizetype n = kept.size();
        for (qsizetype k = 0; k < n; ++k) {
            const QPointF& p = kept[(k + n - 1) % n];
            const QPointF& c = kept[k];
            const QPointF& nx = kept[(k + 1) % n];
            const bool vertical = std::abs(p.x() - c.x()) < 0.01 && std::abs(c.x() - nx.x()) < 0.01;
            const bool horizontal = std::abs(p.y() - c.y()) < 0.01 && std::abs(c.y() - nx.y()) < 0.01;
            if (vertical || horizontal)
                removed = true;
            else
                next.append(c);
        }
        kept = next;
    }
    return kept;
}

// A conic of weight w from a to b about the control point c, drawn as the
// cubic that meets it at both ends and at its middle; at the right-angled
// corners of a stack, w = √2/2 makes it a circular quarter arc.
void conicTo(QPainterPath& path, QPointF a, QPointF c, QPointF b, double w) {
    // At w = 0.7071 this is 2.828 / 5.121, about 0.552 of the way from each end to the corner.
    const double k = 4 * w / (3 * (1 + w));
    path.cubicTo(a + (c - a) * k, b + (c - b) * k, b);
}

void addRoundedStack(QPainterPath& path, const Stack& stack, double radius) {
    const qsizetype n = stack.size();
    QList<double> ys(n + 1), ls(n), rs(n);
    ys[0] = stack[0].top();
    // Neighbouring lines meet halfway across their gap, so the stack has no slits: a bottom at 192
    // and a top at 208 give a shared edge at 200.
    for (qsizetype i = 1; i < n; ++i) ys[i] = (stack[i - 1].bottom() + stack[i].top()) / 2;
    ys[n] = stack[n - 1].bottom();
    // Side steps this small are levelled to the line above, as they leave no room for two rounded
    // corners: 2 for a radius of 14, 1.5 for a radius of 3.
    const double snap = std::min(radius / 2, 2.0);
    for (qsizetype i = 0; i < n; ++i) {
        ls[i] = stack[i].left();
        rs[i] = stack[i].right();
        if (i > 0 && std::abs(ls[i] - ls[i - 1]) <= snap) ls[i] = ls[i - 1];
        if (i > 0 && std::abs(rs[i] - rs[i - 1]) <= snap) rs[i] = rs[i - 1];
    }
    // Goes along the top, down the right side with its steps, then back up the left. The final
    // point repeats the first and is removed below.
    QList<QPointF> points{{ls[0], ys[0]}, {rs[0], ys[0]}};
    for (qsizetype i = 0; i < n; ++i) {
        points.append({rs[i], ys[i + 1]});
        if (i + 1 < n) points.append({rs[i + 1], ys[i + 1]});
    }
    for (qsizetype i = n - 1; i >= 0; --i) {
        points.append({ls[i], ys[i + 1]});
        points.append({ls[i], ys[i]});
    }
    points = withoutRedundantPoints(points);
    // Too few corners are left to trace, so one rounded box around the whole stack stands in.
    if (points.size() < 4) {
        QRectF bounds = stack[0];
        for (const QRectF& r : stack) bounds = unite(bounds, r);
        path.addRoundedRect(bounds, radius, radius);
        return;
    }
    constexpr double kQuarterArcWeight = 0.7071067811865476;
    const qsizetype m = points.size();
    for (qsizetype k = 0; k < m; ++k) {
        const QPointF p = points[(k + m - 1) % m];
        const QPointF c = points[k];
        const QPointF nx = points[(k + 1) % m];
        const double a = distance(c, p), b = distance(nx, c);
        // Each corner takes at most half of its shorter side, so neighbouring arcs never overlap:
        // a step of 6 limits a radius of 14 to 3.
        const double h = std::min(radius, std::min(a, b) / 2);
        const QPointF from = a > 0 ? c + (p - c) * (h / a) : c;
        const QPointF to = b > 0 ? c + (nx - c) * (h / b) : c;
        if (k == 0)
            path.moveTo(from);
        else
            path.lineTo(from);
        conicTo(path, from, c, to, kQuarterArcWeight);
    }
    path.closeSubpath();
}

}  // namespace

// Trims 18% of the height at each end, at most 8, which opens space between close lines so they
// are not merged. A height of 100 becomes 84, and 30 becomes 19.2; at most 36% goes, so the box
// cannot turn inside out.
QRectF insetAyahInkRect(const QRectF& rect) {
    const double d = std::min(0.18 * rect.height(), 8.0);
    return QRectF(QPointF(rect.left(), rect.top() + d), QPointF(rect.right(), rect.bottom() - d));
}

QList<QRectF> mergedInkLineRectsForMushafAyah(const MushafAyahRegion& region, const QRectF& imageRect, int page) {
    QList<QRectF> rects;
    for (const MushafPageRegion& pageRegion : region.regions) {
        if (pageRegion.page != page) continue;
        for (const MushafRegionSegment& segment : pageRegion.segments) {
            if (!segment.isInk() || segment.polygon.isEmpty()) continue;
            rects.append(segmentInkRect(segment, imageRect));
        }
    }
    return mergeLineRects(rects);
}

// A height of 40 gives 9.6; 84 would give 20.16 and is held at 14, and 10 would give 2.4 and is
// raised to 3.
double highlightCornerRadius(double lineHeight) { return std::clamp(0.24 * lineHeight, 3.0, 14.0); }

QPainterPath roundedHighlightPath(const QList<QRectF>& rects, double bridge) {
    QPainterPath path;
    // Stacks are separate subpaths and may overlap; with the odd-even rule their overlap would
    // become a hole.
    path.setFillRule(Qt::WindingFill);
    const QList<Line> lines = highlightLines(rects);
    if (lines.isEmpty()) return path;
    // The smallest piece sets one radius for the whole highlight, so its corners match from stack
    // to stack.
    double smallest = lines.first().first().height();
    for (const Line& line : lines)
        for (const QRectF& r : line) smallest = std::min(smallest, r.height());
    const double radius = highlightCornerRadius(smallest);
    for (const Stack& stack : highlightStacks(lines, bridge)) addRoundedStack(path, stack, radius);
    return path;
}
