/*
 * Checks the reading, splitting, transforming and drawing of path data against small cases worked
 * out by hand. The cursor tests come first because the later functions depend on how numbers and
 * flags are read. splitContours then yields index ranges, start points and bounds, and the
 * writeSubpath tests feed those back in with the same string to build a QPainterPath. Curve
 * geometry is compared within a tolerance, while text, indices and straight lines must match
 * exactly.
 */
#include "features/quran_base/services/page_drawing/mushaf_curves.h"
#include "features/quran_base/services/page_drawing/mushaf_path_data.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Collects the numbers of a text until the cursor reaches its end. A malformed number is not
// caught here, so the exception reaches the EXPECT_THROW checks below.
std::vector<double> numbersOf(const QString& text) {
    MushafPathCursor cursor(text);
    std::vector<double> out;
    while (true) {
        // Separators go first, so that atEnd is true after a trailing comma or space. Otherwise
        // number() would report its 0 for "nothing there" and add a value the text does not
        // contain.
        cursor.skipSeparators();
        if (cursor.atEnd()) break;
        out.push_back(cursor.number());
    }
    return out;
}

TEST(MushafPathCursor, ReadsNumbersTheWayPathDataWritesThem) {
    struct Case {
        const char* text;
        std::vector<double> numbers;
    } cases[] = {
        {"10-5", {10, -5}},
        {"+3,4\t\n5", {3, 4, 5}},
        {"1e2-2E-1", {100, -0.2}},
        {"-.5 .25", {-0.5, 0.25}},
    };
    for (const Case& c : cases) EXPECT_EQ(numbersOf(QString::fromLatin1(c.text)), c.numbers) << c.text;
    // SVG itself reads ".5.5" as two numbers, but this reader rejects it. The other cases are a
    // sign without digits, a second decimal point and an exponent without digits.
    for (const char* bad : {".5.5", "-", "+", "1e", "3.4.", "1e+"})
        EXPECT_THROW(numbersOf(QString::fromLatin1(bad)), MushafPathFormatError) << bad;

    // Nothing to read is 0 and leaves the cursor after the separators.
    const QString tail = QStringLiteral("  ,");
    // The cursor holds only a view, so the string is a named local that outlives it.
    MushafPathCursor cursor(tail);
    EXPECT_EQ(cursor.number(), 0);
    EXPECT_EQ(cursor.pos, 3);
}

// Arc flags may be written without separators. After the radii and rotation, "1010 10" splits into
// flag 1, flag 0, then the numbers 10 and 10; reading it with number() alone would give 1010.
TEST(MushafPathCursor, ArcFlagsAreOneCharacterEach) {
    const QString text = QStringLiteral("5 5 0 1010 10");
    MushafPathCursor c(text);
    EXPECT_EQ(c.number(), 5);
    EXPECT_EQ(c.number(), 5);
    EXPECT_EQ(c.number(), 0);
    EXPECT_TRUE(c.flag());
    EXPECT_FALSE(c.flag());
    EXPECT_EQ(c.number(), 10);
    EXPECT_EQ(c.number(), 10);
    // Anything else is read as a number, true unless 0.
    const QString other = QStringLiteral("2 0.0");
    MushafPathCursor d(other);
    EXPECT_TRUE(d.flag());
    EXPECT_FALSE(d.flag());
    EXPECT_FALSE(d.flag());  // at the end
}

