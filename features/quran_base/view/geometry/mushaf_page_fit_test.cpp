/*
 * Checks the page geometry with worked figures: insets, stretch and rectangle for phone, tablet,
 * spread and slot pages, then the landscape scroll and the tray placed over it. Most cases follow
 * one path: a situation gives insets, the insets and an aspect give a scale, and the same insets
 * give the final rectangle. The expected numbers are written out from the aspect and the inset
 * constants, so a change to an inset, the 0.99 fill factor or the 1.35 cap shows up here. Tests
 * share no state beyond the helper that builds a phone situation.
 */
#include "features/quran_base/view/geometry/mushaf_page_fit.h"

#include <gtest/gtest.h>

namespace {

// Screen equals body and the other fields keep their defaults, so this is an odd page outside a
// spread, with no safe area, bands or slot. Each test changes only the fields it is about.
MushafPageSituation phone(double w, double h) {
    MushafPageSituation s;
    s.body = QSizeF(w, h);
    s.screen = s.body;
    return s;
}

}  // namespace

// The unstretched page is 386 wide (390 less 2 + 2) and about 544.2 high. A body 844 high leaves
// 828 after insets of 12 and 4, and 0.99 * 828 / 544.2 is about 1.51, so the cap of 1.35 applies.
TEST(MushafPageFit, PhonePagesFillTheWidthAndStretchIntoTallScreens) {
    // Equal bands of 34 narrow the free space to 46 … 806, whose centre is still 426, and 0.99 *
    // 760 / 544.2 is about 1.38, still over the cap. In the short case the ratio is about 0.88,
    // which is raised to 1 because a page never shrinks.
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
        // The bands do not enter the insets; they are the same for all four cases.
        EXPECT_EQ(insets, QMarginsF(2, 12, 2, 4));
        EXPECT_NEAR(mushafWidthFirstVerticalScale(s, insets, kMushafPageAspect), c.stretch, 1e-9);
        const QRectF r = mushafImageRect(s, insets, kMushafPageAspect);
        EXPECT_NEAR(r.width(), 386, 1e-9);
        EXPECT_NEAR(r.height(), 386 / kMushafPageAspect * c.stretch, 1e-9);
        // Holds for the overflowing page too: about 544.2 high in a band of 484, it sticks out by
        // some 30 at each end instead of being pinned to the top.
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
    const QRectF r = mushafImageRect(s, insets, kMushafPageAspect);
    EXPECT_NEAR(r.width(), 1350 * kMushafPageAspect, 1e-9);
    EXPECT_NEAR(r.width(), 957.56, 0.01);
    EXPECT_NEAR(r.height(), 1350, 1e-9);
    EXPECT_EQ(r.top(), 12);
    EXPECT_NEAR(r.center().x(), 512, 1e-9);

    // Landscape adds the safe area; spread halves keep the gutter on the spine side.
    s.screen = QSizeF(1366, 1024);
    // The body stays 1024 by 1366 while the screen is now wider than high, so the change of insets
    // comes from the screen and not from the body.
    s.inSpread = true;
    s.tabletGutter = 8;
    // An odd page is the right-hand half, so its spine is on the left and takes the gutter of 8.
    // The top is 12 + 40 = 52 and the bottom 4 + 20 = 24.
    EXPECT_EQ(mushafPageInsets(s), QMarginsF(8, 52, s.tabletMargin, 24));
    // The even page has its spine on the right, so the two side insets swap and the vertical ones
    // stay.
    s.oddPage = false;
    EXPECT_EQ(mushafPageInsets(s), QMarginsF(s.tabletMargin, 52, 8, 24));
}

TEST(MushafPageFit, ContainedPageAlignsAgainstTheSpineKeepingTheGutter) {
    // 400 wide, a page 200 wide (400 high at aspect 0.5): 200 spare pixels.
    const QMarginsF insets(5, 0, 5, 0);
    // The width is 410 so that 400 remain after the side insets of 5.
    const QSizeF size(410, 400);
    // Hugging the left leaves the gutter of 10, hugging the right gives 200 - 10 = 190, and the
    // centre is 200 / 2 = 100 with no gutter in it. An align of -7 lands where -1 does, so values
    // out of range are held to the ends.
    const struct { double align, x; } cases[] = {{-1, 10}, {1, 190}, {0, 100}, {-7, 10}};
    for (const auto& c : cases) {
        const QRectF r = MushafPageFit::containedPage(size, insets, 0.5, 0, 0, c.align, 10);
        EXPECT_NEAR(r.left() - insets.left(), c.x, 1e-9) << c.align;
        EXPECT_NEAR(r.width(), 200, 1e-9);
    }
    // Never wider than 1100.
    EXPECT_EQ(MushafPageFit::containedPage(QSizeF(3000, 3000), {}, 1, 0, 0).width(), 1100);
}

