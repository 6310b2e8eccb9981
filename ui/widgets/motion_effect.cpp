/*
 * Renders the source widget to a pixmap and draws it back through the current state, over the
 * outgoing picture if that is visible.
 */
#include "ui/widgets/motion_effect.h"

#include <QPainter>

void MotionEffect::setState(const State& state) {
    m_state = state;
    update();
}

void MotionEffect::setOutgoing(QPixmap picture) {
    m_outgoing = std::move(picture);
    update();
}

void MotionEffect::draw(QPainter* painter) {
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    // The clip is set before the transform, so it stays at the unscaled box.
    painter->setClipRect(sourceBoundingRect(Qt::LogicalCoordinates));
    const QPointF at(offset);
    QTransform t;
    // Moving the origin to zero and back keeps it fixed: with origin 50 and scale 0.5, 50 stays
    // and 100 lands on 75.
    t.translate(at.x() + m_state.origin.x(), at.y() + m_state.origin.y());
    t.scale(m_state.scale, m_state.scale);
    t.translate(-at.x() - m_state.origin.x(), -at.y() - m_state.origin.y());
    painter->setWorldTransform(t, true);
    if (!m_outgoing.isNull() && m_state.outgoingOpacity > 0) {
        painter->setOpacity(m_state.outgoingOpacity);
        painter->drawPixmap(at + m_state.outgoingShift, m_outgoing);
    }
    painter->setOpacity(m_state.opacity);
    painter->drawPixmap(at + m_state.shift, source);
    painter->restore();
}
