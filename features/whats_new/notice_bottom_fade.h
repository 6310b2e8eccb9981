#pragma once

#include <QGraphicsEffect>

// Draws a scrolling list of a notice sheet through a mask that is opaque
// down to `fade` pixels above its bottom edge and clear at that edge, so
// that rows slide out under the buttons instead of being cut off. A list
// no taller than `fade` fades over its whole height.
class NoticeBottomFade : public QGraphicsEffect {
public:
    NoticeBottomFade(qreal fade, QObject* parent = nullptr);

    qreal fade() const { return m_fade; }

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_fade;
};
