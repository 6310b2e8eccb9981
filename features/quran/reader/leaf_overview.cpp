/*
 * Holds one number, t, that says how far the reader has shrunk from full-size reading to the
 * overview, and turns it into leaf rectangles. Animations, pinches and direct sets all write t and
 * then call the tick callback, so the owner can repaint. The static functions hold the arithmetic
 * for scales, shifts and resting places, and depend on no instance state.
 */
#include "features/quran/reader/leaf_overview.h"

#include <algorithm>
#include <cmath>

double LeafOverview::tAtScale(double visual) {
    if (visual >= 1) return 0;
    if (visual <= kRestScale) return 1;
    double lo = 0, hi = 1;
    // Each turn halves the interval, so 24 turns leave it about 0.00000006 wide.
    for (int i = 0; i < 24; ++i) {
        const double mid = (lo + hi) / 2;
        if (pagerScale(mid) * leafScale(mid) > visual)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

std::optional<LeafOverview::Move> LeafOverview::moveBetween(double from, double target) {
    const double d = std::abs(target - from);
    if (d == 0) return std::nullopt;
    return Move{int(std::lround(260 * d + 140)), d > 0.95 ? QEasingCurve::InOutCubic : QEasingCurve::OutCubic};
}

// The threshold depends on where the pinch began: from reading, t = 0.35 is enough to open, while
// from the overview the same t closes.
bool LeafOverview::pinchEndsOpen(double startT, double t, double scaleVelocity) {
    if (startT >= 0.5) return t > 0.7 && scaleVelocity < 0.6;
    return t > 0.3 || scaleVelocity < -0.6;
}

double LeafOverview::pairShift(double readerWidth, const QRectF& paper, bool oddPage) {
    const double margin = oddPage ? paper.left() : readerWidth - paper.right();
    // Shrinking a leaf about its centre opens a gap at the spine as well as the paper's margin.
    // With a 700 wide reader and a margin of 50 this gives (17.5 + 47.5) * 0.74 = 48.1.
    const double shift = (readerWidth / 2 * (1 - leafScale(1)) + margin * leafScale(1)) * pagerScale(1);
    return std::max(0.0, shift);
}

double LeafOverview::shiftY(double height, double topInset, double bottomInset, double topChrome, double bottomChrome) {
    const double c = height / 2;
    const double band = (topInset + topChrome + (height - bottomChrome)) / 2;
    // The middle of the area inside the insets after it has been scaled about the centre. With
    // height 900, no insets and a top bar of 66, the band's middle is 483 and this is 450, so the
    // shift is 33.
    const double safe = ((topInset - c) * kRestScale + c + c + (height - bottomInset - c) * kRestScale) / 2;
    return band - safe;
}

QColor LeafOverview::dim(bool darkPalette) { return QColor(0, 0, 0, darkPalette ? 102 : 18); }

QRectF LeafOverview::leafRect(const QRectF& natural, const QSizeF& pager, int side) const {
    if (m_t <= 0) return natural;
    const double ps = pagerScale(m_t);
    const QPointF centre(pager.width() / 2, pager.height() / 2);
    // The pager about its centre, then moved down.
    QPointF c = centre + (natural.center() - centre) * ps + QPointF(0, m_shiftY * m_t);
    // The pairing shift is given in reader pixels after the pager's scale.
    c.rx() += side * m_pairShift * m_t;
    const QSizeF size = natural.size() * (ps * leafScale(m_t));
    return QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
}

LeafOverview::LeafOverview(std::function<void()> onTick) : m_onTick(std::move(onTick)) {
    QObject::connect(&m_anim, &QVariantAnimation::valueChanged, [this](const QVariant& v) {
        m_t = v.toDouble();
        if (m_onTick) m_onTick();
    });
}

void LeafOverview::setShifts(double pairShift, double shiftY) {
    m_pairShift = pairShift;
    m_shiftY = shiftY;
}

void LeafOverview::setOn(bool on) { m_on = on; }

// Leaves the flag alone; setOn sets it separately. Starting from the present t lets a
// half-finished move turn round without a jump.
void LeafOverview::animateTo(bool on) {
    m_anim.stop();
    const double target = on ? 1 : 0;
    const std::optional<Move> move = moveBetween(m_t, target);
    if (!move) return;
    m_anim.setStartValue(m_t);
    m_anim.setEndValue(target);
    m_anim.setDuration(move->durationMs);
    m_anim.setEasingCurve(move->curve);
    m_anim.start();
}

void LeafOverview::setT(double t) {
    m_anim.stop();
    m_t = std::clamp(t, 0.0, 1.0);
    if (m_onTick) m_onTick();
}

void LeafOverview::beginPinch() {
    m_anim.stop();
    m_pinchStart = m_t;
}

void LeafOverview::updatePinch(double gestureScale) {
    if (!m_pinchStart) return;
    const double t0 = *m_pinchStart;
    // `gestureScale` counts from the start of the pinch, so it multiplies the scale at t0 and not
    // the present one.
    setT(tAtScale(pagerScale(t0) * leafScale(t0) * gestureScale));
}

std::optional<bool> LeafOverview::endPinch(double scaleVelocity) {
    if (!m_pinchStart) return std::nullopt;
    const double t0 = *m_pinchStart;
    // Clearing the start makes later updatePinch calls do nothing until the next beginPinch.
    m_pinchStart.reset();
    return pinchEndsOpen(t0, m_t, scaleVelocity);
}
