/*
 * Checks the 3×3 print matrix, the four frame layouts and the frame's opacity curve against
 * numbers worked out by hand. The matrix tests come first because the layout tests lean on them: a
 * layout hands out its mirror as a matrix, which is then applied to a point or compared whole.
 * Nothing is shared between tests beyond two tolerance helpers. Exact comparison is kept for
 * results that must not drift, such as a fallback to the identity.
 */
#include "features/quran_base/view/geometry/print_frame_layout.h"
#include "features/quran_base/view/geometry/print_full_page_geometry.h"
#include "features/quran_base/view/geometry/print_mat3.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <limits>

namespace {

// The tolerance is absolute and the same for all nine entries, so a translation of several hundred
// is held as tightly as a perspective term near 0.00001.
void expectNear(const PrintMat3& a, const PrintMat3& b, double eps = 1e-9) {
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], eps) << "entry " << i << " of " << a.toString().toStdString();
}

void expectPoint(const QPointF& p, double x, double y, double eps = 1e-9) {
    EXPECT_NEAR(p.x(), x, eps);
    EXPECT_NEAR(p.y(), y, eps);
}

}  // namespace

// Uneven scales and shifts make a swapped product show: with the scale first, the same point gives
// 1 · 2 + 10 = 12 and 1 · 3 + 20 = 23.
TEST(PrintMat3, ProductAppliesTheRightFactorFirst) {
    const PrintMat3 scale = PrintMat3::scaleTranslate(2, 0, 3, 0);
    const PrintMat3 shift = PrintMat3::scaleTranslate(1, 10, 1, 20);
    // Shift first, then scale: (1 + 10) · 2 and (1 + 20) · 3.
    expectPoint((scale * shift).apply({1, 1}), 22, 63);
    expectPoint((shift * scale).apply({1, 1}), 12, 23);
}

TEST(PrintMat3, ScaleTranslateAndRectToRectTakeXBeforeY) {
    EXPECT_EQ(PrintMat3::scaleTranslate(2, 5, 3, 7).m, (std::array<double, 9>{2, 0, 5, 0, 3, 7, 0, 0, 1}));
    // The x axis scales by 300 / 100 = 3 and shifts by −5 − 10 · 3 = −35; the y axis scales by 25
    // / 50 = 0.5 and shifts by 0 − 20 · 0.5 = −10. Opposite corners are checked, so a wrong scale
    // cannot hide behind a right translation.
    const PrintMat3 r = PrintMat3::rectToRect(QRectF(10, 20, 100, 50), QRectF(-5, 0, 300, 25));
    expectPoint(r.apply({10, 20}), -5, 0);
    expectPoint(r.apply({110, 70}), 295, 25);
}

TEST(PrintMat3, ApplyDividesByTheHomogeneousCoordinateUnlessItIsZero) {
    expectPoint(PrintMat3({1, 0, 0, 0, 1, 0, 0, 0, 2}).apply({4, 6}), 2, 3);
    // W = x − 1 is zero at x = 1: the point is left undivided.
    expectPoint(PrintMat3({1, 0, 0, 0, 1, 0, 1, 0, -1}).apply({1, 5}), 1, 5);
}

