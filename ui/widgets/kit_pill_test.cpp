#include "ui/widgets/kit_pill.h"

#include "platform/base/errors.h"
#include "ui/theme/look.h"
#include "ui/widgets/test_support/kit_test_support.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

namespace {

QImage paint(KitPill& pill) {
    pill.resize(pill.sizeHint());
    QImage image(pill.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    pill.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// Where the ink of a picture stands across it: the mean column of the
// pixels more opaque than the faint ground.
double inkCentre(const QImage& image) {
    double sum = 0, count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                sum += x + 0.5;
                ++count;
            }
    return count > 0 ? sum / count : -1;
}

TEST(KitPill, EveryVariantResolvesInEveryTheme) {
    widget_test::expectEveryVariantResolves<KitPillStyle>(KitPill::variants());
}

// A pill is as wide as its label and padding (and glyph), and as tall as
// its variant says or its label's line and padding.
TEST(KitPill, SizesItselfToItsLabel) {
    const QString label = QStringLiteral("الحديث ١٢");
    for (const QString& variant : KitPill::variants()) {
        SCOPED_TRACE(variant.toStdString());
        KitPill pill(variant, label);
        const KitPillStyle s = KitPillStyle::of(Look::of(&pill), variant);
        const QFontMetrics fm(s.label);
        const QSize hint = pill.sizeHint();
        // Within the pixel that whole or rounded-up measures differ by.
        if (s.height > 0)
            EXPECT_EQ(hint.height(), qRound(s.height));
        else
            EXPECT_NEAR(hint.height(), fm.height() + 2 * s.padY, 1);
        EXPECT_NEAR(hint.width(), fm.horizontalAdvance(label) + 2 * s.padX, 1);
        const int wide = hint.width();
        pill.setText(label + label);
        EXPECT_GT(pill.sizeHint().width(), wide);
        pill.setText(label);
        pill.setGlyph(faSolid(0xF683));
        EXPECT_EQ(pill.sizeHint().width(), wide + qRound(s.glyphSize + s.glyphGap));
        EXPECT_EQ(pill.accessibleName(), label);
        EXPECT_EQ(pill.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }
}

// A tone recolours the ground at the strength the table gives the fill,
// whatever the tone's own alpha.
TEST(KitPill, ATonedPillTakesTheHueAtTheTablesStrength) {
    KitPill pill(QStringLiteral("reciterStat"));
    const QColor tone(0x3E, 0x9D, 0x6B, 128);
    pill.setTone(tone);
    const QImage image = paint(pill);
    const QColor fill = KitPillStyle::of(Look::of(&pill), QStringLiteral("reciterStat")).fill;
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_NEAR(centre.alphaF(), fill.alphaF(), 0.01);
    // Premultiplied storage rounds each channel of a faint colour a lot.
    EXPECT_NEAR(centre.red(), tone.red(), 12);
    EXPECT_NEAR(centre.green(), tone.green(), 12);
    EXPECT_NEAR(centre.blue(), tone.blue(), 12);
    pill.setTone(std::nullopt);
    EXPECT_EQ(paint(pill).pixelColor(image.width() / 2, image.height() / 2).rgb(), fill.rgb());
}

// The glyph stands at the start of the reading direction.
TEST(KitPill, TheGlyphStandsAtTheStart) {
    for (Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        KitPill pill(QStringLiteral("cardFlag"));
        pill.setTone(Qt::black);
        pill.setGlyph(faSolid(0xF683));
        pill.setLayoutDirection(direction);
        const QImage image = paint(pill);
        const double centre = inkCentre(image);
        ASSERT_GT(centre, 0);
        if (direction == Qt::RightToLeft)
            EXPECT_GT(centre, image.width() / 2.0 + 1);
        else
            EXPECT_LT(centre, image.width() / 2.0 - 1);
    }
}

}  // namespace
