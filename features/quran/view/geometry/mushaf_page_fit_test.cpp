/*
 * Checks how a mushaf page is sized and placed in the space it is given. Several tests build a
 * situation (body, screen, margins, slot), ask for its insets and pass both on to get the page
 * rectangle, so a change to the insets shifts the later figures too. The expected sizes rest on an
 * ordinary page being 61 wide to 86 high.
 */
#include "features/quran/view/geometry/mushaf_page_fit.h"

#include <gtest/gtest.h>

namespace {

// Body and screen get the same size, so both have the same orientation; all other fields keep
// their defaults.
MushafPageSituation phone(double w, double h) {
    MushafPageSituation s;
    s.body = QSizeF(w, h);
    s.screen = s.body;
    return s;
}

}  // namespace

TEST(MushafPageFit, PhonePagesFillTheWidthAndStretchIntoTallScreens) {
    const struct Case {
        const char* name;
        QSizeF body;
        MushafPortraitOverlayBands bands;
        double stretch, centreY;
    } cases[] = {
        {"tall, chrome off", {390, 844}, {}, 1.35, 426},
        {"tall, under the bars", {390, 844}, {34, 34}, 1.35, 426},
        {"medium", {390, 600}, {}, 0.99 * 584 / (386 / kMushafPageAspect), 12 + 584 / 2.0},
        {"short: the page overflows its band", {390, 500}, {}, 1, 12 + 484 / 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MushafPageSituation s = phone(c.body.width(), c.body.height());
        s.bands = c.bands;
        const QMarginsF insets = mushafPageInsets(s);
        EXPECT_EQ(insets, QMarginsF(2, 12, 2, 4));
        EXPECT_NEAR(mushafWidthFirstVerticalScale(s, insets, kMushafPageAspect), c.stretch, 1e-9);
        const QRectF r = mushafImageRect(s, insets, kMushafPageAspect);
        EXPECT_NEAR(r.width(), 386, 1e-9);
        EXPECT_NEAR(r.height(), 386 / kMushafPageAspect * c.stretch, 1e-9);
        // The page is centred between its insets, 12 + 828 / 2 = 426 for the tall body, even when
        // it is too high to fit there.
        EXPECT_NEAR(r.center().y(), c.centreY, 1e-9);
        EXPECT_NEAR(r.left(), 2, 1e-9);
    }
    // The worked figures: about 734.67 high, and a stretch of about 1.0625.
    MushafPageSituation tall = phone(390, 844);
    EXPECT_NEAR(mushafImageRect(tall, mushafPageInsets(tall), kMushafPageAspect).height(), 734.67, 0.01);
    MushafPageSituation medium = phone(390, 600);
    EXPECT_NEAR(mushafWidthFirstVerticalScale(medium, mushafPageInsets(medium), kMushafPageAspect), 1.0625, 1e-3);
}

TEST(MushafPageFit, TabletPortraitPageIsContainedAndCentred) {
    MushafPageSituation s;
    s.body = QSizeF(1024, 1366);
    s.screen = s.body;
    s.tablet = true;
    s.tabletMargin = 16.384 * 1.28;
    s.safe = QMarginsF(0, 40, 0, 20);  // portrait does not add the safe area
    ASSERT_TRUE(mushafIsTabletPortrait(s));
    const QMarginsF insets = mushafPageInsets(s);
    EXPECT_NEAR(insets.left(), 20.97, 0.01);
    EXPECT_EQ(insets.top(), 12);
    EXPECT_EQ(insets.bottom(), 4);
    // Height is the limit here: 1366 − 12 − 4 = 1350 asks for a width of 957.56, less than the 982
    // left between the side margins.
    const QRectF r = mushafImageRect(s, insets, kMushafPageAspect);
    EXPECT_NEAR(r.width(), 1350 * kMushafPageAspect, 1e-9);
    EXPECT_NEAR(r.width(), 957.56, 0.01);
    EXPECT_NEAR(r.height(), 1350, 1e-9);
    EXPECT_EQ(r.top(), 12);
    EXPECT_NEAR(r.center().x(), 512, 1e-9);

    // Landscape adds the safe area; spread halves keep the gutter on the spine side.
    s.screen = QSizeF(1366, 1024);
    s.inSpread = true;
    s.tabletGutter = 8;
    // Only the screen was turned while the body stayed upright, so the screen decides the
    // orientation. The safe area adds up as 12 + 40 = 52 and 4 + 20 = 24, and an odd page has its
    // spine on the left.
    EXPECT_EQ(mushafPageInsets(s), QMarginsF(8, 52, s.tabletMargin, 24));
    s.oddPage = false;
    EXPECT_EQ(mushafPageInsets(s), QMarginsF(s.tabletMargin, 52, 8, 24));
}

TEST(MushafPageFit, ContainedPageAlignsAgainstTheSpineKeepingTheGutter) {
    // 400 wide, a page 200 wide (400 high at aspect 0.5): 200 spare pixels.
    const QMarginsF insets(5, 0, 5, 0);
    const QSizeF size(410, 400);
    const struct {
        double align, x;
    } cases[] = {{-1, 10}, {1, 190}, {0, 100}, {-7, 10}};
    // An alignment outside −1 to 1 is held to that range, so −7 lands where −1 does. The gutter of
    // 10 stays free at either end: 10 on the left, 200 − 10 = 190 on the right.
    for (const auto& c : cases) {
        const QRectF r = MushafPageFit::containedPage(size, insets, 0.5, 0, 0, c.align, 10);
        EXPECT_NEAR(r.left() - insets.left(), c.x, 1e-9) << c.align;
        EXPECT_NEAR(r.width(), 200, 1e-9);
    }
    // Never wider than 1100.
    EXPECT_EQ(MushafPageFit::containedPage(QSizeF(3000, 3000), {}, 1, 0, 0).width(), 1100);
}

TEST(MushafPageFit, PrefersSpreadWhenEachHalfKeepsMostOfTheWidth) {
    const double a = 61.0 / 86.0;
    EXPECT_TRUE(MushafPageFit::prefersSpread(QSizeF(1366, 1024), {}, a, 100, 10));
    EXPECT_FALSE(MushafPageFit::prefersSpread(QSizeF(1024, 1366), {}, a, 100, 10));
    // The side insets use up the whole width of 100, so there is nothing to divide between two
    // halves.
    EXPECT_FALSE(MushafPageFit::prefersSpread(QSizeF(100, 1000), QMarginsF(50, 0, 50, 0), a, 0, 0));
    EXPECT_FALSE(MushafPageFit::prefersSpread(QSizeF(1000, 100), {}, a, 100, 0));
}

TEST(MushafPageFit, ContinuousSlotsLandscapeAndTinyBodies) {
    MushafPageSituation slot = phone(700, 900);
    slot.slotWidth = 600;
    slot.slotTopGap = 36;
    // The slot's 600 is centred in 700, leaving 50 at each side, and the top gap of 36 does not
    // move the page from the middle of the body.
    const QRectF r = mushafImageRect(slot, mushafPageInsets(slot), kMushafPageAspect);
    EXPECT_NEAR(r.width(), 600, 1e-9);
    EXPECT_NEAR(r.left(), 50, 1e-9);
    EXPECT_NEAR(r.center().y(), 450, 1e-9);

    // A landscape phone page fills the width and may be taller than the body.
    const MushafPageSituation wide = phone(800, 400);
    const QRectF l = mushafImageRect(wide, mushafPageInsets(wide), kMushafPageAspect);
    EXPECT_EQ(l.topLeft(), QPointF(2, 12));
    EXPECT_NEAR(l.height(), 796 / kMushafPageAspect, 1e-9);

    // A body smaller than its insets still gets a page of at least 1 by 1.
    const MushafPageSituation tiny = phone(3, 3);
    // Taking the insets off leaves a width of 3 − 4 and a height of 3 − 16, both negative.
    const QRectF t = mushafImageRect(tiny, mushafPageInsets(tiny), kMushafPageAspect);
    EXPECT_GE(t.width(), 1);
    EXPECT_GE(t.height(), 1);
}

TEST(MushafPageFit, OpeningPagesHaveTheirOwnAspect) {
    EXPECT_DOUBLE_EQ(mushafPrintAspect(1), 80.0 / 117.0);
    EXPECT_DOUBLE_EQ(mushafPrintAspect(2), 80.0 / 117.0);
    EXPECT_DOUBLE_EQ(mushafPrintAspect(3), 61.0 / 86.0);
    EXPECT_DOUBLE_EQ(mushafPrintAspect(602), 61.0 / 86.0);
}
