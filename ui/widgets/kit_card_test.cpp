#include "ui/widgets/kit_card.h"

#include "platform/base/errors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/test_support/kit_test_support.h"

#include <gtest/gtest.h>

namespace {

const AppTheme& appThemeFor(Look::Theme theme) {
    static const AppTheme warm = buildAppDarkTheme(false);
    static const AppTheme black = buildAppDarkTheme(true);
    return theme == Look::Theme::light ? lightTheme() : theme == Look::Theme::dark ? warm : black;
}

TEST(KitCard, EveryVariantResolvesInEveryTheme) {
    widget_test::expectEveryVariantResolves<KitCardStyle>(KitCard::variants());
}

// The cards that stand on the theme's own card colours keep them in every
// table, so a change to the theme and one to the tables cannot drift apart.
TEST(KitCard, TheThemesCardsKeepTheThemesColours) {
    for (Look::Theme theme : {Look::Theme::light, Look::Theme::dark, Look::Theme::trueBlack})
        for (const char* variant : {"adhkarList", "calendarTable", "zakatPlain"}) {
            SCOPED_TRACE(Look::themeName(theme).toStdString() + " " + variant);
            const KitCardStyle s = KitCardStyle::of(Look::of(theme), QString::fromLatin1(variant));
            EXPECT_EQ(s.fill, appThemeFor(theme).cardFill);
            EXPECT_EQ(s.border, appThemeFor(theme).cardBorder);
            EXPECT_EQ(s.borderWidth, appThemeFor(theme).cardBorderWidth);
        }
}

// The fill covers the middle, the border runs along the edge, and the
// corners outside the radius stay clear; a new variant repaints.
TEST(KitCard, PaintsItsSurfaceAndFollowsItsVariant) {
    QWidget host;
    applyAppTheme(lightTheme(), &host);
    auto* card = new KitCard(QStringLiteral("zakatPlain"), &host);
    card->resize(200, 120);
    const auto drawn = [card] {
        QImage image(card->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        card->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    const KitCardStyle plain = KitCardStyle::of(Look::of(card), QStringLiteral("zakatPlain"));
    const QImage before = drawn();
    EXPECT_EQ(before.pixelColor(100, 60).rgba(), plain.fill.rgba());
    EXPECT_EQ(before.pixelColor(100, 0).rgba(), plain.border.rgba());
    EXPECT_EQ(before.pixelColor(0, 0).alpha(), 0);
    card->setVariant(QStringLiteral("zakatDue"));
    const KitCardStyle due = KitCardStyle::of(Look::of(card), QStringLiteral("zakatDue"));
    ASSERT_NE(due.fill, plain.fill);
    EXPECT_NE(drawn().pixelColor(100, 60), before.pixelColor(100, 60));
}

}  // namespace
