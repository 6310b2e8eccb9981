/*
 * Builds the default text styles of the share screens from one pair of interface font families,
 * and judges a theme dark or light by its raised colour.
 */
#include "features/share/share_studio_theme.h"

#include "ui/theme/app_fonts.h"

namespace {

AppTextStyle interfaceStyle(qreal size, int weight, qreal height) {
    AppTextStyle s;
    s.families = {AppFonts::interface, AppFonts::interfaceLatin};
    s.size = size;
    s.weight = weight;
    s.height = height;
    return s;
}

}  // namespace

// A raised fill of 0x25221E gives about 0.13 and counts as dark; white gives 1.
bool ShareStudioTheme::isDark() const {
    // Relative luminance of the raised fill, as a brightness estimate does.
    return 0.2126 * raised.redF() + 0.7152 * raised.greenF() + 0.0722 * raised.blueF() < 0.5;
}

AppTextStyle ShareStudioTheme::shareTitleStyle() {
    AppTextStyle s = interfaceStyle(17, 600, 1.5);
    s.features = {QStringLiteral("ss01")};
    return s;
}

AppTextStyle ShareStudioTheme::shareBodyStyle() { return interfaceStyle(14, 400, 1.6); }

AppTextStyle ShareStudioTheme::shareCaptionStyle() { return interfaceStyle(12, 500, 1.4); }
