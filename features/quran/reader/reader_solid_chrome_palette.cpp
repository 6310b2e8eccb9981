/*
 * Works out the solid bars' colours, some taken straight from the page chrome and some mixed from
 * two of its colours. Every getter goes through chrome(), which asks the registry anew and stores
 * nothing here.
 */
#include "features/quran/reader/reader_solid_chrome_palette.h"

#include "core/services/registry.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"

namespace ReaderSolidChromePalette {

const MushafChrome& chrome() {
    if (auto* theme = Registry::instance().tryFind<MushafTheme>()) return theme->chromeColours();
    return MushafChrome::from(MushafPalettes::defaultLight());
}

// Both ends become RGB first, because the mix runs on RGB components. t is not clamped.
QColor blend(const QColor& from, const QColor& to, qreal t) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    auto mix = [t](qreal x, qreal y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())),
                            float(mix(a.blueF(), b.blueF())), float(mix(a.alphaF(), b.alphaF())));
}

QColor topIcon() { return chrome().text; }
QColor topActionFill() { return chrome().surface; }
// With white fill and black ink, each channel is 255 × 0.92 = 234.6, about 235.
QColor topIndexFill() { return blend(topActionFill(), topIcon(), 0.08); }
QColor playerTrack() { return blend(topActionFill(), topIcon(), 0.18); }
QColor searchFill() { return chrome().raised; }
QColor searchBorder() { return chrome().hairline; }
QColor searchSubtle() { return chrome().textSoft; }
QColor searchIcon() {
    const MushafChrome& c = chrome();
    return c.tint(c.accent);
}

}  // namespace ReaderSolidChromePalette
