/*
 * Reads SVG path data and turns it into contours with bounds, into transformed path text, or into
 * QPainterPath commands. A walker holds the cursor and the drawing state; readSegment reads one
 * command in absolute coordinates without moving the current point, the caller uses it, and
 * advance then updates the state. That order matters, because bounds and reflected controls need
 * the point where the segment began. Splitting and replay step over stray input, while baking
 * gives up on it. The contours that splitContours finds are drawn one at a time by writeSubpath.
 */
#include "features/quran_base/services/page_drawing/mushaf_path_data.h"

#include "features/quran_base/services/rounding.h"
#include "features/quran_base/services/page_drawing/mushaf_curves.h"

#include <numbers>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

bool isSeparator(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }
bool isAsciiLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isCommand(char16_t c) {
    // Setting this bit lower-cases an ASCII letter. Callers make sure first that the character is
    // one.
    switch (c | 0x20) {
    case 'm':
    case 'l':
    case 'h':
    case 'v':
    case 'c':
    case 's':
    case 'q':
    case 't':
    case 'a':
    case 'z':
        return true;
    default:
        return false;
    }
}
bool isLower(char16_t c) { return c >= 'a' && c <= 'z'; }

// Needs a real point to start from: a box left at zero would always take in the origin.
struct Box {
    double left, top, right, bottom;
    void add(double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// Range of a quadratic in one coordinate. For 0, 10, 0 the divisor is -20 and t = 0.5, where the
// value is 5, so the range is 0 to 5 and not the 10 of the control point.
std::pair<double, double> quadExtrema(double p0, double p1, double p2) {
    double lo = std::min(p0, p2), hi = std::max(p0, p2);
    const double den = p0 - 2 * p1 + p2;
    // Near zero the control lies midway between the ends, the motion is even and the end values
    // are already the extremes.
    if (std::fabs(den) > 1e-12) {
        const double t = (p0 - p1) / den;
        if (t > 0 && t < 1) {
            const double v = (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * p1 + t * t * p2;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    return {lo, hi};
}

// Walks a data string once, handing each command with absolute coordinates
// to the visitor. Shared by splitting, baking and replay so that all three
// read the grammar the same way.
struct Walker {
    // Only a view: the string behind it must outlive the walker.
    QStringView text;
    MushafPathCursor cur;
    double x = 0, y = 0;      // current point
    double sxp = 0, syp = 0;  // contour start
    double cx = 0, cy = 0;    // previous cubic control
    double qx = 0, qy = 0;    // previous quadratic control
    char16_t prev = 0;        // previous command letter (upper case)

    Walker(QStringView t, qsizetype start, qsizetype end) : text(t), cur(t, start, end) {}
};

}  // namespace

// Reads an SVG transform list that comes down to scaling and moving. Rotation, skew, an unknown
// name, a wrong count of arguments or stray text between items gives none, so a caller never
// receives half a transform.
std::optional<MushafAffine> MushafAffine::parse(QStringView text) {
    // Compiled once per thread, so threads share no expression object.
    static thread_local const QRegularExpression item(QStringLiteral("([a-zA-Z]+)\\s*\\(([^)]*)\\)"));
    static thread_local const QRegularExpression split(QStringLiteral("[\\s,]+"));
    MushafAffine result;
    qsizetype last = 0;
    // Only white space and commas may stand between items; "translate(1) x scale(2)" fails here,
    // because the search alone would jump over the x.
    auto gapOk = [&](qsizetype from, qsizetype to) {
        QString gap = text.mid(from, to - from).toString().trimmed();
        gap.remove(QLatin1Char(','));
        return gap.isEmpty();
    };
    auto it = item.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        if (!gapOk(last, m.capturedStart())) return std::nullopt;
        last = m.capturedEnd();
        std::vector<double> args;
        const auto pieces = m.captured(2).split(split, Qt::SkipEmptyParts);
        for (const QString& piece : pieces) {
            bool ok = false;
            // The whole piece has to be a number, so "10px" is refused.
            const double v = piece.toDouble(&ok);
            if (!ok) return std::nullopt;
            args.push_back(v);
        }
        const QString name = m.captured(1);
        MushafAffine t;
        if (name == QLatin1String("translate") && (args.size() == 1 || args.size() == 2)) {
            // A missing second argument means 0 for translate, but for scale it repeats the first:
            // scale(2) doubles both axes.
            t = {1, 1, args[0], args.size() == 2 ? args[1] : 0};
        } else if (name == QLatin1String("scale") && (args.size() == 1 || args.size() == 2)) {
            t = {args[0], args.size() == 2 ? args[1] : args[0], 0, 0};
        } else if (name == QLatin1String("matrix") && args.size() == 6 && args[1] == 0 && args[2] == 0) {
            // The second and third values must be zero, as they carry rotation and skew, for which
            // MushafAffine has no room.
            t = {args[0], args[3], args[4], args[5]};
        } else {
            return std::nullopt;
        }
        // Items are combined from left to right; the order counts because moving and then scaling
        // differs from scaling and then moving.
        result = result.compose(t);
    }
    // The search ends at the last item it recognises, so text left behind it has to be checked
    // separately.
    if (!text.mid(last).trimmed().isEmpty()) return std::nullopt;
    return result;
}

void MushafPathCursor::skipSeparators() {
    while (pos < end && isSeparator(m_text[pos].unicode())) ++pos;
}

// Reads one number at the cursor. If none begins there it returns 0 and consumes nothing but
// separators, which is how callers notice that they made no progress. Text that looks like a
// number but is malformed throws MushafPathFormatError.
double MushafPathCursor::number() {
    skipSeparators();
    const qsizetype begin = pos;
    qsizetype p = pos;
    bool negative = false;
    if (p < end && (m_text[p] == u'+' || m_text[p] == u'-')) {
        negative = m_text[p] == u'-';
        ++p;
    }
    const qsizetype digits = p;
    while (p < end) {
        const char16_t c = m_text[p].unicode();
        // A sign ends the number unless it follows an exponent letter, so "10-5" reads as 10 and
        // then -5.
        if ((c >= '0' && c <= '9') || c == '.') {
            ++p;
        } else if (c == 'e' || c == 'E') {
            ++p;
            if (p < end && (m_text[p] == u'+' || m_text[p] == u'-')) ++p;
        } else {
            break;
        }
    }
    if (p == begin) return 0;
    pos = p;
    // Plain decimals of up to 15 digits, as the pages write them, are exact
    // as one integer divided by a power of ten; anything else goes through
    // the full parser.
    {
        static constexpr double kPowers[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        quint64 mantissa = 0;
        // A fraction of -1 means that no decimal point has been seen; from the point on it counts
        // the digits behind it.
        int digitCount = 0, fraction = -1;
        bool simple = true;
        for (qsizetype i = digits; i < p; ++i) {
            const char16_t c = m_text[i].unicode();
            if (c == '.') {
                if (fraction >= 0) {
                    simple = false;
                    break;
                }
                fraction = 0;
            } else if (c >= '0' && c <= '9') {
                // A very long number may wrap round here without harm, since more than 15 digits
                // sends it to the full parser.
                mantissa = mantissa * 10 + (c - '0');
                ++digitCount;
                if (fraction >= 0) ++fraction;
            } else {
                simple = false;
                break;
            }
        }
        // For "-12.75" the mantissa is 1275 with two fraction digits, giving 1275 / 100 and then
        // the sign. Requiring a digit keeps a lone point out of this branch.
        if (simple && digitCount > 0 && digitCount <= 15) {
            const double value = double(mantissa) / kPowers[fraction < 0 ? 0 : fraction];
            return negative ? -value : value;
        }
    }
    char buffer[64];
    const qsizetype len = p - digits;
    // A sign with nothing behind it has length 0, and a number of 64 characters or more does not
    // fit the buffer; both are reported as invalid.
    bool valid = len > 0 && len < qsizetype(sizeof buffer) && m_text[digits] != u'+' && m_text[digits] != u'-';
    double value = 0;
    if (valid) {
        for (qsizetype i = 0; i < len; ++i) buffer[i] = char(m_text[digits + i].unicode());
        // Unaffected by the locale's decimal sign. The whole text has to be consumed: "25e-1"
        // gives 2.5, while "1e" stops before the e and is refused.
        const auto [ptr, ec] = std::from_chars(buffer, buffer + len, value, std::chars_format::general);
        valid = ec == std::errc() && ptr == buffer + len;
    }
    if (!valid)
        throw MushafPathFormatError(QStringLiteral("invalid number in path data: ") +
                                    m_text.mid(begin, p - begin).toString());
    return negative ? -value : value;
}

// Arc flags are single characters and may touch what follows: in "0110 20" two calls give 0 and 1,
// and the coordinates 10 and 20 remain. Reading them with number() would swallow all four digits.
bool MushafPathCursor::flag() {
    skipSeparators();
    if (pos >= end) return false;
    const QChar c = m_text[pos];
    if (c == u'0' || c == u'1') {
        ++pos;
        return c == u'1';
    }
    // Any other number counts as set unless it is zero.
    return number() != 0;
}

// Range of a cubic in one coordinate, from its end values and the points where its derivative
// vanishes. For 0, 10, 10, 0 the quadratic term is 0, b = -20 and c = 10, so t = 0.5 and the range
// is 0 to 7.5.
std::pair<double, double> cubicExtrema(double p0, double p1, double p2, double p3) {
    double lo = std::min(p0, p3), hi = std::max(p0, p3);
    // Coefficients of the derivative divided by 3, which leaves its roots unchanged.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    double roots[2];
    int count = 0;
    if (std::fabs(a) >= 1e-12) {
        const double disc = b * b - 4 * a * c;
        // Without real roots the curve never turns back, and the end values are enough.
        if (disc >= 0) {
            const double s = std::sqrt(disc);
            roots[count++] = (-b + s) / (2 * a);
            roots[count++] = (-b - s) / (2 * a);
        }
    } else if (std::fabs(b) > 1e-12) {
        roots[count++] = -c / b;
    }
    for (int i = 0; i < count; ++i) {
        const double t = roots[i];
        // Turning points outside the open interval lie on the curve's extension and not on the
        // drawn part.
        if (t > 0 && t < 1) {
            const double u = 1 - t;
            const double v = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    return {lo, hi};
}

// Bounds of an arc as it is drawn, not of its whole ellipse. From (0,0) to (10,0) with radius 5
// and sweep on, the angle runs from pi to 2pi and passes 3pi/2 at (5,-5), so the box is 0 to 10
// across and -5 to 0 down.
QRectF arcBounds(bool largeArc, bool sweep, double x0, double y0, double rx, double ry, double rotation, double x,
                 double y) {
    Box box{std::min(x0, x), std::min(y0, y), std::max(x0, x), std::max(y0, y)};
    auto result = [&box] { return QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom)); };
    const auto arc = mushafArcCentre(x0, y0, rx, ry, rotation, largeArc, sweep, x, y);
    // No ellipse to follow: the path gets a line or nothing, and the end points bound either.
    if (!arc) return result();
    const double cx = arc->cx, cy = arc->cy, cosPhi = arc->cosPhi, sinPhi = arc->sinPhi, theta1 = arc->theta1,
                 delta = arc->delta;
    rx = arc->rx;
    ry = arc->ry;
    if (delta != 0) {
        // The angles at which x and then y stop changing, with the rotation taken into account.
        const double bases[2] = {std::atan2(-ry * sinPhi, rx * cosPhi), std::atan2(ry * cosPhi, rx * sinPhi)};
        for (double base : bases) {
            // Such angles recur every half turn, so neighbouring ones are tried as well.
            for (int j = -2; j <= 2; ++j) {
                const double theta = base + j * std::numbers::pi;
                // Position along the arc, 0 at its start and 1 at its end. As delta is signed, the
                // same test serves both directions.
                const double f = (theta - theta1) / delta;
                if (f < 0 || f > 1) continue;
                box.add(cx + rx * std::cos(theta) * cosPhi - ry * std::sin(theta) * sinPhi,
                        cy + rx * std::cos(theta) * sinPhi + ry * std::sin(theta) * cosPhi);
            }
        }
    }
    return result();
}

namespace {

// One command step shared by the three walks: reads the numbers of `cmd`
// at the cursor, makes them absolute and reports them. Returns false for a
// command that takes no numbers (Z) so the caller can decide what a
// repeat of it means.
struct Segment {
    char16_t kind = 0;     // upper-case command after S/T are resolved: M L C Q A Z (H, V become L)
    char16_t written = 0;  // the command as written, upper case
    // First control, second control and end point, all absolute. A quadratic uses only the first
    // control, and lines use none.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
    // Sizes and an angle, so they stay as written even for a relative arc.
    double rx = 0, ry = 0, rotation = 0;
    bool largeArc = false, sweep = false;
};

// Changes only the walker's cursor. The start of the segment is still in w.x and w.y until advance
// is called, and callers depend on that.
Segment readSegment(Walker& w, char16_t cmd) {
    Segment s;
    const bool rel = isLower(cmd);
    const char16_t up = cmd & ~0x20;
    // Relative numbers are offset by the point where the segment starts, controls included; they
    // do not build on each other within one segment.
    const double ox = rel ? w.x : 0, oy = rel ? w.y : 0;
    s.written = up;
    switch (up) {
    case 'M':
        s.kind = 'M';
        s.x = w.cur.number() + ox;
        s.y = w.cur.number() + oy;
        break;
    case 'L':
    case 'T':
        s.kind = up == 'L' ? 'L' : 'Q';
        s.x = w.cur.number() + ox;
        s.y = w.cur.number() + oy;
        if (up == 'T') {
            // The control is the previous one mirrored through the current point: at (10,0) after
            // a control at (5,8) it becomes (15,-8). After any other command it is the current
            // point itself, which makes the curve straight.
            const bool smooth = w.prev == 'Q' || w.prev == 'T';
            s.x1 = smooth ? 2 * w.x - w.qx : w.x;
            s.y1 = smooth ? 2 * w.y - w.qy : w.y;
        }
        break;
    case 'H':
        s.kind = 'L';
        s.x = w.cur.number() + ox;
        // The coordinate that is not written is kept from the current point.
        s.y = w.y;
        break;
    case 'V':
        s.kind = 'L';
        s.x = w.x;
        s.y = w.cur.number() + oy;
        break;
    case 'C':
        s.kind = 'C';
        s.x1 = w.cur.number() + ox;
        s.y1 = w.cur.number() + oy;
        s.x2 = w.cur.number() + ox;
        s.y2 = w.cur.number() + oy;
        s.x = w.cur.number() + ox;
        s.y = w.cur.number() + oy;
        break;
    case 'S': {
        s.kind = 'C';
        // Only a cubic command before this one leaves a control to mirror; the leftover cx and cy
        // of an earlier curve must not be used.
        const bool smooth = w.prev == 'C' || w.prev == 'S';
        s.x1 = smooth ? 2 * w.x - w.cx : w.x;
        s.y1 = smooth ? 2 * w.y - w.cy : w.y;
        s.x2 = w.cur.number() + ox;
        s.y2 = w.cur.number() + oy;
        s.x = w.cur.number() + ox;
        s.y = w.cur.number() + oy;
        break;
    }
    case 'Q':
        s.kind = 'Q';
        s.x1 = w.cur.number() + ox;
        s.y1 = w.cur.number() + oy;
        s.x = w.cur.number() + ox;
        s.y = w.cur.number() + oy;
        break;
    case 'A':
        s.kind = 'A';
        s.rx = w.cur.number();
        s.ry = w.cur.number();
        s.rotation = w.cur.number();
        // Read with flag() because the two flags may be written with no separator.
        s.largeArc = w.cur.flag();
        s.sweep = w.cur.flag();
        s.x = w.cur.number() + ox;
        s.y = w.cur.number() + oy;
        break;
    case 'Z':
        s.kind = 'Z';
        // Closing returns to the contour's start, and later relative commands count from there.
        s.x = w.sxp;
        s.y = w.syp;
        break;
    }
    return s;
}

// Moves the walker past a segment it has read.
void advance(Walker& w, const Segment& s) {
    // For S and T this stores the resolved control points, so a run of smooth commands keeps
    // mirroring the latest curve.
    if (s.written == 'C' || s.written == 'S') {
        w.cx = s.x2;
        w.cy = s.y2;
    } else if (s.written == 'Q' || s.written == 'T') {
        w.qx = s.x1;
        w.qy = s.y1;
    }
    if (s.kind == 'M') {
        // Remembered for a later Z.
        w.sxp = s.x;
        w.syp = s.y;
    }
    w.x = s.x;
    w.y = s.y;
    w.prev = s.written;
}

// The command after a moveto: bare pairs are linetos.
char16_t afterMove(char16_t cmd) { return isLower(cmd) ? u'l' : u'L'; }

// After end only separators were left; after skipped the cursor has moved and the caller should
// ask again; after segment the command is known but its numbers are still unread.
enum class CommandStep { end, skipped, segment };

// Moves to the next segment of the data: a command letter sets `cmd`, bare
// numbers repeat it. An unknown letter (and the character after it) or
// numbers with nothing to repeat are stepped over, as readers of page
// drawings do. `here` is where the segment or its letter starts.
CommandStep nextCommand(MushafPathCursor& cur, char16_t& cmd, qsizetype& here) {
    cur.skipSeparators();
    if (cur.atEnd()) return CommandStep::end;
    // Taken before the letter is consumed, so a cursor that still stands here after reading shows
    // that nothing was read.
    here = cur.pos;
    const char16_t c = cur.current().unicode();
    if (isAsciiLetter(c)) {
        ++cur.pos;
        if (!isCommand(c)) {
            if (!cur.atEnd()) ++cur.pos;
            // Forgetting the command makes the numbers after an unknown letter be skipped, not
            // read as more of the command before it.
            cmd = 0;
            return CommandStep::skipped;
        }
        cmd = c;
    } else if (cmd == 0 || (cmd | 0x20) == 'z') {
        // Z takes no numbers, so a number behind it has nothing to repeat; it is passed one
        // character at a time.
        ++cur.pos;
        return CommandStep::skipped;
    }
    return CommandStep::segment;
}

}  // namespace

// Finds the contours as ranges of the data with their bounds. "M10 10h5v5zM30 30h5" gives the
// range 6 to 11 with bounds 10 to 15 both ways, and 17 to 19 with x from 30 to 35 and y at 30.
std::vector<MushafSubpath> splitContours(QStringView data) {
    std::vector<MushafSubpath> out;
    Walker w(data, 0, data.size());
    char16_t cmd = 0;
    bool open = false;
    MushafSubpath sub;
    Box box{};
    auto closeOpen = [&](qsizetype end) {
        if (!open) return;
        sub.end = end;
        sub.left = box.left;
        sub.top = box.top;
        sub.right = box.right;
        sub.bottom = box.bottom;
        out.push_back(sub);
        open = false;
    };
    MushafPathCursor& cur = w.cur;
    while (true) {
        qsizetype here = 0;
        const CommandStep step = nextCommand(cur, cmd, here);
        if (step == CommandStep::end) break;
        if (step == CommandStep::skipped) continue;
        const Segment s = readSegment(w, cmd);
        if (s.kind == 'M') {
            // The contour before ends where this moveto's letter stands, so its range does not
            // contain the new command.
            closeOpen(here);
            open = true;
            sub = MushafSubpath{};
            // The range begins behind the moveto's numbers; the point goes into startX and startY,
            // from which writeSubpath makes the move itself.
            sub.start = cur.pos;
            sub.startX = s.x;
            sub.startY = s.y;
            // Tells writeSubpath whether bare pairs at the beginning of the range are relative
            // lines.
            sub.relative = isLower(cmd);
            // Starting from the first point makes the bounds of a lone moveto that point.
            box = Box{s.x, s.y, s.x, s.y};
            cmd = afterMove(cmd);
        } else if (open) {
            switch (s.kind) {
            case 'L':
            case 'Z':
                // Z ends at the contour's start, which the box already holds.
                if (s.kind == 'L') box.add(s.x, s.y);
                break;
            case 'C': {
                // The walker still holds the segment's start here, because it is advanced only
                // after the switch.
                const auto [x0, x1] = cubicExtrema(w.x, s.x1, s.x2, s.x);
                const auto [y0, y1] = cubicExtrema(w.y, s.y1, s.y2, s.y);
                box.add(x0, y0);
                box.add(x1, y1);
                break;
            }
            case 'Q': {
                const auto [x0, x1] = quadExtrema(w.x, s.x1, s.x);
                const auto [y0, y1] = quadExtrema(w.y, s.y1, s.y);
                box.add(x0, y0);
                box.add(x1, y1);
                break;
            }
            case 'A': {
                const QRectF r = arcBounds(s.largeArc, s.sweep, w.x, w.y, s.rx, s.ry, s.rotation, s.x, s.y);
                box.add(r.left(), r.top());
                box.add(r.right(), r.bottom());
                break;
            }
            }
        }
        advance(w, s);
        if (cur.pos == here) ++cur.pos;  // a stray character in a repeat: step over it
    }
    // Nothing follows the last contour to close it, so it runs to the end of the data.
    closeOpen(data.size());
    return out;
}

namespace {

// Two decimals, halves away from zero, no trailing zeros, never "-0".
void appendNumber(QString& out, double value) {
    char buffer[64];
    const double mag = std::fabs(value);
    // An exact tie has to be caught because printf may round it to the even digit: 0.125 times 8
    // is 1, which is odd, so the value is rounded here to 0.13 and not left to become 0.12.
    const double eighths = mag * 8;  // exact: the only exact halves are odd eighths
    int len;
    if (eighths == std::floor(eighths) && std::fmod(eighths, 2) == 1 && mag < 1e15) {
        const double rounded = std::floor(mag * 100 + 0.5) / 100;
        len = std::snprintf(buffer, sizeof buffer, "%s%.2f", value < 0 ? "-" : "", rounded);
    } else {
        len = std::snprintf(buffer, sizeof buffer, "%.2f", value);
    }
    // A huge value has more digits than the buffer holds; QString then formats it without a limit.
    if (len <= 0 || len >= int(sizeof buffer)) {
        out += QString::number(value, 'f', 2);
        return;
    }
    while (len > 0 && buffer[len - 1] == '0') --len;
    // The zeros go first and then a bare point: "12.50" becomes "12.5" and "3.00" becomes "3".
    // Zeros before the point are kept, since the loop stops at the point.
    if (len > 0 && buffer[len - 1] == '.') --len;
    // A small negative such as -0.001 prints as "-0.00" and is down to "-0" by now.
    if (len == 2 && buffer[0] == '-' && buffer[1] == '0') {
        out += QLatin1Char('0');
        return;
    }
    out += QLatin1String(buffer, len);
}

}  // namespace

// Rewrites path data with the transform worked into its coordinates, using absolute commands. It
// gives none when the data is malformed or an arc cannot be expressed after the transform.
std::optional<QString> bakeAffine(QStringView data, const MushafAffine& a) {
    // True when exactly one axis is reversed, which mirrors the drawing; reversing both is only a
    // half turn.
    const bool flip = (a.sx < 0) != (a.sy < 0);
    QString out;
    out.reserve(data.size());
    Walker w(data, 0, data.size());
    MushafPathCursor& cur = w.cur;
    char16_t cmd = 0;
    auto point = [&](double x, double y) {
        appendNumber(out, a.sx * x + a.tx);
        out += QLatin1Char(' ');
        appendNumber(out, a.sy * y + a.ty);
    };
    while (true) {
        cur.skipSeparators();
        if (cur.atEnd()) break;
        const qsizetype here = cur.pos;
        const char16_t c = cur.current().unicode();
        if (isAsciiLetter(c)) {
            // Stricter than nextCommand: skipping something here would silently change the text
            // that is written.
            if (!isCommand(c)) return std::nullopt;
            ++cur.pos;
            cmd = c;
        } else if (cmd == 0 || (cmd | 0x20) == 'z') {
            return std::nullopt;
        }
        const Segment s = readSegment(w, cmd);
        switch (s.written) {
        case 'M':
            // Repeated numbers get their letter written out, so "M0 0 10 10" leaves as "M0 0L10
            // 10" when nothing is scaled or moved. A letter in front of every segment also serves
            // as the separator.
            out += QLatin1Char('M');
            point(s.x, s.y);
            cmd = afterMove(cmd);
            break;
        case 'L':
        case 'T':
            // T and S keep their short form: mirroring a control through a point gives the same
            // result before and after the transform.
            out += QChar(s.written);
            point(s.x, s.y);
            break;
        case 'H':
            // Scaling and moving keep horizontal lines horizontal and vertical ones vertical, so H
            // and V survive.
            out += QLatin1Char('H');
            appendNumber(out, a.sx * s.x + a.tx);
            break;
        case 'V':
            out += QLatin1Char('V');
            appendNumber(out, a.sy * s.y + a.ty);
            break;
        case 'C':
            out += QLatin1Char('C');
            point(s.x1, s.y1);
            out += QLatin1Char(' ');
            point(s.x2, s.y2);
            out += QLatin1Char(' ');
            point(s.x, s.y);
            break;
        case 'S':
            out += QLatin1Char('S');
            point(s.x2, s.y2);
            out += QLatin1Char(' ');
            point(s.x, s.y);
            break;
        case 'Q':
            out += QLatin1Char('Q');
            point(s.x1, s.y1);
            out += QLatin1Char(' ');
            point(s.x, s.y);
            break;
        case 'A': {
            // Turning a circle changes nothing, and dropping the angle lets it be scaled unevenly
            // as well.
            const double rotation = s.rx == s.ry ? 0 : s.rotation;
            const double q = rotation / 90;
            const double k = double(roundHalfAway(q));
            const bool rightAngle = std::fabs(q - k) < 1e-9;
            // Uneven scaling of a tilted ellipse changes its angle as well as its radii, which
            // scaling rx and ry cannot express. Equal scaling and ellipses lined up with the axes
            // are fine.
            if (!(std::fabs(a.sx) == std::fabs(a.sy) || rightAngle)) return std::nullopt;
            // After an odd number of quarter turns rx lies along y. With scales 2 and 3, a
            // rotation of 90 and radii 4 and 1, the result is 12 and 2.
            const bool swap = rightAngle && std::fmod(std::fabs(k), 2) == 1;
            out += QLatin1Char('A');
            appendNumber(out, s.rx * (swap ? std::fabs(a.sy) : std::fabs(a.sx)));
            out += QLatin1Char(' ');
            appendNumber(out, s.ry * (swap ? std::fabs(a.sx) : std::fabs(a.sy)));
            out += QLatin1Char(' ');
            // A mirror image leans the other way and runs in the opposite direction, so the angle
            // changes sign here and the sweep flag is toggled below; the large-arc flag stays.
            appendNumber(out, flip ? -rotation : rotation);
            out += s.largeArc ? QLatin1String(" 1 ") : QLatin1String(" 0 ");
            out += s.sweep != flip ? QLatin1String("1 ") : QLatin1String("0 ");
            point(s.x, s.y);
            break;
        }
        case 'Z':
            out += QLatin1Char('Z');
            break;
        }
        advance(w, s);
        // No number was found where a repeat was expected, and without this exit the loop would
        // never move on.
        if (cur.pos == here) return std::nullopt;
    }
    return out;
}

namespace {

// Appends the commands of [start, end) to `path`. Without an open contour,
// drawing commands are skipped until a moveto opens one (as splitting
// gives them to no contour); each moveto closes the contour before it.
void replay(Walker& w, char16_t cmd, bool open, QPainterPath& path, double dx, double dy, double sx, double sy) {
    // Scaling comes before the offset: x = 10 with a scale of 2 and an offset of 5 lands at 25.
    auto place = [&](double x, double y) { return QPointF(sx * x + dx, sy * y + dy); };
    MushafPathCursor& cur = w.cur;
    while (true) {
        qsizetype here = 0;
        const CommandStep step = nextCommand(cur, cmd, here);
        if (step == CommandStep::end) break;
        if (step == CommandStep::skipped) continue;
        const Segment s = readSegment(w, cmd);
        if (s.kind != 'M' && !open) {
            // Skipped commands still move the current point, so that a relative moveto after them
            // starts from the right place.
            advance(w, s);
            if (cur.pos == here) ++cur.pos;
            continue;
        }
        switch (s.kind) {
        case 'M':
            // Fills treat contours as closed, so one that ends without Z is closed before the next
            // begins.
            if (open) path.closeSubpath();
            open = true;
            path.moveTo(place(s.x, s.y));
            cmd = afterMove(cmd);
            break;
        case 'L':
            path.lineTo(place(s.x, s.y));
            break;
        case 'C':
            path.cubicTo(place(s.x1, s.y1), place(s.x2, s.y2), place(s.x, s.y));
            break;
        case 'Q':
            path.quadTo(place(s.x1, s.y1), place(s.x, s.y));
            break;
        case 'A':
            appendArcToPoint(path, place(s.x, s.y), s.rx * sx, s.ry * sy, s.rotation, s.largeArc, s.sweep);
            break;
        case 'Z':
            path.closeSubpath();
            break;
        }
        advance(w, s);
        // Keeps the loop from standing still on a character that is no number.
        if (cur.pos == here) ++cur.pos;
    }
    if (open) path.closeSubpath();
}

}  // namespace

// Draws one contour from the range and start point that splitContours recorded, scaled and moved.
// The range has no moveto of its own, so the walker's state is set up here as if one had just been
// read.
void writeSubpath(QStringView text, qsizetype start, qsizetype end, bool relative, QPainterPath& path, double startX,
                  double startY, double dx, double dy, double sx, double sy) {
    Walker w(text, start, end);
    // The start serves both as current point, for relative commands, and as the point to which Z
    // returns.
    w.x = w.sxp = startX;
    w.y = w.syp = startY;
    // With a moveto as the previous command, an S or T at the beginning finds no control to
    // mirror.
    w.prev = 'M';
    path.moveTo(QPointF(sx * startX + dx, sy * startY + dy));
    // The contour counts as open already, so the first commands are drawn and not skipped.
    replay(w, relative ? u'l' : u'L', true, path, dx, dy, sx, sy);
}

// Draws a whole data string as it stands. With no command set and no contour open, whatever comes
// before the first moveto adds nothing to the path.
void appendPathData(QStringView data, QPainterPath& path) {
    Walker w(data, 0, data.size());
    replay(w, 0, false, path, 0, 0, 1, 1);
}
