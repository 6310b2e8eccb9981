#pragma once

#include "features/quran_base/view/frame/mushaf_crease.h"

class MushafPalette;
class PrintFullPageController;

// The crease over one page of an open book: what the page body hands it
// (its page, side, text block, palette, frame geometry, reveal and fade),
// turned into the hairline painter for the screen it is drawn on.
struct MushafSpreadCrease {
    int page = 0;
    bool odd = true;  // a right-hand page, whose spine is its left edge
    QRectF body;
    const MushafPalette* palette = nullptr;
    const PrintFullPageGeometry* geometry = nullptr;
    const PrintFullPageController* reveal = nullptr;
    double fade = 0;  // 1 hides the crease

    // The reveal is read only with a geometry; the hairline is one device
    // pixel wide.
    MushafCreasePainter painter(double devicePixelRatio, const MushafCreaseInsets& insets = {}) const;
};
