/*
 * Paints dots into a small transparent image and reads them back as runs of opaque pixels, so the
 * tests can compare each dot's width and colour in page order.
 */
#include "ui/widgets/page_dots.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

struct Span {
    int width = 0;
    QColor colour;
};

// The painted dots along the middle line, from the right end (page 0) leftwards.
QList<Span> paintedDots(int count, int current, int previous, double progress) {
    // As high as the dots, so row 2 runs through their middle, where the rounded ends reach
    // furthest out.
    QImage image(120, 5, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        paintPageDots(p, image.width(), count, current,
                      {.dotWidth = 5, .currentWidth = 16, .height = 5, .gap = 6, .current = Qt::red, .other = Qt::blue},
                      previous, progress);
    }
    QList<Span> spans;
    bool inside = false;
    for (int x = image.width() - 1; x >= 0; --x) {
        const QColor c = image.pixelColor(x, 2);
        // Counts only pixels that are about half covered or more; soft edges can still shift a
        // width by one, hence the tolerance of 1 in the tests.
        if (c.alpha() > 127) {
            if (!inside) spans.append({0, c});
            ++spans.last().width;
            // The colour in the middle of a pill, away from its soft ends.
            if (spans.last().width == 3) spans.last().colour = c;
            inside = true;
        } else {
            inside = false;
        }
    }
    return spans;
}

TEST(PageDots, APageChangeGrowsTheNewDotAndShrinksTheOldInWidthAndColour) {
    struct Case {
        double progress;
        int oldWidth, newWidth;
    };
    // The dots go between 5 and 16: half way that is 5 + 11 * 0.5 = 10.5, which 10 matches within
    // 1.
    for (const Case& c : {Case{0.0, 16, 5}, Case{0.5, 10, 10}, Case{1.0, 5, 16}}) {
        SCOPED_TRACE(c.progress);
        const QList<Span> dots = paintedDots(3, 1, 0, c.progress);
        // Stops the test here on a wrong count, before the list is indexed.
        ASSERT_EQ(dots.size(), 3);
        EXPECT_NEAR(dots[0].width, c.oldWidth, 1);
        EXPECT_NEAR(dots[1].width, c.newWidth, 1);
        EXPECT_NEAR(dots[2].width, 5, 1);
        EXPECT_EQ(dots[2].colour.blue(), 255);
    }
    // Half way, the two changing dots carry the same blend of the two colours.
    const QList<Span> half = paintedDots(3, 1, 0, 0.5);
    EXPECT_NEAR(half[0].colour.red(), half[1].colour.red(), 2);
    EXPECT_GT(half[1].colour.red(), 100);
    EXPECT_GT(half[1].colour.blue(), 100);
}

TEST(PageDots, WithoutAChangeOnlyTheCurrentDotIsLong) {
    // With no previous page and full progress, page 2, the leftmost dot, is simply the long one.
    const QList<Span> dots = paintedDots(3, 2, -1, 1.0);
    ASSERT_EQ(dots.size(), 3);
    EXPECT_NEAR(dots[2].width, 16, 1);
    EXPECT_EQ(dots[2].colour.red(), 255);
    EXPECT_NEAR(dots[0].width, 5, 1);
}

}  // namespace