// On the wide screen the height sets the width: 924 * 61 / 86 is about 655, and half of 1366 still
// holds that. On the tall one a single page would be about 898 wide and a half only about 507,
// well under 85 %. The last two leave no width (50 + 50 of 100) or no height (100 of 100), and the
// answer is a single page.
TEST(MushafPageFit, PrefersSpreadWhenEachHalfKeepsMostOfTheWidth) {
    const double a = 61.0 / 86.0;
    EXPECT_TRUE(MushafPageFit::prefersSpread(QSizeF(1366, 1024), {}, a, 100, 10));
    EXPECT_FALSE(MushafPageFit::prefersSpread(QSizeF(1024, 1366), {}, a, 100, 10));
    EXPECT_FALSE(MushafPageFit::prefersSpread(QSizeF(100, 1000), QMarginsF(50, 0, 50, 0), a, 0, 0));
    EXPECT_FALSE(MushafPageFit::prefersSpread(QSizeF(1000, 100), {}, a, 100, 0));
}

// The slot page takes the slot's width, not the body's: 600 in 700 leaves 50 on each side. Its
// centre is 900 / 2 = 450, the middle of the body, where the insets of 12 and 4 would have given
// 454.
TEST(MushafPageFit, ContinuousSlotsLandscapeAndTinyBodies) {
    MushafPageSituation slot = phone(700, 900);
    slot.slotWidth = 600;
    slot.slotTopGap = 36;
    const QRectF r = mushafImageRect(slot, mushafPageInsets(slot), kMushafPageAspect);
    EXPECT_NEAR(r.width(), 600, 1e-9);
    EXPECT_NEAR(r.left(), 50, 1e-9);
    EXPECT_NEAR(r.center().y(), 450, 1e-9);

    // A landscape phone page fills the width and may be taller than the body.
    const MushafPageSituation wide = phone(800, 400);
    const QRectF l = mushafImageRect(wide, mushafPageInsets(wide), kMushafPageAspect);
    // The page starts at the top inset instead of being centred. At about 1122 high in a body of
    // 400, centring would put its first lines far above the top edge.
    EXPECT_EQ(l.topLeft(), QPointF(2, 12));
    EXPECT_NEAR(l.height(), 796 / kMushafPageAspect, 1e-9);

    // A body smaller than its insets still gets a page of at least 1 by 1.
    const MushafPageSituation tiny = phone(3, 3);
    // Both free lengths are negative here: 3 - 4 = -1 across and 3 - 16 = -13 down.
    const QRectF t = mushafImageRect(tiny, mushafPageInsets(tiny), kMushafPageAspect);
    EXPECT_GE(t.width(), 1);
    EXPECT_GE(t.height(), 1);
}

// The fractions are the header's aspects in lowest terms: 4800 / 7020 is 80 / 117 and 3904 / 5504
// is 61 / 86. Page 3 is the first to use the second one.
TEST(MushafPageFit, OpeningPagesHaveTheirOwnAspect) {
    EXPECT_DOUBLE_EQ(mushafPrintAspect(1), 80.0 / 117.0);
    EXPECT_DOUBLE_EQ(mushafPrintAspect(2), 80.0 / 117.0);
    EXPECT_DOUBLE_EQ(mushafPrintAspect(3), 61.0 / 86.0);
    EXPECT_DOUBLE_EQ(mushafPrintAspect(602), 61.0 / 86.0);
}

