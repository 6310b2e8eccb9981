/*
 * Moves one number between 0 and 1 by spring, pinch or zoom step. Pinches and steps stop the
 * running spring and set the value directly; once they end, they pick a side and hand over to
 * animateTo, whose ticker feeds tick until the simulation is done. setValue clamps what all of
 * them write.
 */
#include "features/quran_base/view/frame/print_full_page_controller.h"

#include <algorithm>
#include <cmath>

namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

const SpringDescription& PrintFullPageController::spring() {
    static const SpringDescription s{1, 260, 32.2490309931942};
    return s;
}

PrintFullPageController::PrintFullPageController(bool always) : m_always(always), m_target(always) {
    m_value.set(always ? 1.0 : 0.0);
    m_nudgeTimer.setSingleShot(true);
    m_nudgeTimer.setInterval(kNudgeSettleMs);
    QObject::connect(&m_nudgeTimer, &QTimer::timeout, [this] { settleNudge(); });
}

PrintFullPageController::~PrintFullPageController() { dispose(); }

Subscription PrintFullPageController::listen(std::function<void(double)> listener) {
    return m_value.subscribe([listener = std::move(listener)](const double& v) { listener(v); });
}

void PrintFullPageController::setValue(double v) { m_value.set(clamp01(v)); }

void PrintFullPageController::stopAnimation() {
    m_ticker.stop();
    m_simulation.reset();
}

void PrintFullPageController::setAlways(bool always) {
    if (always == m_always) return;
    m_always = always;
    animateTo(always);
}

void PrintFullPageController::animateTo(bool show, double velocity) {
    if (m_disposed) return;
    m_target = show;
    const double goal = show ? 1.0 : 0.0;
    if (value() == goal && velocity == 0) return;
    stopAnimation();
    m_simulation.emplace(spring(), value(), goal, velocity);
    m_ticker.start([this](qreal seconds) { tick(seconds); });
}

void PrintFullPageController::tick(qreal seconds) {
    if (!m_simulation) return;
    if (m_simulation->isDone(seconds)) {
        // The goal is read before stopAnimation destroys the simulation. The spring is stopped
        // before the last value goes out, so listeners then find isAnimating false.
        const double goal = m_simulation->end();
        stopAnimation();
        setValue(goal);
        settleCount.set(settleCount.value() + 1);
        return;
    }
    setValue(m_simulation->x(seconds));
}

void PrintFullPageController::pinchBegin() {
    stopAnimation();
    m_pinching = true;
    m_pinchStart = value();
    settleCount.set(settleCount.value() + 1);
}

bool PrintFullPageController::pinchWants(double scale) const {
    if (m_always) return false;
    const double v = value();
    // A hidden frame leaves the pinch to the page, a fully shown one takes only a scale above 1,
    // and in between both directions count.
    return v > 0.001 && (v < 0.999 || scale > 1);
}

void PrintFullPageController::pinchUpdate(double scale) {
    if (!m_pinching || !(scale > 0)) return;
    // ln kRevealZoom is about -0.29, so zooming in lowers the reveal: from 1, a scale of 1.2 gives
    // 1 - 0.628 = 0.372.
    setValue(m_pinchStart + std::log(scale) / std::log(kRevealZoom));
}

void PrintFullPageController::pinchEnd(double scaleVelocity) {
    if (!m_pinching) return;
    m_pinching = false;
    const double v = value();
    // The derivative of ln(scale) / ln(kRevealZoom), taking the scale at v as kRevealZoom^v. At v
    // = 0.5 a scale velocity of -2 gives about 7.96 per second, a fling towards shown.
    const double velocity = scaleVelocity / (std::pow(kRevealZoom, v) * std::log(kRevealZoom));
    bool show;
    if (std::abs(velocity) > kFlingVelocity)
        show = velocity > 0;
    else
        show = m_pinchStart >= 0.5 ? v > 0.78 : v > 0.22;
    animateTo(show, std::clamp(velocity, -kMaxVelocity, kMaxVelocity));
}

bool PrintFullPageController::nudge(double factor) {
    const double v = value();
    if (m_always || !(factor > 0) || factor == 1 || v <= 0.001 || (v >= 0.999 && factor < 1)) return false;
    stopAnimation();
    setValue(v + std::log(factor) / std::log(kRevealZoom));
    // Zooming in heads for hidden, zooming out for shown. Each step restarts the timer, so the
    // spring waits until 180 ms after the last one.
    m_nudgeDirection = factor >= 1 ? -1 : 1;
    m_nudgeTimer.start();
    return true;
}

void PrintFullPageController::settleNudge() {
    m_nudgeTimer.stop();
    if (m_nudgeDirection == 0) return;
    const bool show = m_nudgeDirection > 0;
    m_nudgeDirection = 0;
    animateTo(show);
}

void PrintFullPageController::dispose() {
    if (m_disposed) return;
    m_disposed = true;
    m_nudgeTimer.stop();
    stopAnimation();
}
