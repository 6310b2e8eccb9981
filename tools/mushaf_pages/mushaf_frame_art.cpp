#include "tools/mushaf_pages/mushaf_frame_art.h"

#include "tools/mushaf_pages/mushaf_page_roles.h"

#include "platform/base/atomic_file.h"
#include "platform/compress/compression.h"
#include "core/constants/mushaf_assets.h"
#include "core/constants/mushaf_frame_geometry.h"

#include <QDir>
#include <QFileInfo>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Reading the band from the text block outwards, in canvas units.
constexpr double kBoxNear = 50;         // the ruled box's inner edge
constexpr double kBoxFar = 70;          // and its outer edge
using mushaf_frame_geometry::kBandFar;  // the ornamental band
using mushaf_frame_geometry::kBandNear;
constexpr double kLine = 16;     // the band's edge lines
constexpr double kCorner = 150;  // side of a corner piece

QString num(double v) {
    // Halves are the finest step the layout uses.
    const double r = std::round(v * 2) / 2;
    return QString::number(r, 'f', r == std::floor(r) ? 0 : 1);
}

QString pt(double x, double y) { return num(x) + QLatin1Char(' ') + num(y); }

// A closed polygon as path data.
QString polygon(const std::vector<QPointF>& points) {
    QString d = QStringLiteral("M") + pt(points[0].x(), points[0].y());
    for (size_t i = 1; i < points.size(); ++i) d += QStringLiteral(" L") + pt(points[i].x(), points[i].y());
    return d + QStringLiteral(" Z");
}

// A rectangle outline as two sub-paths filled even-odd, starting from the
// outer rectangle's top-left corner unless `from` names another start on
// its top edge.
QString ring(const QRectF& outer, const QRectF& inner, std::optional<double> fromX = std::nullopt) {
    const double sx = fromX.value_or(outer.left());
    std::vector<QPointF> o{{sx, outer.top()},
                           {outer.right(), outer.top()},
                           {outer.right(), outer.bottom()},
                           {outer.left(), outer.bottom()},
                           {outer.left(), outer.top()}};
    if (!fromX) o.pop_back();
    const std::vector<QPointF> i{inner.topLeft(), inner.topRight(), inner.bottomRight(), inner.bottomLeft()};
    return polygon(o) + QLatin1Char(' ') + polygon(i);
}

QString diamond(QPointF c, double halfWidth, double halfHeight) {
    return polygon({{c.x(), c.y() - halfHeight},
                    {c.x() + halfWidth, c.y()},
                    {c.x(), c.y() + halfHeight},
                    {c.x() - halfWidth, c.y()}});
}

QString square(QPointF c, double half) {
    return polygon({{c.x() - half, c.y() - half},
                    {c.x() + half, c.y() - half},
                    {c.x() + half, c.y() + half},
                    {c.x() - half, c.y() + half}});
}

// Filled even-odd, spelled out: the rings are an outer and an inner
// rectangle.
QString group(MushafPageRole role, const QStringList& paths) {
    QString out = QStringLiteral("<g fill=\"") + QLatin1String(role.fill) +
                  QStringLiteral("\" fill-rule=\"evenodd\" data-role=\"") + QLatin1String(role.name) +
                  QStringLiteral("\">");
    for (const QString& d : paths) out += QStringLiteral("<path d=\"") + d + QStringLiteral("\"/>");
    return out + QStringLiteral("</g>\n");
}

QRectF grown(const QRectF& r, double by) { return r.adjusted(-by, -by, by, by); }

// Lozenges evenly spaced along one straight run of the band, between its
// corner pieces.
void along(QStringList& out, QPointF from, QPointF to, double step, double across, bool horizontal) {
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    const int count = std::max(1, int(std::floor(length / step)));
    const double pitch = length / count;
    for (int k = 0; k < count; ++k) {
        const double at = (k + 0.5) * pitch;
        const QPointF c = horizontal ? QPointF(from.x() + at, from.y()) : QPointF(from.x(), from.y() + at);
        out << (horizontal ? diamond(c, pitch * 0.36, across) : diamond(c, across, pitch * 0.36));
    }
}

}  // namespace

