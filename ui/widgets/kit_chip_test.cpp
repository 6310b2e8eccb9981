#include "ui/widgets/kit_chip.h"

#include "ui/theme/look.h"
#include "ui/widgets/test_support/kit_test_support.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

QImage paint(KitChip& chip) {
    chip.resize(chip.sizeHint());
    QImage image(chip.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    chip.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

TEST(KitChip, EveryVariantResolvesInEveryTheme) {
    widget_test::expectEveryVariantResolves<KitChipStyle>(KitChip::variants());
}

// A chip is as wide as its label and padding (and glyph), and as tall as
// its label's line and padding but never below the variant's least height.
TEST(KitChip, SizesItselfToItsLabel) {
    const QString label = QStringLiteral("ضرب ١٢");
    for (const QString& variant : KitChip::variants()) {
        SCOPED_TRACE(variant.toStdString());
        KitChip chip(variant, label);
        const KitChipStyle s = KitChipStyle::of(Look::of(&chip), variant);
        const QFontMetrics fm(s.label);
        const QSize hint = chip.sizeHint();
        EXPECT_EQ(hint.height(), std::max(qRound(s.minHeight), fm.height() + qRound(2 * s.padY)));
        EXPECT_EQ(hint.width(), fm.horizontalAdvance(label) + qRound(2 * s.padX));
        chip.setGlyph(faSolid(0xF683));
        EXPECT_EQ(chip.sizeHint().width(), hint.width() + qRound(s.glyphSize + s.glyphGap));
        EXPECT_EQ(chip.accessibleName(), label);
    }
}

// A click and the space key each toggle the chip and say so; checked, it
// draws its checked fill, and with keyboard focus its border in the focus
// colour.
TEST(KitChip, TogglesByMouseAndKeyAndDrawsEachState) {
    const QString variant = QStringLiteral("corpusLetter");
    QWidget host;
    auto* before = new QWidget(&host);
    before->setFocusPolicy(Qt::StrongFocus);
    auto* chip = new KitChip(variant, QStringLiteral("ب"), &host);
    chip->move(0, 40);
    const KitChipStyle s = KitChipStyle::of(Look::of(chip), variant);
    QSignalSpy clicked(chip, &QAbstractButton::clicked);
    const QImage unchecked = paint(*chip);
    const QPoint ground(chip->width() / 5, chip->height() / 2);
    const QPoint edge(chip->width() / 2, 0);
    EXPECT_EQ(unchecked.pixelColor(ground).alpha(), s.fill.alpha());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QApplication::setActiveWindow(&host);

    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_TRUE(chip->isChecked());
    chip->clearFocus();
    const QImage checked = paint(*chip);
    EXPECT_NEAR(checked.pixelColor(ground).alphaF(), s.checkedFill.alphaF(), 0.01);
    EXPECT_NE(checked.pixelColor(edge), unchecked.pixelColor(edge));

    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(chip->hasFocus());
    const QColor focused = paint(*chip).pixelColor(edge);
    // Premultiplied storage rounds each channel of a part-covered pixel.
    EXPECT_NEAR(focused.red(), s.focusBorder.red(), 12);
    EXPECT_NEAR(focused.green(), s.focusBorder.green(), 12);
    EXPECT_NEAR(focused.blue(), s.focusBorder.blue(), 12);
    QTest::keyClick(chip, Qt::Key_Space);
    EXPECT_FALSE(chip->isChecked());
    EXPECT_EQ(clicked.count(), 2);
    chip->clearFocus();
    EXPECT_EQ(paint(*chip), unchecked);
}

}  // namespace
