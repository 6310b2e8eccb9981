/*
 * Picks colours from the brightness of a widget's theme and one process-wide flag. The functions
 * taking a widget look up its brightness and pass it to their For counterparts, which hold the
 * values. Among these, only the muted text depends on the flag, and only when dark.
 */
#include "ui/theme/app_colors.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"

namespace {

bool& trueBlackFlag() {
    static bool flag = false;
    return flag;
}

}  // namespace

QColor AppColors::gold(qreal opacity) { return withOpacity(gold(), opacity); }

bool AppColors::trueBlack() { return trueBlackFlag(); }
// Only stores the choice; widgets already painted keep their colours until they repaint.
void AppColors::setTrueBlack(bool on) { trueBlackFlag() = on; }

bool AppColors::isDark(const QWidget* context) { return AppTheme::of(context).dark; }

QColor AppColors::accentInkFor(bool dark) { return dark ? argb(kAccentGold) : argb(0xFF7A5A1E); }
QColor AppColors::accentMarkFor(bool dark) { return dark ? argb(kAccentGold) : argb(0xFFA3823A); }
QColor AppColors::mutedTextFor(bool dark) {
    if (!dark) return argb(0xFF3D5558);
    return trueBlack() ? argb(0xFFB0B0B0) : argb(0xFFB0ACA2);
}

QColor AppColors::accentInk(const QWidget* context) { return accentInkFor(isDark(context)); }
QColor AppColors::accentMark(const QWidget* context) { return accentMarkFor(isDark(context)); }
QColor AppColors::mutedText(const QWidget* context) { return mutedTextFor(isDark(context)); }
