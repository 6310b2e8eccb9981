/*
 * Checks that a handle's fixed size follows its variant and that its bar has the table's colour.
 * No window is shown: sizes are read straight after construction or setVariant, and colours from a
 * rendered image.
 */
#include "ui/widgets/kit_handle.h"

#include "platform/base/errors.h"
#include "ui/theme/look.h"
#include "ui/widgets/test_support/kit_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(KitHandle, EveryVariantResolvesInEveryTheme) {
    widget_test::expectEveryVariantResolves<KitHandleStyle>(KitHandle::variants());
}

TEST(KitHandle, TakesItsSizeFromItsVariantAndLetsPressesThrough) {
    KitHandle handle(QStringLiteral("surahIndex"));
    const KitHandleStyle full = KitHandleStyle::of(Look::of(&handle), QStringLiteral("surahIndex"));
    const KitHandleStyle compact = KitHandleStyle::of(Look::of(&handle), QStringLiteral("surahIndexCompact"));
    // The size is already right with no layout or show, because the constructor applies it.
    EXPECT_EQ(handle.size(), QSize(qRound(full.width), qRound(full.height)));
    handle.setVariant(QStringLiteral("surahIndexCompact"));
    EXPECT_EQ(handle.size(), QSize(qRound(compact.width), qRound(compact.height)));
    // Guards the check above: with equal heights, a size that failed to follow the variant could
    // go unnoticed.
    EXPECT_NE(full.height, compact.height);
    EXPECT_TRUE(handle.testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The bar fills the widget in the variant's colour.
TEST(KitHandle, PaintsItsBarInTheTablesColour) {
    for (Look::Theme theme : {Look::Theme::light, Look::Theme::trueBlack}) {
        KitHandle handle(QStringLiteral("notice"));
        handle.setLook(&Look::of(theme));
        // Created after setLook, which may resize the handle to the pinned table's measurements.
        QImage image(handle.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        handle.render(&image, {}, {}, QWidget::DrawChildren);
        // Read by its full name rather than through KitHandleStyle, so a wrong part name in the
        // resolver would show up here.
        const QColor expected = Look::of(theme).color(QStringLiteral("handle.notice.color"));
        // The middle lies away from the rounded corners, where antialiasing blends the colour.
        const QColor centre = image.pixelColor(handle.width() / 2, handle.height() / 2);
        // Premultiplied storage rounds each channel a little.
        EXPECT_NEAR(centre.red(), expected.red(), 2);
        EXPECT_NEAR(centre.green(), expected.green(), 2);
        EXPECT_NEAR(centre.blue(), expected.blue(), 2);
        EXPECT_NEAR(centre.alpha(), expected.alpha(), 1);
    }
}

}  // namespace
