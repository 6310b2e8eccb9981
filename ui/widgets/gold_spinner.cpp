/*
 * Draws a three-quarter arc and turns it 6 degrees per 16 ms tick, so a full turn takes 60 ticks,
 * about a second. The show and hide events start and stop the timer that drives it.
 */
#include "ui/widgets/gold_spinner.h"

#include "ui/theme/app_colors.h"

#include <QPainter>

GoldSpinner::GoldSpinner(int diameter, QWidget* parent)
    : QWidget(parent), m_color(QColor::fromRgba(AppColors::kAccentGold)) {
    setFixedSize(diameter, diameter);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void GoldSpinner::setColor(const QColor& color) {
    m_color = color;
    update();
}

void GoldSpinner::showEvent(QShowEvent*) { m_timer.start(); }

void GoldSpinner::hideEvent(QHideEvent*) { m_timer.stop(); }

void GoldSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the ring and stays inside the widget.
    const qreal stroke = width() / 10.0;
    p.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise when positive, so the negated angle
    // turns the arc clockwise: 90 becomes −1440.
    p.drawArc(QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke), -m_angle * 16, 270 * 16);
}
