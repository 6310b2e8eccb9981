#pragma once

#include "features/quran_base/services/page_drawing/mushaf_path_data.h"
#include "features/quran_base/services/page_drawing/mushaf_svg_document.h"
#include "features/quran_base/view/regions/mushaf_region_map.h"

#include <QByteArray>
#include <QList>
#include <QPainterPath>
#include <QString>

#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Reflowed text is cut out of the printed page's own drawing. Everything
// here is in page units (the drawing's view box, y downwards); the line
// pitch of the print is 353 units and every threshold is a multiple of it.
namespace reflow {
inline constexpr double kPitch = 353.0;
// Computed as 353 × factor in double, so each threshold is the same number
// wherever it is used.
constexpr double pitch(double factor) { return kPitch * factor; }
// The print stretches words with kashidas to fill its lines; a run of thin
// baseline stroke longer than kKashidaLong is drawn kKashidaKept long in
// the reflowed rows, where no line is to be filled.
inline constexpr double kKashidaLong = pitch(0.5);
inline constexpr double kKashidaKept = pitch(0.25);
// A coordinate or extent not (yet) known.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace reflow

// A contour that two words divide between them.
struct ReflowCutRecord {
    int contour = 0;
    int first = 0;
    int second = 0;
    std::vector<double> polygon;  // x,y pairs of a closed polygon around the first word's part
};

// Everything one page build needs; a plain value, copied to the worker.
struct ReflowPageRequest {
    int page = 0;
    QByteArray bytes;  // the stored drawing, gzip or Brotli
    // One code per text contour: 0 free, 0xFFFF excluded, else word index + 1
    // in the low 15 bits and the secondary group in bit 15.
    std::vector<quint16> contourWords;
    std::vector<qint32> wordKeys;  // surah, ayah, word number per word
    std::vector<ReflowCutRecord> wordCuts;
    std::vector<double> markers;  // surah, ayah, left, top, right, bottom (page fractions) per marker
};

enum class ReflowUnitKind { header, basmala, word, roundel };

struct ReflowCut {
    int contour = 0;
    bool first = true;  // keeps the part inside the polygon
    std::vector<double> polygon;
    // Counters inside the shared contour, drawn with its piece.
    std::shared_ptr<const std::vector<int>> nested;
};

struct ReflowUnitPath {
    MushafLayerRole role = MushafLayerRole::text;
    QPainterPath path;
};

struct ReflowUnitGeom {
    static constexpr double kInf = std::numeric_limits<double>::infinity();

    ReflowUnitKind kind = ReflowUnitKind::word;
    std::vector<int> contours;
    std::vector<ReflowCut> cuts;
    double left = kInf;
    double top = kInf;
    double right = -kInf;
    double bottom = -kInf;
    double baseline = 0;
    int line = -1;
    int wordIndex = -1;
    int surah = 0;
    int ayah = 0;
    int wordNumber = 0;
    // Ink per 8-unit row counted from the baseline: smallest and largest x
    // (offsets from `left`) of rows profileTop, profileTop + 1, …; NaN for a
    // row without ink.
    int profileTop = 0;
    std::vector<float> profile;
    // Printed kashidas the reflowed word draws short: spans [from, to] of
    // page x, left to right, each kept reflow::kKashidaKept long. The word's
    // left stays; the ink right of a span moves left by what the span lost,
    // and `right` and the profile are already the shortened word's.
    std::vector<std::pair<double, double>> kashidas;

    // A page x of the unit's ink where the shortened word draws it.
    double reflowedX(double x) const;
    // How much narrower the shortened word is than the print.
    double kashidaShortening() const;

    bool hasGeometry() const;
    int profileRows() const { return int(profile.size() / 2); }

    // The unit's outlines in its own coordinates, made by the painter on
    // first use and kept as long as the unit (UI thread only).
    mutable std::shared_ptr<const std::vector<ReflowUnitPath>> paths;
};

struct ReflowPageGeom {
    int page = 0;
    QString pathData;
    // Per contour: start, end (into pathData), relative moveto, layer role
    // index, even-odd fill.
    std::vector<qint32> contourInts;
    std::vector<double> contourFloats;  // per contour: moveto x, y
    std::vector<ReflowUnitGeom> units;

    int contourCount() const { return int(contourInts.size() / 5); }
};

using ReflowPageGeomRef = std::shared_ptr<const ReflowPageGeom>;

// A contour of the build with what drawing it needs; its polygon is
// flattened the first time it is asked for.
struct ReflowContour {
    ReflowContour(const MushafSubpath& s, MushafLayerRole r, bool eo, std::shared_ptr<const QString> d)
        : contour(s), role(r), evenOdd(eo), data(std::move(d)) {}

    MushafSubpath contour;
    MushafLayerRole role = MushafLayerRole::text;
    bool evenOdd = true;
    std::shared_ptr<const QString> data;

    const std::vector<double>& pts() const;

    double width() const { return contour.right - contour.left; }
    double height() const { return contour.bottom - contour.top; }
    double centreX() const { return (contour.left + contour.right) / 2; }
    double centreY() const { return (contour.top + contour.bottom) / 2; }
    bool isPoint() const { return contour.right <= contour.left && contour.bottom <= contour.top; }

private:
    mutable std::shared_ptr<std::vector<double>> m_pts;
};

// One subpath flattened into a closed polygon (x,y pairs): cubics in six
// steps, quadratics in four, arcs as chords.
std::vector<double> flattenSubpath(QStringView data, qsizetype start, qsizetype end, bool relative, double x0,
                                   double y0);
// The x at which a shared contour spanning [left, right] is divided for the
// cut's word.
double reflowCutX(const ReflowCut& cut, double left, double right);
// Grows the unit's bounds over its contours and cut parts.
void extendReflowUnit(ReflowUnitGeom& unit, const std::vector<ReflowContour>& contours);
void profileReflowUnit(ReflowUnitGeom& unit, const std::vector<ReflowContour>& contours, double baseline);
// Finds the word's printed kashidas (columns where its only ink is a thin
// stroke along the baseline, over kKashidaLong) and shortens the unit's
// extent and profile as the painter will draw it; call after the profile.
void shortenReflowKashidas(ReflowUnitGeom& unit, const std::vector<ReflowContour>& contours);
// Odd crossings to the right of the point.
bool polygonContains(const std::vector<double>& pts, double px, double py);

// Evenly spaced lines through the given y's: (offset, pitch).
std::pair<double, double> reflowComb(const std::vector<double>& ys);

// Cuts one page into units in reading sequence; none when the drawing
// cannot be read or the word map does not fit it. Touches nothing but the
// request, so it runs on any thread. Damaged compressed bytes throw the
// decoder's error.
std::optional<ReflowPageGeom> buildReflowPage(const ReflowPageRequest& request);

// The ayah-end marker boxes of a page for a request.
std::vector<double> reflowMarkers(int page, const QList<MushafAyahRegionRef>& regions);
