#pragma once

#include "core/theme/app_colors.h"
#include "core/theme/app_fonts.h"

#include <QColor>
#include <QFont>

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
