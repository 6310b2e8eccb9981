#include "ui/widgets/elided_line.h"

#include <QPainter>

QSize ElidedLine::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = contentsRect();
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}
