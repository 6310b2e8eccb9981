/*
 * Draws a spreading, fading circle on behalf of a widget that paints itself. The owner calls
 * press() and release() from its input handling and paint() from its paint event; the two
 * animations change the spread and the opacity and ask the owner to repaint. The ripple is a child
 * of its owner, so the raw pointer stays valid for its lifetime.
 */
#include "ui/widgets/ink_ripple.h"

#include <QPainter>
#include <QWidget>

InkRipple::InkRipple(QWidget* owner) : QObject(owner), m_owner(owner) {
    m_grow.setDuration(200);
    m_grow.setStartValue(0.0);
    m_grow.setEndValue(1.0);
    m_grow.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_spread = v.toReal();
        m_owner->update();
    });
    m_fade.setDuration(200);
    m_fade.setEndValue(0.0);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_opacity = v.toReal();
        m_owner->update();
    });
}

void InkRipple::press(const QPointF& at) {
    m_fade.stop();
    m_center = at;
    m_opacity = 1;
    m_grow.start();
}

// Fades from the present opacity and leaves the growth running, so a short tap still spreads.
void InkRipple::release() {
    if (m_opacity <= 0) return;
    m_fade.setStartValue(m_opacity);
    m_fade.start();
}

void InkRipple::paint(QPainter& painter, const QPainterPath& clip, const QColor& ink) const {
    if (m_opacity <= 0) return;
    const QRectF box = clip.boundingRect();
    // The distance to the farthest corner lets the full circle cover the whole shape: a press at
    // the corner of a 30 by 40 box reaches 50, and starts at a radius of 5.
    const qreal reach =
        qMax(qMax(QLineF(m_center, box.topLeft()).length(), QLineF(m_center, box.topRight()).length()),
             qMax(QLineF(m_center, box.bottomLeft()).length(), QLineF(m_center, box.bottomRight()).length()));
    QColor c = ink;
    c.setAlphaF(float(ink.alphaF() * m_opacity));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c);
    const qreal r = reach * qMax(0.1, m_spread);
    painter.drawEllipse(m_center, r, r);
    painter.restore();
}
