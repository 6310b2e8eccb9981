/*
 * Computes where a released sheet settles and how its size gets there. A release picks a snap
 * position in pixels, a speed-capped spring runs from the release position to it, and each step
 * passes the change in position to the size model as a pixel delta. The model stores a fraction
 * and converts it through the available height, so that height must be set before a settle starts.
 * Two stateless functions route drags and releases between sheet and content, and a friction curve
 * describes the content's own momentum.
 */
#include "ui/widgets/sheets/spring_sheet_physics.h"

#include <algorithm>
#include <cmath>
#include <utility>

const SpringDescription& kSheetSettleSpring() {
    static const SpringDescription spring = SpringDescription::withDurationAndBounce(0.42, 0);
    return spring;
}

QList<qreal> impliedSnapSizes(qreal minSize, qreal maxSize, const QList<qreal>* snapSizes) {
    if (!snapSizes || snapSizes->isEmpty()) return {minSize, maxSize};
    QList<qreal> result;
    // The ends are compared exactly and the list is neither sorted nor checked, so sizes must
    // arrive ascending and within the range.
    if (snapSizes->first() != minSize) result.append(minSize);
    result.append(*snapSizes);
    if (snapSizes->last() != maxSize) result.append(maxSize);
    return result;
}

// Needs a non-empty ascending list, since the search takes the first size at or above p. With
// snaps 320, 620, 940 and p = 400 the neighbours are 320 and 620: at rest 80 < 220 gives 320,
// while v = 500 gives 620.
qreal sheetSnapTarget(const QList<qreal>& snaps, qreal p, qreal v, const Tolerance& tolerance) {
    const auto it = std::find_if(snaps.begin(), snaps.end(), [p](qreal s) { return s >= p; });
    // Past the last size (a rounding error above the maximum) the last one.
    if (it == snaps.end()) return snaps.last();
    const auto i = it - snaps.begin();
    if (i == 0) return snaps.first();
    const qreal next = snaps[i];
    if (next == p) return next;
    const qreal previous = snaps[i - 1];
    if (std::abs(v) > tolerance.velocity) return v < 0 ? previous : next;
    return p - previous < next - p ? previous : next;
}

namespace {

SpringSimulation settleSpring(const SpringDescription& spring, qreal position, qreal target, qreal velocity,
                              const Tolerance& tolerance, qreal* startVelocity) {
    // For the settle spring the factor is about 29.92 per second, so 40 px from the target the cap
    // is about 1197 px/s. At zero distance the cap is 0 and the spring starts at rest.
    const qreal bound = 2 * std::sqrt(spring.stiffness / spring.mass) * std::abs(target - position);
    *startVelocity = std::clamp(velocity, -bound, bound);
    return SpringSimulation(spring, position, target, *startVelocity, tolerance);
}

}  // namespace

// The initialisers depend on the member order: m_target must be known before settleSpring runs,
// and m_startVelocity must get its 0 before settleSpring overwrites it through the pointer.
SpringSnappingSimulation::SpringSnappingSimulation(const SpringDescription& spring, qreal position, qreal velocity,
                                                   const QList<qreal>& snaps, const Tolerance& tolerance)
    : m_lower(snaps.first()), m_upper(snaps.last()), m_target(sheetSnapTarget(snaps, position, velocity, tolerance)),
      m_startVelocity(0), m_spring(settleSpring(spring, position, m_target, velocity, tolerance, &m_startVelocity)) {}

qreal SpringSnappingSimulation::x(qreal t) const {
    if (m_spring.isDone(t)) return m_target;
    // Even a capped start can carry the spring past its target. Only the outer snap sizes are
    // enforced, so an inner one may be overshot and returned to.
    return std::clamp(m_spring.x(t), m_lower, m_upper);
}

qreal SpringSnappingSimulation::dx(qreal t) const { return m_spring.isDone(t) ? 0 : m_spring.dx(t); }

bool SpringSnappingSimulation::isDone(qreal t) const { return m_spring.isDone(t); }

SheetExtent::SheetExtent(const SheetSizes& sizes)
    : m_min(sizes.minSize), m_max(sizes.maxSize), m_initial(sizes.initialSize), m_snap(sizes.snap),
      m_closeAtMinimum(sizes.closeAtMinimum),
      m_snapSizes(impliedSnapSizes(sizes.minSize, sizes.maxSize, sizes.snapSizes.get())), m_current(sizes.initialSize) {
}

qreal SheetExtent::currentPixels() const { return m_current / m_max * m_availablePixels; }

QList<qreal> SheetExtent::pixelSnapSizes() const {
    QList<qreal> pixels;
    pixels.reserve(m_snapSizes.size());
    for (qreal s : m_snapSizes) pixels.append(s / m_max * m_availablePixels);
    return pixels;
}

qreal SheetExtent::pixelsToSize(qreal pixels) const { return pixels / m_availablePixels * m_max; }

