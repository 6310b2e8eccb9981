/*
 * Renders the source into a pixmap, multiplies its alpha by a vertical gradient and paints the
 * result at the source's offset.
 */
#include "features/whats_new/notice_bottom_fade.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

NoticeBottomFade::NoticeBottomFade(qreal fade, QObject* parent) : QGraphicsEffect(parent), m_fade(fade) {}

void NoticeBottomFade::draw(QPainter* painter) {
    QPoint offset;
    QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull()) return;
    const QSizeF size = pixmap.deviceIndependentSize();
    if (size.height() > 0) {
        QPainter mask(&pixmap);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient g(0, 0, 0, size.height());
        g.setColorAt(0, Qt::black);
        // With a fade of 32, a height of 200 puts this stop at 0.84, row 168; a height of 20 would
        // give -0.6 and is held at 0.
        g.setColorAt(std::max<qreal>(0, 1 - m_fade / size.height()), Qt::black);
        g.setColorAt(1, Qt::transparent);
        mask.fillRect(QRectF(QPointF(0, 0), size), g);
    }
    painter->drawPixmap(offset, pixmap);
}
