#pragma once

#include <QColor>

// Colour arithmetic shared by the themes and the controls: legibility
// (WCAG relative luminance and contrast), mixing and opacity.

// A colour from a 32-bit 0xAARRGGBB value.
inline QColor argb(quint32 value) { return QColor::fromRgba(value); }

// The same colour at `opacity` (0..1) of full alpha, whatever its own alpha.
QColor withOpacity(const QColor& colour, qreal opacity);

// The same colour with its own alpha multiplied by `factor` (0..1).
QColor fadedBy(const QColor& colour, qreal factor);

// `from` moved by `amount` (0..1) towards `to`, alpha included.
QColor mixColors(const QColor& from, const QColor& to, qreal amount);

// `top` laid over `bottom` (source-over), as a single colour.
QColor overlayColor(const QColor& bottom, const QColor& top);

// Relative luminance of the colour's RGB (alpha ignored), 0..1.
qreal relativeLuminance(const QColor& colour);

// (lighter luminance + 0.05) / (darker luminance + 0.05), 1..21.
qreal contrastRatio(const QColor& a, const QColor& b);

// White or black, whichever contrasts more with `background`; white on a tie.
QColor inkOn(const QColor& background);

// Whether a colour reads as dark (the toolkit's brightness estimate).
bool isDarkColor(const QColor& colour);
