#pragma once

#include <QElapsedTimer>
#include <QGraphicsEffect>
#include <QPixmap>

// How a reciter cell floats while the grid is arranged: at the float's lift
// a (0 at rest, 1 at the peak) it is raised by the amplitude times a and
// swollen by 1 + 0.012 × a about its centre. The cell is drawn from a
// picture taken when its content last changed, so that a float that moves
// every frame costs a scaled copy of that picture rather than a new painting
// of the portrait and the names; and the lift is taken in steps in which
// the cell's top edge moves by a pixel, which keeps the copies to a few a
// second for each cell.
class ReciterFloatEffect : public QGraphicsEffect {
public:
    // The most the float ever raises and swells a cell.
    static constexpr qreal kMaxBob = 3;
    static constexpr qreal kMaxSwell = 0.012;

    using QGraphicsEffect::QGraphicsEffect;

    void setFloat(qreal lift, qreal amplitude);
    // The lift drawn now, in its steps.
    qreal lift() const { return m_lift; }
    // A new content or size: the next drawing takes the picture again.
    void forgetPicture() { m_picture = QPixmap(); }

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_lift = 0;
    qreal m_amplitude = 0;
    // Set between a change of pose and the drawing it asked for: that
    // drawing may reuse the picture, any other one means the content moved.
    bool m_poseOnly = false;
    QPixmap m_picture;
    QPoint m_offset;
    QElapsedTimer m_taken;
};
