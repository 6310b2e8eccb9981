/*
 * Computes where the cells of the reciter grid stand and how they move, from plain numbers and
 * without shared state. forLayout builds a geometry; slot turns an index into a position, indexAt
 * turns a point back into an index, and reciterShiftFor subtracts slots to place cells during a
 * drag. The remaining functions turn a pointer position, an id or a lift into scroll speed,
 * bobbing and shadow.
 */
#include "features/quran_audio/reciter_slot_geometry.h"

#include <QtMath>

#include <algorithm>

QPointF ReciterSlotGeometry::slot(int index) const {
    const int cols = std::max(1, columns);
    return {width - (index % cols) * (columnGap + cellWidth) - cellWidth, (index / cols) * (cellHeight + rowGap)};
}

// The gap left of a cell and the gap below it count as part of that cell. The row has no upper
// limit of its own; the last clamp brings it back to the final item.
int ReciterSlotGeometry::indexAt(QPointF point, int count) const {
    if (count < 1) return 0;
    const int cols = std::max(1, columns);
    const int row = std::max(0, int(std::floor(point.y() / (cellHeight + rowGap))));
    const int column = std::clamp(int(std::floor((width - point.x()) / (cellWidth + columnGap))), 0, cols - 1);
    return std::clamp(row * cols + column, 0, count - 1);
}

// Rounds the rows up: 9 items in 4 columns give (9 + 3) / 4 = 3. Without the early return an empty
// grid would be minus one gap high.
qreal ReciterSlotGeometry::heightFor(int count) const {
    if (count < 1) return 0;
    const int rows = (count + std::max(1, columns) - 1) / std::max(1, columns);
    return rows * cellHeight + (rows - 1) * rowGap;
}

ReciterSlotGeometry ReciterSlotGeometry::forLayout(ReciterLayout layout, qreal width, qreal s, bool desktop) {
    ReciterSlotGeometry g;
    g.width = width;
    switch (layout) {
    case ReciterLayout::list:
        g.columns = 1;
        g.cellWidth = width;
        g.cellHeight = std::max(44 * s, 56.0) + 24;
        g.rowGap = 10;
        return g;
    case ReciterLayout::names:
        g.columns = 1;
        g.cellWidth = width;
        g.cellHeight = 44 * s + 20;
        g.rowGap = 8;
        return g;
    case ReciterLayout::twoColumns:
    case ReciterLayout::threeColumns:
        break;
    }
    const bool three = layout == ReciterLayout::threeColumns;
    if (desktop) {
        // The added 14 makes up for the gap the last column lacks. At width 1300, 1314 / 144 gives
        // 9, clamped to 8.
        g.columns = three ? std::clamp(int(std::floor((width + 14) / 144)), 6, 8)
                          : std::clamp(int(std::floor((width + 14) / 194)), 4, 6);
    } else {
        const int base = width >= 760 ? 4 : width >= 500 ? 3 : 2;
        g.columns = !three ? base : base == 2 ? 3 : base + 2;
    }
    g.columnGap = g.columns < 3 || width >= 500 ? 14 : 10;
    g.cellWidth = (width - (g.columns - 1) * g.columnGap) / g.columns;
    g.cellHeight = g.cellWidth + (g.cellWidth >= 130 ? 56 * s + 12 : 46 * s + 11);
    g.rowGap = g.columnGap + 4;
    return g;
}

// Must use the same fields as operator==, so that equal geometries hash alike.
size_t qHash(const ReciterSlotGeometry& g, size_t seed) noexcept {
    return qHashMulti(seed, g.columns, g.cellWidth, g.cellHeight, g.columnGap, g.rowGap, g.width);
}

// A negative end means no shift. Differences of slots also carry a cell across a row break.
QPointF reciterShiftFor(const ReciterSlotGeometry& g, int index, int from, int to) {
    if (from < 0 || to < 0) return {};
    if (index == from) return g.slot(to) - g.slot(from);
    if (from < to && index > from && index <= to) return g.slot(index - 1) - g.slot(index);
    if (to < from && index >= to && index < from) return g.slot(index + 1) - g.slot(index);
    return {};
}

qreal reciterAutoScrollVelocity(qreal y, qreal topLimit, qreal bottomLimit) {
    constexpr qreal kBand = 80, kSpeed = 900;
    if (y < topLimit) return -kSpeed * std::clamp((topLimit - y) / kBand, 0.0, 1.0);
    if (y > bottomLimit) return kSpeed * std::clamp((y - bottomLimit) / kBand, 0.0, 1.0);
    return 0;
}

// The remainder is at most 96, which keeps the result below 1.
qreal reciterFloatPhase(const QString& id) {
    // FNV-1a over the id's UTF-16 units: Qt's own string hash is seeded
    // afresh at every start.
    quint32 h = 2166136261u;
    for (const QChar c : id) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return qreal(h % 97) / 97.0;
}

qreal reciterFloatLift(qreal v, qreal phase) { return 0.5 - 0.5 * std::cos(2 * M_PI * (v + phase)); }

std::optional<ReciterLiftShadow> reciterLiftShadow(std::optional<qreal> lift) {
    if (!lift || *lift <= 0) return std::nullopt;
    return ReciterLiftShadow{0.28 * *lift, 12 * *lift, 24 * *lift};
}
