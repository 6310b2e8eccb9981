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

inline QFont styleFont(const WhatsNewTheme& theme, qreal size, int weight) {
    QFont f(theme.fontFamily);
    setLogicalPixelSize(f, size);
    f.setWeight(QFont::Weight(weight));
    return f;
}

inline QPainterPath stadium(const QRectF& box) {
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    return path;
}

// The primary button's stadium on the accent gradient, darker while it is
// pressed and ringed while it has the focus.
inline void primaryStadium(QPainter& p, const QRectF& box, const WhatsNewTheme& theme, bool down, bool focus) {
    const QPainterPath path = stadium(box);
    p.fillPath(path, accentGradient(theme.accent, box));
    if (down) p.fillPath(path, QColor(0, 0, 0, 24));
    if (!focus) return;
    p.setPen(QPen(theme.accentText, 2));
    p.drawPath(path);
}

}  // namespace notice_paint
