/*
 * Checks that the icon fonts hold the glyphs the program asks for, how an icon widget gets its
 * size, and that layout direction does not change the drawing. The fixture makes sure the fonts
 * are there before each test, since Qt quietly substitutes another font for a missing family. The
 * code points are looked up in the fonts FaIcon::fontFor returns, and the drawing test compares
 * rendered pixels.
 */
#include "core/theme/app_fonts.h"
#include "core/widgets/fa_icon.h"
#include "core/widgets/test_support/widget_test_support.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

namespace {

// Every icon code point the screens of this program name (solid face unless
// listed in kRegular as well). Several above U+E0FF exist only from major
// version 6 of the icon set.
const char32_t kSolid[] = {
    0xE05E, 0xE0BB, 0xE0E3, 0xE4B8, 0xE522, 0xE574, 0xF002, 0xF004, 0xF005, 0xF00A, 0xF00C, 0xF00D, 0xF00E, 0xF013,
    0xF015, 0xF017, 0xF019, 0xF01E, 0xF021, 0xF025, 0xF028, 0xF02C, 0xF02D, 0xF02E, 0xF031, 0xF034, 0xF03A, 0xF03E,
    0xF043, 0xF044, 0xF048, 0xF049, 0xF04A, 0xF04B, 0xF04C, 0xF04D, 0xF04E, 0xF050, 0xF051, 0xF053, 0xF054, 0xF055,
    0xF056, 0xF058, 0xF059, 0xF05A, 0xF05E, 0xF068, 0xF06A, 0xF06C, 0xF06E, 0xF070, 0xF071, 0xF072, 0xF073, 0xF074,
    0xF077, 0xF078, 0xF07E, 0xF086, 0xF08D, 0xF08E, 0xF0A1, 0xF0AE, 0xF0C0, 0xF0C5, 0xF0CA, 0xF0CB, 0xF0E7, 0xF0E8,
    0xF0EB, 0xF0EC, 0xF0ED, 0xF0F3, 0xF100, 0xF101, 0xF10E, 0xF111, 0xF11A, 0xF130, 0xF140, 0xF141, 0xF144, 0xF14D,
    0xF14E, 0xF15C, 0xF185, 0xF186, 0xF19D, 0xF1AB, 0xF1C1, 0xF1CE, 0xF1DA, 0xF1DE, 0xF1E0, 0xF1F8, 0xF201, 0xF236,
    0xF242, 0xF24D, 0xF24E, 0xF252, 0xF25A, 0xF274, 0xF2B5, 0xF2E7, 0xF2EA, 0xF2ED, 0xF2F1, 0xF2F2, 0xF2F9, 0xF302,
    0xF304, 0xF362, 0xF363, 0xF3C5, 0xF3CD, 0xF3CF, 0xF3ED, 0xF3FA, 0xF422, 0xF468, 0xF469, 0xF4BE, 0xF4D8, 0xF507,
    0xF518, 0xF519, 0xF51E, 0xF52B, 0xF52D, 0xF534, 0xF53A, 0xF542, 0xF553, 0xF554, 0xF555, 0xF56B, 0xF56E, 0xF570,
    0xF57D, 0xF58D, 0xF591, 0xF5BB, 0xF5DA, 0xF5FD, 0xF625, 0xF66B, 0xF678, 0xF683, 0xF684, 0xF687, 0xF699, 0xF6A9,
    0xF6B7, 0xF6C4, 0xF70B, 0xF70E, 0xF73D, 0xF7A9, 0xF7D9, 0xF84C, 0xF891};

// Glyphs named in the regular face that the free regular face carries.
const char32_t kRegular[] = {0xF004, 0xF005, 0xF017, 0xF02E, 0xF03E, 0xF044, 0xF058, 0xF059, 0xF070, 0xF073,
                             0xF0C5, 0xF0EB, 0xF0F3, 0xF111, 0xF11A, 0xF14D, 0xF15C, 0xF185, 0xF186, 0xF1C1,
                             0xF24D, 0xF25A, 0xF2B5, 0xF2ED, 0xF302};

class FaIconTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a missing font is reported
    // once and not as a long list of missing glyphs.
    void SetUp() override { ASSERT_TRUE(widget_test::ensureFonts()) << "icon font missing in " << widget_test::assetsFolder().toStdString(); }
};

}  // namespace

