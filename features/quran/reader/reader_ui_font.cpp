#include "features/quran/reader/reader_ui_font.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_text_style.h"

QFont readerUiFont(qreal size, int weight) {
    AppTextStyle style;
    style.families = {AppFonts::interface};
    style.size = size;
    style.weight = weight;
    return style.font();
}
