#include "features/quran_base/view/labels/print_label_view.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

PrintLabelView::PrintLabelView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PrintLabelView::setLabel(PrintLabelRef label) {
    if (label == m_label) return;
    m_label = std::move(label);
    updateGeometry();
    update();
}

void PrintLabelView::setScale(double scale) {
    if (scale == m_scale) return;
    m_scale = scale;
    updateGeometry();
    update();
}

void PrintLabelView::setColour(const QColor& colour) {
    if (colour == m_colour) return;
    m_colour = colour;
    update();
}

void PrintLabelView::setLineHeight(std::optional<double> lineHeight) {
    if (lineHeight == m_lineHeight) return;
    m_lineHeight = lineHeight;
    updateGeometry();
    update();
}

void PrintLabelView::setFallbackText(const QString& text) {
    if (text == m_fallback) return;
    m_fallback = text;
    if (!m_label) {
        updateGeometry();
        update();
    }
}

PrintLabelBox PrintLabelView::box() const {
    return PrintLabelBox{m_label ? m_label->bounds() : QRectF(), m_scale, m_lineHeight};
}

// How far the fallback's ink reaches past its advance on either side: the
// Quran face's final letters (the tails of ل، م، س، ش) sweep left of the
// pen's end, so a box only as wide as the advance cuts the word's end.
// The fallback's outline box, grown by the pixel and a half that the
// glyphs' antialiased (and hinted) edges spread past the outline.
QRectF PrintLabelView::fallbackInk() const {
    QPainterPath outline;
    outline.addText(QPointF(0, 0), font(), m_fallback);
    return outline.boundingRect().adjusted(-1.5, -1.5, 1.5, 1.5);
}

QMarginsF PrintLabelView::fallbackOverhang() const {
    const QRectF ink = fallbackInk();
    const double advance = QFontMetricsF(font()).horizontalAdvance(m_fallback);
    return QMarginsF(std::max(0.0, std::ceil(-ink.left())), 0, std::max(0.0, std::ceil(ink.right() - advance)), 0);
}

QMarginsF PrintLabelView::inkOverflow() const {
    if (m_label) return {};
    const QRectF ink = fallbackInk().translated(0, baseline());
    const QSizeF box = fallbackSize();
    return QMarginsF(0, std::max(0.0, std::ceil(-ink.top())), 0, std::max(0.0, std::ceil(ink.bottom() - box.height())));
}

QSizeF PrintLabelView::fallbackSize() const {
    const QFontMetricsF metrics(font());
    const QMarginsF over = fallbackOverhang();
    return QSizeF(metrics.horizontalAdvance(m_fallback) + over.left() + over.right(),
                  m_lineHeight ? *m_lineHeight : metrics.height());
}

double PrintLabelView::baseline() const {
    if (m_label) return box().baseline();
    const QFontMetricsF metrics(font());
    if (m_lineHeight) return *m_lineHeight / 2 + (metrics.ascent() - metrics.descent()) / 2;
    return metrics.ascent();
}

QSize PrintLabelView::sizeHint() const {
    if (!m_label) {
        const QSizeF s = fallbackSize();
        return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
    }
    const PrintLabelBox b = box();
    return QSize(int(std::ceil(b.naturalWidth())), int(std::ceil(b.naturalHeight())));
}

void PrintLabelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_label) {
        // The text stands where the outline would: at the right end, on the
        // same baseline.
        painter.setPen(m_colour);
        const double advance = QFontMetricsF(font()).horizontalAdvance(m_fallback);
        painter.drawText(QPointF(width() - fallbackOverhang().right() - advance, baseline()), m_fallback);
        return;
    }
    const PrintLabelBox b = box();
    painter.save();
    painter.translate(b.origin(QPointF(0, 0), width()));
    painter.scale(m_scale, m_scale);
    painter.translate(-b.bounds.left(), 0);
    painter.fillPath(m_label->path(), m_colour);
    painter.restore();
}

void PrintLabelView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange && !m_label) updateGeometry();
    QWidget::changeEvent(event);
}
