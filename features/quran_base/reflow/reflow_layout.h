#pragma once

#include "features/quran_base/reflow/reflow_geometry.h"

#include <QString>

#include <set>
#include <vector>

// One unit in a surah's reading sequence. The page keeps the unit alive.
struct ReflowItem {
    ReflowPageGeomRef page;
    const ReflowUnitGeom* unit = nullptr;
    bool glued = false;     // stays on the row of the item before it
    bool sameLine = false;  // the item before it is from the same printed line
    bool split = false;     // a part of the surah may begin here

    bool isFrame() const { return unit->kind == ReflowUnitKind::header || unit->kind == ReflowUnitKind::basmala; }
};

enum class ReflowRowKind { header, basmala, text };
QString toString(ReflowRowKind kind);

struct ReflowPlaced {
    ReflowItem item;
    double x = 0;      // row position of the unit's left edge
    double y = 0;      // text rows: shift from the baseline; other rows: top within the row
    double scale = 1;  // page units to row units
};

struct ReflowBox {
    const ReflowItem* item = nullptr;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

struct ReflowRow {
    ReflowRowKind kind = ReflowRowKind::text;
    std::vector<ReflowPlaced> placements;  // reading order, right to left
    double height = 0;                     // of the row's slot; slots touch
    double baseline = 0;                   // text rows, from the slot's top
    double top = 0;                        // of the ink (text) or the unit, from the slot's top
    double bottom = 0;

    // Each placement's box in row units, in order.
    std::vector<ReflowBox> boxes() const;
};

struct ReflowLayoutParams {
    double width = reflow::pitch(10.31);
    double gap = reflow::pitch(0.1);
    // Ink of two neighbours this near in height keeps the gap between them.
    double reach = reflow::pitch(0.2);
    double minPitch = reflow::pitch(1.06);
    double clearance = reflow::pitch(0.04);
    double blockGap = reflow::pitch(0.15);

    // The reader's parameters at a zoom of one to three times the print.
    static ReflowLayoutParams forZoom(double zoom);
};

// The surah's units in reading order from its pages (in page order); a mark
// page's first ayah start is where a part of a long surah may begin.
std::vector<ReflowItem> reflowSequence(int surah, const std::vector<ReflowPageGeomRef>& pages,
                                       const std::set<int>& marks);
// Rows top to bottom: words packed right to left against each other's ink,
// headers and basmalas on rows of their own, rows stacked by their skylines.
std::vector<ReflowRow> layoutReflow(const std::vector<ReflowItem>& items, const ReflowLayoutParams& params);