bool SheetExtent::isAtSnapSize(const Tolerance& tolerance) const {
    const qreal within = pixelsToSize(tolerance.distance);
    return std::any_of(m_snapSizes.begin(), m_snapSizes.end(),
                       [&](qreal s) { return std::abs(m_current - s) <= within; });
}

bool SheetExtent::shouldSnap(const Tolerance& tolerance) const {
    return m_snap && m_hasDragged && !isAtSnapSize(tolerance);
}

void SheetExtent::addPixelDelta(qreal delta) {
    if (auto cancel = std::exchange(cancelActivity, nullptr)) cancel();
    m_hasDragged = true;
    m_hasChanged = true;
    // A drag at zero height still counts as movement, because the flags are already set; only the
    // division by the height is skipped.
    if (m_availablePixels == 0) return;
    updateSize(m_current + delta / m_availablePixels * m_max);
}

void SheetExtent::updateSize(qreal size) {
    // Sizes are summed from pixel deltas; a sum that lands a rounding error
    // short of an end counts as that end, so reaching it is noticed.
    constexpr qreal kEpsilon = 1e-9;
    qreal clamped = std::clamp(size, m_min, m_max);
    if (clamped > m_max - kEpsilon) clamped = m_max;
    if (clamped < m_min + kEpsilon) clamped = m_min;
    if (clamped == m_current) return;
    m_current = clamped;
    if (onSizeChanged) onSizeChanged({m_current, m_min, m_initial, m_closeAtMinimum});
}

SheetExtent SheetExtent::replacedBy(const SheetSizes& sizes) const {
    SheetExtent next(sizes);
    if (m_hasChanged) next.m_current = std::clamp(m_current, next.m_min, next.m_max);
    next.m_hasDragged = m_hasDragged;
    next.m_hasChanged = m_hasChanged;
    next.m_availablePixels = m_availablePixels;
    next.onSizeChanged = onSizeChanged;
    return next;
}

bool sheetDragResizes(qreal contentOffset, bool atMin, bool atMax, qreal delta) {
    if (contentOffset > 0) return false;
    return (!atMin && !atMax) || (atMin && delta < 0) || (atMax && delta > 0);
}

bool sheetReleaseGoesToContent(const SheetExtent& extent, qreal velocity, qreal contentOffset,
                               const Tolerance& tolerance) {
    return (velocity == 0 && !extent.shouldSnap(tolerance)) || (velocity < 0 && contentOffset > 0) ||
           (velocity > 0 && extent.isAtMax());
}

// Keeps a reference to the extent, which must outlive the motion, and fixes the target and the
// range in pixels at this moment.
SheetSettleMotion::SheetSettleMotion(SheetExtent& extent, qreal velocity, const Tolerance& tolerance)
    : m_extent(extent), m_velocity(velocity), m_tolerance(tolerance),
      m_simulation(kSheetSettleSpring(), extent.currentPixels(), velocity, extent.pixelSnapSizes(), tolerance),
      m_last(extent.currentPixels()) {}

SheetSettleMotion::Step SheetSettleMotion::advance(qreal t) {
    const qreal value = m_simulation.x(t);
    const qreal delta = value - m_last;
    m_last = value;
    m_extent.addPixelDelta(delta);
    // Tested before isDone, so a fling that ends at the limit in its direction reports handOff,
    // not done. A release at zero velocity never hands off.
    if ((m_velocity > 0 && m_extent.isAtMax()) || (m_velocity < 0 && m_extent.isAtMin())) {
        const qreal v = m_simulation.dx(t);
        const qreal sign = v > 0 ? 1 : (v < 0 ? -1 : 0);
        return {Step::Kind::handOff, v + m_tolerance.velocity * sign};
    }
    if (m_simulation.isDone(t)) {
        // Summed deltas can leave the fraction slightly off the snap size, so the listed value
        // itself is stored.
        const qreal within = m_extent.pixelsToSize(m_tolerance.distance);
        for (qreal s : m_extent.snapSizes()) {
            if (std::abs(m_extent.currentSize() - s) <= within) {
                m_extent.updateSize(s);
                break;
            }
        }
        return {Step::Kind::done, 0};
    }
    return {Step::Kind::running, 0};
}

FrictionSimulation::FrictionSimulation(qreal position, qreal velocity, const Tolerance& tolerance, qreal drag)
    : m_position(position), m_velocity(velocity), m_drag(drag), m_logDrag(std::log(drag)), m_tolerance(tolerance) {}

qreal FrictionSimulation::x(qreal t) const {
    // The integral of dx, shifted to start at m_position. As the power fades, x approaches
    // position − velocity / ln(drag): from 100 at 1000 px/s with drag 0.135 that is about 599.4. A
    // drag of 1 would divide by zero.
    return m_position + m_velocity * std::pow(m_drag, t) / m_logDrag - m_velocity / m_logDrag;
}

qreal FrictionSimulation::dx(qreal t) const { return m_velocity * std::pow(m_drag, t); }

bool FrictionSimulation::isDone(qreal t) const { return std::abs(dx(t)) < m_tolerance.velocity; }
