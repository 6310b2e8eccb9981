/*
 * Renders buttons into off-screen images and compares pixels, whole images or sizes, without
 * showing a window. Expected sizes come from a style resolved separately through
 * KitButtonStyle::of, so the tests hold no table values of their own. The look test applies themes
 * to two host widgets before it builds a button under each.
 */
#include "ui/widgets/kit_button.h"

#include "platform/base/errors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/look.h"
#include "ui/widgets/test_support/kit_test_support.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

// The button alone, without the window's background.
QImage drawn(KitButton& button) {
    // The image takes the button's current size, so a test sets the width before drawing.
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without this fill, image comparisons could differ
    // by chance.
    image.fill(Qt::transparent);
    button.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

TEST(KitButton, EveryVariantResolvesInEveryTheme) {
    widget_test::expectEveryVariantResolves<KitButtonStyle>(KitButton::variants());
}

TEST(KitButton, TakesItsHeightAndHintFromTheTable) {
    for (const QString& variant : KitButton::variants()) {
        SCOPED_TRACE(variant.toStdString());
        // The button below has neither parent nor pinned look, and is expected to match the light
        // table.
        const KitButtonStyle style = KitButtonStyle::of(Look::of(Look::Theme::light), variant);
        KitButton button(variant, QStringLiteral("متابعة"));
        EXPECT_EQ(button.height(), qRound(style.height));
        EXPECT_EQ(button.sizeHint().width(),
                  QFontMetrics(style.label).horizontalAdvance(button.text()) + qRound(style.hintPadding));
    }
}

// A pinned look wins over the palette; without a pin the button follows it.
TEST(KitButton, DrawsWithThePinnedLookOrElseThePalettes) {
    QWidget light, dark;
    applyAppTheme(lightTheme(), &light);
    applyAppTheme(buildAppDarkTheme(false), &dark);
    KitButton inLight(QStringLiteral("sheetOutlined"), QStringLiteral("لاحقًا"), &light);
    KitButton inDark(QStringLiteral("sheetOutlined"), QStringLiteral("لاحقًا"), &dark);
    // Images of different sizes never compare equal, so both buttons get one width and only their
    // look can tell them apart.
    for (KitButton* b : {&inLight, &inDark}) b->setFixedWidth(160);
    const QImage followingDark = drawn(inDark);
    EXPECT_NE(drawn(inLight), followingDark);
    inLight.setLook(&Look::of(&dark));
    EXPECT_EQ(drawn(inLight), followingDark);
    inLight.setLook(nullptr);
    EXPECT_NE(drawn(inLight), followingDark);
}

// The primary wash darkens under its veil while held; the outlined fill
// deepens instead.
TEST(KitButton, APressedButtonDrawsItsDownFill) {
    for (const QString& variant : {QStringLiteral("sheetPrimary"), QStringLiteral("sheetOutlined")}) {
        SCOPED_TRACE(variant.toStdString());
        KitButton button(variant, QString());
        button.setFixedWidth(200);
        // The empty text leaves no ink at this point, and 30 pixels in keeps clear of the side
        // border.
        const QPoint inside(30, button.height() / 2);
        const QColor up = drawn(button).pixelColor(inside);
        button.setDown(true);
        const QColor down = drawn(button).pixelColor(inside);
        EXPECT_NE(up, down);
        // The direction of the change is checked for this variant alone; the other need only
        // differ.
        if (variant == QStringLiteral("sheetPrimary")) {
            EXPECT_LT(down.lightness(), up.lightness());
        }
    }
}

}  // namespace
