#include "features/quran_base/view/geometry/print_full_page_geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

void expectNear(const PrintMat3& a, const PrintMat3& b, double eps = 1e-9) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "entry " << i;
}

// A text block printed slightly turned and sheared, as the scans are.
PrintPagePlacement tiltedPlacement(bool odd) {
    PrintPagePlacement p;
    p.matrix = PrintMat3({1.01, 0.002, 640, -0.003, 1.0, 880, 0, 0, 1});
    p.odd = odd;
    return p;
}

const QRectF kBody(20, 30, 390, 549.8);
const QRectF kFrame(-40, -20, 560, 780);

const QPointF kCorners[] = {{0, 0}, {3904, 0}, {3904, 5504}, {0, 5504}};

}  // namespace

TEST(PrintFullPageGeometry, AtRestTheBodySitsOnItsRectangleAndTheFrameIsOffAtOne) {
    const PrintFullPageGeometry g(tiltedPlacement(true), kBody, kFrame);
    EXPECT_EQ(g.canvasToPage(0), g.start());
    EXPECT_EQ(g.canvasToPage(-2), g.start());
    EXPECT_EQ(g.bodyTransform(0), PrintMat3::identity());
    EXPECT_EQ(g.rectFromBody(QRectF(1, 2, 3, 4), 0), QRectF(1, 2, 3, 4));
    // The start carries the body's canvas corners exactly onto the rectangle.
    for (const QPointF& c : kCorners) {
        const QPointF page = g.start().apply(g.bodyToCanvas().apply(c));
        const QPointF want = g.bodyToPage().apply(c);
        EXPECT_NEAR(page.x(), want.x(), 1e-9);
        EXPECT_NEAR(page.y(), want.y(), 1e-9);
    }
    EXPECT_EQ(g.canvasToPage(1), g.fullCanvasToPage());
    EXPECT_EQ(g.canvasToPage(7), g.fullCanvasToPage());
    expectNear(g.frameTransform(1), PrintMat3::identity());
}

TEST(PrintFullPageGeometry, TheRevealPathIsContinuousAtBothEnds) {
    const PrintFullPageGeometry g(tiltedPlacement(true), kBody, kFrame);
    // Just after rest the residual and the axis-aligned path make up the start.
    expectNear(g.canvasToPage(1e-12), g.start(), 1e-6);
    expectNear(g.canvasToPage(1 - 1e-12), g.fullCanvasToPage(), 1e-6);
    // On the way the body follows the canvas: body → canvas → page.
    for (double t : {0.25, 0.5, 1.0}) {
        const PrintMat3 direct = g.canvasToPage(t) * g.bodyToCanvas();
        const PrintMat3 viaBody = g.bodyTransform(t) * g.bodyToPage();
        expectNear(viaBody, direct, 1e-6);
    }
    const QRectF moved = g.rectFromBody(kBody, 1);
    EXPECT_EQ(moved, g.bodyTransform(1).applyRect(kBody));
    EXPECT_NE(moved, kBody);
}

TEST(PrintFullPageGeometry, ZoomKeepsTheFixedPointOrTranslatesLinearly) {
    // Body and frame drawn at the same scale: the axes only translate.
    PrintPagePlacement plain;
    const PrintFullPageGeometry same(plain, QRectF(0, 0, 390.4, 550.4), QRectF(100, 50, 522, 729.1));
    const PrintMat3 half = same.zoom(0.5);
    EXPECT_NEAR(half.m[0], 0.1, 1e-12);
    EXPECT_NEAR(half.m[2], 50, 1e-9);
    EXPECT_NEAR(half.m[5], 25, 1e-9);

    // Different scales: the point both ends hold still stays still all along.
    const PrintFullPageGeometry g(tiltedPlacement(true), kBody, kFrame);
    const PrintMat3 z0 = g.zoom(0);
    const PrintMat3 z1 = g.zoom(1);
    const double px = (z1.m[2] - z0.m[2]) / (z0.m[0] - z1.m[0]);
    const double py = (z1.m[5] - z0.m[5]) / (z0.m[4] - z1.m[4]);
    for (double t : {0.2, 0.6}) {
        const QPointF p = g.zoom(t).apply({px, py});
        EXPECT_NEAR(p.x(), z0.m[0] * px + z0.m[2], 1e-6);
        EXPECT_NEAR(p.y(), z0.m[4] * py + z0.m[5], 1e-6);
    }
    // Scales interpolate geometrically.
    EXPECT_NEAR(g.zoom(0.5).m[0], std::sqrt(z0.m[0] * z1.m[0]), 1e-12);
}