TEST(MushafSplitContours, IndexesAndBoundsOfEachContour) {
    const QString data = QStringLiteral("M0 0 L10 0 L10 10 Z M20 20 h5 v5 z");
    const auto subs = splitContours(data);
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0].bounds(), QRectF(0, 0, 10, 10));
    // Index 4 is the space after "M0 0", and index 20 is the second M, so the range of the first
    // contour includes its Z. The last contour ends at the text length, 34.
    EXPECT_EQ(subs[0].start, 4);
    EXPECT_EQ(subs[0].end, 20);
    EXPECT_EQ(subs[1].bounds(), QRectF(20, 20, 5, 5));
    EXPECT_EQ(subs[1].end, 34);

    // Coordinate pairs after a moveto's first pair are implicit linetos and stay relative after a
    // lowercase m. Here 10 0 is added to (5, 5) and reaches (15, 5), giving a box of width 10 and
    // height 0.
    const QString rel = QStringLiteral("m5 5 10 0");
    const auto r = splitContours(rel);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].startX, 5);
    EXPECT_EQ(r[0].startY, 5);
    EXPECT_TRUE(r[0].relative);
    EXPECT_EQ(r[0].bounds(), QRectF(5, 5, 10, 0));

    // Drawing before the first moveto and unknown letters belong to nothing.
    const QString stray = QStringLiteral("L50 50 X9 M1 1 L2 2");
    const auto s = splitContours(stray);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].bounds(), QRectF(1, 1, 1, 1));
}

// For the first cubic both controls lie at y = 10, but the curve peaks at t = 0.5 with y = 3 *
// 0.125 * 10 * 2 = 7.5. The arcs differ only in sweep, which puts the half circle above or below
// the chord. A zero radius leaves the straight chord, and an arc that ends where it starts adds no
// extent.
TEST(MushafSplitContours, CurveBoundsAreExactNotControlPoints) {
    struct Case {
        const char* data;
        QRectF bounds;
    } cases[] = {
        {"M0 0C0 10 10 10 10 0", QRectF(0, 0, 10, 7.5)},
        {"M0 0Q5 10 10 0", QRectF(0, 0, 10, 5)},
        {"M0 0A5 5 0 0 1 10 0", QRectF(0, -5, 10, 5)},
        {"M0 0A5 5 0 0 0 10 0", QRectF(0, 0, 10, 5)},
        {"M0 0A0 5 0 0 1 10 0", QRectF(0, 0, 10, 0)},
        {"M3 4A5 5 0 1 1 3 4", QRectF(3, 4, 0, 0)},
        // Smooth curves reflect the previous control, or start at the point.
        {"M0 0S10 10 20 0", QRectF(0, 0, 20, 40.0 / 9)},
        {"M0 0L10 0S20 10 30 0", QRectF(0, 0, 30, 40.0 / 9)},
        {"M0 0Q5 10 10 0T20 0", QRectF(0, -5, 20, 10)},
    };
    for (const Case& c : cases) {
        // The contours keep indices and numbers rather than views, so the temporary string may be
        // gone by the time the bounds are read.
        const auto subs = splitContours(QString::fromLatin1(c.data));
        ASSERT_EQ(subs.size(), 1u) << c.data;
        const QRectF b = subs[0].bounds();
        EXPECT_NEAR(b.left(), c.bounds.left(), 1e-9) << c.data;
        EXPECT_NEAR(b.top(), c.bounds.top(), 1e-9) << c.data;
        EXPECT_NEAR(b.right(), c.bounds.right(), 1e-9) << c.data;
        EXPECT_NEAR(b.bottom(), c.bounds.bottom(), 1e-9) << c.data;
    }
    EXPECT_THROW(splitContours(u"M0 0L.5.5 1"), MushafPathFormatError);
}

