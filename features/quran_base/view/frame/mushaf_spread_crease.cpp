/*
 * Turns one page's crease settings into a ready painter, falling back to the default light palette
 * when none is given.
 */
#include "features/quran_base/view/frame/mushaf_spread_crease.h"

#include "features/quran_base/view/frame/print_full_page_controller.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"

MushafCreasePainter MushafSpreadCrease::painter(double devicePixelRatio, const MushafCreaseInsets& insets) const {
    MushafCreasePainter p;
    p.spineLeft = odd;
    p.bodyRect = body;
    p.extraMargin = insets.of(page);
    p.inks = MushafCreaseInks::of(palette ? *palette : MushafPalettes::defaultLight());
    // A ratio of 2 gives 0.5; zero, negative and NaN ratios count as 1.
    p.hairline = 1 / (devicePixelRatio > 0 ? devicePixelRatio : 1);
    p.geometry = geometry;
    p.reveal = geometry && reveal ? reveal->value() : 0;
    p.fade = fade;
    return p;
}
