#pragma once

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QString>

// The look the classic reader's screens share: the interface face at a
// pixel size and weight, and the accent gold.
inline const QColor kAdhkarGold = QColor::fromRgba(AppColors::kAccentGold);

inline QFont adhkarReaderFont(qreal px, int weight) {
    QFont f(AppFonts::interface);
    f.setPixelSize(qRound(px));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

// The colour with its opacity scaled by `a`.
inline QColor adhkarWithAlpha(QColor c, qreal a) {
    c.setAlphaF(c.alphaF() * a);
    return c;
}

// A wrapped, centred label in the font and colour given.
inline QLabel* adhkarCentredLabel(const QString& text, const QFont& f, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(f);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}
