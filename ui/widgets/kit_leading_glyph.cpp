/*
 * Splits a widget's padded width between a glyph at the reading start and the room left, which the
 * caller uses for its label.
 */
#include "ui/widgets/kit_leading_glyph.h"

#include "ui/widgets/fa_icon.h"

#include <QWidget>

QRectF paintLeadingGlyph(QPainter& painter, const QWidget& widget, const std::optional<FaGlyph>& glyph, qreal padX,
                         qreal glyphSize, qreal glyphGap, const QColor& ink) {
    QRectF label(widget.rect());
    if (!glyph) return label;
    // Width 100, padX 10, size 12 and gap 4 give, left to right, a glyph from 10 to 22 and a label
    // from 26 to 90.
    const qreal taken = glyphSize + glyphGap;
    const bool rtl = widget.layoutDirection() == Qt::RightToLeft;
    label.adjust(padX, 0, -padX, 0);
    const QRectF box(rtl ? label.right() - glyphSize : label.left(), 0, glyphSize, widget.height());
    FaIcon::paint(painter, box, *glyph, glyphSize, ink);
    return rtl ? label.adjusted(0, 0, -taken, 0) : label.adjusted(taken, 0, 0, 0);
}
