/*
 * Builds the Quran text font and tells whether its family is loaded.
 */
#include "core/quran/quran_text_font.h"

#include <QFontDatabase>

QFont QuranTextFont::font(int pixelSize) {
    QFont f;
    f.setFamilies({family});
    f.setPixelSize(pixelSize);
    return f;
}

bool QuranTextFont::isLoaded() { return QFontDatabase::hasFamily(family); }
