#pragma once

#include "platform/base/errors.h"

#include <QRectF>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

class QPainterPath;

// A number in path data that is not a valid decimal (".5.5", a bare sign, a
// trailing exponent mark). Callers treat the whole page as unreadable.
class MushafPathFormatError : public AppError {
public:
    using AppError::AppError;
};

// An axis-aligned transform: (x, y) -> (sx*x + tx, sy*y + ty). Page drawings
// never rotate or skew, so four numbers are enough.
struct MushafAffine {
    double sx = 1;
    double sy = 1;
    double tx = 0;
    double ty = 0;

    static MushafAffine identity() { return {}; }
    bool isIdentity() const { return sx == 1 && sy == 1 && tx == 0 && ty == 0; }
    // `inner` applied first, then this one.
    MushafAffine compose(const MushafAffine& inner) const {
        return {inner.sx * sx, inner.sy * sy, sx * inner.tx + tx, sy * inner.ty + ty};
    }
    // An SVG transform list of translate, scale and unrotated matrix items;
    // none for anything else (rotate, skew, stray text).
    static std::optional<MushafAffine> parse(QStringView text);

    bool operator==(const MushafAffine&) const = default;
};

// Reads numbers and flags of path data in place, without copying.
class MushafPathCursor {
public:
    explicit MushafPathCursor(QStringView text, qsizetype start = 0, qsizetype end = -1)
        : m_text(text), pos(start), end(end < 0 ? text.size() : end) {}

    void skipSeparators();
    // 0 when no number is there (the cursor stays after the separators);
    // MushafPathFormatError for a malformed one.
    double number();
    // A lone "0" or "1" is one flag even when a number follows at once.
    bool flag();
    bool atEnd() const { return pos >= end; }
    QChar current() const { return m_text[pos]; }

private:
    QStringView m_text;

public:
    qsizetype pos;
    qsizetype end;
};

// One contour of a data string, addressed by index range.
struct MushafSubpath {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    qsizetype start = 0;  // just after the moveto's coordinates
    qsizetype end = 0;    // the next moveto letter, or the text's length
    double startX = 0;
    double startY = 0;
    bool relative = false;

    QRectF bounds() const { return QRectF(QPointF(left, top), QPointF(right, bottom)); }
};

std::vector<MushafSubpath> splitContours(QStringView data);

// Least and greatest value of a one-dimensional cubic Bezier on [0, 1].
std::pair<double, double> cubicExtrema(double p0, double p1, double p2, double p3);

// Exact box of an SVG elliptical arc from (x0, y0) to (x, y).
QRectF arcBounds(bool largeArc, bool sweep, double x0, double y0, double rx, double ry, double rotation, double x,
                 double y);

// The data rewritten under `affine` as compact absolute text; none for data
// that has numbers without a command, unknown commands, or an arc the
// transform cannot express.
std::optional<QString> bakeAffine(QStringView data, const MushafAffine& affine);

// Appends one contour, each point (x, y) placed at (sx*x + dx, sy*y + dy),
// and closes it.
void writeSubpath(QStringView text, qsizetype start, qsizetype end, bool relative, QPainterPath& path, double startX,
                  double startY, double dx, double dy, double sx, double sy);

// Appends every contour of `data` unscaled; the fill rule is the caller's.
void appendPathData(QStringView data, QPainterPath& path);
