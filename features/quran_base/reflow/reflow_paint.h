#pragma once

#include "features/quran_base/reflow/reflow_layout.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"

#include <QColor>
#include <QPicture>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

// The inks a drawn page or card is painted in; mark and sajda fall back to
// the text ink.
struct MushafInks {
    QColor background;
    QColor text;
    QColor gold;
    QColor ornament;
    QColor green;
    std::optional<QColor> mark;
    std::optional<QColor> sajda;
    bool dark = false;
};

MushafInks reflowInks(const MushafPalette& palette);
QColor reflowColour(MushafLayerRole role, const MushafInks& inks);

// The unit's outlines in its own coordinates (origin at its left, top): one
// path per layer role in painting order, then one piece per divided contour.
// Built once and kept with the unit. A piece that cannot be combined throws.
const std::vector<ReflowUnitPath>& reflowUnitPaths(const ReflowPageGeom& page, const ReflowUnitGeom& unit);

using ReflowItemTest = std::function<bool(const ReflowItem&)>;
using ReflowRecolour = std::function<std::optional<QColor>(const ReflowItem&)>;

// Paints a row with its origin at the top left of its slot; `scale` is
// pixels per row unit.
void paintReflowRow(QPainter& painter, const ReflowRow& row, const MushafInks& inks, double scale,
                    const ReflowItemTest& only = {}, const ReflowRecolour& recolour = {});
QPicture recordReflowRow(const ReflowRow& row, const MushafInks& inks, double scale);

// Shows a recorded row in a list tile, moved right by `dx` pixels.
struct ReflowRowPainter {
    std::shared_ptr<const QPicture> picture;
    double dx = 0;

    void paint(QPainter& painter) const;
    // Only another picture or another offset needs a repaint; an offset that
    // is not a number always does.
    bool shouldRepaint(const ReflowRowPainter& old) const;
};
