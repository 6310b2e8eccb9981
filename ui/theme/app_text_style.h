#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

// One text style: family with its fallbacks, size in logical pixels, weight
// on the 100..900 scale, line height as a multiple of the size (0: the
// font's own), letter spacing in logical pixels, OpenType features, and a
// colour (invalid: take the surrounding text colour).
struct AppTextStyle {
    QStringList families;
    qreal size = 14;
    int weight = 400;
    qreal height = 0;
    qreal letterSpacing = 0;
    QStringList features;
    QColor color;

    // The font of this style. Font features need Qt 6.7; on older Qt they are
    // kept in the style but not applied.
    QFont font() const;
    // The line box height in logical pixels.
    qreal lineHeight() const;

    AppTextStyle withColor(const QColor& c) const;
    AppTextStyle withSize(qreal s) const;
    AppTextStyle withWeight(int w) const;
    AppTextStyle withHeight(qreal h) const;

    // Size, weight, line height, spacing and colour interpolated by t (0..1);
    // families and features are taken from `b` once t passes one half.
    static AppTextStyle lerp(const AppTextStyle& a, const AppTextStyle& b, qreal t);

    bool operator==(const AppTextStyle&) const = default;
};

// Sets a font's size in logical pixels, fractional sizes included.
void setLogicalPixelSize(QFont& font, qreal pixels);

// The interface family at `pixels` rounded to a whole pixel, and `weight`.
QFont interfaceFont(qreal pixels, int weight = QFont::Normal);
