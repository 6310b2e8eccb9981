/*
 * Computes the tasbih colours from a snapshot of the theme: of() copies the flags and base
 * colours, and most accessors then fade the foreground by an amount that depends on isDark. A
 * palette does not follow a later theme change, so its holder must call of() again.
 */
#include "features/tasbih/tasbih_palette.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"

QFont tasbihFont(qreal size, int weight) {
    // With no widget as context, the typeface comes from the default theme lookup; only size and
    // weight are the caller's.
    QFont f = AppTheme::of(nullptr).text.bodyMedium.font();
    setLogicalPixelSize(f, size);
    f.setWeight(QFont::Weight(weight));
    return f;
}

QColor tasbihAlpha(QColor c, qreal a) { return fadedBy(c, a); }

TasbihPalette TasbihPalette::of(const QWidget* context) {
    const AppTheme& theme = AppTheme::of(context);
    TasbihPalette p;
    p.isDark = theme.dark;
    // True only when the dark theme also asks for true black, so oled implies isDark.
    p.oled = theme.dark && theme.trueBlack;
    p.background = theme.scaffoldBackground;
    p.surface = theme.surface;
    p.foreground = theme.onSurface;
    return p;
}

QColor TasbihPalette::fg(qreal a) const { return fadedBy(foreground, a); }
QColor TasbihPalette::gold() const { return AppColors::gold(); }
QColor TasbihPalette::barrier() const { return fadedBy(Qt::black, isDark ? 0.72 : 0.45); }
QColor TasbihPalette::chipFill() const { return fg(isDark ? 0.06 : 0.04); }
// Selection shows as a stronger foreground tint in the dark theme but as a gold tint in the light
// one.
QColor TasbihPalette::chipFillSelected() const { return isDark ? fg(0.14) : fadedBy(gold(), 0.12); }
QColor TasbihPalette::counterText() const { return fg(isDark ? 1.0 : 0.94); }
QColor TasbihPalette::iconBorder() const { return fg(isDark ? 0.08 : 0.07); }
QColor TasbihPalette::iconColor() const { return isDark ? fg(0.92) : QColor::fromRgb(0x4E4538); }
QColor TasbihPalette::iconFill() const { return isDark ? fg(0.10) : QColor::fromRgb(0xF2ECE0); }
QColor TasbihPalette::muted() const {
    // The light theme returns first, so oled only chooses between the two dark greys.
    if (!isDark) return QColor::fromRgb(0x3D5558);
    return oled ? QColor::fromRgb(0xB0B0B0) : QColor::fromRgb(0xB0ACA2);
}
QColor TasbihPalette::phraseText() const { return fg(isDark ? 0.88 : 0.82); }
QColor TasbihPalette::sheetBorder() const { return fg(isDark ? 0.10 : 0.08); }
QColor TasbihPalette::sheetBorderSelected() const { return isDark ? fg(0.32) : fadedBy(gold(), 0.40); }
QColor TasbihPalette::sheetCaption() const { return fg(isDark ? 0.48 : 0.52); }
QColor TasbihPalette::sheetHandle() const { return fg(isDark ? 0.18 : 0.22); }
QColor TasbihPalette::sheetRowText() const { return fg(isDark ? 0.72 : 0.68); }
QColor TasbihPalette::sheetTitle() const { return fg(isDark ? 0.92 : 0.90); }
QColor TasbihPalette::toggleActive() const { return fg(isDark ? 0.88 : 0.82); }
QColor TasbihPalette::toggleInactive() const { return fg(isDark ? 0.42 : 0.38); }
