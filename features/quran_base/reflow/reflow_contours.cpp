/*
 * Turns the outlines of a page's path data into measurements for the reflowed text. Subpaths are
 * flattened to points on first use, and a unit's box, row profile and long flat strokes are then
 * worked out from its whole contours and from its side of any contour it shares with a neighbour.
 * For one unit the order is extendReflowUnit, profileReflowUnit, shortenReflowKashidas, as each
 * builds on the fields set before. Point lists are flat, x then y, and y grows downwards.
 */
#include "features/quran_base/reflow/reflow_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isCommand(QChar c) {
    switch (c.toUpper().unicode()) {
    case 'M':
    case 'L':
    case 'H':
    case 'V':
    case 'C':
    case 'S':
    case 'Q':
    case 'T':
    case 'A':
    case 'Z':
        return true;
    default:
        return false;
    }
}

bool startsNumber(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || u == '-' || u == '+' || u == '.';
}

// std::min and std::max may keep or drop a NaN depending on argument order. Here one NaN makes the
// edge NaN for good, so hasGeometry() reports the unit as having no usable box.
double minNaN(double a, double b) { return std::isnan(a) || std::isnan(b) ? reflow::kNaN : std::min(a, b); }
double maxNaN(double a, double b) { return std::isnan(a) || std::isnan(b) ? reflow::kNaN : std::max(a, b); }

void addBox(ReflowUnitGeom& u, double l, double t, double r, double b) {
    u.left = minNaN(u.left, l);
    u.top = minNaN(u.top, t);
    u.right = maxNaN(u.right, r);
    u.bottom = maxNaN(u.bottom, b);
}

}  // namespace

bool ReflowUnitGeom::hasGeometry() const {
    return std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom);
}

// The first call flattens the subpath and later calls return the same points, so repeated walks
// over a contour parse its text once.
const std::vector<double>& ReflowContour::pts() const {
    if (!m_pts)
        m_pts = std::make_shared<std::vector<double>>(
            flattenSubpath(*data, contour.start, contour.end, contour.relative, contour.startX, contour.startY));
    return *m_pts;
}

