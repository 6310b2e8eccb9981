/*
 * Pins the lengths that a group of size functions return for chosen windows. Each test passes in a
 * window size, and the last one safe-area margins as well, then compares the results with fixed
 * numbers. The tests share no state, so their order does not matter. Many expected values are
 * written out as the sum or product behind them, so a changed constant can be traced to its term.
 */
#include "features/quran_base/view/geometry/reader_chrome_metrics.h"

#include <gtest/gtest.h>

namespace {

using namespace ReaderChromeMetrics;

TEST(ReaderChromeMetricsTest, TheTabletScaleAndTheMarginsFollowTheShortestSide) {
    const QSizeF tablet(1100, 820);
    EXPECT_DOUBLE_EQ(tabletScale(tablet), 1.28);
    EXPECT_DOUBLE_EQ(edgePadding(tablet), 12.8);
    // 13.12 is 1.6 percent of the shorter side, 820. It lies within the limits of 10 and 20, so
    // just the tablet scale is applied on top.
    EXPECT_DOUBLE_EQ(tabletHorizontalMargin(tablet), 13.12 * 1.28);
    EXPECT_DOUBLE_EQ(tabletGutterMargin(tablet), 13.12 * 1.28 / 2);
    EXPECT_DOUBLE_EQ(tabletScale(QSizeF(599, 1200)), 1.0);
    // The margin stays within 10..20 before scaling.
    EXPECT_DOUBLE_EQ(tabletHorizontalMargin(QSizeF(400, 500)), 10.0);
    EXPECT_DOUBLE_EQ(tabletHorizontalMargin(QSizeF(3000, 2000)), 20.0 * 1.28);
}

TEST(ReaderChromeMetricsTest, TheBarsReserveTheirRoomByWindow) {
    struct Case {
        QSizeF window;
        bool continuous;
        double top, bottom;
    };
    // Continuous mode leaves the top alone and adds 52 to the bottom, in a large window and a
    // small one alike. Other rows vary the sides: at 350 wide the top falls to 54, at 720 high the
    // bottom falls to 132.
    const Case cases[] = {
        {{1000, 800}, false, 58, 152},    {{1000, 800}, true, 58, 152 + 52}, {{390, 640}, false, 50, 124},
        {{390, 640}, true, 50, 124 + 52}, {{800, 400}, false, 50, 40 + 60},  // phone landscape: slider and controls row
        {{500, 720}, false, 58, 132},     {{350, 900}, false, 54, 140},      {{420, 900}, false, 58, 148},
        {{1440, 900}, false, 58, 152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height() << " " << c.continuous);
        EXPECT_DOUBLE_EQ(estimatedTopBarHeight(c.window), c.top);
        EXPECT_DOUBLE_EQ(estimatedBottomBarHeight(c.window, c.continuous), c.bottom);
    }
}

TEST(ReaderChromeMetricsTest, PortraitBandsAndLandscapeItemsLeaveRoomForThePageChrome) {
    // Left, top, right and bottom all differ, so a mixed-up side changes an expected sum.
    const QMarginsF safe(3, 20, 5, 14);
    const MushafPortraitOverlayBands phone = portraitOverlayBands(QSizeF(400, 800), {}, true);
    EXPECT_DOUBLE_EQ(phone.top, 34);
    EXPECT_DOUBLE_EQ(phone.bottom, 34);
    const MushafPortraitOverlayBands off = portraitOverlayBands(QSizeF(400, 800), safe, false);
    EXPECT_EQ(off.top + off.bottom, 0);
    const MushafPortraitOverlayBands phoneLandscape = portraitOverlayBands(QSizeF(800, 400), safe, true);
    EXPECT_EQ(phoneLandscape.top + phoneLandscape.bottom, 0);
    // 42 scaled to 53.76. Portrait adds the safe top and bottom, giving 73.76 and 67.76; landscape
    // expects the band alone.
    const double band = (10 + 24 + 8) * 1.28;
    const MushafPortraitOverlayBands tabletPortrait = portraitOverlayBands(QSizeF(800, 1200), safe, true);
    EXPECT_DOUBLE_EQ(tabletPortrait.top, 20 + band);
    EXPECT_DOUBLE_EQ(tabletPortrait.bottom, 14 + band);
    const MushafPortraitOverlayBands tabletLandscape = portraitOverlayBands(QSizeF(1200, 800), safe, true);
    EXPECT_DOUBLE_EQ(tabletLandscape.top, band);
    EXPECT_DOUBLE_EQ(tabletLandscape.bottom, band);

    // The width less 4 and both side insets is 788. Dividing by the ratio gives about 1171, and 12
    // more about 1183, well over the window's height of 400.
    const double bare = (800 - 4 - 3 - 5) / 0.6728361458900382 + 12;
    EXPECT_DOUBLE_EQ(landscapePhonePageItemExtent(QSizeF(800, 400), safe, false), bare);
    const double header = 20 + 10 + 24 + 8 + 18;
    EXPECT_DOUBLE_EQ(landscapeOverlayHeaderReserve(QSizeF(800, 400), safe), header);
    // The overlay adds 56 and the header's 80, about 1319 in all.
    EXPECT_DOUBLE_EQ(landscapePhonePageItemExtent(QSizeF(800, 400), safe, true), bare + 10 + 32 + 14 + header);
    // Not a phone in landscape: one window high.
    EXPECT_DOUBLE_EQ(landscapePhonePageItemExtent(QSizeF(1200, 800), safe, true), 800);
    EXPECT_DOUBLE_EQ(landscapePhonePageItemExtent(QSizeF(400, 800), safe, true), 800);
}

}  // namespace