TEST(PrintFullPageGeometry, SpreadHalvesShareOnePathWhileBodiesStayOnTheirRectangles) {
    const PrintSpreadStart shared{0.095, 0.1, 12};
    const PrintFullPageGeometry g(tiltedPlacement(true), kBody, kFrame, PrintFrameLayout::of(true, true), 0.0, shared);
    ASSERT_TRUE(g.isSpread());
    EXPECT_EQ(g.canvasToPage(-1), g.zoom(0));
    EXPECT_NE(g.canvasToPage(-1), g.start());
    EXPECT_NEAR(g.zoom(0).m[4], 0.1, 1e-12);
    EXPECT_NEAR(g.zoom(0).m[5], 12, 1e-12);
    expectNear(g.bodyTransform(1e-12), PrintMat3::identity(), 1e-6);
    EXPECT_EQ(g.canvasToPage(1), g.fullCanvasToPage());

    // Without a spine there is no spread, whatever start is passed.
    EXPECT_FALSE(PrintFullPageGeometry(tiltedPlacement(true), kBody, kFrame, {}, std::nullopt, shared).isSpread());
}

TEST(PrintFullPageGeometry, PaintBoundsKeepEachHalfOnItsSideOfTheSpine) {
    const PrintFullPageGeometry single(tiltedPlacement(true), kBody, kFrame);
    EXPECT_EQ(single.paintBounds(), QRectF(QPointF(-1e9, -1e9), QPointF(1e9, 1e9)));
    const PrintFullPageGeometry odd(tiltedPlacement(true), kBody, kFrame, {}, 300.0);
    EXPECT_EQ(odd.paintBounds(), QRectF(QPointF(300, -1e9), QPointF(1e9, 1e9)));
    const PrintFullPageGeometry even(tiltedPlacement(false), kBody, kFrame, {}, 300.0);
    EXPECT_EQ(even.paintBounds(), QRectF(QPointF(-1e9, -1e9), QPointF(300, 1e9)));
}

TEST(PrintAffineStart, FitsAnAxisAlignedPlacementExactly) {
    PrintPagePlacement p;
    p.matrix = PrintMat3::scaleTranslate(1, 300, 1, 400);
    const QRectF body(10, 20, 390.4, 550.4);
    // Canvas x = body x + 300 − 17.5 (shift); page x = 0.1 · body x + 10.
    const PrintAffineStart s = printAffineStart(p, body, PrintFrameLayout::of(true, false));
    EXPECT_NEAR(s.sx, 0.1, 1e-12);
    EXPECT_NEAR(s.sy, 0.1, 1e-12);
    EXPECT_NEAR(s.tx, 10 - 0.1 * 282.5, 1e-9);
    EXPECT_NEAR(s.ty, 20 - 0.1 * 400, 1e-9);

    const PrintAffineStart fixed = printAffineStart(p, body, {}, 0.2);
    EXPECT_EQ(fixed.sx, 0.2);
    // The offset matches the means: mean page x 205.2, mean canvas x 2252.
    EXPECT_NEAR(fixed.tx, 205.2 - 0.2 * 2252, 1e-9);

    // A body with no extent along x fits with scale 1.
    PrintPagePlacement flat;
    flat.matrix = PrintMat3({0, 0, 5, 0, 1, 0, 0, 0, 1});
    EXPECT_EQ(printAffineStart(flat, body).sx, 1);
}
