/*
 * Drives a single reusable animation from 0 to 1 and maps its progress through the tray's spring
 * onto the span between the starting lift and the target.
 */
#include "features/quran/tray/tray_lift.h"

#include "ui/theme/reduced_motion.h"
#include "features/quran/tray/tray_motion.h"

TrayLift::TrayLift(QObject* parent) : QObject(parent) {
    m_anim.setStartValue(0.0);
    m_anim.setEndValue(1.0);
    m_anim.setDuration(kMs);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = AyahTraySpringCurve().transform(v.toDouble());
        apply(m_from + (m_target - m_from) * t);
    });
}

void TrayLift::setLift(double lift) {
    if (lift == m_target && m_anim.state() != QAbstractAnimation::Running && lift == m_value) return;
    m_anim.stop();
    m_target = lift;
    // Starting from the lift drawn right now, not from the old target, keeps a change made midway
    // from jumping.
    m_from = m_value;
    if (platformReducesMotion() || m_from == m_target) {
        apply(m_target);
        return;
    }
    m_anim.start();
}

void TrayLift::apply(double value) {
    if (value == m_value) return;
    m_value = value;
    if (onChanged) onChanged(m_value);
}
