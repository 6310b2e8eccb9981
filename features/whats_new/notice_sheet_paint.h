#pragma once

#include "ui/theme/app_text_style.h"
#include "features/whats_new/whats_new_theme.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

// The colours, gradients and shapes the notice sheets draw with, kept in one
// place so that the frame and the release notes paint alike.
namespace notice_paint {

inline QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF());
}

inline QColor faded(QColor c, qreal factor) {
    c.setAlphaF(c.alphaF() * factor);
    return c;
}

// Top: the accent 20 % toward white; bottom: 7 % toward black.
inline QLinearGradient accentGradient(const QColor& accent, const QRectF& box) {
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, mix(accent, Qt::white, 0.20));
    g.setColorAt(1, mix(accent, Qt::black, 0.07));
    return g;
}

// Titles switch on the face's first stylistic set.
inline QFont styleFont(const WhatsNewTheme& theme, qreal size, int weight, bool title = false) {
    AppTextStyle style;
    style.families = {theme.fontFamily};
    style.size = size;
    style.weight = weight;
    if (title) style.features = {QStringLiteral("ss01")};
    return style.font();
}

}  // namespace notice_paint
