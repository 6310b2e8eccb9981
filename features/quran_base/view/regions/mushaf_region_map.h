#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

// Whether `p` lies in `r` with the left and top edges inside and the right
// and bottom outside, so neighbouring rectangles never both claim a point.
inline bool halfOpenContains(const QRectF& r, QPointF p) {
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

// The ayah regions of the printed mushaf: for every ayah, page by page, the
// polygons over its ink, its number roundel ("marker") and its tap areas
// ("hit"). Points are fractions of the page image's width and height, origin
// top left, y downwards.

// One polygon of an ayah on one page.
struct MushafRegionSegment {
    QList<QPointF> polygon;
    std::optional<QString> kind;

    bool isMarker() const { return kind && *kind == QLatin1String("marker"); }
    bool isHit() const { return kind && *kind == QLatin1String("hit"); }
    // Any kind but the roundel and the tap area is the ayah's own ink.
    bool isInk() const { return !isMarker() && !isHit(); }

    // The smallest rectangle holding every corner; the zero rectangle for an
    // empty polygon.
    QRectF bounds() const;
    // Inside the polygon or its bounding rectangle, or within `tolerance` of
    // one of its edges (fractions of the page).
    bool contains(QPointF point, double tolerance) const;

    static MushafRegionSegment fromJson(const QJsonObject& object);
};

// The segments of one ayah on one page, in file order.
struct MushafPageRegion {
    int page = 0;
    QList<MushafRegionSegment> segments;

    static MushafPageRegion fromJson(const QJsonObject& object);
};

// A page's proportions: the page view takes width / height as the aspect
// ratio of the page image.
struct MushafPageMetrics {
    int page = 0;
    int width = 0;
    int height = 0;

    static MushafPageMetrics fromJson(const QJsonObject& object);
};

// One ayah of the print in its own (Qalun) numbering. The load creates each
// once and every query hands out that same object, so callers compare them
// by identity or by surah and ayah.
class MushafAyahRegion {
public:
    int surah = 0;
    int ayah = 0;
    int page = 0;                     // the page the file assigns to the ayah
    QList<MushafPageRegion> regions;  // one per page touched, file order

    // "surah:ayah".
    QString key() const;
    static QString keyOf(int surah, int ayah);

    // The earliest page before `page` on which the ayah has non-marker
    // geometry at least 0.03 of the page width wide; else `page`. A sliver
    // at the foot of the previous page does not move the start back.
    int startPage() const;

    static MushafAyahRegion fromJson(const QJsonObject& object);
};

using MushafAyahRegionRef = std::shared_ptr<const MushafAyahRegion>;

// The parsed file, immutable once built.
struct MushafRegionMap {
    bool verified = false;
    QHash<int, MushafPageMetrics> pageMetrics;
    // In the order of the file's "ayahs"; a repeated key keeps its first
    // place and takes the later value.
    QList<MushafAyahRegionRef> ayahs;
    QHash<QString, qsizetype> indexOfKey;

    MushafAyahRegionRef find(int surah, int ayah) const;

    // Not verified, no metrics, no ayahs.
    static const std::shared_ptr<const MushafRegionMap>& empty();
    // Throws ContentFormatError on a missing required key or a value of
    // the wrong type anywhere in the tree.
    static MushafRegionMap fromJson(const QJsonObject& object);
};

using MushafRegionMapRef = std::shared_ptr<const MushafRegionMap>;

// Gunzip, strict UTF-8, JSON with an object at the top, then the map.
// Throws on any failure (the decoder's error for a damaged stream,
// ContentFormatError for the rest). Touches nothing but its argument, so it
// may run on a worker thread.
MushafRegionMapRef parseMushafRegionMap(const QByteArray& gzippedJson);
