/*
 * Pins the layout arithmetic to worked numbers. Most tests build an AyahTrayLayoutInput, run
 * layoutAyahTray and compare fields of the result, while the rest call the helper functions
 * directly. uprightPhone supplies the phone case that several tests vary by moving the ayah or
 * changing the fitted heights.
 */
#include "features/quran/tray/tray_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The insets leave 852 − 59 − 34 = 759 of usable height, just under the 760 step, so the default
// detail height is 230 and the maximum 384. A small change to the size or the safe area would
// shift many expected numbers.
AyahTrayLayoutInput uprightPhone(double ayahTop, double ayahBottom) {
    AyahTrayLayoutInput in;
    in.size = QSizeF(393, 852);
    in.screenSize = in.size;
    in.safe = QMarginsF(0, 59, 0, 34);
    in.ayahRect = QRectF(QPointF(40, ayahTop), QPointF(350, ayahBottom));
    in.anchor = in.ayahRect.center();
    return in;
}

// The band is 276 to 384 and the bottom limit 852 − 34 − 12 = 806. The sheet gets 806 − 394 − 76 =
// 336, its layer is 336 + 76 = 412 tall, and it starts at 806 − 412 = 394.
TEST(TrayLayout, AnAyahHighOnAnUprightPhoneGetsTheDockedSheet) {
    const AyahTrayLayout l = layoutAyahTray(uprightPhone(300, 360));
    EXPECT_TRUE(l.upright);
    EXPECT_EQ(l.railHeight, 62);
    EXPECT_EQ(l.sideMargin, 10);
    // The fields are railTop, detailTop, detailHeight, detailFits and detailAbove, in that order.
    EXPECT_EQ(l.placement, (AyahTrayPlacement{204, 398, 384, true, false}));
    EXPECT_TRUE(l.onFoot);
    EXPECT_DOUBLE_EQ(l.sheetHeight, 336);
    EXPECT_DOUBLE_EQ(l.detailHeight, 336);
    EXPECT_DOUBLE_EQ(l.detailLayerHeight, 412);
    EXPECT_DOUBLE_EQ(l.detailTop, 394);
    EXPECT_DOUBLE_EQ(l.footRailReserve, 76);
    ASSERT_TRUE(l.fitLimit);
    EXPECT_DOUBLE_EQ(*l.fitLimit, 336);
    EXPECT_FALSE(l.growLimit);
    EXPECT_EQ(l.sheet, AyahTraySheet::docked());
    EXPECT_DOUBLE_EQ(l.footInset, 0);
}

// The band is 536 to 644. Below it only 76 would remain after the rail, short of the 160 that
// makes an upright phone prefer that side, so the larger room above wins. The detail top is 536 −
// 14 − 384 = 138.
TEST(TrayLayout, AnAyahLowOnTheScreenPutsTheDetailAboveAndTheRailBelow) {
    const AyahTrayLayout l = layoutAyahTray(uprightPhone(560, 620));
    EXPECT_TRUE(l.placement.detailAbove);
    EXPECT_TRUE(l.placement.detailFits);
    EXPECT_DOUBLE_EQ(l.placement.railTop, 654);
    EXPECT_DOUBLE_EQ(l.placement.detailHeight, 384);
    EXPECT_DOUBLE_EQ(l.placement.detailTop, 138);
    EXPECT_FALSE(l.onFoot);
    EXPECT_TRUE(l.stacked);
    EXPECT_TRUE(l.detailShown);
    // The detail keeps its bottom edge where the placement put it.
    EXPECT_DOUBLE_EQ(l.detailTop + l.detailLayerHeight, 138 + 384);
}

// The sheet follows fittedFirst between a floor of 160 and the 336 of room. The three heights
// tried fall inside, below and above that range.
TEST(TrayLayout, AFittedCardHeightIsKeptWithinTheSheetsRoom) {
    AyahTrayLayoutInput in = uprightPhone(300, 360);
    in.fittedFirst = 200;
    EXPECT_DOUBLE_EQ(layoutAyahTray(in).sheetHeight, 200);
    in.fittedFirst = 100;
    EXPECT_DOUBLE_EQ(layoutAyahTray(in).sheetHeight, 160);
    in.fittedFirst = 900;
    EXPECT_DOUBLE_EQ(layoutAyahTray(in).sheetHeight, 336);
    // The sheet's layer is compared, rail reserve included.
    in.previousDetailHeight = 336 + 76;
    // fittedFirst is still 900 here, so the layer is again 336 + 76 = 412 and nothing is dropped.
    // A fitted height of 300 makes it 376, which no longer matches.
    EXPECT_FALSE(layoutAyahTray(in).dropPageMetrics);
    in.fittedFirst = 300;
    EXPECT_TRUE(layoutAyahTray(in).dropPageMetrics);
}

