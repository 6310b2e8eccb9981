/*
 * Picks the tray's colours for the moment of the call. Darkness comes from the registered mushaf
 * theme, or from the widget without one; true black then chooses between two dark sets and changes
 * nothing in light. The result is a plain value, so it has to be fetched again after a theme
 * change.
 */
#include "features/quran/tray/tray_palette.h"

#include "core/services/registry.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "ui/theme/app_colors.h"

TrayPalette TrayPalette::of(const QWidget* tray) {
    TrayPalette pal;
    const MushafTheme* theme = Registry::instance().tryFind<MushafTheme>();
    pal.dark = theme ? theme->palette().isDark : AppColors::isDark(tray);
    const bool oled = AppColors::trueBlack();
    if (!pal.dark) {
        pal.panel = Qt::white;
        pal.text = QColor(0x2E, 0x25, 0x1B);
        pal.muted = QColor(0x8B, 0x81, 0x74);
        pal.divider = QColor(0xEF, 0xE8, 0xDD);
        pal.border = QColor(0xED, 0xEE, 0xF2);
    } else {
        pal.panel = oled ? QColor(0x12, 0x12, 0x12) : QColor(0x25, 0x22, 0x1E);
        pal.text = QColor(255, 255, 255, qRound(0.92 * 255));
        pal.muted = oled ? QColor(0xA3, 0xA3, 0xA3) : QColor(0xA2, 0x9E, 0x94);
        pal.divider = pal.border = oled ? QColor(0x1F, 0x1F, 0x1F) : QColor(0x36, 0x34, 0x2E);
    }
    // Unlike `gold`, which is fixed, the glow follows the theme's accent.
    pal.glow = theme ? MushafChrome::from(theme->palette()).accent : QColor(AppColors::kAccentGold);
    return pal;
}
