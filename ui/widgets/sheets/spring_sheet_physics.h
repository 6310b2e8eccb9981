#pragma once

#include "ui/widgets/sheets/spring_simulation.h"

#include <QList>

#include <memory>

#include <functional>
#include <limits>

// The spring every draggable sheet settles with: 420 ms, no bounce
// (mass 1, stiffness ≈ 223.80, damping ≈ 29.92: critically damped).
const SpringDescription& kSheetSettleSpring();

// The sizes a sheet snaps to. Without sizes (or with an empty list) the
// minimum and the maximum; otherwise the given sizes, with the minimum put
// before them and the maximum after them unless they are already the ends.
QList<qreal> impliedSnapSizes(qreal minSize, qreal maxSize, const QList<qreal>* snapSizes);

// Where a released sheet at pixel position `p` moving at `v` (pixels per
// second, positive when growing) settles: a fling faster than the tolerance
// goes to the neighbour in its direction, a slower release to the nearer
// neighbour (the larger one on a tie).
qreal sheetSnapTarget(const QList<qreal>& pixelSnapSizes, qreal p, qreal v, const Tolerance& tolerance);

// The settling motion: a spring from the release position to the snap
// target whose start speed is capped at 2√(k/m) × distance, so a hard fling
// towards a near size cannot overshoot wildly, and which never leaves the
// first..last snap size range.
class SpringSnappingSimulation {
public:
    SpringSnappingSimulation(const SpringDescription& spring, qreal position, qreal velocity,
                             const QList<qreal>& pixelSnapSizes, const Tolerance& tolerance);

    qreal x(qreal seconds) const;
    qreal dx(qreal seconds) const;
    bool isDone(qreal seconds) const;

    qreal target() const { return m_target; }
    qreal startVelocity() const { return m_startVelocity; }

private:
    qreal m_lower, m_upper, m_target, m_startVelocity;
    SpringSimulation m_spring;
};

// What a sheet tells its route each time its size changes.
struct SheetSizeNotification {
    qreal size = 0;
    qreal minSize = 0;
    qreal initialSize = 0;
    bool closeAtMinimum = true;
};

// The sizes a sheet is built with; the snap list is shared so that a
// replacement can tell a new list from the same one.
struct SheetSizes {
    qreal initialSize = 0.5;
    qreal minSize = 0.25;
    qreal maxSize = 1.0;
    std::shared_ptr<const QList<qreal>> snapSizes;  // null: none given
    bool snap = true;
    bool closeAtMinimum = true;
};

// The size model of one sheet: the current size as a fraction of the height
// the sheet is offered, and the conversions to pixels. Replaced, not
// mutated, when the sheet's sizes change (see replacedBy).
class SheetExtent {
public:
    explicit SheetExtent(const SheetSizes& sizes);

    qreal minSize() const { return m_min; }
    qreal maxSize() const { return m_max; }
    qreal initialSize() const { return m_initial; }
    const QList<qreal>& snapSizes() const { return m_snapSizes; }
    bool snap() const { return m_snap; }

    qreal currentSize() const { return m_current; }
    bool isAtMin() const { return m_min >= m_current; }
    bool isAtMax() const { return m_max <= m_current; }

    // Height in pixels that the maximum size stands for; infinite until laid out.
    qreal availablePixels() const { return m_availablePixels; }
    void setAvailablePixels(qreal pixels) { m_availablePixels = pixels; }

    qreal currentPixels() const;
    QList<qreal> pixelSnapSizes() const;
    qreal pixelsToSize(qreal pixels) const;

    bool hasDragged() const { return m_hasDragged; }
    bool hasChanged() const { return m_hasChanged; }

    bool isAtSnapSize(const Tolerance& tolerance) const;
    // Released somewhere other than a snap size after having moved.
    bool shouldSnap(const Tolerance& tolerance) const;

    // Resizes by a pixel delta (positive grows); stops a running size
    // animation first.
    void addPixelDelta(qreal delta);
    // Sets the size clamped into [min, max]; notifies only on a change.
    void updateSize(qreal size);

    // Called (then cleared) when the user takes over from a size animation.
    std::function<void()> cancelActivity;
    std::function<void(const SheetSizeNotification&)> onSizeChanged;

    // The model for new sizes: a sheet that has already moved keeps its size
    // (clamped into the new range), an untouched one starts at the new
    // initial size. The listeners and the pixels carry over.
    SheetExtent replacedBy(const SheetSizes& sizes) const;

private:
    qreal m_min, m_max, m_initial;
    bool m_snap, m_closeAtMinimum;
    QList<qreal> m_snapSizes;
    qreal m_current;
    qreal m_availablePixels = std::numeric_limits<qreal>::infinity();
    bool m_hasDragged = false;
    bool m_hasChanged = false;
};

// Whether a drag of `delta` pixels (positive: the pointer moved down)
// resizes the sheet rather than scrolling its content: the content scrolls
// while it is scrolled away from its top and where the sheet cannot give
// way (up at the maximum, down at the minimum).
bool sheetDragResizes(qreal contentOffset, bool atMin, bool atMax, qreal delta);

// Whether a release at `velocity` (pixels per second, positive when the
// sheet should grow) is left to the content's own scrolling.
bool sheetReleaseGoesToContent(const SheetExtent& extent, qreal velocity, qreal contentOffset,
                               const Tolerance& tolerance);

// One settle of a released sheet, advanced with the time since the release.
class SheetSettleMotion {
public:
    struct Step {
        enum class Kind { running, handOff, done };
        Kind kind = Kind::running;
        // For handOff: the momentum the content keeps scrolling with.
        qreal contentVelocity = 0;
    };

    SheetSettleMotion(SheetExtent& extent, qreal velocity, const Tolerance& tolerance);

    Step advance(qreal seconds);
    const SpringSnappingSimulation& simulation() const { return m_simulation; }

private:
    SheetExtent& m_extent;
    qreal m_velocity;
    Tolerance m_tolerance;
    SpringSnappingSimulation m_simulation;
    qreal m_last;
};

// The momentum of content flung by the pointer: velocity decays by the
// factor `drag` per second.
class FrictionSimulation {
public:
    FrictionSimulation(qreal position, qreal velocity, const Tolerance& tolerance, qreal drag = 0.135);
    qreal x(qreal seconds) const;
    qreal dx(qreal seconds) const;
    bool isDone(qreal seconds) const;

private:
    qreal m_position, m_velocity, m_drag, m_logDrag;
    Tolerance m_tolerance;
};