// The helpers overlap when called alone: 1280 × 800 is both wide and landscape, and a 500 × 800
// spread is both wide and upright. Only layoutAyahTray makes the classes exclusive. 950 × 905 just
// misses wide, since 1.05 × 905 = 950.25.
TEST(TrayLayout, SizeClasses) {
    const struct {
        QSizeF size;
        bool spread, wide, phoneLandscape, upright;
    } cases[] = {
        {{1280, 800}, false, true, true, false}, {{899, 500}, false, false, true, false},
        {{950, 905}, false, false, true, false}, {{500, 800}, true, true, false, true},
        {{393, 852}, false, false, false, true}, {{700, 900}, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isWideBookSpreadLayout(c.size, c.spread), c.wide) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(ayahTrayIsPhoneLandscape(c.size, c.spread), c.phoneLandscape) << c.size.width();
        EXPECT_EQ(ayahTrayPhoneUpright(c.size), c.upright) << c.size.width();
    }
}

TEST(TrayLayout, ALandscapeWindowHidesTheRailUnlessTheTrayLiesOverASpread) {
    AyahTrayLayoutInput in;
    in.size = QSizeF(1440, 900);
    in.screenSize = in.size;
    in.screenLandscape = true;
    in.ayahRect = QRectF(300, 300, 400, 60);
    in.anchor = in.ayahRect.center();
    // No spread is set yet, so the landscape screen alone is enough to hide the rail.
    EXPECT_TRUE(layoutAyahTray(in).railHidden);
    in.spread = true;
    const AyahTrayLayout spread = layoutAyahTray(in);
    EXPECT_FALSE(spread.railHidden);
    EXPECT_TRUE(spread.wide);
    EXPECT_DOUBLE_EQ(spread.railHeight, 68);
    // The cap of 400 applies, as half the window less two margins would allow 720 − 40 = 680. The
    // anchor at 500 then puts the left edge at 300 and the right edge at 700, short of the middle
    // at 720.
    EXPECT_DOUBLE_EQ(spread.panelWidth, 400);
    // The rail sits over the page half that holds the ayah.
    EXPECT_LT(spread.panelLeft + spread.panelWidth, 720);
    // The landscape flag outranks the spread.
    in.landscape = true;
    EXPECT_TRUE(layoutAyahTray(in).railHidden);
}

// Over a spread with a band of the page's own chrome at the top, an ayah
// too near the top (or the foot) for the rail on its other side: the rail
// and the cards share a side and stand one past the other.
TEST(TrayLayout, OverASpreadTheRailNeverLiesOnTheCards) {
    struct Case {
        QSizeF size;
        double ayahTop;
    };
    // In each case the far side of the ayah has less than the rail's 68, which forces rail and
    // cards together. The first three crowd the top and the last two the foot, so both directions
    // of the step are covered.
    for (const Case c : {Case{{1100, 800}, 60}, Case{{1100, 800}, 90}, Case{{1600, 1000}, 60}, Case{{1100, 800}, 640},
                         Case{{1600, 1000}, 840}}) {
        SCOPED_TRACE(c.ayahTop);
        AyahTrayLayoutInput in;
        in.size = c.size;
        in.screenSize = c.size;
        in.spread = true;
        in.topInset = 41;
        in.ayahRect = QRectF(80, c.ayahTop, 420, 44);
        in.anchor = in.ayahRect.center();
        const AyahTrayLayout l = layoutAyahTray(in);
        ASSERT_TRUE(l.wide);
        const QRectF rail(l.panelLeft, l.wideRailTop, l.panelWidth, l.railHeight);
        // The cards are taken across the full width, so only a vertical separation can pass.
        const QRectF cards(0, l.wideDetailTop, c.size.width(), l.cardHeight);
        EXPECT_FALSE(rail.intersects(cards)) << rail.top() << " " << cards.top();
        EXPECT_GE(std::min(rail.top(), cards.top()), 41 + 6 - 0.5) << "under the chrome's band";
    }
}