TEST(PrintMat3, ApplyRectBoundsTheFourCornersOfARotation) {
    // A quarter turn about the origin: (x, y) → (−y, x).
    const PrintMat3 turn({0, -1, 0, 1, 0, 0, 0, 0, 1});
    // The far corner (4, 2) lands on (−2, 4), so width and height trade places and the box extends
    // to the left of the origin.
    EXPECT_EQ(turn.applyRect(QRectF(0, 0, 4, 2)), QRectF(QPointF(-2, 0), QPointF(0, 4)));
    // Half a quarter turn: the box grows instead of turning.
    const double c = std::sqrt(0.5);
    // The corner (2, 0) maps to (√2, √2), (0, 2) to (−√2, √2) and (2, 2) to (0, 2√2): three
    // different corners set the right, left and bottom edges.
    const QRectF box = PrintMat3({c, -c, 0, c, c, 0, 0, 0, 1}).applyRect(QRectF(0, 0, 2, 2));
    EXPECT_NEAR(box.left(), -std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(box.right(), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(box.bottom(), 2 * std::sqrt(2.0), 1e-12);
}

TEST(PrintMat3, InverseUndoesAndFallsBackToIdentity) {
    // The non-zero bottom row makes this a perspective matrix, so an inverse that handled only
    // scale, turn and shift would fail. Both orders are multiplied out.
    const PrintMat3 m({1.01, 0.002, 640, -0.003, 1.0, 880, 0.00001, 0.00002, 1});
    expectNear(m * m.inverse(), PrintMat3::identity(), 1e-12);
    expectNear(m.inverse() * m, PrintMat3::identity(), 1e-12);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The first matrix has a second row twice its first, which makes the determinant zero; the
    // other two carry NaN or infinity into it.
    for (const PrintMat3& singular : {PrintMat3({1, 2, 3, 2, 4, 6, 0, 0, 1}), PrintMat3({nan, 0, 0, 0, 1, 0, 0, 0, 1}),
                                      PrintMat3({inf, 0, 0, 0, 1, 0, 0, 0, 1})})
        EXPECT_EQ(singular.inverse(), PrintMat3::identity()) << singular.toString().toStdString();
}

TEST(PrintMat3, LerpMovesTowardsTheIdentityAndNormalisedDividesByM8) {
    // Both ends are compared exactly, so t = 0 and t = 1 must leave no rounding behind. Halfway,
    // each entry is the mean with its identity entry: 3 becomes 2, the shift 10 becomes 5.
    const PrintMat3 m = PrintMat3::scaleTranslate(3, 10, 5, -20);
    EXPECT_EQ(m.lerp(0), m);
    EXPECT_EQ(m.lerp(1), PrintMat3::identity());
    expectNear(m.lerp(0.5), PrintMat3::scaleTranslate(2, 5, 3, -10));

    EXPECT_EQ(PrintMat3({2, 4, 6, 8, 10, 12, 14, 16, 2}).normalised().m,
              (std::array<double, 9>{1, 2, 3, 4, 5, 6, 7, 8, 1}));
    const PrintMat3 zeroW({2, 4, 6, 8, 10, 12, 14, 16, 0});
    EXPECT_EQ(zeroW.normalised(), zeroW);
}

TEST(PrintMat3, ToMatrix4KeepsTheTranslationInTheLastColumn) {
    // Mapping a 2D point takes z as 0, so a shift left in the third column would vanish. Here 1 ·
    // 2 + 30 = 32 and 1 · 4 + 50 = 54.
    const QMatrix4x4 m = PrintMat3::scaleTranslate(2, 30, 4, 50).toMatrix4();
    EXPECT_EQ(m.map(QPointF(1, 1)), QPointF(32, 54));
}

TEST(PrintFrameLayout, TheFourLayoutsAndTheirKeys) {
    // The first two key fields are the window's left and right edges, and the width is their
    // difference: 5220 − 56.5 = 5163.5, and 5220 + 734 = 5954. The two spread halves have null in
    // the mirror fields.
    const struct Case {
        bool odd, spread;
        const char* key;
        double width;
    } cases[] = {
        {true, true, "56.5|5220.0|null|null|0.0", 5163.5},
        {false, true, "0.0|5163.5|null|null|0.0", 5163.5},
        {true, false, "-734.0|5220.0|2243.0|2168.0|-17.5", 5954},
        {false, false, "0.0|5952.0|2976.0|3051.0|19.25", 5952},
    };
    QSet<QString> keys;
    for (const Case& c : cases) {
        const PrintFrameLayout layout = PrintFrameLayout::of(c.odd, c.spread);
        EXPECT_EQ(layout.key(), QString::fromLatin1(c.key));
        EXPECT_EQ(layout.toString(), QStringLiteral("PrintFrameLayout(%1)").arg(QString::fromLatin1(c.key)));
        EXPECT_EQ(layout.size(), QSizeF(c.width, 7291));
        EXPECT_EQ(layout, PrintFrameLayout::of(c.odd, c.spread));
        // Equal layouts must hash alike, or a lookup in a hashed container would miss an entry
        // that is there.
        EXPECT_EQ(qHash(layout), qHash(PrintFrameLayout::of(c.odd, c.spread)));
        keys.insert(layout.key());
    }
    EXPECT_EQ(keys.size(), 4);
    EXPECT_EQ(PrintFrameLayout{}.key(), QStringLiteral("0.0|5220.0|null|null|0.0"));
}

TEST(PrintFrameLayout, SinglePagesMirrorTheirOuterHalf) {
    // The two sides meet at x = 2168 and run 50 past the window's edges (−734 − 50 and 5220 + 50).
    // The mirror axis is a different line, x = 2243: the point at 2253 lies 10 to its right and
    // lands 10 to its left, at 2233.
    const PrintFrameLayout odd = PrintFrameLayout::of(true, false);
    EXPECT_EQ(odd.printedSide(), QRectF(QPointF(2168, -50), QPointF(5270, 7391)));
    EXPECT_EQ(odd.mirroredSide(), QRectF(QPointF(-784, -50), QPointF(2168, 7391)));
    expectPoint(odd.mirror().apply({2253, 7}), 2233, 7);

    const PrintFrameLayout even = PrintFrameLayout::of(false, false);
    EXPECT_EQ(even.printedSide(), QRectF(QPointF(-50, -50), QPointF(3051, 7391)));
    EXPECT_EQ(even.mirroredSide(), QRectF(QPointF(3051, -50), QPointF(6002, 7391)));

    EXPECT_FALSE(PrintFrameLayout::of(true, true).printedSide());
    // With no axis set, the mirror still returns a matrix: a reflection about x = 0.
    EXPECT_EQ(PrintFrameLayout{}.mirror(), PrintMat3({-1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(PrintFrameLayout, SpineEdge) {
    EXPECT_EQ(PrintFrameLayout{}.spineEdge(true), 0);
    EXPECT_EQ(PrintFrameLayout{}.spineEdge(false), 5220);
    // A spread half has no mirror: the canvas edges, not its own window.
    EXPECT_EQ(PrintFrameLayout::of(true, true).spineEdge(true), 0);
    // Single pages do have a mirror, and so answer with their own window's edge.
    EXPECT_EQ(PrintFrameLayout::of(true, false).spineEdge(true), -734);
    EXPECT_EQ(PrintFrameLayout::of(false, false).spineEdge(false), 5952);
}

TEST(PrintFrameOpacity, SmoothStepOverTheFirstThirdOfTheReveal) {
    // The reveal is stretched by 1 / 0.32 and held to 0..1 before the curve x²(3 − 2x). At t =
    // 0.08, x is 0.25, which gives 0.0625 · 2.5 = 0.15625.
    const struct {
        double t, opacity;
    } cases[] = {{-1, 0}, {0, 0}, {0.08, 0.15625}, {0.16, 0.5}, {0.32, 1}, {0.9, 1}, {3, 1}};
    for (const auto& c : cases) EXPECT_NEAR(printFrameOpacity(c.t), c.opacity, 1e-12) << c.t;
}
