#pragma once

#include "features/quran_base/view/geometry/mushaf_page_fit.h"

#include <QMarginsF>
#include <QSizeF>

// The measures the reader's bars and page chrome take from the window, shared
// by every layout that must leave room for them or line up with them. All are
// plain functions of the window's size and its safe-area insets.
namespace ReaderChromeMetrics {

// The chrome's spacing unit before scaling.
inline constexpr double kInset = 10;
inline constexpr double kTabletScale = 1.28;

// 1.28 on a window whose shortest side is at least 600, else 1.
double tabletScale(const QSizeF& window);
double edgePadding(const QSizeF& window);
// The side margin of a tablet page (shortest side × 0.016 in 10..20, scaled)
// and the spine-side margin of a spread half (half of it).
double tabletHorizontalMargin(const QSizeF& window);
double tabletGutterMargin(const QSizeF& window);
// The header row over each page of the phone-landscape page list.
double landscapeOverlayHeaderReserve(const QSizeF& window, const QMarginsF& safe);
// The bands the page chrome covers over a portrait page.
MushafPortraitOverlayBands portraitOverlayBands(const QSizeF& window, const QMarginsF& safe, bool chromeOn);
// The height of one page of the phone-landscape page list.
double landscapePhonePageItemExtent(const QSizeF& window, const QMarginsF& safe, bool chromeOn);

// The room the layouts keep free for the top and bottom bars.
double estimatedTopBarHeight(const QSizeF& window);
double estimatedBottomBarHeight(const QSizeF& window, bool continuous);

}  // namespace ReaderChromeMetrics