TEST(MushafLandscapeScroll, AShortWideBodyGetsAFullWidthPageThatScrolls) {
    // 1000 × 560 without a safe area: 996 wide, 996 / (61 / 86) high.
    const double aspect = 61.0 / 86.0;
    // The page ends at about 1412.2 and the content at 1416.2, so a view 560 high can scroll by
    // about 856.2.
    const MushafLandscapeScroll l = MushafLandscapeScroll::of(QSizeF(1000, 560), QMarginsF(), aspect, 0);
    EXPECT_EQ(l.insets, QMarginsF(2, 8, 2, 4));
    EXPECT_DOUBLE_EQ(l.page.left(), 2);
    EXPECT_DOUBLE_EQ(l.page.top(), 8);
    EXPECT_DOUBLE_EQ(l.page.width(), 996);
    EXPECT_NEAR(l.page.height(), 1404.2, 0.05);
    EXPECT_DOUBLE_EQ(l.content.width(), 1000);
    EXPECT_DOUBLE_EQ(l.content.height(), l.page.bottom() + 4);
    EXPECT_DOUBLE_EQ(l.maxOffset(560), l.content.height() - 560);
    // A header reserve adds to the scroll; the safe sides widen the insets
    // but not the top and bottom.
    const MushafLandscapeScroll held =
        MushafLandscapeScroll::of(QSizeF(1000, 560), QMarginsF(10, 30, 6, 20), aspect, 60);
    // Left is 10 + 2 and right 6 + 2, while the safe 30 and 20 leave the top at 8 and the bottom
    // at 4.
    EXPECT_EQ(held.insets, QMarginsF(12, 8, 8, 4));
    EXPECT_DOUBLE_EQ(held.maxOffset(560), 60 + held.content.height() - 560);
    // A page shorter than its body does not scroll.
    EXPECT_EQ(MushafLandscapeScroll::of(QSizeF(300, 200), QMarginsF(), 3.0, 0).maxOffset(200), 0);

    // A tablet does not use this layout even when wider than high, and a phone body must be wider
    // than high.
    EXPECT_TRUE(MushafLandscapeScroll::applies(QSizeF(1000, 560), false));
    EXPECT_FALSE(MushafLandscapeScroll::applies(QSizeF(1000, 700), true));
    EXPECT_FALSE(MushafLandscapeScroll::applies(QSizeF(560, 1000), false));
    // The layout's own body (the content) is taller than wide and still
    // takes the full width.
    MushafPageSituation s = phone(1000, 1416);
    // The flag has to be set because the shape no longer tells: 1416 is the content height found
    // above, so this body looks like a portrait one.
    s.landscapeScroll = true;
    EXPECT_DOUBLE_EQ(mushafImageRect(s, QMarginsF(2, 8, 2, 4), aspect).width(), 996);
}

// The ayah's centre is (250, 420), which serves as the anchor when none is given. Shifted by -500
// it spans -100 … -60, wholly above the body, so the cut rectangle is empty and the anchor, at
// -90, is held at 0. The default rectangle surrounds the body's centre (500, 280), not the anchor,
// which is clamped from 1200 to 1000.
TEST(MushafLandscapeScroll, TheTrayFollowsTheScrolledAyahAndStaysInTheBody) {
    const QSizeF body(1000, 560);
    const QRectF ayah(100, 400, 300, 40);
    const struct Case {
        const char* name;
        double shift;
        std::optional<QRectF> rect;
        std::optional<QPointF> anchor;
        QPointF wantAnchor;
        QRectF wantRect;
    } cases[] = {
        {"in place", 0, ayah, QPointF(250, 410), {250, 410}, ayah},
        {"scrolled 300 up", -300, ayah, QPointF(250, 410), {250, 110}, ayah.translated(0, -300)},
        {"under the header", 60, ayah, QPointF(250, 410), {250, 470}, QRectF(100, 460, 300, 40)},
        {"above the body", -500, ayah, QPointF(250, 410), {250, 0}, QRectF()},
        {"anchor from the rect", 0, ayah, std::nullopt, {250, 420}, ayah},
        {"rect around the centre", 0, std::nullopt, QPointF(1200, 300), {1000, 300}, QRectF(460, 256, 80, 48)},
    };
    for (const Case& c : cases) {
        const auto placed = mushafLandscapeTrayGeometry(body, c.shift, c.rect, c.anchor);
        // Must stop the test on failure, since the lines after it dereference the result.
        ASSERT_TRUE(placed) << c.name;
        EXPECT_EQ(placed->first, c.wantAnchor) << c.name;
        // A null wanted rectangle means only that the result must be empty; its position is not
        // compared.
        if (c.wantRect.isNull())
            EXPECT_TRUE(placed->second.isEmpty()) << c.name;
        else
            EXPECT_EQ(placed->second, c.wantRect) << c.name;
    }
    EXPECT_FALSE(mushafLandscapeTrayGeometry(body, 0, std::nullopt, std::nullopt));
}
