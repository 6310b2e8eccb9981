/*
 * Checks the page boxes, the spread growth, the text outline and the shared spread start against
 * numbers worked out from one body rectangle. That body is a tenth of the print's size, so most
 * expected scales sit near 0.1 or 0.075. The spread tests feed the result of the first box
 * function into the second, as its starting box.
 */
#include "features/quran_base/view/geometry/print_full_page_box.h"

#include <gtest/gtest.h>

namespace {

// A body at the print's own proportions (3904 : 5504), so its vertical and
// horizontal scales agree.
const QRectF kBody(100, 50, 390.4, 550.4);
const QSizeF kCanvas(5220, 7291);

void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.left(), expected.left(), 1e-9);
    EXPECT_NEAR(actual.top(), expected.top(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(PrintFullPageBox, CentresOnTheBodyOrHangsFromTheSpine) {
    // A body without width would divide by zero in the aspect, so it must come back untouched.
    expectRect(printFullPageBox(QRectF(10, 10, 0, 40), kCanvas, true, std::nullopt), QRectF(10, 10, 0, 40));
    // Width-limited: the full page is as wide as the body, centred on it.
    const double scale = 390.4 / 5220;
    // The width limit 390.4 / 5220 = 0.07479 is below the height limit 550.4 / 7291 = 0.07549, so
    // the height becomes about 545.3.
    const double height = 7291 * scale;
    const QRectF centred(100, 50 + (550.4 - height) / 2, 390.4, height);
    expectRect(printFullPageBox(kBody, kCanvas, true, std::nullopt), centred);
    expectRect(printFullPageBox(kBody, kCanvas, true, std::nullopt, -30), centred);
    // A spine at 0 is a real position, not a missing one: the left edge moves from 100 to 0.
    expectRect(printFullPageBox(kBody, kCanvas, true, 0.0), centred.translated(-100, 0));
    // The even page ends at 800, so its left edge is 800 - 390.4 = 409.6.
    expectRect(printFullPageBox(kBody, kCanvas, false, 800.0), centred.translated(800 - 390.4 - 100, 0));
    // Room at the sides lets it grow until the height stops it.
    const QRectF roomy = printFullPageBox(kBody, kCanvas, true, std::nullopt, 20);
    // Room of 20 raises the width limit to 430.4 / 5220 = 0.08245, so the height limit 0.07549 now
    // decides and the width is about 394.1.
    EXPECT_NEAR(roomy.height(), 550.4, 1e-9);
    EXPECT_NEAR(roomy.center().x(), kBody.center().x(), 1e-9);
    EXPECT_GT(roomy.width(), 390.4);
}

TEST(PrintSpreadFullPageBox, GrowsWithinItsLimitsAndNeverShrinks) {
    const QSizeF half(5163.5, 7291);
    // Here the height decides, giving a scale of 0.07549 for the box to grow from.
    const QRectF box = printFullPageBox(kBody, half, true, 0.0);
    const PrintFullPageData::Span span{6400, 880};
    // Tight bands: no limit lets the box grow, so it comes back as it was.
    const QRectF tight = printSpreadFullPageBox(box, half, {600, 50}, true, {560, 90}, span, 390.4, 395, 0, 395, 4600);
    // The safe band allows only (600 - 50) / 7291 = 0.07544, less than the present 0.07549. Exact
    // equality holds because the input box itself is returned.
    EXPECT_EQ(tight, box);
    // A tall window and a wide outer margin: the half grows from the spine.
    const QRectF grown = printSpreadFullPageBox(box, half, {1200, 0}, true, {1150, 20}, span, 390.4, 900, 0, 880, 4600);
    EXPECT_DOUBLE_EQ(grown.left(), 0);
    EXPECT_GT(grown.width(), box.width());
    EXPECT_GE(grown.top(), 0);
    EXPECT_LE(grown.bottom(), 1200 + 1e-9);
    // Growth uses one factor for both axes, so the proportions stay.
    EXPECT_NEAR(grown.height() / grown.width(), box.height() / box.width(), 1e-9);
    // An even page ends at the spine.
    const QRectF even = printSpreadFullPageBox(printFullPageBox(kBody, half, false, 1000.0), half, {1200, 0}, false,
                                               {1150, 20}, span, 390.4, 100, 1000, 120, 4600);
    // The even case mirrors the odd one: its outer edge and inset are again 900 and 880 from the
    // spine.
    EXPECT_DOUBLE_EQ(even.right(), 1000);
}

TEST(PrintFullPageGeometry, TheClipIsTheTextBlockAtRestAndTheFullPageFillsItsBox) {
    PrintPagePlacement placement;
    placement.matrix = PrintMat3::scaleTranslate(1, 640, 1, 880);
    // The body's corners after the matrix: 640 + 3904 = 4544 and 880 + 5504 = 6384. The start
    // transform must therefore take them back onto kBody.
    placement.corners = {{640, 880}, {4544, 880}, {4544, 6384}, {640, 6384}};
    const QRectF frame(0, 0, 400, 560);
    const PrintFullPageGeometry g(placement, kBody, frame, PrintFrameLayout::of(true, false));
    const std::vector<QPointF> clip = g.bodyClip();
    ASSERT_EQ(clip.size(), 4u);
    const QPointF corners[] = {kBody.topLeft(), kBody.topRight(), kBody.bottomRight(), kBody.bottomLeft()};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(clip[i].x(), corners[i].x(), 1e-6);
        EXPECT_NEAR(clip[i].y(), corners[i].y(), 1e-6);
    }
    expectRect(g.pageBoundsAt(1), frame);
    // The geometry keeps its own copy of the placement, so a new one is built to see the change.
    placement.corners.clear();
    EXPECT_TRUE(PrintFullPageGeometry(placement, kBody, frame).bodyClip().empty());
}

TEST(PrintSpreadStart, BothHalvesShareTheMeanOfTheirFits) {
    PrintPagePlacement right, left;
    right.matrix = PrintMat3::scaleTranslate(1, 640, 1, 880);
    // The x scales are 0.1 and 0.1 / 1.02 = 0.09804, with mean 0.09902; the ty values are -38 and
    // about -41.84, with mean -39.92.
    left.matrix = PrintMat3::scaleTranslate(1.02, 500, 0.98, 900);
    const PrintAffineStart a = printAffineStart(right, kBody), b = printAffineStart(left, kBody);
    const PrintSpreadStart alone = printSpreadStart(right, std::nullopt, kBody);
    EXPECT_DOUBLE_EQ(alone.sx, a.sx);
    EXPECT_DOUBLE_EQ(alone.ty, a.ty);
    const PrintSpreadStart shared = printSpreadStart(right, left, kBody);
    EXPECT_DOUBLE_EQ(shared.sx, (a.sx + b.sx) / 2);
    EXPECT_DOUBLE_EQ(shared.sy, (a.sy + b.sy) / 2);
    EXPECT_DOUBLE_EQ(shared.ty, (a.ty + b.ty) / 2);
}

}  // namespace
