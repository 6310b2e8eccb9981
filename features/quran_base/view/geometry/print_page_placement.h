#pragma once

#include "features/quran_base/view/geometry/print_mat3.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// A thumn, hizb or sajda mark printed in the margin of a page. Canvas units.
struct PrintMedallion {
    QRectF bounds;  // hit box
    QRectF mark;    // its centre decides between neighbouring medallions
    bool sajda = false;
    std::optional<int> thumn;
    std::optional<int> hizb;
    std::optional<int> eighth;
    std::optional<QString> label;
    std::optional<int> surah;
    std::optional<int> ayah;

    // None when the object has no valid box. A value of the wrong JSON type
    // throws ContentFormatError: it fails the whole file.
    static std::optional<PrintMedallion> fromJson(const QJsonObject& object);
    bool operator==(const PrintMedallion& o) const = default;
};

// The medallion a point on the canvas means: a finger a little off the small
// mark still means it, so each box reaches 90 canvas units further (its far
// edges outside); of two boxes in reach the nearer mark wins, the first
// listed on a tie.
std::optional<int> nearestMedallion(const std::vector<PrintMedallion>& medallions, QPointF canvas);

// Where a page's text block sits on the printed-page canvas.
struct PrintPagePlacement {
    PrintMat3 matrix;              // body to canvas
    std::vector<QPointF> corners;  // the printed block's outline, canvas units
    bool odd = true;               // odd pages are the right-hand half of a spread
    QSizeF bodySize{3904, 5504};
    std::vector<PrintMedallion> medallions;
    bool fromPrint = true;  // false for the two opening pages

    // None when "m" is not 9 numbers or "c" not 8; wrong JSON types throw
    // ContentFormatError.
    static std::optional<PrintPagePlacement> fromJson(const QJsonObject& object);
    // Page 1 or 2: its 4800 × 7020 drawing scaled to the canvas height and
    // centred, without frame art.
    static PrintPagePlacement opening(int page);

    // Pages of one side share their matrix and corners: the medallions tell
    // them apart, so a page view moved to another page takes its own.
    bool operator==(const PrintPagePlacement& o) const {
        return matrix == o.matrix && corners == o.corners && odd == o.odd && bodySize == o.bodySize &&
               fromPrint == o.fromPrint && medallions == o.medallions;
    }
};

// Every page's placement, as loaded once per run.
class PrintFullPageData {
public:
    QMap<int, PrintPagePlacement> pages;
    QSizeF canvas{5220, 7291};

    // Throws ContentFormatError on a value of the wrong type anywhere.
    static PrintFullPageData parse(const QJsonValue& json);
    static std::shared_ptr<const PrintFullPageData> empty();

    bool hasFrame(int page) const { return pages.contains(page); }
    // Pages 1 and 2 get their opening placement once any data loaded.
    std::optional<PrintPagePlacement> placementOf(int page) const;
    // Smallest (top) and largest (bottom) corner y over all placements.
    struct Span {
        double bottom;
        double top;
    };
    Span textSpan() const;
    // How far the printed text reaches from the spine edge on a side.
    double textReach(bool odd) const;
};
