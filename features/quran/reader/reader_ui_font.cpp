/*
 * Fills an AppTextStyle with the interface family, size and weight and returns its font.
 */
#include "features/quran/reader/reader_ui_font.h"

#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"

QFont readerUiFont(qreal size, int weight) {
    AppTextStyle style;
    style.families = {AppFonts::interface};
    style.size = size;
    style.weight = weight;
    return style.font();
}
