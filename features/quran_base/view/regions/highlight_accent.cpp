/*
 * Keeps one shared accent, built from the default light colour on first use.
 */
#include "features/quran_base/view/regions/highlight_accent.h"

Observable<QColor>& HighlightAccent::current() {
    static Observable<QColor> accent{QColor::fromRgba(kDefaultLightAccent)};
    return accent;
}
