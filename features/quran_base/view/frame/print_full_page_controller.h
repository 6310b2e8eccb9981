#pragma once

#include "ui/widgets/sheets/frame_ticker.h"
#include "ui/widgets/sheets/spring_simulation.h"
#include "platform/base/observable.h"

#include <QTimer>

#include <memory>
#include <optional>

// The reveal of the printed page, shared by every page of the reader: 0 is
// the bare text block, 1 the whole page with its frame. It springs between
// the two without overshoot, follows pinches and zoom steps by hand, and
// counts the moments it comes to rest so pages can refresh what they derive
// from it.
class PrintFullPageController {
public:
    // The text block's width within the frame canvas: zooming by f moves
    // the reveal by ln f / ln of it.
    static constexpr double kRevealZoom = 3904.0 / 5220.0;
    static constexpr double kFlingVelocity = 1.2;
    static constexpr double kMaxVelocity = 8;
    static constexpr int kNudgeSettleMs = 180;

    // Critically damped: mass 1, stiffness 260, damping 2·√260.
    static const SpringDescription& spring();

    explicit PrintFullPageController(bool always);
    ~PrintFullPageController();
    PrintFullPageController(const PrintFullPageController&) = delete;
    PrintFullPageController& operator=(const PrintFullPageController&) = delete;

    double value() const { return m_value.value(); }
    bool always() const { return m_always; }
    bool target() const { return m_target; }
    bool isDisposed() const { return m_disposed; }
    bool isAnimating() const { return m_simulation.has_value(); }
    bool isPinching() const { return m_pinching; }
    bool nudgePending() const { return m_nudgeTimer.isActive(); }

    // Told of every change of the reveal.
    [[nodiscard]] Subscription listen(std::function<void(double)> listener);
    // Raised when a spring comes to rest and when a frame pinch begins.
    Observable<int> settleCount{0};

    void setAlways(bool always);
    // Springs to 1 (shown) or 0 from the current value at `velocity` (per
    // second). Nothing once disposed, nor when already there at rest.
    void animateTo(bool show, double velocity = 0);

    void pinchBegin();
    // Whether a pinch at `scale` moves the frame rather than zooming the page.
    bool pinchWants(double scale) const;
    void pinchUpdate(double scale);
    void pinchEnd(double scaleVelocity);
    // One zoom step; true when the reveal took it.
    bool nudge(double factor);
    void settleNudge();

    void dispose();

private:
    void stopAnimation();
    void tick(qreal seconds);
    void setValue(double v);

    Observable<double> m_value{0};
    bool m_always;
    bool m_disposed = false;
    bool m_target;
    bool m_pinching = false;
    double m_pinchStart = 0;
    QTimer m_nudgeTimer;
    double m_nudgeDirection = 0;
    FrameTicker m_ticker{nullptr};
    std::optional<SpringSimulation> m_simulation;
};
