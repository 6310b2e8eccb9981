#include "ui/widgets/gold_spinner.h"

#include "ui/theme/app_colors.h"

#include <gtest/gtest.h>

#include <QImage>

#include <set>

namespace {

// The opaque colours the spinner's arc is painted in (its antialiased edge
// left out).
std::set<QRgb> arcColours(GoldSpinner& spinner) {
    QImage image(spinner.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    spinner.render(&image, {}, {}, QWidget::DrawChildren);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255) colours.insert(image.pixel(x, y));
    return colours;
}

// Gold unless told otherwise; a colour given (white on a gold button) is
// the one the arc is drawn in.
TEST(GoldSpinner, DrawsItsArcInGoldOrInTheColourGiven) {
    GoldSpinner gold(36);
    EXPECT_EQ(arcColours(gold), std::set<QRgb>{AppColors::gold().rgba()});
    GoldSpinner white(20);
    white.setColor(Qt::white);
    EXPECT_EQ(white.color(), QColor(Qt::white));
    EXPECT_EQ(arcColours(white), std::set<QRgb>{QColor(Qt::white).rgba()});
}

}  // namespace
