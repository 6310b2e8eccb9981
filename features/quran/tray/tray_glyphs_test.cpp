/*
 * Checks the SVG text and the drawn pixels of the tray glyphs. Two tests compare strings, one
 * rasterises every glyph and compares the images, and the last follows the picture key of a live
 * icon through its setters.
 */
#include "features/quran/tray/tray_glyphs.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

TEST(TrayGlyphs, TheDocumentCarriesTheInkAndOpacityOfTheColour) {
    const QString white = trayGlyphSvg(TrayGlyph::minus, QColor(Qt::white));
    EXPECT_EQ(white, QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
                                    "stroke=\"#ffffff\" stroke-opacity=\"1.000\" stroke-width=\"2\" "
                                    "stroke-linecap=\"round\" stroke-linejoin=\"round\" color=\"#ffffff\" "
                                    "fill-opacity=\"1.000\"><path d=\"M5 12h14\"/></svg>"));
    // Alpha 128 is 128 / 255 = 0.50196, written with three decimals as 0.502. The play body fills
    // its polygon with currentColor, so this glyph also shows that the ink replaces that word.
    const QString play = trayGlyphSvg(TrayGlyph::play, QColor(0x0a, 0x0b, 0x0c, 128));
    EXPECT_TRUE(play.contains(QStringLiteral("stroke=\"#0a0b0c\" stroke-opacity=\"0.502\"")));
    EXPECT_TRUE(play.contains(QStringLiteral("fill=\"#0a0b0c\"")));
    EXPECT_FALSE(play.contains(QStringLiteral("currentColor")));
    // The key holds the ARGB value in decimal: opaque white is 0xffffffff = 4294967295.
    EXPECT_EQ(trayGlyphPictureKey(TrayGlyph::check, QColor(Qt::white)), QStringLiteral("check-4294967295"));
}

TEST(TrayGlyphs, TheQuotedBodiesAreKeptCharacterForCharacter) {
    const struct {
        TrayGlyph glyph;
        const char* body;
    } quoted[] = {
        {TrayGlyph::minus, R"(<path d="M5 12h14"/>)"},
        {TrayGlyph::plus, R"(<path d="M5 12h14"/><path d="M12 5v14"/>)"},
        {TrayGlyph::check, R"(<path d="M20 6 9 17l-5-5"/>)"},
        {TrayGlyph::chevronDown, R"(<path d="m6 9 6 6 6-6"/>)"},
        {TrayGlyph::bookmark, R"(<path d="m19 21-7-4-7 4V5a2 2 0 0 1 2-2h10a2 2 0 0 1 2 2v16z"/>)"},
        {TrayGlyph::bookmarkSaved,
         R"(<path d="m19 21-7-4-7 4V5a2 2 0 0 1 2-2h10a2 2 0 0 1 2 2Z"/><path d="m9 10 2 2 4-4"/>)"},
        {TrayGlyph::play, R"(<polygon points="6 3 20 12 6 21 6 3" fill="currentColor"/>)"},
    };
    for (const auto& q : quoted) EXPECT_EQ(trayGlyphBody(q.glyph), QString::fromLatin1(q.body));
}

// Every glyph is a drawing that parses, leaves ink inside its grid and
// differs from every other glyph.
TEST(TrayGlyphs, EveryGlyphDrawsItsOwnPicture) {
    QSet<QString> names;
    QSet<QByteArray> pictures;
    // The cast needs the enumerators to run from 0 without gaps and kTrayGlyphCount to match them.
    // A count left too low would leave the last glyphs untested.
    for (int i = 0; i < kTrayGlyphCount; ++i) {
        const auto glyph = static_cast<TrayGlyph>(i);
        names.insert(trayGlyphName(glyph));
        QSvgRenderer svg(trayGlyphSvg(glyph, QColor(Qt::black)).toUtf8());
        ASSERT_TRUE(svg.isValid()) << trayGlyphName(glyph).toStdString();
        // Twice the 24 grid, so a stroke 2 wide covers about 4 pixels. Even the single line of
        // minus then inks well over the 20 pixels asked for below.
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg.render(&p);
        // Drawing must be finished before the pixels are read.
        p.end();
        int inked = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) inked += qAlpha(image.pixel(x, y)) > 64;
        EXPECT_GT(inked, 20) << trayGlyphName(glyph).toStdString();
        // This constructor copies the bytes, which must outlive the image of this pass. A row is
        // 48 × 4 = 192 bytes without padding, so only pixels are compared.
        pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(names.size(), kTrayGlyphCount);
    EXPECT_EQ(pictures.size(), kTrayGlyphCount);
}

TEST(TrayGlyphs, TheIconRedrawsWhenItsGlyphOrColourChanges) {
    // The icon is a QWidget, so a QApplication must exist before this line.
    TrayGlyphIcon icon(TrayGlyph::info, QColor(Qt::black), 22);
    EXPECT_EQ(icon.size(), QSize(22, 22));
    const QString before = icon.pictureKey();
    icon.setColor(QColor(Qt::red));
    EXPECT_NE(icon.pictureKey(), before);
    icon.setGlyph(TrayGlyph::tag);
    EXPECT_TRUE(icon.pictureKey().startsWith(QStringLiteral("tag-")));
}

}  // namespace
