/*
 * Checks how the card painter chooses text colour and shape, joins contours into line bounds, and
 * places heading, text, veil and band. The layout tests render a whole card off screen and then
 * count or bound the pixels of one ink colour. Expected positions are card units times two,
 * because the image has twice the logical size. Fixture boxes give a line, an ayah, and a left and
 * right edge in thousandths of the page width.
 */
#include "features/share/mushaf_card_painter.h"

#include "features/share/test_support/share_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

using share_fixture::InkBox;
using share_fixture::inkMap;

// Drops the background, the caption and the mark, so that the pixels a test measures come from its
// subject. A test switches on just the parts it needs.
MushafCardOptions plainOptions(MushafCardShape shape = MushafCardShape::square) {
    MushafCardOptions o;
    o.backgroundId.reset();
    o.shape = shape;
    o.showCaption = false;
    o.showMark = false;
    return o;
}

}  // namespace

// The limit is strict: 0.62 still gives light text, 0.621 gives dark. Over a photo a stored
// luminance decides first, then what is known of a catalogue drawing, and an unmeasured custom
// photo falls back to light text. Without a photo the inks decide alone.
TEST(MushafCardPainterTest, TextIsDarkOnlyOverBrightPhotosOrOnLightPaper) {
    const struct {
        const char* name;
        bool photo;
        std::optional<QString> background;
        std::optional<double> luminance;
        bool darkInks;
        bool darkText;
    } cases[] = {
        {"photo at 0.62", true, QStringLiteral("file:/x.jpg"), 0.62, false, false},
        {"photo at 0.621", true, QStringLiteral("file:/x.jpg"), 0.621, false, true},
        {"custom photo never measured", true, QStringLiteral("file:/x.jpg"), std::nullopt, false, false},
        {"bright drawing of the catalogue", true, QStringLiteral("plain-texture_05"), std::nullopt, false, true},
        {"measured value wins over the catalogue", true, QStringLiteral("plain-texture_05"), 0.1, false, false},
        {"plain ground, light inks", false, std::nullopt, std::nullopt, false, true},
        {"plain ground, dark inks", false, std::nullopt, std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MushafCardOptions o;
        o.backgroundId = c.background;
        o.backgroundLuminance = c.luminance;
        EXPECT_EQ(mushafCardDarkText(c.photo, o, share_fixture::inks(c.darkInks)), c.darkText);
    }
}

// One line covering 0.96 of the page and two lines covering 0.4 both stay square; six lines
// covering 0.8 turn portrait. An ayah without a contour on the map gives square as well.
TEST(MushafCardPainterTest, SuggestsPortraitOnlyForThreeOrMoreLinesOfANarrowBlock) {
    const auto wideLine = inkMap({{0, 0, 20, 980}});
    EXPECT_EQ(suggestMushafCardShape(*wideLine, {0}), MushafCardShape::square);
    const auto twoLines = inkMap({{0, 0, 300, 700}, {1, 0, 300, 700}});
    EXPECT_EQ(suggestMushafCardShape(*twoLines, {0}), MushafCardShape::square);
    std::vector<InkBox> six;
    for (int line = 0; line < 6; ++line) six.push_back({line, 1, 100, 900});
    const auto sixLines = inkMap(six);
    EXPECT_EQ(suggestMushafCardShape(*sixLines, {1}), MushafCardShape::portrait);
    EXPECT_EQ(suggestMushafCardShape(*sixLines, {0}), MushafCardShape::square);  // nothing of ayah 0

    // Once text is set the map no longer counts: the six lines that gave portrait above now give
    // square.
    MushafCardSubject typeset;
    typeset.map = sixLines;
    typeset.ayahs = {1};
    typeset.text = QStringLiteral("نص");
    EXPECT_EQ(suggestedMushafCardShape(typeset), MushafCardShape::square);
}

TEST(MushafCardPainterTest, LineBoundsJoinAyahContoursPerLineAndSkipOtherAyahs) {
    const auto map = inkMap({{2, 0, 500, 900}, {2, 0, 100, 300}, {2, 1, 0, 50}, {1, 0, 400, 600}});
    const auto lines = cardLineBounds(*map, {0});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.begin()->first, 1);
    EXPECT_DOUBLE_EQ(lines.at(2).left(), 0.1);
    EXPECT_DOUBLE_EQ(lines.at(2).right(), 0.9);
}