// The padded band runs from 16 to 664. The larger side, below, has 688 − 664 = 24, or 10 after the
// gap, far under the minimum of 140.
TEST(TrayLayout, ADetailSideTooSmallTakesTheDefaultHeightAndIsNotShown) {
    AyahTrayLayoutInput in;
    in.size = QSizeF(393, 700);
    in.screenSize = in.size;
    // The ayah covers nearly all of the area.
    in.ayahRect = QRectF(20, 40, 350, 600);
    in.anchor = in.ayahRect.center();
    const AyahTrayLayout l = layoutAyahTray(in);
    EXPECT_FALSE(l.placement.detailFits);
    EXPECT_DOUBLE_EQ(l.placement.detailHeight, 230);
    EXPECT_FALSE(l.detailShown);
    EXPECT_FALSE(l.onFoot);
}

TEST(TrayLayout, PlacementHonoursAnAbovePreferenceOnlyWhileTheDetailFitsThere) {
    const QMarginsF insets(0, 0, 0, 0);
    const QSizeF size(1000, 800);
    // Room above 294 − 6 = 288: fits; a preference for above keeps it.
    const AyahTrayPlacement fits = resolveAyahTrayPlacement(QRectF(0, 300, 100, 100), AyahTrayPreference::above, insets,
                                                            size, 52, 14, 140, 400, 280, 10, 68);
    // The bottom limit is 800 − 52 = 748, so below has 348 against 294 above. The preference alone
    // keeps the detail above, where 280 remain after the gap.
    EXPECT_TRUE(fits.detailAbove);
    EXPECT_TRUE(fits.detailFits);
    // Room above 80: too small for 140 while below is larger, so below.
    const AyahTrayPlacement moved = resolveAyahTrayPlacement(QRectF(0, 100, 100, 100), AyahTrayPreference::above,
                                                             insets, size, 52, 14, 140, 400, 280, 10, 68);
    // Above has 100 − 6 − 14 = 80 and below has 748 − 200 = 548, so both conditions for giving up
    // the preference hold.
    EXPECT_FALSE(moved.detailAbove);
}

TEST(TrayLayout, ClampNeverFails) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A reversed range gives its lower bound, even though the value is smaller than both bounds.
    EXPECT_EQ(clampAyahTrayExtent(5, 10, 3), 10);
    EXPECT_EQ(clampAyahTrayExtent(5, nan, 3), 5);
    EXPECT_EQ(clampAyahTrayExtent(nan, nan, 3), 0);
    EXPECT_EQ(clampAyahTrayExtent(nan, 2, 3), 2);
    // An upper bound that is not a number pins the result to min, while a lower one, as in the
    // second case, lets the value through.
    EXPECT_EQ(clampAyahTrayExtent(7, 2, nan), 2);
    EXPECT_EQ(clampAyahTrayExtent(2.5, 2, 3), 2.5);
}

TEST(TrayLayout, APanelStaysOverThePageHalfOfItsAyah) {
    // The left half allows 20 to 90 and the right half 510 to 580 for a panel of 400. The first
    // two anchors lie too close to the outer edges to be centred.
    EXPECT_DOUBLE_EQ(anchorAyahTrayPanelLeft(100, 20, 400, 1000), 20);
    EXPECT_DOUBLE_EQ(anchorAyahTrayPanelLeft(800, 20, 400, 1000), 580);
    // Centred on the ayah as far as its half allows.
    EXPECT_DOUBLE_EQ(anchorAyahTrayPanelLeft(300, 20, 400, 1000), 90);
    EXPECT_DOUBLE_EQ(anchorAyahTrayPanelLeft(250, 20, 200, 1000), 150);
    // Too narrow for a half: the whole width.
    EXPECT_DOUBLE_EQ(anchorAyahTrayPanelLeft(100, 20, 400, 600), 20);
}

