#include "ui/widgets/kit_divider.h"

#include "ui/theme/app_theme.h"

#include <gtest/gtest.h>

namespace {

TEST(KitDivider, EveryVariantResolvesInEveryTheme) {
    for (Look::Theme theme : {Look::Theme::light, Look::Theme::dark, Look::Theme::trueBlack})
        for (const QString& variant : KitDivider::variants()) {
            SCOPED_TRACE(variant.toStdString());
            EXPECT_NO_THROW(KitDividerStyle::of(Look::of(theme), variant));
        }
}

// The line keeps its start inset on the start side: the right in right to
// left, the left otherwise.
TEST(KitDivider, InsetsFollowTheReadingDirection) {
    QWidget host;
    applyAppTheme(lightTheme(), &host);
    auto* divider = new KitDivider(QStringLiteral("reciterRow"), &host);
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
        const int right = 300 - qRound(dir == Qt::RightToLeft ? s.startInset : s.endInset);
        EXPECT_EQ(image.pixelColor(left - 1, y).alpha(), 0);
        EXPECT_EQ(image.pixelColor(left, y).rgba(), s.color.rgba());
        EXPECT_EQ(image.pixelColor(right - 1, y).rgba(), s.color.rgba());
        EXPECT_EQ(image.pixelColor(right, y).alpha(), 0);
    }
}

}  // namespace