TEST(MushafCardPainterTest, RendersAtTwiceTheShapeAndDrawsNumeralsOnlyWithTheMarker) {
    MushafCardSubject subject;
    // The numeral at 820..860 widens the first line to 200..860, while its letters end at 800. It
    // is drawn in the text ink, so the marker shows up as a higher count of that colour.
    subject.map = inkMap({{0, 0, 200, 800}, {0, 0, 820, 860, MushafInkKind::numeral}, {1, 0, 400, 600}});
    subject.ayahs = {0};
    const MushafInks inks = share_fixture::inks();
    MushafCardOptions options = plainOptions(MushafCardShape::portrait);
    const QImage withMarker = renderMushafCard(nullptr, options, inks, subject);
    EXPECT_EQ(withMarker.size(), QSize(2160, 2700));
    EXPECT_EQ(QColor(withMarker.pixel(5, 5)), inks.background);
    options.showMarker = false;
    const QImage withoutMarker = renderMushafCard(nullptr, options, inks, subject);
    const int letters = share_fixture::countColour(withoutMarker, inks.text);
    EXPECT_GT(letters, 10000);
    EXPECT_GT(share_fixture::countColour(withMarker, inks.text), letters + 1000);

    // The two lines are spread apart on the card and centred as a block.
    const QRect ink = share_fixture::boundsOfColour(withoutMarker, inks.text);
    // The margins are 108 above and 75.6 below, which leaves 1166.4 of 1350. The middle lies at
    // 108 + 583.2 = 691.2, or pixel 1382.4.
    EXPECT_NEAR(ink.center().y(), 2 * (0.1 * 1080 + (1350 - 0.07 * 1080 - 0.1 * 1080) / 2), 20);
    // The first line is centred with its numeral (200..860 of the page), so
    // its letters alone sit left of the middle by 30 page units at scale s.
    const double scale = 0.92 * 864 / 660;
    // The scale is 794.88 / 660, about 1.204, so the letters centre near 540 - 36.1 = 503.9, or
    // pixel 1007.7. The marker is off here, so hiding the numeral must not shift the letters.
    EXPECT_NEAR(ink.center().x(), 2 * (540 - 30 * scale), 4);
}

TEST(MushafCardPainterTest, HeadingOfAspectTwoOnASquareIsCappedAtAFifthOfTheHeight) {
    MushafCardSubject subject;
    subject.text = QStringLiteral(" ");
    MushafCardHeader header;
    header.pageSize = QSizeF(1000, 1500);
    // The box is in page fractions: 0.4 of 1000 is 400 wide and 0.1333 of 1500 is 200 high. The
    // frame path below is the same rectangle in page units.
    header.box = QRectF(0.3, 0.1, 0.4, 0.4 * 1000 / 1500 / 2);
    QPainterPath frame;
    frame.addRect(QRectF(300, 150, 400, 200));
    header.paths.push_back({std::nullopt, frame, MushafLayerRole::gold});
    subject.header = header;
    ASSERT_NEAR(header.aspect(), 2.0, 1e-9);
    MushafCardOptions options = plainOptions();
    options.showHeader = true;
    const MushafInks inks = share_fixture::inks();
    const QImage card = renderMushafCard(nullptr, options, inks, subject);
    const QRect gold = share_fixture::boundsOfColour(card, inks.gold);
    // A fifth of 1080 is 216, and aspect 2 makes that 432 wide, half of the 864 text block; so the
    // height sets the size here.
    EXPECT_NEAR(gold.width(), 2 * 432, 3);
    EXPECT_NEAR(gold.height(), 2 * 216, 3);
    EXPECT_NEAR(gold.top(), 2 * 0.08 * 1080, 2);
    EXPECT_NEAR(gold.center().x(), 1080, 2);
    options.showHeader = false;
    EXPECT_EQ(share_fixture::countColour(renderMushafCard(nullptr, options, inks, subject), inks.gold), 0);
}

TEST(MushafCardPainterTest, TypesetTextFillsTheBlockAndBlankTextDrawsNothing) {
    MushafCardSubject subject;
    subject.text = QStringLiteral("سُبْحَانَ اللَّهِ وَبِحَمْدِهِ");
    const MushafInks inks = share_fixture::inks(true);
    const MushafCardOptions options = plainOptions();
    const QImage card = renderMushafCard(nullptr, options, inks, subject);
    // Dark inks on plain ground: white letters.
    const QRect letters = share_fixture::boundsOfColour(card, Qt::white);
    ASSERT_FALSE(letters.isEmpty());
    EXPECT_GT(letters.width(), 2 * 0.5 * 864);  // the bisection grows the text to the block
    EXPECT_GE(letters.left(), 2 * 108 - 2);
    EXPECT_LE(letters.right(), 2 * (1080 - 108) + 2);
    subject.text = QStringLiteral("  ");
    EXPECT_EQ(share_fixture::countColour(renderMushafCard(nullptr, options, inks, subject), Qt::white), 0);
}

TEST(MushafCardPainterTest, PhotoGetsAVeilAndAHaloWhileDimZeroKeepsOnlyTheBand) {
    QImage photo(200, 200, QImage::Format_RGB32);
    photo.fill(QColor(0x808080));
    MushafCardSubject subject;
    subject.map = inkMap({{0, 0, 200, 800}});
    subject.ayahs = {0};
    MushafCardOptions options = plainOptions();
    options.backgroundId = QStringLiteral("file:/x.jpg");
    // 0.2 lies under the limit of 0.62, so the letters are white, which the count of white pixels
    // below relies on.
    options.backgroundLuminance = 0.2;
    options.dim = 0.45;
    const MushafInks inks = share_fixture::inks();
    const QImage veiled = renderMushafCard(&photo, options, inks, subject);
    // Black veil at 0.45 over mid grey near the top corner, outside the band.
    EXPECT_NEAR(qRed(veiled.pixel(4, 4)), 0x80 * 0.55, 3);
    EXPECT_GT(share_fixture::countColour(veiled, Qt::white), 10000);
    options.dim = 0;
    const QImage bare = renderMushafCard(&photo, options, inks, subject);
    EXPECT_EQ(qRed(bare.pixel(4, 4)), 0x80);
    // The band darkens the middle of the card even without a veil.
    EXPECT_LT(qRed(bare.pixel(4, 1080)), 0x80 - 20);
}
