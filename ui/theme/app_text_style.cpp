/*
 * Turns a style value into a QFont and derives new styles from existing ones. font() applies the
 * style's fields to a fresh font, and lineHeight() falls back on that font's metrics when the
 * style sets no height. The with methods and lerp work on copies, so a style that several callers
 * hold stays as it was.
 */
#include "ui/theme/app_text_style.h"

#include "ui/theme/app_fonts.h"
#include "ui/theme/color_contrast.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

void setLogicalPixelSize(QFont& font, qreal pixels) {
    if (pixels <= 0) return;
    if (qFuzzyCompare(pixels, qRound(pixels))) {
        font.setPixelSize(qRound(pixels));
        return;
    }
    // QFont takes whole pixels only, so a fraction goes through points. At 96 dpi, 13.5 pixels
    // become 13.5 * 72 / 96 = 10.125 points.
    qreal dpi = 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) dpi = screen->logicalDotsPerInchY();
    font.setPointSizeF(pixels * 72.0 / dpi);
}

QFont interfaceFont(qreal pixels, int weight) {
    QFont f(AppFonts::interface);
    f.setPixelSize(qRound(pixels));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QFont AppTextStyle::font() const {
    QFont f;
    if (!families.isEmpty()) f.setFamilies(families);
    setLogicalPixelSize(f, size);
    f.setWeight(QFont::Weight(qBound(100, weight, 900)));
    if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    for (const QString& feature : features) {
        // A string that is not a valid tag yields no value and is skipped.
        if (auto tag = QFont::Tag::fromString(feature)) f.setFeature(*tag, 1);
    }
#endif
    return f;
}

qreal AppTextStyle::lineHeight() const {
    if (height > 0) return size * height;
    return QFontMetricsF(font()).height();
}

AppTextStyle AppTextStyle::withColor(const QColor& c) const {
    AppTextStyle s = *this;
    s.color = c;
    return s;
}

AppTextStyle AppTextStyle::withSize(qreal v) const {
    AppTextStyle s = *this;
    s.size = v;
    return s;
}

AppTextStyle AppTextStyle::withWeight(int w) const {
    AppTextStyle s = *this;
    s.weight = w;
    return s;
}

AppTextStyle AppTextStyle::withHeight(qreal h) const {
    AppTextStyle s = *this;
    s.height = h;
    return s;
}

AppTextStyle AppTextStyle::lerp(const AppTextStyle& a, const AppTextStyle& b, qreal t) {
    t = qBound(0.0, t, 1.0);
    AppTextStyle s = t < 0.5 ? a : b;
    s.size = a.size + (b.size - a.size) * t;
    // Rounded to whole hundreds: halfway from 400 to 700 is 550, which gives 600.
    s.weight = qRound((a.weight + (b.weight - a.weight) * t) / 100.0) * 100;
    s.height = a.height + (b.height - a.height) * t;
    s.letterSpacing = a.letterSpacing + (b.letterSpacing - a.letterSpacing) * t;
    // With either colour invalid there is nothing to mix, so s keeps that of the nearer style.
    if (a.color.isValid() && b.color.isValid()) s.color = mixColors(a.color, b.color, t);
    return s;
}
