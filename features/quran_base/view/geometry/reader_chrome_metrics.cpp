/*
 * Computes margins, bands and bar heights from the window size, the safe-area insets and whether
 * the chrome is on. The functions keep no state; they share one classification into tablet or
 * phone and landscape or portrait, and most sizes are then multiplied by the tablet scale.
 */
#include "features/quran_base/view/geometry/reader_chrome_metrics.h"

#include <algorithm>

namespace ReaderChromeMetrics {
namespace {

// Judged by the shorter side, so turning the device does not change its class.
bool tablet(const QSizeF& w) { return std::min(w.width(), w.height()) >= 600; }
bool landscape(const QSizeF& w) { return w.width() > w.height(); }
bool phoneLandscape(const QSizeF& w) { return landscape(w) && !tablet(w); }

// Width over height of the printed page in the landscape page list.
constexpr double kPrintedPageAspect = 0.6728361458900382;

}  // namespace

double tabletScale(const QSizeF& window) { return tablet(window) ? kTabletScale : 1.0; }

double edgePadding(const QSizeF& window) { return kInset * tabletScale(window); }

// The clamp comes before the scale: a shortest side of 800 gives 12.8 · 1.28 ≈ 16.4, and tablet
// margins stay within 12.8 to 25.6.
double tabletHorizontalMargin(const QSizeF& window) {
    const double shortest = std::min(window.width(), window.height());
    return std::clamp(shortest * 0.016, 10.0, 20.0) * tabletScale(window);
}

double tabletGutterMargin(const QSizeF& window) { return tabletHorizontalMargin(window) / 2; }

double landscapeOverlayHeaderReserve(const QSizeF& window, const QMarginsF& safe) {
    const double s = tabletScale(window);
    return safe.top() + kInset * s + 24 * s + 8 + 18 * s;
}

MushafPortraitOverlayBands portraitOverlayBands(const QSizeF& window, const QMarginsF& safe, bool chromeOn) {
    if (!chromeOn) return {};
    const double s = tabletScale(window);
    if (tablet(window)) {
        const double band = kInset * s + 24 * s + 8 * s;
        // A landscape tablet's bands leave out the safe insets, which are added in portrait.
        if (landscape(window)) return {band, band};
        return {safe.top() + band, safe.bottom() + band};
    }
    if (landscape(window)) return {};
    const double band = (kInset + 24) * s;
    return {band, band};
}

double landscapePhonePageItemExtent(const QSizeF& window, const QMarginsF& safe, bool chromeOn) {
    if (!phoneLandscape(window)) return window.height();
    // The floor of 1 keeps the extent positive when the insets use up the width.
    const double w = std::max(1.0, window.width() - (safe.left() + 2) - (safe.right() + 2));
    double extent = w / kPrintedPageAspect + 8 + 4;
    if (chromeOn) extent += kInset + 32 + safe.bottom() + landscapeOverlayHeaderReserve(window, safe);
    return extent;
}

double estimatedTopBarHeight(const QSizeF& window) {
    if (window.height() < 700) return 50;
    if (window.width() < 360) return 54;
    return 58;
}

double estimatedBottomBarHeight(const QSizeF& window, bool continuous) {
    // The auto-scroll row sits under the slider in continuous scroll, and
    // beside it in the phone-landscape controls row.
    const double autoScrollRow = phoneLandscape(window) ? 40 : continuous ? 52 : 0;
    double base = 148;
    // The first match wins, so height outranks width: a window of 430 × 740 gets 132, not 152, and
    // 184 in continuous scroll.
    if (phoneLandscape(window))
        base = 60;
    else if (window.height() < 700)
        base = 124;
    else if (window.height() < 760)
        base = 132;
    else if (window.width() < 360)
        base = 140;
    else if (window.width() >= 430)
        base = 152;
    return autoScrollRow + base;
}

}  // namespace ReaderChromeMetrics
