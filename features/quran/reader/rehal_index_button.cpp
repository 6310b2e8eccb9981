/*
 * Paints a round, focusable button whose icon is an SVG loaded once in the constructor and
 * recoloured on each paint to the ink given by setColours.
 */
#include "features/quran/reader/rehal_index_button.h"

#include "platform/assets/asset_bundle.h"

#include <QImage>
#include <QPainter>

RehalIndexButton::RehalIndexButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(42, 42);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_svg.load(AssetBundle::root().load(QString::fromLatin1(kAsset)));
}

void RehalIndexButton::setColours(QColor fill, QColor ink) {
    m_fill = fill;
    m_ink = ink;
    update();
}

void RehalIndexButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(hasFocus() ? QPen(m_ink, 1.5) : Qt::NoPen);
    p.setBrush(m_fill);
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    if (!m_svg.isValid()) return;
    const qreal dpr = devicePixelRatioF();
    // The image holds device pixels: at a ratio of 2 it is 56 by 56. The ratio is set on it only
    // after painting, so the SVG fills all of it; it then covers 28 units, centred in the 42 by
    // the offset of 7.
    QImage glyph(QSize(28, 28) * dpr, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    {
        QPainter g(&glyph);
        g.setRenderHint(QPainter::Antialiasing);
        m_svg.render(&g);
        // SourceIn keeps the alpha already drawn and replaces the colour, so only the shape of the
        // SVG counts.
        g.setCompositionMode(QPainter::CompositionMode_SourceIn);
        g.fillRect(glyph.rect(), m_ink);
    }
    glyph.setDevicePixelRatio(dpr);
    p.drawImage(QPointF(7, 7), glyph);
}
