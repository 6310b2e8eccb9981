/*
 * Keeps a transparent plain-text editor as tall as its text, within one to six lines, and draws
 * its own hint while it is empty. A change of document size or of font leads to fit(), which sets
 * a fixed height; setHint() stores the hint's look, and paintEvent() uses it after the base class
 * has painted.
 */
#include "features/support/support_composer_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace support_ui {

ComposerEdit::ComposerEdit(QWidget* parent) : PastingPlainTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent;"));
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { fit(); });
    fit();
}

void ComposerEdit::fit() {
    const int lineHeight = fontMetrics().lineSpacing();
    // The plain-text layout reports its height in lines, not pixels, so 2 lines at spacing 18 and
    // margin 4 give 36 + 8 + 4 = 48.
    const int lines = std::clamp(static_cast<int>(std::ceil(document()->size().height())), 1, 6);
    setFixedHeight(lines * lineHeight + 2 * static_cast<int>(document()->documentMargin()) + 4);
}

void ComposerEdit::setHint(const QString& hint, const QFont& font, const QColor& color) {
    setPlaceholderText(hint);
    m_hintColor = color;
    m_hintFont = font;
    QPalette p = palette();
    // Hides the base class's hint; otherwise both would be painted.
    p.setColor(QPalette::PlaceholderText, Qt::transparent);
    setPalette(p);
}

void ComposerEdit::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) fit();
}

void ComposerEdit::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (placeholderText().isEmpty() || !document()->isEmpty()) return;
    QPainter p(viewport());
    p.setLayoutDirection(layoutDirection());
    p.setFont(m_hintFont);
    p.setPen(m_hintColor);
    const int margin = static_cast<int>(document()->documentMargin());
    const QRect area = viewport()->rect().adjusted(margin, margin, -margin, -margin);
    // visualAlignment() turns left into right when the widget runs right to left.
    p.drawText(area,
               static_cast<int>(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignTop)) |
                   Qt::TextWordWrap,
               placeholderText());
}

}  // namespace support_ui
