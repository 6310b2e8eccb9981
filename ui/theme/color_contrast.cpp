/*
 * Does colour arithmetic on QColor's floating-point channels and returns new colours, leaving its
 * arguments unchanged. The legibility functions build on one another: linearChannel feeds
 * relativeLuminance, on which contrastRatio, inkOn and isDarkColor rest.
 */
#include "ui/theme/color_contrast.h"

#include <QtMath>

namespace {

// Undoes the sRGB coding of a channel, since luminance has to be summed over linear light: a
// channel of 0.5 becomes about 0.214.
qreal linearChannel(qreal c) { return c <= 0.03928 ? c / 12.92 : qPow((c + 0.055) / 1.055, 2.4); }

}  // namespace

QColor withOpacity(const QColor& colour, qreal opacity) {
    QColor c = colour;
    c.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return c;
}

QColor fadedBy(const QColor& colour, qreal factor) {
    QColor c = colour;
    // The factor is not clamped here, so callers must keep it within 0..1.
    c.setAlphaF(float(c.alphaF() * factor));
    return c;
}

QColor mixColors(const QColor& from, const QColor& to, qreal amount) {
    const qreal t = qBound(0.0, amount, 1.0);
    auto lerp = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

QColor overlayColor(const QColor& bottom, const QColor& top) {
    const qreal ta = top.alphaF();
    const qreal ba = bottom.alphaF();
    const qreal a = ta + ba * (1 - ta);
    // Both colours are fully transparent, and ch below would divide by zero.
    if (a <= 0) return QColor(0, 0, 0, 0);
    // QColor channels are not premultiplied, hence the division by the total alpha. White at 0.5
    // over opaque black gives a = 1 and channels of 0.5.
    auto ch = [&](qreal t, qreal b) { return float((t * ta + b * ba * (1 - ta)) / a); };
    return QColor::fromRgbF(ch(top.redF(), bottom.redF()), ch(top.greenF(), bottom.greenF()),
                            ch(top.blueF(), bottom.blueF()), float(a));
}

qreal relativeLuminance(const QColor& colour) {
    return 0.2126 * linearChannel(colour.redF()) + 0.7152 * linearChannel(colour.greenF()) +
           0.0722 * linearChannel(colour.blueF());
}

qreal contrastRatio(const QColor& a, const QColor& b) {
    const qreal la = relativeLuminance(a);
    const qreal lb = relativeLuminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor inkOn(const QColor& background) {
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    return contrastRatio(white, background) >= contrastRatio(black, background) ? white : black;
}

bool isDarkColor(const QColor& colour) {
    // The same threshold the toolkit uses to estimate brightness: a colour is
    // dark when (L + 0.05)^2 falls below 0.15.
    const qreal l = relativeLuminance(colour);
    // Solved for l, the cut lies at a luminance of about 0.337.
    return (l + 0.05) * (l + 0.05) <= 0.15;
}
