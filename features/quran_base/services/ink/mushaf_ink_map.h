#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

// What a contour of a page's text layers is: ink of an ayah's text, a digit
// of an ayah number inside its roundel, or anything else. Stored as its
// index, so the order is fixed.
enum class MushafInkKind { ayah, numeral, other };

// One contour of a page's text layers. Bounds are fractions of the page
// width and height; the start point is in page units.
struct MushafInkContour {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    MushafInkKind kind = MushafInkKind::other;
    int line = -1;  // into the map's lines
    int ayah = -1;  // into the map's keys
    int start = 0;  // range of the contour's data in the map's text
    int end = 0;
    double startX = 0;
    double startY = 0;
    bool relative = false;

    QRectF rect() const { return QRectF(QPointF(left, top), QPointF(right, bottom)); }
    bool operator==(const MushafInkContour&) const = default;
};

// One piece of an ayah's number roundel: ayah index, 1 for gold (0 for
// ornament), start and end in the roundel text, 1 when relative, the start
// point in page units, then left, top, right, bottom as fractions. Carried
// along for the share cards, which redraw the roundel.
struct MushafRoundelPiece {
    std::array<double, 11> values{};
    bool operator==(const MushafRoundelPiece&) const = default;
};

// Which ink of a page belongs to which ayah and printed line. Immutable once
// built; refined copies replace contours and keep every other field.
struct MushafPageInkMap {
    int page = 0;
    QSizeF size;                // page units
    double pitch = 0;           // fraction of the page height
    std::vector<double> lines;  // line centres, top to bottom
    QStringList keys;           // "surah:ayah"
    std::vector<MushafInkContour> contours;
    QString text;
    std::vector<MushafRoundelPiece> roundels;
    QString roundelText;

    // The line whose centre is nearest `y`, the lower index on a tie; 0
    // without lines.
    int lineOfCentreNearest(double y) const;
};

using MushafInkMapRef = std::shared_ptr<const MushafPageInkMap>;

// An ink build's answer as a few flat arrays, cheap to hand across threads:
// four bounds, six codes (kind, line, ayah, start, end, relative) and two
// start coordinates per contour, eleven numbers per roundel piece.
struct MushafInkPayload {
    int page = 0;
    double width = 0;
    double height = 0;
    double pitch = 0;
    std::vector<double> lines;
    QStringList keys;
    QString text;
    std::vector<double> bounds;
    std::vector<qint32> codes;
    std::vector<double> starts;
    QString roundelText;
    std::vector<double> roundels;

    // A trailing incomplete group of contour codes or roundel numbers is
    // left out; a code that names no kind reads as other ink.
    MushafPageInkMap toMap() const;
};