namespace MushafFrameArt {

QPointF bodyOrigin(bool odd) {
    // The single odd page mirrors about canvas x 2243 and moves the block
    // by −17.5: a block centred on 2260.5 lands on the axis.
    const double oddLeft = 2260.5 - kBodyWidth / 2;
    const double left = odd ? oddLeft : kCanvasWidth - oddLeft - kBodyWidth;
    return QPointF(left, (kCanvasHeight - kBodyHeight) / 2);
}

QRectF bodyRect(bool odd) { return QRectF(bodyOrigin(odd), QSizeF(kBodyWidth, kBodyHeight)); }

QString svg(bool odd) {
    const QRectF body = bodyRect(odd);
    QString out =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\" width=\"%1\" height=\"%2\">\n")
            .arg(num(kCanvasWidth), num(kCanvasHeight));

    // The ruled box first, drawn from the middle of its top edge: the reader
    // finds it as the first path that starts well inside the canvas.
    out += group(MushafPageRoles::frameInk, {ring(grown(body, kBoxFar), grown(body, kBoxNear), body.center().x())});

    const QRectF bandOuter = grown(body, kBandFar);
    const QRectF bandInner = grown(body, kBandNear);
    out += group(MushafPageRoles::frameInk,
                 {ring(bandOuter, grown(bandOuter, -kLine)), ring(grown(bandInner, kLine), bandInner)});

    // Gold lozenges in the band, each run ending short of the corner pieces.
    const double mid = (kBandNear + kBandFar) / 2;
    const QRectF centre = grown(body, mid);
    const double across = (kBandFar - kBandNear) / 2 - kLine - 14;
    const double clear = kCorner / 2 + 10;
    QStringList lozenges;
    along(lozenges, {centre.left() + clear, centre.top()}, {centre.right() - clear, centre.top()}, 150, across, true);
    along(lozenges, {centre.left() + clear, centre.bottom()}, {centre.right() - clear, centre.bottom()}, 150, across,
          true);
    along(lozenges, {centre.left(), centre.top() + clear}, {centre.left(), centre.bottom() - clear}, 150, across,
          false);
    along(lozenges, {centre.right(), centre.top() + clear}, {centre.right(), centre.bottom() - clear}, 150, across,
          false);
    out += group(MushafPageRoles::gold, lozenges);

    // Corner pieces: a green square over the band with a gold lozenge and a
    // paper-coloured heart.
    const std::vector<QPointF> corners{centre.topLeft(), centre.topRight(), centre.bottomRight(), centre.bottomLeft()};
    QStringList squares, hearts, dots;
    for (QPointF c : corners) {
        squares << square(c, kCorner / 2);
        hearts << diamond(c, kCorner / 2 - 14, kCorner / 2 - 14);
        dots << square(c, 16);
    }
    out += group(MushafPageRoles::green, squares);
    out += group(MushafPageRoles::gold, hearts);
    out += group(MushafPageRoles::paper, dots);

    // A lozenge in the middle of the outer margin, where the leaf is widest.
    const double outerX = odd ? (bandOuter.right() + kCanvasWidth) / 2 : bandOuter.left() / 2;
    out += group(MushafPageRoles::frameInk,
                 {diamond({outerX, centre.center().y()}, mushaf_frame_geometry::kMarginLozengeHalfWidth,
                          mushaf_frame_geometry::kMarginLozengeHalfHeight)});
    out += group(MushafPageRoles::gold, {diamond({outerX, centre.center().y()}, 30, 110)});
    return out + QStringLiteral("</svg>\n");
}

QString asset(bool odd) {
    return QLatin1String(mushaf_assets::kFullPageFolder) + QStringLiteral("/frame_") +
           (odd ? QStringLiteral("odd") : QStringLiteral("even")) + QStringLiteral(".svg.br");
}

void write(const QString& dataFolder, const QString& stampPath) {
    const QDir root(dataFolder);
    for (bool odd : {true, false}) {
        const QString path = root.filePath(asset(odd));
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFileAtomically(path, Compression::brotliEncode(svg(odd).toUtf8()));
    }
    writeFileAtomically(stampPath, QByteArrayLiteral("2 frames\n"));
}

}  // namespace MushafFrameArt
