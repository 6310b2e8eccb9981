#include "features/tasbih/misbaha_art.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

void paintMisbaha(QPainter& p, const QRectF& box, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 24-unit square.
    const qreal s = std::min(box.width(), box.height()) / 24.0;
    p.translate(box.center().x() - 12 * s, box.center().y() - 12 * s);
    p.scale(s, s);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The loop: beads along an ellipse, leaving a gap at the bottom where
    // the string gathers into the leading bead.
    const QPointF centre(12, 9);
    const qreal rx = 7.6, ry = 6.6;
    constexpr int beads = 14;
    const qreal gap = 0.7;  // radians left open at the bottom
    for (int i = 0; i < beads; ++i) {
        const qreal t = -std::numbers::pi / 2 + gap / 2 + (i + 0.5) * (2 * std::numbers::pi - gap) / beads;
        p.drawEllipse(
            QPointF(centre.x() + rx * std::cos(t + std::numbers::pi), centre.y() - ry * std::sin(t + std::numbers::pi)),
            1.25, 1.25);
    }
    // The leading bead, longer than the others, and a short cord.
    p.drawRoundedRect(QRectF(10.6, 15.0, 2.8, 4.0), 1.4, 1.4);
    QPen cord(color, 0.9);
    p.setPen(cord);
    p.drawLine(QPointF(12, 14.2), QPointF(12, 15.2));
    // The tassel: a flared fringe.
    p.setPen(Qt::NoPen);
    QPainterPath tassel;
    tassel.moveTo(11.2, 19.0);
    tassel.lineTo(12.8, 19.0);
    tassel.lineTo(14.4, 23.0);
    tassel.lineTo(9.6, 23.0);
    tassel.closeSubpath();
    p.drawPath(tassel);
    p.restore();
}

MisbahaGlyph::MisbahaGlyph(int size, QColor color, QWidget* parent) : QWidget(parent), m_color(std::move(color)) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MisbahaGlyph::setColor(const QColor& color) {
    m_color = color;
    update();
}

void MisbahaGlyph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintMisbaha(p, rect(), m_color);
}
