/*
 * Checks that theme colours reach widgets through their palettes, and that the text styles and
 * contrast functions give the expected values. Most theme tests give a plain QWidget a theme's
 * palette and read the colours back through AppColors, AppTheme::of or a text style, which is the
 * path a control takes. Creating a QWidget requires a QApplication, so the test program has to set
 * one up first.
 */
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

class ThemeTest : public ::testing::Test {
protected:
    // The flag outlives a test, so without this reset the results would depend on the order in
    // which the tests run.
    void TearDown() override { AppColors::setTrueBlack(false); }
};

// Compares colours as 0xAARRGGBB numbers, so a difference in alpha fails too, while the way QColor
// stores the colour does not matter.
quint32 rgba(const QColor& c) { return c.rgba(); }

TEST_F(ThemeTest, DarkVariantsFollowTheTrueBlackChoice) {
    struct Case {
        bool trueBlack;
        quint32 page, card, border, muted, surface;
    };
    for (const Case& c : {Case{true, 0xFF000000, 0xFF121212, 0xFF1F1F1F, 0xFFB0B0B0, 0xFF0A0A0A},
                          Case{false, 0xFF15130F, 0xFF25221E, 0xFF36342E, 0xFFB0ACA2, 0xFF1E1C18}}) {
        SCOPED_TRACE(c.trueBlack);
        // Setting the widget's palette directly bypasses applyAppTheme, so the flag has to be
        // matched to the variant by hand.
        AppColors::setTrueBlack(c.trueBlack);
        const AppTheme dark = buildAppDarkTheme(c.trueBlack);
        EXPECT_TRUE(dark.dark);
        EXPECT_EQ(rgba(dark.scaffoldBackground), c.page);
        EXPECT_EQ(rgba(dark.appBarBackground), c.page);
        EXPECT_EQ(rgba(dark.cardFill), c.card);
        EXPECT_EQ(rgba(dark.cardBorder), c.border);
        EXPECT_EQ(rgba(dark.surface), c.surface);
        EXPECT_EQ(rgba(dark.bottomBarBackground), c.surface);
        EXPECT_EQ(rgba(dark.bottomBarUnselected), c.muted);

        // A widget under the dark palette reads the same tokens.
        QWidget w;
        w.setPalette(dark.palette());
        EXPECT_TRUE(AppColors::isDark(&w));
        EXPECT_EQ(rgba(AppColors::mutedText(&w)), c.muted);
        EXPECT_EQ(rgba(AppTheme::of(&w).cardFill), c.card);
        // The accent is the same in both dark variants, so it is not part of the case table.
        EXPECT_EQ(rgba(AppColors::accentInk(&w)), 0xFFC5A059u);
        EXPECT_EQ(rgba(AppColors::accentMark(&w)), 0xFFC5A059u);
    }
}

TEST_F(ThemeTest, LightThemeIgnoresTheTrueBlackChoice) {
    const quint32 pageBefore = rgba(lightTheme().scaffoldBackground);
    // With the flag on, the light results below can only come from the widget's light palette.
    AppColors::setTrueBlack(true);
    QWidget w;
    w.setPalette(lightTheme().palette());
    EXPECT_FALSE(AppColors::isDark(&w));
    EXPECT_EQ(rgba(AppColors::mutedText(&w)), 0xFF3D5558u);
    EXPECT_EQ(rgba(AppColors::accentInk(&w)), 0xFF7A5A1Eu);
    EXPECT_EQ(rgba(AppColors::accentMark(&w)), 0xFFA3823Au);
    EXPECT_EQ(rgba(lightTheme().scaffoldBackground), pageBefore);
    EXPECT_EQ(pageBefore, 0xFFF7F5F0u);
    EXPECT_FALSE(lightTheme().trueBlack);
}

TEST_F(ThemeTest, ApplyingADarkThemeSetsTheFlagAndTheWidgetPalette) {
    QWidget w;
    applyAppTheme(buildAppDarkTheme(true), &w);
    EXPECT_TRUE(AppColors::trueBlack());
    // Pure black proves that the flag was used: the warm variant would give 0xFF15130F.
    EXPECT_EQ(rgba(AppTheme::of(&w).scaffoldBackground), 0xFF000000u);
    QWidget child(&w);
    EXPECT_TRUE(AppColors::isDark(&child)) << "a child inherits the theme in force";
}

TEST_F(ThemeTest, QuranAndBookStylesNameTheirFamiliesAndDefaults) {
    const AppTextStyle quran = AppTextStyles::quranText(22);
    EXPECT_EQ(quran.families, QStringList{"QuranicFont"});
    EXPECT_EQ(quran.weight, 400);
    EXPECT_DOUBLE_EQ(quran.height, 2.0);
    // 22 * 2.0 = 44. The style sets a height, so no font is measured and the result does not
    // depend on installed fonts.
    EXPECT_DOUBLE_EQ(quran.lineHeight(), 44.0);

    EXPECT_EQ(AppTextStyles::hafsText(20).families, (QStringList{"HafsUthmanic", "QuranicFont"}));
    const AppTextStyle book = AppTextStyles::bookText(18, 1.8, 700);
    EXPECT_EQ(book.families, (QStringList{"NotoNaskhArabic", "VoduRirid"}));
    EXPECT_EQ(book.font().weight(), QFont::Bold);
    EXPECT_EQ(AppTextStyles::hadithText(18, 1.9).families, QStringList{"AmiriQuran"});

    const AppTextStyle title = AppTextStyles::shellTabTitle(Qt::red);
    EXPECT_EQ(title.size, 26);
    EXPECT_EQ(title.weight, 800);
    EXPECT_EQ(title.color, QColor(Qt::red));
    EXPECT_EQ(title.features, QStringList{"ss01"});
    EXPECT_TRUE(AppTextStyles::fahrasTabLabel(Qt::blue, 700, 15).features.isEmpty());
}

TEST_F(ThemeTest, MutedStylesColourThemselvesForTheContext) {
    AppColors::setTrueBlack(true);
    QWidget dark;
    dark.setPalette(buildAppDarkTheme(true).palette());
    QWidget light;
    light.setPalette(lightTheme().palette());
    EXPECT_EQ(rgba(AppTextStyles::metaMuted(&dark).color), 0xFFB0B0B0u);
    EXPECT_EQ(rgba(AppTextStyles::captionMuted(&light).color), 0xFF3D5558u);
    // The 12 here and the 500 below come from the theme's labelSmall and bodySmall roles, while
    // 1.35 is metaMuted's own override of bodySmall's 1.5.
    EXPECT_EQ(AppTextStyles::captionMuted(&light).size, 12);
    EXPECT_EQ(AppTextStyles::muted(&light).weight, 500);
    EXPECT_DOUBLE_EQ(AppTextStyles::metaMuted(&light).height, 1.35);
}

TEST(ColorContrast, RatiosAndInk) {
    // White has luminance 1 and black 0, so the ratio is 1.05 / 0.05 = 21, the largest possible.
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(argb(0xFF777777), argb(0xFF777777)), 1.0, 1e-9);
    struct Case {
        quint32 background;
        quint32 ink;
    };
    // The first background has a luminance of about 0.38, which gives roughly 8.5 against black
    // and 2.5 against white, so black is expected.
    for (const Case& c : {Case{0xFFC5A059, 0xFF000000}, Case{0xFF0D4F5C, 0xFFFFFFFF}, Case{0xFFFFFFFF, 0xFF000000},
                          Case{0xFF121212, 0xFFFFFFFF}}) {
        EXPECT_EQ(inkOn(argb(c.background)).rgba(), c.ink) << std::hex << c.background;
    }
}

}  // namespace
