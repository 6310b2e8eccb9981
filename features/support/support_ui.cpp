#include "features/support/support_ui.h"

#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QStyle>

#include <algorithm>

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
    : QLabel(parent) {
    dress(this, text, font, color);
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    return {std::min(whole.width(), fontMetrics().horizontalAdvance(QStringLiteral("xx\u2026"))), whole.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setLayoutDirection(layoutDirection());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())), shownText());
}

}  // namespace support_ui
