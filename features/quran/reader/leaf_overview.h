#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QRectF>
#include <QSizeF>
#include <QVariantAnimation>

#include <functional>
#include <optional>

// The leaf overview of the paged layouts: at t = 1 the pager stands at 0.74
// of its size and each leaf at 0.95 of that, so the neighbouring leaves come
// into sight on either side over a tinted ground; the pages of the single
// pager draw together in pairs as in an open book. t moves between 0
// (reading) and 1 by animation or continuously under a pinch.
class LeafOverview {
public:
    static constexpr double kPagerShrink = 0.26;
    static constexpr double kLeafShrink = 0.05;
    // (1 − 0.26)(1 − 0.05), rounded as the layout uses it.
    static constexpr double kRestScale = 0.703;
    static constexpr double kViewportFraction = 1 - kPagerShrink;

    static double pagerScale(double t) { return 1 - kPagerShrink * t; }
    static double leafScale(double t) { return 1 - kLeafShrink * t; }
    // The t at which the combined scale is `visual`: found by halving 0..1
    // 24 times, as the product falls while t grows.
    static double tAtScale(double visual);

    struct Move {
        int durationMs;
        QEasingCurve::Type curve;
    };
    // 260 ms for the whole way plus 140, eased both ends for (nearly) the
    // whole way; none when already there.
    static std::optional<Move> moveBetween(double from, double target);
    // Where a released pinch comes to rest.
    static bool pinchEndsOpen(double startT, double t, double scaleVelocity);

    // The sideways draw of a single page toward its partner at t = 1: the
    // paper's margin on the spine side of its slot, scaled as the leaf is.
    static double pairShift(double readerWidth, const QRectF& paper, bool oddPage);
    // The downward move at t = 1 that centres the shrunken pager in the band
    // left free between the top and bottom bars.
    static double shiftY(double height, double topInset, double bottomInset, double topChrome, double bottomChrome);
    // The ground behind the shrunken leaves.
    static QColor dim(bool darkPalette);

    // Where a leaf goes at t, given where it would rest in the pager: the
    // pager scaled about its centre and moved down, then the leaf scaled
    // about its own centre after its pairing shift (`side` −1 for an odd
    // page, +1 for an even one, 0 for a spread).
    QRectF leafRect(const QRectF& natural, const QSizeF& pager, int side) const;

    explicit LeafOverview(std::function<void()> onTick);

    double t() const { return m_t; }
    bool on() const { return m_on; }
    bool animating() const { return m_anim.state() == QAbstractAnimation::Running; }
    std::optional<double> pinchStart() const { return m_pinchStart; }
    double shiftYAtRest() const { return m_shiftY; }
    double pairShiftAtRest() const { return m_pairShift; }

    void setShifts(double pairShift, double shiftY);
    // The flag and the animation toward it.
    void setOn(bool on);
    void animateTo(bool on);
    // t at once, no animation (a dropped overview, a pinch).
    void setT(double t);
    void stop() { m_anim.stop(); }

    // A pinch driving t: it starts from the present t.
    void beginPinch();
    void updatePinch(double gestureScale);
    // The outcome, cleared; none outside a pinch.
    std::optional<bool> endPinch(double scaleVelocity);

private:
    std::function<void()> m_onTick;
    double m_t = 0;
    bool m_on = false;
    std::optional<double> m_pinchStart;
    double m_shiftY = 0;
    double m_pairShift = 0;
    QVariantAnimation m_anim;
};