// Expected text uses absolute commands, at most two decimals, no negative zero and a repeated
// letter for implicit linetos. For the first case, x = 1 becomes 1 * 2 + 0.5 = 2.5, and the
// relative 2 ends at 3 * 2 + 0.5 = 6.5. Stretching a tilted ellipse gives none, but at 90 degrees
// the second radius lies along x, so 3 becomes 6, and a circle can drop its rotation.
TEST(MushafBakeAffine, WritesCompactAbsoluteText) {
    struct Case {
        const char* data;
        MushafAffine affine;
        const char* expected;  // nullptr: none
    } cases[] = {
        {"M1 1 l2 0", {2, 2, 0.5, 0}, "M2.5 2L6.5 2"},
        {"M0.125 1", {1, 1, 0, 0.125}, "M0.13 1.13"},
        {"M-0.125 0", {1, 1, 0, 0}, "M-0.13 0"},
        {"M-0.001 3.999", {1, 1, 0, 0}, "M0 4"},
        {"M12.50001 12.5", {1, 1, 0, 0}, "M12.5 12.5"},
        // 1.005 is stored just below the half, so it is not rounded up.
        {"M1 1", {1, 1, 0.001, 0.005}, "M1 1"},
        {"M0 0", {1, 1, 0.375, -0.625}, "M0.38 -0.63"},
        {"M0 0h10v5H0V0z", {1, 2, 5, 0}, "M5 0H15V10H5V0Z"},
        {"M0 0c1 1 2 2 3 3s1 1 2 2q1 0 2 2t1 1", {1, 1, 0, 0}, "M0 0C1 1 2 2 3 3S4 4 5 5Q6 5 7 7T8 8"},
        {"M0 0 1 1 2 2", {1, 1, 0, 0}, "M0 0L1 1L2 2"},
        // Arcs: a mirror changes the rotation's sign and flips the sweep.
        {"M0 0A5 3 30 1 1 10 0", {-1, 1, 0, 0}, "M0 0A5 3 -30 1 0 -10 0"},
        {"M0 0A5 3 30 0 1 10 0", {2, 1, 0, 0}, nullptr},
        {"M0 0A5 3 90 0 1 10 0", {2, 1, 0, 0}, "M0 0A5 6 90 0 1 20 0"},
        {"M0 0A5 5 30 0 1 10 0", {2, 1, 0, 0}, "M0 0A10 5 0 0 1 20 0"},
        {"10 10", {2, 2, 0, 0}, nullptr},
        {"M0 0 Z 5 5", {2, 2, 0, 0}, nullptr},
        {"M0 0 X5 5", {2, 2, 0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        const auto baked = bakeAffine(QString::fromLatin1(c.data), c.affine);
        if (!c.expected) {
            EXPECT_FALSE(baked.has_value()) << c.data << " gave " << baked.value_or(QString()).toStdString();
        } else {
            ASSERT_TRUE(baked.has_value()) << c.data;
            EXPECT_EQ(baked->toStdString(), c.expected) << c.data;
        }
    }
    // A malformed number throws, unlike unsupported commands, which give none. Callers have to
    // handle both outcomes.
    EXPECT_THROW(bakeAffine(u"M1..2 0", MushafAffine{2, 2, 0, 0}), MushafPathFormatError);
}

// The rightmost item applies first: under "translate(10,20) scale(2 3)" the point (1, 1) becomes
// (2, 3), then (12, 23). A missing y is 0 for translate but repeats x for scale, and an empty text
// is the identity.
TEST(MushafAffineParse, AcceptsOnlyAxisAlignedLists) {
    struct Case {
        const char* text;
        std::optional<MushafAffine> expected;
    } cases[] = {
        {"", MushafAffine{}},
        {"translate(10 20)", MushafAffine{1, 1, 10, 20}},
        {"translate(7)", MushafAffine{1, 1, 7, 0}},
        {"scale(2)", MushafAffine{2, 2, 0, 0}},
        {"translate(10,20) scale(2 3)", MushafAffine{2, 3, 10, 20}},
        {"matrix(2 0 0 3 4 5)", MushafAffine{2, 3, 4, 5}},
        {"matrix(1 0.5 0 1 0 0)", std::nullopt},
        {"rotate(90)", std::nullopt},
        {"scale(1 2 3)", std::nullopt},
        {"translate(a)", std::nullopt},
        {"scale(2),", std::nullopt},
        {"junk scale(2)", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MushafAffine::parse(QString::fromLatin1(c.text)), c.expected) << c.text;
}

// Gives the largest radial error over 65 samples spread along the path's length, ends included. It
// measures only distance from the circle, so it does not show which way round the path runs or how
// much of the circle it covers.
double distanceToCircle(const QPainterPath& path, QPointF centre, double r) {
    double worst = 0;
    for (int i = 0; i <= 64; ++i) {
        const QPointF p = path.pointAtPercent(i / 64.0);
        worst = std::max(worst, std::fabs(std::hypot(p.x() - centre.x(), p.y() - centre.y()) - r));
    }
    return worst;
}

TEST(MushafWriteSubpath, ReplaysOneContourPlacedAndClosed) {
    const QString data = QStringLiteral("M0 0 L10 0 L10 10 M20 20 h5 v5 z");
    const auto subs = splitContours(data);
    QPainterPath path;
    // The start point is passed in the data's own units and placed like the others. With offset
    // (100, 50) and scale (2, 3), the point (10, 10) lands on (10 * 2 + 100, 10 * 3 + 50) = (120,
    // 80). The fourth element is the closing line back to the start.
    writeSubpath(data, subs[0].start, subs[0].end, subs[0].relative, path, subs[0].startX, subs[0].startY, 100, 50, 2,
                 3);
    // Not closed in the data, closed in the path.
    ASSERT_EQ(path.elementCount(), 4);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(100, 50));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(120, 50));
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(120, 80));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(100, 50));

    const QString rel = QStringLiteral("m5 5 10 0 0 10");
    const auto r = splitContours(rel);
    QPainterPath relPath;
    // Relative steps accumulate from the start point that is passed in: (5, 5), (15, 5), (15, 15).
    writeSubpath(rel, r[0].start, r[0].end, r[0].relative, relPath, r[0].startX, r[0].startY, 0, 0, 1, 1);
    EXPECT_EQ(relPath.boundingRect(), QRectF(5, 5, 10, 10));
}

