/*
 * Supplies file-kind glyphs, text labels and a progress ring. Both label kinds pass through dress,
 * which gives them the same plain-text rule, font and colour handling. The ring stores a clamped
 * fraction and schedules a repaint, and paintEvent draws from that stored value.
 */
#include "features/support/support_ui.h"

#include <QLabel>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace support_ui {

FaGlyph kindGlyph(SupportFileKind kind) {
    switch (kind) {
    case SupportFileKind::image:
        return faRegular(0xF03E);
    case SupportFileKind::video:
        return faSolid(0xF008);
    case SupportFileKind::audio:
        return faSolid(0xF001);
    case SupportFileKind::voice:
        return faSolid(0xF130);
    case SupportFileKind::file:
        return faRegular(0xF15B);
    }
    return faRegular(0xF15B);
}

namespace {

void dress(QLabel* label, const QString& text, const QFont& font, const QColor& color) {
    // Nothing the server or the user writes is ever read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

}  // namespace

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    dress(label, text, font, color);
    return label;
}

ElidedLabel::ElidedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : ElidedLine(parent) {
    dress(this, text, font, color);
}

QSize ElidedLabel::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    // Lets a layout squeeze the line down to two letters and an ellipsis, where the full hint
    // could hold it wider; a text narrower than that keeps its own width.
    return {std::min(whole.width(), fontMetrics().horizontalAdvance(QStringLiteral("xx\u2026"))), whole.height()};
}

ProgressRing::ProgressRing(int size, qreal stroke, const QColor& color, QWidget* parent)
    : QWidget(parent), m_stroke(stroke), m_color(color) {
    setFixedSize(size, size);
}

void ProgressRing::setProgress(double progress) {
    const double clamped = std::clamp(progress, 0.0, 1.0);
    // Comparing after the clamp means that 1.2 following 1.0 causes no repaint.
    if (clamped == m_progress) return;
    m_progress = clamped;
    update();
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on its path, so half the stroke comes off each side: size 24 with stroke
    // 4 gives a box from 2 to 22, and the ring's outer edge meets the widget's.
    const QRectF box = QRectF(rect()).adjusted(m_stroke / 2, m_stroke / 2, -m_stroke / 2, -m_stroke / 2);
    QColor track = m_color;
    // Scales the colour's own alpha, so 0.8 becomes 0.2.
    track.setAlphaF(track.alphaF() * 0.25);
    p.setPen(QPen(track, m_stroke));
    p.drawEllipse(box);
    if (m_progress <= 0) return;
    // Flat caps end the arc at its exact angle; round ones would overshoot by half the stroke.
    p.setPen(QPen(m_color, m_stroke, Qt::SolidLine, Qt::FlatCap));
    // From twelve o'clock, clockwise (Qt counts angles anticlockwise).
    p.drawArc(box, 90 * 16, -static_cast<int>(std::lround(m_progress * 360 * 16)));
}

}  // namespace support_ui
