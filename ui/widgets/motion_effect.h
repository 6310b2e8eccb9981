#pragma once

#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointF>

// Draws a widget (children included) at an opacity, scaled about a point
// and shifted, optionally over a picture of what it replaces drawn at an
// opacity and shift of its own: the one effect behind the fades, grow-ins
// and cross-overs of panels whose content is made of child widgets. Both
// pictures are clipped to the widget's own box.
class MotionEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    struct State {
        qreal opacity = 1;
        qreal scale = 1;
        QPointF origin;  // in the widget's coordinates
        QPointF shift;
        qreal outgoingOpacity = 0;
        QPointF outgoingShift;
    };

    void setState(const State& state);
    const State& state() const { return m_state; }
    void setOutgoing(QPixmap picture);

protected:
    void draw(QPainter* painter) override;

private:
    State m_state;
    QPixmap m_outgoing;
};
