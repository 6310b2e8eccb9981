/*
 * Checks that a spread crease passes its inset, side, reveal and fade on to the painter, first
 * without a frame geometry and then with one, while the same fully opened reveal controller stays
 * attached.
 */
#include "features/quran_base/view/frame/mushaf_spread_crease.h"

#include "features/quran_base/view/frame/print_full_page_controller.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"

#include <gtest/gtest.h>

namespace {

TEST(MushafSpreadCrease, HandsThePainterOneDevicePixelAndTheRevealOnlyWithAFrame) {
    PrintFullPageController reveal(false);
    reveal.pinchBegin();
    reveal.pinchUpdate(PrintFullPageController::kRevealZoom);  // fully revealed
    // The reveal has to be 1 here, or the zero expected of the painter without a frame would prove
    // nothing.
    ASSERT_NEAR(reveal.value(), 1, 1e-9);
    const MushafPalette& light = MushafPalettes::defaultLight();
    PrintPagePlacement placement;
    placement.corners = {{0, 0}, {3904, 0}, {3904, 5504}, {0, 5504}};
    const PrintFullPageGeometry geometry(placement, QRectF(20, 10, 390.4, 550.4), QRectF(0, 0, 400, 560));

    MushafSpreadCrease crease{3, true, QRectF(20, 10, 390.4, 550.4), &light, nullptr, &reveal, 0.25};
    // Page 3 reads the third entry, 106 − 6 = 100, and a pixel ratio of 2 gives a hairline of 0.5.
    MushafCreasePainter bare = crease.painter(2.0, MushafCreaseInsets(std::vector<int>{0, 0, 106}));
    EXPECT_DOUBLE_EQ(bare.hairline, 0.5);
    EXPECT_DOUBLE_EQ(bare.extraMargin, 100);
    EXPECT_EQ(bare.reveal, 0) << "no frame, no reveal";
    EXPECT_EQ(bare.inks, MushafCreaseInks::of(light));
    EXPECT_TRUE(bare.spineLeft);
    EXPECT_DOUBLE_EQ(bare.fade, 0.25);

    crease.geometry = &geometry;
    crease.odd = false;
    const MushafCreasePainter framed = crease.painter(1.0);
    EXPECT_DOUBLE_EQ(framed.reveal, 1);
    EXPECT_FALSE(framed.spineLeft);
    EXPECT_DOUBLE_EQ(framed.hairline, 1);
    EXPECT_DOUBLE_EQ(framed.extraMargin, 0) << "no table, no inset";
}

}  // namespace
