#pragma once

#include <QColor>

class QWidget;

// Colours that depend on the theme in force and on the true-black choice.
// The true-black flag is one process-wide value, false at start; the settings
// store and the root application keep it equal to the user's option, and the
// tokens read it rather than the store.
namespace AppColors {

// The brand gold, the same in both themes.
inline constexpr quint32 kAccentGold = 0xFFC5A059;
inline QColor gold() { return QColor::fromRgba(kAccentGold); }
// The gold at `opacity` (0..1) of full alpha.
QColor gold(qreal opacity);

bool trueBlack();
void setTrueBlack(bool on);

// Whether the theme in force for `context` is dark (see AppTheme::of).
bool isDark(const QWidget* context);

// Accent for text: gold in the dark theme, deep brown-gold in the light one.
QColor accentInk(const QWidget* context);
// Accent for marks and icons.
QColor accentMark(const QWidget* context);
// Muted text.
QColor mutedText(const QWidget* context);

// The same tokens for a known brightness (the dark ones read the flag).
QColor accentInkFor(bool dark);
QColor accentMarkFor(bool dark);
QColor mutedTextFor(bool dark);

}  // namespace AppColors
