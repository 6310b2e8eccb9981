/*
 * Turns laid-out rows into painted glyph outlines. Each unit's contours are joined into one path
 * per layer role, cut where a contour is divided between words, shortened if the unit has
 * kashidas, and cached on the unit in its own coordinates. Colour, position and scale are applied
 * only when a row is painted, so the same paths serve every palette and zoom. A row can be painted
 * directly or recorded as a picture, which ReflowRowPainter then replays with a sideways shift.
 */
#include "features/quran_base/reflow/reflow_paint.h"

#include "platform/base/errors.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array kPaintOrder{MushafLayerRole::background, MushafLayerRole::tint, MushafLayerRole::gold,
                                 MushafLayerRole::green,      MushafLayerRole::rule, MushafLayerRole::ornament,
                                 MushafLayerRole::literal,    MushafLayerRole::text, MushafLayerRole::mark,
                                 MushafLayerRole::sajda};

// Each contour has five ints and two floats in the page's flat arrays. The first three ints go to
// writeSubpath, the fourth is the role and the fifth the fill rule, where 1 means odd-even.
void appendContour(QPainterPath& path, const ReflowPageGeom& page, int c, double dx, double dy) {
    const qint32* ints = page.contourInts.data() + 5 * size_t(c);
    writeSubpath(page.pathData, ints[0], ints[1], ints[2] == 1, path, page.contourFloats[2 * size_t(c)],
                 page.contourFloats[2 * size_t(c) + 1], dx, dy, 1, 1);
}

MushafLayerRole roleOf(const ReflowPageGeom& page, int c) {
    return MushafLayerRole(page.contourInts[5 * size_t(c) + 3]);
}

// The path as the shortened word draws it (see ReflowUnitGeom::kashidas).
QPainterPath shortened(QPainterPath path, const ReflowUnitGeom& unit) {
    // The path is relative to the unit's left edge while reflowedX works in page units, so the
    // edge is added before the call and taken off after it. Curve control points are elements too
    // and move along.
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        path.setElementPositionAt(i, unit.reflowedX(e.x + unit.left) - unit.left, e.y);
    }
    return path;
}

bool finite(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

}  // namespace

MushafInks reflowInks(const MushafPalette& palette) {
    MushafInks inks;
    inks.background = palette.background;
    inks.text = palette.text;
    inks.gold = palette.gold;
    inks.ornament = palette.ink;
    inks.green = palette.green;
    inks.mark = palette.text;
    inks.sajda = palette.text;
    inks.dark = palette.isDark;
    return inks;
}

QColor reflowColour(MushafLayerRole role, const MushafInks& inks) {
    switch (role) {
    case MushafLayerRole::background:
        return inks.background;
    case MushafLayerRole::gold:
        return inks.gold;
    case MushafLayerRole::ornament:
        return inks.ornament;
    case MushafLayerRole::green:
        return inks.green;
    case MushafLayerRole::tint: {
        // The tint lies 45 percent of the way from background to gold: channels of 0.2 and 0.6
        // give 0.38.
        auto mix = [](double a, double b) { return a + (b - a) * 0.45; };
        const QColor& a = inks.background;
        const QColor& b = inks.gold;
        return QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())),
                                float(mix(a.blueF(), b.blueF())), float(mix(a.alphaF(), b.alphaF())));
    }
    case MushafLayerRole::mark:
        return inks.mark.value_or(inks.text);
    case MushafLayerRole::sajda:
        return inks.sajda.value_or(inks.text);
    case MushafLayerRole::text:
    case MushafLayerRole::rule:
    case MushafLayerRole::literal:
        break;
    }
    return inks.text;
}

