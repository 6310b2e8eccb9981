/*
 * Paints a three-quarter arc whose start angle follows a looping animation.
 */
#include "features/home/screen/home_progress_ring.h"

#include <QPainter>

HomeProgressRing::HomeProgressRing(QColor color, int diameter, QWidget* parent)
    : QWidget(parent), m_color(std::move(color)) {
    setFixedSize(diameter, diameter);
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(1.0);
    m_spin.setDuration(1100);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_turn = v.toReal();
        update();
    });
}

void HomeProgressRing::showEvent(QShowEvent*) { m_spin.start(); }

void HomeProgressRing::hideEvent(QHideEvent*) { m_spin.stop(); }

void HomeProgressRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = 3.5;
    // The inset keeps the thick pen inside the widget.
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    p.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the minus sign turns the
    // ring clockwise. A turn of 0.25 gives -1440, or -90 degrees.
    const int start = int(-m_turn * 360 * 16);
    p.drawArc(box, start, 270 * 16);
}