TEST_F(FaIconTest, EveryNamedCodePointIsInItsFace) {
    const QFont solid = FaIcon::fontFor(FaFace::solid, 20);
    const QFont regular = FaIcon::fontFor(FaFace::regular, 20);
    // QFontInfo describes the font Qt really matched, while QFont only holds the request; a
    // substituted family or style shows up here.
    EXPECT_EQ(QFontInfo(solid).family(), AppFonts::iconFree);
    EXPECT_EQ(QFontInfo(solid).styleName(), QStringLiteral("Solid"));
    EXPECT_EQ(QFontInfo(regular).styleName(), QStringLiteral("Regular"));
    const QFontMetrics solidMetrics(solid);
    const QFontMetrics regularMetrics(regular);
    // Tested one by one so that a failure names the missing code point, in hexadecimal.
    for (char32_t cp : kSolid) EXPECT_TRUE(solidMetrics.inFontUcs4(uint(cp))) << "solid U+" << std::hex << uint(cp);
    for (char32_t cp : kRegular) EXPECT_TRUE(regularMetrics.inFontUcs4(uint(cp))) << "regular U+" << std::hex << uint(cp);
    // The regular face is not a superset: a glyph outside it is drawn solid.
    EXPECT_FALSE(regularMetrics.inFontUcs4(0xF015));
    // Asking for the regular face is only a wish: U+F015 is missing there and falls back to solid,
    // while U+F073 is present and stays regular.
    EXPECT_EQ(FaIcon::drawnFace(faRegular(0xF015)), FaFace::solid);
    EXPECT_EQ(FaIcon::drawnFace(faRegular(0xF073)), FaFace::regular);
}

TEST_F(FaIconTest, BoxSizeComesFromTheIconThenTheAmbientThemeThen14) {
    QWidget scope;
    // Without a size and without a parent there is no theme to ask, which leaves the default of
    // 14. The scope owns this icon only from setParent below.
    auto* plain = new FaIcon(faSolid(0xF00D), std::nullopt, {}, nullptr);
    EXPECT_EQ(plain->size(), QSize(14, 14));
    // Set before the next two icons are made: the one with its own size keeps 24, the other takes
    // 21 from the scope.
    IconTheme::setSize(&scope, 21);
    auto* sized = new FaIcon(faSolid(0xF00D), 24, {}, &scope);
    auto* ambient = new FaIcon(faSolid(0xF00D), std::nullopt, {}, &scope);
    EXPECT_EQ(sized->size(), QSize(24, 24));
    EXPECT_EQ(ambient->size(), QSize(21, 21));
    // The new parent alone must change the size from 14 to 21; nothing else tells the icon to
    // measure itself again.
    plain->setParent(&scope);
    EXPECT_EQ(plain->size(), QSize(21, 21)) << "moving into the theme picks up its size";
}

TEST_F(FaIconTest, GlyphsAreNeverMirrored) {
    auto draw = [](Qt::LayoutDirection direction) {
        QWidget host;
        // Set on the host only; the icon, which has no direction of its own, inherits it as a
        // child.
        host.setLayoutDirection(direction);
        // A chevron points to one side, so mirroring would change its pixels; a symmetric glyph
        // would pass either way.
        auto* icon = new FaIcon(faSolid(0xF054), 32, Qt::black, &host);
        host.resize(32, 32);
        icon->move(0, 0);
        QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, which would make the two pictures differ by chance.
        img.fill(Qt::white);
        host.render(&img);
        return img;
    };
    const QImage rtl = draw(Qt::RightToLeft);
    const QImage ltr = draw(Qt::LeftToRight);
    EXPECT_EQ(rtl, ltr);
    // Ink was drawn, so the equality above compares real glyphs.
    int ink = 0;
    // Adds 1 for each pixel darker than mid grey: black has grey 0 and counts, the white ground
    // has 255 and does not.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ink += qGray(rtl.pixel(x, y)) < 128;
    EXPECT_GT(ink, 20);
    widget_test::saveImage(rtl, QStringLiteral("fa_icon_chevron_rtl"));
}