// Builds the paths on first use and keeps them on the unit. The cache is set only at the end, so a
// unit that throws is built anew, and refused again, on the next call.
const std::vector<ReflowUnitPath>& reflowUnitPaths(const ReflowPageGeom& page, const ReflowUnitGeom& unit) {
    if (unit.paths) return *unit.paths;
    const double dx = -unit.left, dy = -unit.top;
    std::array<std::optional<QPainterPath>, 10> byRole;
    for (int c : unit.contours) {
        std::optional<QPainterPath>& path = byRole[size_t(roleOf(page, c))];
        if (!path) {
            path.emplace();
            // The first contour of a role sets the fill rule for the whole path.
            path->setFillRule(page.contourInts[5 * size_t(c) + 4] == 1 ? Qt::OddEvenFill : Qt::WindingFill);
        }
        appendContour(*path, page, c, dx, dy);
    }
    auto out = std::make_shared<std::vector<ReflowUnitPath>>();
    for (MushafLayerRole role : kPaintOrder)
        if (auto& path = byRole[size_t(role)]) out->push_back({role, std::move(*path)});
    for (const ReflowCut& cut : unit.cuts) {
        QPainterPath shared;
        // With odd-even filling, nested contours become holes in the shared one. The first side
        // keeps what lies inside the polygon and the other what lies outside, so two units with
        // the same polygon neither overlap nor leave a gap.
        shared.setFillRule(Qt::OddEvenFill);
        appendContour(shared, page, cut.contour, dx, dy);
        if (cut.nested)
            for (int c : *cut.nested) appendContour(shared, page, c, dx, dy);
        // The painter would quietly drop a point that is not a number and
        // cut along a different line; such a piece is refused instead.
        if (!std::all_of(cut.polygon.begin(), cut.polygon.end(), [](double v) { return std::isfinite(v); }) ||
            !finite(shared.boundingRect()))
            throw StateError(
                QStringLiteral("reflow: a divided contour of page %1 has no usable outline").arg(page.page));
        QPolygonF polygon;
        for (size_t i = 0; i + 1 < cut.polygon.size(); i += 2)
            polygon << QPointF(cut.polygon[i] + dx, cut.polygon[i + 1] + dy);
        QPainterPath knife;
        knife.addPolygon(polygon);
        knife.closeSubpath();
        out->push_back({roleOf(page, cut.contour), cut.first ? shared.intersected(knife) : shared.subtracted(knife)});
    }
    // Shortening comes after the cuts because the polygons are in the coordinates of the print.
    if (!unit.kashidas.empty())
        for (ReflowUnitPath& p : *out) p.path = shortened(std::move(p.path), unit);
    unit.paths = out;
    return *out;
}

void paintReflowRow(QPainter& painter, const ReflowRow& row, const MushafInks& inks, double scale,
                    const ReflowItemTest& only, const ReflowRecolour& recolour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const ReflowPlaced& pl : row.placements) {
        if (only && !only(pl.item)) continue;
        const ReflowUnitGeom& u = *pl.item.unit;
        // In a text row with its baseline at 120, a unit whose top is 80 above its own baseline,
        // at scale 0.5 and no shift, starts at 120 - 40 = 80.
        const double top =
            row.kind == ReflowRowKind::text ? row.baseline + (pl.y + u.top - u.baseline) * pl.scale : pl.y;
        const std::optional<QColor> override = recolour ? recolour(pl.item) : std::nullopt;
        painter.save();
        painter.translate(pl.x * scale, top * scale);
        painter.scale(pl.scale * scale, pl.scale * scale);
        for (const ReflowUnitPath& path : reflowUnitPaths(*pl.item.page, u))
            painter.fillPath(path.path, override.value_or(reflowColour(path.role, inks)));
        painter.restore();
    }
    painter.restore();
}

QPicture recordReflowRow(const ReflowRow& row, const MushafInks& inks, double scale) {
    QPicture picture;
    QPainter painter(&picture);
    paintReflowRow(painter, row, inks, scale);
    // Ends the recording before the picture is handed back.
    painter.end();
    return picture;
}

void ReflowRowPainter::paint(QPainter& painter) const {
    if (!picture) return;
    painter.save();
    painter.translate(dx, 0);
    painter.drawPicture(0, 0, *picture);
    painter.restore();
}

// Pictures are compared by identity, so a new recording of the same row counts as a change.
bool ReflowRowPainter::shouldRepaint(const ReflowRowPainter& old) const {
    return old.picture != picture || old.dx != dx || std::isnan(dx);
}
