#include "ui/widgets/kit_badge.h"

#include "platform/base/errors.h"
#include "ui/theme/look.h"
#include "ui/widgets/test_support/kit_test_support.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(KitBadge, EveryVariantResolvesInEveryTheme) {
    widget_test::expectEveryVariantResolves<KitBadgeStyle>(KitBadge::variants());
}

// The disc is the variant's size whatever the label, a label past the
// variant's length takes the smaller face, and presses go to the row.
TEST(KitBadge, KeepsItsSizeAndShrinksALongLabel) {
    for (const QString& variant : KitBadge::variants()) {
        SCOPED_TRACE(variant.toStdString());
        const KitBadgeStyle s = KitBadgeStyle::of(Look::of(Look::Theme::light), variant);
        const QString short_(qMin(int(s.longAfter), 2), QLatin1Char('4'));
        const QString long_(qMin(int(s.longAfter) + 1, 60), QLatin1Char('4'));
        KitBadge small(variant, short_), large(variant, long_);
        EXPECT_EQ(small.size(), QSize(qRound(s.size), qRound(s.size)));
        EXPECT_EQ(large.size(), small.size());
        EXPECT_EQ(small.labelFont(), s.label);
        EXPECT_EQ(large.labelFont(), s.longLabel);
        EXPECT_TRUE(small.testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(small.accessibleName(), short_);
    }
    const KitBadgeStyle page = KitBadgeStyle::of(Look::of(Look::Theme::light), QStringLiteral("pageBookmark"));
    EXPECT_LT(page.longLabel.pixelSize(), page.label.pixelSize());
}

// The ground is a disc: its corners stay clear and its middle is filled.
TEST(KitBadge, PaintsADisc) {
    KitBadge badge(QStringLiteral("pageBookmark"), QString());
    QImage image(badge.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    badge.render(&image, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(badge.width() - 2, badge.height() - 2)), 0);
    const QColor fill = KitBadgeStyle::of(Look::of(&badge), QStringLiteral("pageBookmark")).fill;
    EXPECT_NEAR(qAlpha(image.pixel(badge.width() / 2, badge.height() / 2)), fill.alpha(), 1);
}

}  // namespace
