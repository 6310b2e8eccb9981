/*
 * Chooses how many pages the reader shows from plain sizes and settings, holding no state: the
 * result of readerSpreadFits is meant as the last argument of chooseReaderLayout.
 */
#include "features/quran/reader/reader_layout_mode.h"

#include "features/quran_base/view/geometry/mushaf_page_fit.h"

#include <algorithm>

namespace {
constexpr double kTabletChromeScale = 1.28;
}

bool readerSpreadFits(const QSizeF& window, const QMarginsF& safe, bool pageChrome) {
    const double shortest = std::min(window.width(), window.height());
    if (shortest < 600) return false;
    // The margin is 1.6 % of the shortest side, held to 10 to 20, then scaled: 800 gives 12.8 *
    // 1.28 = 16.384.
    const double side = std::clamp(shortest * 0.016, 10.0, 20.0) * kTabletChromeScale;
    const double chrome = pageChrome ? (10 + 24 + 8) * kTabletChromeScale : 0;
    const QMarginsF insets(safe.left() + side, safe.top(), safe.right() + side, safe.bottom());
    return MushafPageFit::prefersSpread(window, insets, kMushafPageAspect, 2 * chrome + 16, side / 2);
}

ReaderLayoutMode chooseReaderLayout(bool continuousPref, bool reflowOn, bool spreadFits) {
    if (continuousPref || reflowOn) return ReaderLayoutMode::continuous;
    return spreadFits ? ReaderLayoutMode::spread : ReaderLayoutMode::single;
}