// The list begins at (x0, y0) and ends with the subpath's start again, so consecutive pairs form a
// closed outline. For "10 0 0 10", relative from (5, 5), it holds (5, 5), (15, 5), (15, 15), (5,
// 5).
std::vector<double> flattenSubpath(QStringView data, qsizetype start, qsizetype end, bool relative, double x0,
                                   double y0) {
    std::vector<double> out{x0, y0};
    double cx = x0, cy = y0, sx = x0, sy = y0;
    // The range may begin with bare numbers, which read as line segments until a letter changes
    // the command.
    QChar command = relative ? u'l' : u'L';
    // The control point a smooth segment reflects, while the segment before
    // it was of its kind.
    bool hasCubic = false, hasQuad = false;
    double cubicX = 0, cubicY = 0, quadX = 0, quadY = 0;
    MushafPathCursor cursor(data, start, std::min<qsizetype>(end, data.size()));
    auto add = [&](double x, double y) {
        out.push_back(x);
        out.push_back(y);
        cx = x;
        cy = y;
    };
    // Adds six points at t = 1/6 to 1; the start is already in the list. It is copied first
    // because add() moves the current point, and the later points would otherwise be computed from
    // a shifted start.
    auto cubic = [&](double x1, double y1, double x2, double y2, double x, double y) {
        const double px = cx, py = cy;
        for (int k = 1; k <= 6; ++k) {
            const double t = k / 6.0, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            add(a * px + b * x1 + c * x2 + d * x, a * py + b * y1 + c * y2 + d * y);
        }
    };
    auto quad = [&](double x1, double y1, double x, double y) {
        const double px = cx, py = cy;
        for (int k = 1; k <= 4; ++k) {
            const double t = k / 4.0, u = 1 - t;
            add(u * u * px + 2 * u * t * x1 + t * t * x, u * u * py + 2 * u * t * y1 + t * t * y);
        }
    };
    while (true) {
        cursor.skipSeparators();
        if (cursor.atEnd()) break;
        const qsizetype before = cursor.pos;
        if (!isAsciiLetter(cursor.current()) && !startsNumber(cursor.current())) {
            // Neither command nor number: nothing reads it, so step over it.
            ++cursor.pos;
            continue;
        }
        if (isAsciiLetter(cursor.current())) {
            // The command stays in force until another letter, so coordinates that follow without
            // one repeat it.
            command = cursor.current();
            ++cursor.pos;
        }
        const bool rel = command.isLower();
        // Taken once per segment, so the control points and the end of a relative curve are all
        // measured from the segment's start.
        const double ox = rel ? cx : 0, oy = rel ? cy : 0;
        bool cubicNow = false, quadNow = false;
        switch (command.toUpper().unicode()) {
        case 'M': {
            // Separate declarators are evaluated in order, so x is read before y. Reading both
            // inside the argument list of add() would leave that order unspecified.
            const double x = cursor.number() + ox, y = cursor.number() + oy;
            add(x, y);
            sx = x;
            sy = y;
            // Further pairs after a move are lines, in the same relative or absolute form.
            command = rel ? u'l' : u'L';
            break;
        }
        case 'L': {
            const double x = cursor.number() + ox, y = cursor.number() + oy;
            add(x, y);
            break;
        }
        case 'H':
            add(cursor.number() + ox, cy);
            break;
        case 'V':
            add(cx, cursor.number() + oy);
            break;
        case 'C': {
            const double x1 = cursor.number() + ox, y1 = cursor.number() + oy;
            const double x2 = cursor.number() + ox, y2 = cursor.number() + oy;
            const double x = cursor.number() + ox, y = cursor.number() + oy;
            cubic(x1, y1, x2, y2, x, y);
            cubicNow = true;
            cubicX = x2;
            cubicY = y2;
            break;
        }
        case 'S': {
            const double x2 = cursor.number() + ox, y2 = cursor.number() + oy;
            const double x = cursor.number() + ox, y = cursor.number() + oy;
            // The first control point mirrors the previous one about the current point: at 10 with
            // the last control at 7, it is 13. After any other kind of segment it is the current
            // point itself.
            const double x1 = hasCubic ? 2 * cx - cubicX : cx;
            const double y1 = hasCubic ? 2 * cy - cubicY : cy;
            cubic(x1, y1, x2, y2, x, y);
            cubicNow = true;
            cubicX = x2;
            cubicY = y2;
            break;
        }
        case 'Q': {
            const double x1 = cursor.number() + ox, y1 = cursor.number() + oy;
            const double x = cursor.number() + ox, y = cursor.number() + oy;
            quad(x1, y1, x, y);
            quadNow = true;
            quadX = x1;
            quadY = y1;
            break;
        }
        case 'T': {
            const double x = cursor.number() + ox, y = cursor.number() + oy;
            const double x1 = hasQuad ? 2 * cx - quadX : cx;
            const double y1 = hasQuad ? 2 * cy - quadY : cy;
            quad(x1, y1, x, y);
            quadNow = true;
            quadX = x1;
            quadY = y1;
            break;
        }
        // The arc is replaced by a straight line to its end. Its radii, rotation and two flags
        // must still be consumed, or the end point would be read from the wrong numbers.
        case 'A': {
            cursor.number();
            cursor.number();
            cursor.number();
            cursor.flag();
            cursor.flag();
            const double x = cursor.number() + ox, y = cursor.number() + oy;
            add(x, y);
            break;
        }
        case 'Z':
            add(sx, sy);
            break;
        default:
            // Something that is no command: skip to the next command letter.
            while (!cursor.atEnd() && !(isAsciiLetter(cursor.current()) && isCommand(cursor.current()))) ++cursor.pos;
            break;
        }
        hasCubic = cubicNow;
        hasQuad = quadNow;
        // A stray character no reader consumes must not hold the loop.
        if (cursor.pos == before) ++cursor.pos;
    }
    // After a closing command this repeats the last point. Such a zero-length edge is skipped by
    // the walks below.
    out.push_back(sx);
    out.push_back(sy);
    return out;
}

// Looks at the cutting polygon's corners strictly between the contour's edges and takes the
// leftmost for `first`, otherwise the rightmost. For a contour from 0 to 100 and corners at 40, 60
// and 100, that is 40 or 60. With no corner inside, the middle is used.
double reflowCutX(const ReflowCut& cut, double left, double right) {
    std::optional<double> found;
    for (size_t i = 0; i + 1 < cut.polygon.size(); i += 2) {
        const double x = cut.polygon[i];
        if (!(x > left && x < right)) continue;
        if (!found || (cut.first ? x < *found : x > *found)) found = x;
    }
    return found.value_or((left + right) / 2);
}

// The box grows from whatever the unit already holds. A shared contour adds the part right of the
// cut for `first` and the part left of it otherwise, in both cases with the contour's full height.
void extendReflowUnit(ReflowUnitGeom& unit, const std::vector<ReflowContour>& contours) {
    for (int c : unit.contours) {
        const MushafSubpath& s = contours[size_t(c)].contour;
        addBox(unit, s.left, s.top, s.right, s.bottom);
    }
    for (const ReflowCut& cut : unit.cuts) {
        const MushafSubpath& s = contours[size_t(cut.contour)].contour;
        const double x = reflowCutX(cut, s.left, s.right);
        if (cut.first)
            addBox(unit, x, s.top, s.right, s.bottom);
        else
            addBox(unit, s.left, s.top, x, s.bottom);
    }
}

