#include "ui/widgets/page_dots.h"

#include <QPainter>
#include <QRectF>

void paintPageDots(QPainter& painter, double width, int count, int current, const PageDotsLook& look) {
    if (count < 1) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    double total = look.gap * (count - 1);
    for (int i = 0; i < count; ++i) total += i == current ? look.currentWidth : look.dotWidth;
    double x = (width + total) / 2;
    const double radius = look.height / 2;
    for (int i = 0; i < count; ++i) {
        const double w = i == current ? look.currentWidth : look.dotWidth;
        x -= w;
        painter.setBrush(i == current ? look.current : look.other);
        painter.drawRoundedRect(QRectF(x, 0, w, look.height), radius, radius);
        x -= look.gap;
    }
    painter.restore();
}
