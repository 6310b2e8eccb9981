/*
 * Checks the icon font against the program's sources, and the icon widget against its rules for
 * size and direction. A scan of the source folders collects code points written as literals, and
 * the first test looks them up in the loaded fonts. The other tests build real widgets and compare
 * their sizes or rendered pixels. The fixture stops a test before its body when the fonts cannot
 * be loaded, so a substitute font does not decide a result.
 */
#include "ui/theme/app_fonts.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/test_support/widget_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

namespace {

// Every icon code point the program's sources name: four-digit hexadecimal
// literals in the icon font's private-use range, read from the sources
// themselves so a glyph added anywhere is checked. Those named through
// faRegular are noted as such.
struct NamedGlyphs {
    QSet<char32_t> all;
    QSet<char32_t> regular;
    // Counts only the files that were read, which lets the test tell a wrong folder from sources
    // that name no glyphs.
    int files = 0;
};

NamedGlyphs namedGlyphs() {
    NamedGlyphs named;
    const QString root = qEnvironmentVariable("SABELUNE_SOURCE_DIR");
    // The word boundaries demand exactly four digits: 0xF00D matches, 0xF00D1 does not.
    static const QRegularExpression literal(QStringLiteral("\\b0x([EeFf][0-9A-Fa-f]{3})\\b"));
    static const QRegularExpression regular(QStringLiteral("faRegular\\(\\s*0x([0-9A-Fa-f]{4})\\s*\\)"));
    for (const char* folder : {"app", "core", "features"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Code points named only in tests stay out of the sets.
            if (path.endsWith(QLatin1String("_test.cpp"))) continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(file.readAll());
            ++named.files;
            for (const auto& m : literal.globalMatch(text)) {
                const char32_t cp = m.captured(1).toUInt(nullptr, 16);
                // The pattern admits E000 to FFFF; this check drops what lies above F8FF, such as
                // 0xFFFF.
                if (cp >= 0xE000 && cp <= 0xF8FF) named.all.insert(cp);
            }
            // A private-use literal inside faRegular() matches both patterns and lands in both
            // sets. The solid face is therefore checked for it too, which is what drawnFace()
            // relies on when it falls back.
            for (const auto& m : regular.globalMatch(text)) named.regular.insert(m.captured(1).toUInt(nullptr, 16));
        }
    }
    return named;
}

class FaIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(widget_test::ensureFonts()) << "icon font missing in " << widget_test::assetsFolder().toStdString();
    }
};

TEST_F(FaIconTest, EveryCodePointTheSourcesNameIsDrawnFromTheIconFont) {
    const QFont solid = FaIcon::fontFor(FaFace::solid, 20);
    const QFont regular = FaIcon::fontFor(FaFace::regular, 20);
    EXPECT_EQ(QFontInfo(solid).family(), AppFonts::iconFree);
    EXPECT_EQ(QFontInfo(solid).styleName(), QStringLiteral("Solid"));
    EXPECT_EQ(QFontInfo(regular).styleName(), QStringLiteral("Regular"));
    const NamedGlyphs named = namedGlyphs();
    // An empty scan would let the loops below pass with nothing checked, so the test stops here.
    ASSERT_GT(named.files, 50) << "sources not found under SABELUNE_SOURCE_DIR";
    // The home header's layout glyph is among them.
    EXPECT_TRUE(named.all.contains(0xF0C9));
    const QFontMetrics solidMetrics(solid);
    for (char32_t cp : named.all) EXPECT_TRUE(solidMetrics.inFontUcs4(uint(cp))) << "solid U+" << std::hex << uint(cp);
    // A regular glyph is drawn from the face that has it.
    for (char32_t cp : named.regular) {
        const FaFace face = FaIcon::drawnFace(faRegular(cp));
        EXPECT_TRUE(QFontMetrics(FaIcon::fontFor(face, 20)).inFontUcs4(uint(cp)))
            << "regular U+" << std::hex << uint(cp);
    }
    // The regular face is not a superset: a glyph outside it is drawn solid.
    const QFontMetrics regularMetrics(regular);
    EXPECT_FALSE(regularMetrics.inFontUcs4(0xF015));
    EXPECT_EQ(FaIcon::drawnFace(faRegular(0xF015)), FaFace::solid);
    EXPECT_EQ(FaIcon::drawnFace(faRegular(0xF073)), FaFace::regular);
}

TEST_F(FaIconTest, BoxSizeComesFromTheIconThenTheAmbientThemeThen14) {
    QWidget scope;
    auto* plain = new FaIcon(faSolid(0xF00D), std::nullopt, {}, nullptr);
    EXPECT_EQ(plain->size(), QSize(14, 14));
    // Set before the child icons exist, because an icon reads the ambient size in its constructor
    // and hears nothing of later changes to it.
    IconTheme::setSize(&scope, 21);
    auto* sized = new FaIcon(faSolid(0xF00D), 24, {}, &scope);
    auto* ambient = new FaIcon(faSolid(0xF00D), std::nullopt, {}, &scope);
    EXPECT_EQ(sized->size(), QSize(24, 24));
    EXPECT_EQ(ambient->size(), QSize(21, 21));
    // The new parent triggers a ParentChange event, on which an icon without its own size measures
    // again: 14 becomes 21.
    plain->setParent(&scope);
    EXPECT_EQ(plain->size(), QSize(21, 21)) << "moving into the theme picks up its size";
}

TEST_F(FaIconTest, GlyphsAreNeverMirrored) {
    // Only the host gets the direction under test; the icon sets its own to left to right. A
    // symmetric glyph would look the same mirrored, but a chevron does not.
    auto draw = [](Qt::LayoutDirection direction) {
        QWidget host;
        host.setLayoutDirection(direction);
        auto* icon = new FaIcon(faSolid(0xF054), 32, Qt::black, &host);
        host.resize(32, 32);
        icon->move(0, 0);
        QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        host.render(&img);
        return img;
    };
    const QImage rtl = draw(Qt::RightToLeft);
    const QImage ltr = draw(Qt::LeftToRight);
    EXPECT_EQ(rtl, ltr);
    // Ink was drawn, so the equality above compares real glyphs.
    int ink = 0;
    // Counts the pixels darker than mid grey.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ink += qGray(rtl.pixel(x, y)) < 128;
    EXPECT_GT(ink, 20);
    widget_test::saveImage(rtl, QStringLiteral("fa_icon_chevron_rtl"));
}

}  // namespace