namespace {

// Hands every outline of the unit to `walk` with the x range that is the
// unit's own: its contours whole, a divided contour on its side of the cut.
template <typename Walk>
void walkUnitInk(const ReflowUnitGeom& unit, const std::vector<ReflowContour>& contours, Walk&& walk) {
    constexpr double inf = ReflowUnitGeom::kInf;
    for (int c : unit.contours) walk(contours[size_t(c)].pts(), -inf, inf);
    for (const ReflowCut& cut : unit.cuts) {
        const ReflowContour& shared = contours[size_t(cut.contour)];
        const double x = reflowCutX(cut, shared.contour.left, shared.contour.right);
        if (cut.first)
            walk(shared.pts(), x, inf);
        else
            walk(shared.pts(), -inf, x);
    }
}

}  // namespace

// Records the leftmost and rightmost ink in rows 8 units high, counted from the baseline and
// measured from unit.left; a row without ink stays NaN. With a baseline of 100 and a box from 83
// to 107, the rows run from -3 to 0, giving 8 floats. The box must be finite and already extended.
void profileReflowUnit(ReflowUnitGeom& unit, const std::vector<ReflowContour>& contours, double baseline) {
    const int first = int(std::floor((unit.top - baseline) / 8));
    const int last = int(std::floor((unit.bottom - baseline) / 8));
    const int rows = last - first + 1;
    std::vector<float> profile(size_t(std::max(rows, 0)) * 2, std::numeric_limits<float>::quiet_NaN());
    const double left = unit.left;
    auto mark = [&](double x, double y) {
        // floor rather than truncation, so that points just above the baseline fall in row -1 and
        // not in row 0.
        const int row = int(std::floor((y - baseline) / 8)) - first;
        if (row < 0 || row >= rows) return;
        const float v = float(x - left);
        float& lo = profile[size_t(row) * 2];
        float& hi = profile[size_t(row) * 2 + 1];
        if (std::isnan(lo) || lo > v) lo = v;
        if (std::isnan(hi) || hi < v) hi = v;
    };
    auto walk = [&](const std::vector<double>& pts, double lo, double hi) {
        const size_t n = pts.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            const double x = pts[2 * i];
            if (x >= lo && x <= hi) mark(x, pts[2 * i + 1]);
        }
        // A long edge can pass through rows that hold none of its points, so its crossing with
        // each row's middle is marked too. From y = 2 to 30 with the baseline at 0, those are 4,
        // 12, 20 and 28.
        for (size_t i = 0; i + 1 < n; ++i) {
            const double x1 = pts[2 * i], y1 = pts[2 * i + 1], x2 = pts[2 * i + 2], y2 = pts[2 * i + 3];
            // A level edge adds nothing beyond its end points, and would divide by zero below.
            if (y1 == y2) continue;
            const double ymin = std::min(y1, y2), ymax = std::max(y1, y2);
            for (int r = int(std::floor((ymin - baseline) / 8));; ++r) {
                const double yc = baseline + 8 * (r + 0.5);
                if (yc > ymax) break;
                if (yc < ymin) continue;
                const double x = x1 + (yc - y1) * (x2 - x1) / (y2 - y1);
                if (x >= lo && x <= hi) mark(x, yc);
            }
        }
    };
    walkUnitInk(unit, contours, walk);
    unit.profileTop = first;
    unit.profile = std::move(profile);
}

// Maps an original x to its place after shortening: squeezed evenly inside a span, shifted by the
// total loss beyond it. Were kKashidaKept 10, a span from 100 to 150 would take 125 to 105 and 160
// to 120. The early break relies on spans sorted from left to right.
double ReflowUnitGeom::reflowedX(double x) const {
    double lost = 0;
    for (const auto& [from, to] : kashidas) {
        if (x <= from) break;
        if (x < to) return x - lost - (x - from) * (1 - reflow::kKashidaKept / (to - from));
        lost += to - from - reflow::kKashidaKept;
    }
    return x - lost;
}

double ReflowUnitGeom::kashidaShortening() const {
    double lost = 0;
    for (const auto& [from, to] : kashidas) lost += to - from - reflow::kKashidaKept;
    return lost;
}

