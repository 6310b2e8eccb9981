#pragma once

#include "features/quran_audio/quran_audio_catalog.h"

#include <QHashFunctions>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// The slots of the reciter grid, filled right to left: slot 0 sits at the
// right edge of the first row.
struct ReciterSlotGeometry {
    int columns = 1;
    qreal cellWidth = 0;
    qreal cellHeight = 0;
    qreal columnGap = 0;
    qreal rowGap = 0;
    qreal width = 0;

    bool operator==(const ReciterSlotGeometry&) const = default;

    QSizeF cellSize() const { return {cellWidth, cellHeight}; }
    // Top-left of slot `index` inside the grid.
    QPointF slot(int index) const;
    // The slot under a point of the grid, clamped to the `count` items (0
    // without items).
    int indexAt(QPointF point, int count) const;
    // Height of the grid holding `count` items.
    qreal heightFor(int count) const;

    // The geometry of a layout for a grid `width` wide at text scale
    // `textScale`; `desktop` picks the desktop column rules.
    static ReciterSlotGeometry forLayout(ReciterLayout layout, qreal width, qreal textScale, bool desktop);
};

size_t qHash(const ReciterSlotGeometry& geometry, size_t seed = 0) noexcept;

// Where a resting cell stands during a drag that carries `from` towards
// `to`: the offset from its own slot. The carried cell moves to the target;
// the cells between slide one slot towards the gap it left.
QPointF reciterShiftFor(const ReciterSlotGeometry& geometry, int index, int from, int to);

// Auto-scroll speed in pixels per second for a pointer at global `y`, with
// the edge bands starting at `topLimit` and `bottomLimit` (80 pixels inside
// the viewport's covered edges); negative scrolls up.
qreal reciterAutoScrollVelocity(qreal y, qreal topLimit, qreal bottomLimit);

// The bob phase of a recitation's cell in [0, 1): the same on every run, so
// the cells float out of step in the same pattern each time.
qreal reciterFloatPhase(const QString& id);
// The float's lift 0..1 at the float controller's value.
qreal reciterFloatLift(qreal floatValue, qreal phase);

// The shadow a lifted cell grows as it rises; none at rest.
struct ReciterLiftShadow {
    qreal opacity = 0;
    qreal offsetY = 0;
    qreal blur = 0;
};
std::optional<ReciterLiftShadow> reciterLiftShadow(std::optional<qreal> lift);