TEST(MushafWriteSubpath, ArcsBecomeCubicsOnTheEllipse) {
    // Two half turns are needed for a full circle, since one arc that returns to its own start
    // draws nothing.
    const QString data = QStringLiteral("M0 0A5 5 0 0 1 10 0A5 5 0 0 1 0 0");
    const auto subs = splitContours(data);
    QPainterPath path;
    writeSubpath(data, subs[0].start, subs[0].end, false, path, 0, 0, 0, 0, 1, 1);
    EXPECT_LT(distanceToCircle(path, QPointF(5, 0), 5), 0.01);
    // The first half turn goes over the top (negative y) with the sweep set.
    EXPECT_NEAR(path.boundingRect().top(), -5, 0.01);
    EXPECT_NEAR(path.boundingRect().bottom(), 5, 0.01);

    // Radii too small to reach are scaled up; zero radii draw a line.
    QPainterPath small;
    small.moveTo(0, 0);
    // The chord is 10 long, so a radius of 1 has to grow to 5 to reach the end. The middle of that
    // half circle is at (5, -5).
    appendArcToPoint(small, QPointF(10, 0), 1, 1, 0, false, true);
    EXPECT_NEAR(small.pointAtPercent(0.5).y(), -5, 0.01);
    QPainterPath flat;
    flat.moveTo(0, 0);
    appendArcToPoint(flat, QPointF(10, 0), 0, 5, 0, false, true);
    // Two elements are the moveto and a single lineto, which shows that no curve was added.
    EXPECT_EQ(flat.elementCount(), 2);
}

TEST(MushafCurves, ConicIsFollowedWithinTolerance) {
    // A quarter circle of radius 100 is the conic with weight sqrt(2)/2.
    QPainterPath path;
    path.moveTo(100, 0);
    // The weight is the cosine of half the arc's angle, here cos 45 degrees. The last argument is
    // the permitted deviation, the same 0.05 that the next check demands.
    appendConic(path, QPointF(100, 100), QPointF(0, 100), std::sqrt(0.5), 0.05);
    EXPECT_LT(distanceToCircle(path, QPointF(0, 0), 100), 0.05);
    EXPECT_EQ(path.currentPosition(), QPointF(0, 100));
    // Weight 1 is the quadratic itself.
    QPainterPath quad;
    quad.moveTo(0, 0);
    appendConic(quad, QPointF(5, 10), QPointF(10, 0), 1.0);
    // QPainterPath stores a quadratic as a cubic, which takes three elements after the moveto. A
    // count of 4 therefore means the curve was not subdivided.
    EXPECT_EQ(quad.elementCount(), 4);
}

}  // namespace
