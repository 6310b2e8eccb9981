#include "features/support/support_ui.h"

#include <QLabel>
#include <QPalette>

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

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Nothing the server or the user writes is ever read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    return label;
}

}  // namespace support_ui