// Finds long, thin, flat strokes near the baseline, records them as spans, and moves the profile
// and right edge to match. The contours stay as they are, so positions taken from them need
// reflowedX(). It follows profileReflowUnit, which would overwrite the adjusted profile with
// unshortened values.
void shortenReflowKashidas(ReflowUnitGeom& unit, const std::vector<ReflowContour>& contours) {
    constexpr double kStep = 4;
    constexpr double inf = ReflowUnitGeom::kInf;
    const int columns = int((unit.right - unit.left) / kStep);
    if (columns < 2) return;
    // The ink's vertical extent down the middle of each column: where the
    // outlines cross it.
    std::vector<double> lo(size_t(columns), inf), hi(size_t(columns), -inf);
    auto cross = [&](const std::vector<double>& pts, double from, double to) {
        const size_t n = pts.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const double x1 = pts[2 * i], y1 = pts[2 * i + 1], x2 = pts[2 * j], y2 = pts[2 * j + 1];
            if (x1 == x2) continue;
            // Clips the edge to the unit's side of a cut. An edge wholly outside leaves xmin above
            // xmax, and the column loop then does not run.
            const double xmin = std::max(std::min(x1, x2), from), xmax = std::min(std::max(x1, x2), to);
            // Picks the columns whose middles lie on the edge. With unit.left at 0, an edge from 5
            // to 15 gives columns 1 to 3, with middles at 6, 10 and 14.
            const int k0 = std::max(0, int(std::ceil((xmin - unit.left) / kStep - 0.5)));
            const int k1 = std::min(columns - 1, int(std::floor((xmax - unit.left) / kStep - 0.5)));
            for (int k = k0; k <= k1; ++k) {
                const double xc = unit.left + (k + 0.5) * kStep;
                const double y = y1 + (xc - x1) * (y2 - y1) / (x2 - x1);
                lo[size_t(k)] = std::min(lo[size_t(k)], y);
                hi[size_t(k)] = std::max(hi[size_t(k)], y);
            }
        }
    };
    walkUnitInk(unit, contours, cross);
    const double thin = reflow::pitch(0.1);
    // A column without ink still has its infinities and fails the first test. The extent spans the
    // column's whole ink, so a mark above or below the stroke makes it too tall and keeps that
    // column out of a span.
    auto stroke = [&](int k) {
        const double top = lo[size_t(k)], bottom = hi[size_t(k)];
        return bottom >= top && bottom - top <= thin && top >= unit.baseline - 2 * thin &&
               bottom <= unit.baseline + thin;
    };
    std::vector<std::pair<double, double>> spans;
    for (int k = 0; k < columns;) {
        if (!stroke(k)) {
            ++k;
            continue;
        }
        int end = k;
        while (end < columns && stroke(end)) ++end;
        // `end` is the first column past the run: with unit.left at 0, columns 5 to 14 give a span
        // from 20 to 60.
        const double from = unit.left + k * kStep, to = unit.left + end * kStep;
        if (to - from > reflow::kKashidaLong) spans.push_back({from, to});
        k = end;
    }
    if (spans.empty()) return;
    // Must precede the lines below, since reflowedX() reads these spans. The left edge needs no
    // update, as no span starts before it.
    unit.kashidas = std::move(spans);
    for (float& v : unit.profile)
        if (!std::isnan(v)) v = float(unit.reflowedX(unit.left + v) - unit.left);
    unit.right = unit.reflowedX(unit.right);
}

// Counts the edges crossed by a ray to the right; an odd count means inside. In a square from 0 to
// 10, the ray from (5, 5) meets the edge at 10 but not the one at 0.
bool polygonContains(const std::vector<double>& pts, double px, double py) {
    const size_t n = pts.size() / 2;
    if (n == 0) return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = pts[2 * i], yi = pts[2 * i + 1], xj = pts[2 * j], yj = pts[2 * j + 1];
        // Treating a corner at exactly py as not below it counts a shared corner consistently for
        // both its edges, and skips level edges that would divide by zero.
        if ((yi > py) == (yj > py)) continue;
        const double x = xj + (py - yj) * (xi - xj) / (yi - yj);
        if (x > px) inside = !inside;
    }
    return inside;
}

// Fits evenly spaced lines to the given heights by least squares and returns the offset and pitch.
// Each height gets its line index from the nominal pitch, so gaps are allowed: were kPitch 100,
// heights 0, 102 and 306 would get indices 0, 1 and 3, and the fit would be offset 0, pitch 102.
std::pair<double, double> reflowComb(const std::vector<double>& ys) {
    const double p = reflow::kPitch;
    if (ys.empty()) return {0, p};
    const double y0 = ys.front();
    if (ys.size() == 1) return {y0, p};
    const double n = double(ys.size());
    double sk = 0, skk = 0, sy = 0, sky = 0;
    for (double y : ys) {
        const double k = std::round((y - y0) / p);
        sk += k;
        skk += k * k;
        sy += y;
        sky += k * y;
    }
    const double d = n * skk - sk * sk;
    // Zero when the heights all round to one index, which leaves no slope to fit.
    if (std::abs(d) < 1e-9) return {y0, p};
    const double pitch = (n * sky - sk * sy) / d;
    const double offset = (sy - sk * pitch) / n;
    // A fit this far from the nominal pitch is dropped in favour of the first height and the
    // nominal pitch.
    if (std::abs(pitch - p) > reflow::pitch(0.06)) return {y0, p};
    return {offset, pitch};
}
