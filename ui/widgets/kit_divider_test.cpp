/*
 * Renders dividers into transparent images and samples single pixels to find where the line starts
 * and stops and which colour it has. Expected insets and colours are resolved from the same tables
 * the widget uses. Each test first asserts that the two values it tells apart really differ, since
 * otherwise it could pass without proving anything.
 */
#include "ui/widgets/kit_divider.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/test_support/kit_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(KitDivider, EveryVariantResolvesInEveryTheme) {
    widget_test::expectEveryVariantResolves<KitDividerStyle>(KitDivider::variants());
}

// The line keeps its start inset on the start side: the right in right to
// left, the left otherwise.
TEST(KitDivider, InsetsFollowTheReadingDirection) {
    QWidget host;
    applyAppTheme(lightTheme(), &host);
    auto* divider = new KitDivider(QStringLiteral("reciterRow"), &host);
    // Only the width is chosen here; the height stays as the constructor fixed it.
    divider->resize(300, divider->height());
    const KitDividerStyle s = KitDividerStyle::of(Look::of(divider), divider->variant());
    ASSERT_NE(s.startInset, s.endInset);
    for (Qt::LayoutDirection dir : {Qt::RightToLeft, Qt::LeftToRight}) {
        divider->setLayoutDirection(dir);
        QImage image(divider->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        divider->render(&image, {}, {}, QWidget::DrawChildren);
        const int y = qRound(s.top);
        const int left = qRound(dir == Qt::RightToLeft ? s.endInset : s.startInset);
        // The right edge is exclusive: an inset of 16 on that side gives 284, so 283 is the last
        // coloured pixel and 284 the first clear one.
        const int right = 300 - qRound(dir == Qt::RightToLeft ? s.startInset : s.endInset);
        // Sampling just outside the line needs an inset of at least one pixel on each side; with
        // none, the point would fall outside the image.
        EXPECT_EQ(image.pixelColor(left - 1, y).alpha(), 0);
        EXPECT_EQ(image.pixelColor(left, y).rgba(), s.color.rgba());
        EXPECT_EQ(image.pixelColor(right - 1, y).rgba(), s.color.rgba());
        EXPECT_EQ(image.pixelColor(right, y).alpha(), 0);
    }
}

// A menu in a palette of its own gives the line its colour; without one
// the table's returns.
TEST(KitDivider, ACallersColourTakesThePlaceOfTheTables) {
    KitDivider divider(QStringLiteral("glassMenu"));
    divider.resize(40, divider.height());
    const QColor table = KitDividerStyle::of(Look::of(&divider), divider.variant()).color;
    const QColor own(0xC5, 0xA0, 0x59, 200);
    ASSERT_NE(own.rgba(), table.rgba());
    auto centre = [&] {
        QImage image(divider.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        divider.render(&image, {}, {}, QWidget::DrawChildren);
        // Row 0 is sampled, so this relies on the variant's line covering the top row of the
        // widget.
        return image.pixelColor(20, 0);
    };
    // Stored premultiplied, a faint colour's channels round a little.
    auto expectNear = [](const QColor& got, const QColor& want) {
        // At alpha 20 a channel of 197 is stored as 15 and read back as 191, hence the wide margin
        // for colour and the narrow one for alpha.
        EXPECT_NEAR(got.red(), want.red(), 8);
        EXPECT_NEAR(got.green(), want.green(), 8);
        EXPECT_NEAR(got.blue(), want.blue(), 8);
        EXPECT_NEAR(got.alpha(), want.alpha(), 1);
    };
    divider.setColor(own);
    expectNear(centre(), own);
    // Clearing must bring back the table's colour on the same widget, not just on a new one.
    divider.setColor(std::nullopt);
    expectNear(centre(), table);
}

}  // namespace