// Starts from a case that floats, then removes one condition at a time: the bottom safe padding,
// the platform and the portrait shape.
TEST(TrayLayout, OnlyAnIosPhoneInPortraitWithAHomeIndicatorFloatsItsSheet) {
    const AyahTraySheet floating = AyahTraySheet::onFoot(QSizeF(390, 844), 34, TrayPlatform::ios);
    EXPECT_TRUE(floating.floating);
    EXPECT_NEAR(floating.bottom, 39.33, 1e-9);
    EXPECT_EQ(floating.inset, 8);
    // QString::number prints up to six significant digits, so 38 appears without decimals.
    EXPECT_EQ(floating.toString(), QStringLiteral("AyahTraySheet(floating: true, top: 38, bottom: 39.33, inset: 8)"));
    EXPECT_EQ(AyahTraySheet::onFoot(QSizeF(390, 844), 0, TrayPlatform::ios), AyahTraySheet::docked());
    EXPECT_EQ(AyahTraySheet::onFoot(QSizeF(390, 844), 34, TrayPlatform::other), AyahTraySheet::docked());
    // With no platform given, the build's own kRunningTrayPlatform applies, which is other.
    EXPECT_EQ(AyahTraySheet::onFoot(QSizeF(390, 844), 34), AyahTraySheet::docked());
    EXPECT_EQ(AyahTraySheet::onFoot(QSizeF(844, 390), 34, TrayPlatform::ios), AyahTraySheet::docked());
    EXPECT_EQ(displayCornerRadiusFor(QSizeF(852, 393)), 55);
    EXPECT_EQ(displayCornerRadiusFor(QSizeF(400, 800)), 44);
    EXPECT_EQ(qHash(floating), qHash(AyahTraySheet::onFoot(QSizeF(390, 844), 34, TrayPlatform::ios)));
}

TEST(TrayLayout, ViewportFraction) {
    // A wide window: the current card and its two neighbours whole between
    // 20-pixel margins, each page at most 560 wide.
    for (const double w : {1100.0, 1200.0, 1600.0, 1720.0, 2400.0}) {
        SCOPED_TRACE(w);
        // The function returns a fraction, so it is multiplied back into pixels; the 1e-9
        // allowances absorb the rounding. At 1720 three pages of 560 fit exactly: (1720 − 40) / 3
        // = 560.
        const double page = ayahTrayCarouselViewportFraction(false, true, true, w) * w;
        EXPECT_LE(3 * page, w - 40 + 1e-9);
        EXPECT_LE(page, 560 + 1e-9);
        if (w >= 1720)
            EXPECT_NEAR(page, 560, 1e-9) << "the card's own width once three fit";
        else
            EXPECT_GT(page, 0.3 * w) << "as wide as three pages allow";
    }
    EXPECT_EQ(ayahTrayCarouselViewportFraction(true, false, false, 800), 1.0);
    EXPECT_EQ(ayahTrayCarouselViewportFraction(false, false, false, 393), 0.94);
    EXPECT_NEAR(ayahTrayCarouselViewportFraction(false, true, false, 800), 0.75, 1e-12);
    EXPECT_EQ(ayahTrayCarouselViewportFraction(false, true, true, 0), 0.94);
    // 560 / 5000 = 0.112 is raised to the floor of 0.22, so pages exceed 560 on such a width. The
    // floor starts to act above about 2545, beyond the widths in the loop.
    EXPECT_EQ(ayahTrayCarouselViewportFraction(false, true, true, 5000), 0.22);
}

// The first ayah ends at 180, well above the 380 where the reserved room begins, so nothing moves.
// The last call has a landscape area, which gets no lift at all.
TEST(TrayLayout, FootLiftKeepsTheAyahAboveTheSheetButNeverPastTheTop) {
    const QMarginsF insets(0, 59, 0, 34);
    const QSizeF size(393, 852);
    EXPECT_EQ(ayahTrayFootLift(QRectF(20, 120, 300, 60), insets, size), 0);
    // Bottom 700: lift = 724 − (852 − 34 − 12 − 426) = 344, within the 451 of room above.
    EXPECT_DOUBLE_EQ(ayahTrayFootLift(QRectF(20, 540, 300, 160), insets, size), 344);
    // An ayah near the top edge cannot go higher than the top limit.
    EXPECT_DOUBLE_EQ(ayahTrayFootLift(QRectF(20, 100, 300, 600), insets, size), 100 - 24 - 65);
    EXPECT_EQ(ayahTrayFootLift(QRectF(20, 540, 300, 160), insets, QSizeF(1200, 800)), 0);
}

}  // namespace
