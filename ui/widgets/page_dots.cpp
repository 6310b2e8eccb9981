/*
 * Paints the row from page 0 at the right end towards the left. One emphasis value per dot, from 0
 * to 1, sets both its width and its colour.
 */
#include "ui/widgets/page_dots.h"

#include <QPainter>
#include <QRectF>

#include <algorithm>

namespace {

QColor blend(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

}  // namespace

void paintPageDots(QPainter& painter, double width, int count, int current, const PageDotsLook& look, int previous,
                   double progress) {
    if (count < 1) return;
    progress = std::clamp(progress, 0.0, 1.0);
    // How far each dot is from a plain dot (0) to the current page's (1).
    const auto emphasis = [&](int i) {
        if (i == current) return previous == current ? 1.0 : progress;
        // During a change the two emphases add up to 1, so the row keeps its total length and does
        // not shift.
        return i == previous ? 1.0 - progress : 0.0;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    double total = look.gap * (count - 1);
    for (int i = 0; i < count; ++i) total += look.dotWidth + (look.currentWidth - look.dotWidth) * emphasis(i);
    // The row's right edge. With width 120, three dots of 5, a current one of 16 and gaps of 6,
    // total is 38 and x starts at 79; page 0, if current, covers 63 to 79.
    double x = (width + total) / 2;
    const double radius = look.height / 2;
    for (int i = 0; i < count; ++i) {
        const double e = emphasis(i);
        const double w = look.dotWidth + (look.currentWidth - look.dotWidth) * e;
        x -= w;
        painter.setBrush(e >= 1.0 ? look.current : e <= 0.0 ? look.other : blend(look.other, look.current, e));
        painter.drawRoundedRect(QRectF(x, 0, w, look.height), radius, radius);
        x -= look.gap;
    }
    painter.restore();
}
