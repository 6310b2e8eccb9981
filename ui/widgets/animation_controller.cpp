/*
 * Moves a value between 0 and 1 over time and signals its steps and its end state. forward and
 * reverse both go through runTo, which starts from the current value, so turning round midway does
 * not jump. setValue stops any run and sets the value at once, without sending statusChanged.
 */
#include "ui/widgets/animation_controller.h"

#include <QtMath>

#include <algorithm>

namespace {

double& timeScale() {
    static double scale = 1.0;
    return scale;
}

}  // namespace

void AnimationController::setTimeScaleForTesting(double scale) { timeScale() = scale > 0 ? scale : 1.0; }

AnimationController::AnimationController(int durationMs, int reverseDurationMs, QObject* parent)
    : QObject(parent), m_duration(durationMs),
      m_reverseDuration(reverseDurationMs < 0 ? durationMs : reverseDurationMs) {
    // The stored value stays linear; easing is applied only when curved is read.
    m_anim.setEasingCurve(QEasingCurve::Linear);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Setting the start or end of a stopped animation can emit values too, and these must not
        // overwrite m_value.
        if (m_anim.state() != QAbstractAnimation::Running) return;
        m_value = v.toReal();
        emit valueChanged(m_value);
    });
    connect(&m_anim, &QVariantAnimation::finished, this, [this] {
        m_value = m_anim.endValue().toReal();
        emit valueChanged(m_value);
        m_status = m_value >= 1 ? Status::completed : Status::dismissed;
        emit statusChanged(m_status);
    });
}

bool AnimationController::isAnimating() const { return m_anim.state() == QAbstractAnimation::Running; }

qreal AnimationController::curved(QEasingCurve::Type forwardCurve, QEasingCurve::Type reverseCurve) const {
    const bool back = m_status == Status::reverse || m_status == Status::dismissed;
    return QEasingCurve(back ? reverseCurve : forwardCurve).valueForProgress(m_value);
}

void AnimationController::forward() {
    m_status = Status::forward;
    runTo(1, m_duration);
}

void AnimationController::reverse() {
    m_status = Status::reverse;
    runTo(0, m_reverseDuration);
}

void AnimationController::stop() { m_anim.stop(); }

void AnimationController::setValue(qreal value) {
    m_anim.stop();
    m_value = qBound(0.0, value, 1.0);
    m_status = m_value >= 1 ? Status::completed : Status::dismissed;
    emit valueChanged(m_value);
}

void AnimationController::runTo(qreal target, int fullDurationMs) {
    m_anim.stop();
    // Time shrinks with the distance left: from 0.25 to 1 at 140 ms takes 105 ms.
    int ms = qRound(qAbs(target - m_value) * fullDurationMs);
    if (ms > 0) ms = std::max(1, qRound(ms * timeScale()));
    // With no distance or no duration the run ends here, sending the value before the status just
    // as a finished animation does.
    if (ms <= 0) {
        m_value = target;
        emit valueChanged(m_value);
        m_status = target >= 1 ? Status::completed : Status::dismissed;
        emit statusChanged(m_status);
        return;
    }
    m_anim.setStartValue(m_value);
    m_anim.setEndValue(target);
    m_anim.setDuration(ms);
    m_anim.start();
}
