/*
 * Replaces the label's own painting with text cut to the contents width at paint time, so a resize
 * needs no stored copy.
 */
#include "ui/widgets/elided_line.h"

#include <QPainter>
#include <QStyle>

// A minimum width of 0 lets a layout squeeze the line.
QSize ElidedLine::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QString ElidedLine::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setLayoutDirection(layoutDirection());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())), shownText());
}
