/*
 * Checks the crease and edge-line painters, partly by painting into an image of the view's size
 * and reading pixels back, partly by comparing insets, inks and positions as plain numbers. The
 * shared body is 400 × 564 at (100, 100) in a 600 × 800 view, which leaves a gutter of 100 on each
 * side and puts the block's middle at row 382.
 */
#include "features/quran_base/view/frame/mushaf_crease.h"

#include "features/quran_base/view/palettes/mushaf_palette.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <vector>

namespace {

// An odd page's block centred on the canvas, shown 400 × 564 at rest.
PrintPagePlacement centred() {
    PrintPagePlacement p;
    p.matrix = PrintMat3({1, 0, 658, 0, 1, 893.5, 0, 0, 1});
    p.odd = true;
    return p;
}

const QSizeF kView(600, 800);
const QRectF kBody(100, 100, 400, 564);

// The crease's column as alpha values, top to bottom.
std::vector<int> column(const MushafCreasePainter& painter, int x = 0) {
    // The image starts transparent, so alpha read back came from the painter; with the default
    // hairline of 1 the crease fills just column 0.
    QImage image(kView.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, kView);
    p.end();
    std::vector<int> alpha;
    for (int y = 0; y < image.height(); ++y) alpha.push_back(qAlpha(image.pixel(x, y)));
    return alpha;
}

// Row of the first pixel with some alpha, or −1 for a blank column, which is how the tests ask
// whether a line was drawn.
int firstDrawn(const std::vector<int>& a) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] > 0) return int(i);
    return -1;
}

}  // namespace

TEST(MushafCrease, InsetsComeFromTheTableLessSixAndAreFlatWithoutOne) {
    const MushafCreaseInsets none;
    for (int page : {1, 3, 12, 602}) EXPECT_EQ(none.of(page), 0) << page;
    // Twelve entries, indexed by page − 1: page 3 reads 106 and gives 100, page 12 reads 32 and
    // gives 26. The zeros of pages 1 and 2 would give −6 and are held at 0; pages 0, 13 and 603
    // have no entry.
    const MushafCreaseInsets table({0, 0, 106, 76, 128, 98, 80, 74, 88, 68, 104, 32});
    struct Case {
        int page;
        double inset;
    };
    for (const Case& c : std::vector<Case>{{3, 100}, {12, 26}, {1, 0}, {2, 0}, {0, 0}, {603, 0}, {13, 0}})
        EXPECT_EQ(table.of(c.page), c.inset) << c.page;
}

TEST(MushafCrease, InksFollowThePalettesPaper) {
    const auto oled = MushafCreaseInks::of(MushafPalettes::oled()).band;
    EXPECT_EQ(oled.rgb(), qRgb(255, 255, 255));
    EXPECT_NEAR(oled.alphaF(), 0.075, 0.005);
    const auto dark = MushafCreaseInks::of(*MushafPalettes::byId(QStringLiteral("default_dark"))).band;
    EXPECT_EQ(dark.rgb(), qRgb(0, 0, 0));
    EXPECT_NEAR(dark.alphaF(), 0.55, 0.005);
    const MushafPalette& light = MushafPalettes::defaultLight();
    const auto brown = MushafCreaseInks::of(light).band;
    // A tolerance of 1 covers the rounding of each channel to a whole number.
    EXPECT_NEAR(brown.red(), light.background.red() + (0x3A - light.background.red()) * 0.62, 1);
    EXPECT_NEAR(brown.blue(), light.background.blue() + (0x12 - light.background.blue()) * 0.62, 1);
    EXPECT_NEAR(brown.alphaF(), 0.22, 0.005);
    EXPECT_EQ(MushafCreaseInks::of(light), MushafCreaseInks::of(light));
}

TEST(MushafCrease, TheLineSpansTheBodyAtRestAndTheFramesInnerMarginWhenRevealed) {
    MushafCreasePainter crease;
    crease.bodyRect = kBody;
    crease.inks = {QColor(0, 0, 0, 200)};
    const auto m = crease.margin(kView);
    EXPECT_EQ(m.top, kBody.top());
    EXPECT_EQ(m.bottom, kBody.bottom());
    EXPECT_EQ(m.width, kBody.left());
    const auto drawn = column(crease);
    // The body covers rows 100 to 663, so rows 99 and 664 are the nearest ones outside it.
    EXPECT_EQ(drawn[99], 0);
    EXPECT_EQ(drawn[664], 0);
    EXPECT_EQ(drawn[382], 200) << "full strength between the faded ends";
    // 564 · 0.06 = 33.8 units of fade at each end.
    EXPECT_LT(drawn[110], 100);
    // Row 110 is about 10.5 units into the fade, near 200 · 10.5 / 33.8 = 62; row 140 is 40.5
    // units in, past the fade's end.
    EXPECT_EQ(drawn[140], 200);

    // Fully revealed: the band from canvas y 548 to 6736, 276 units inside
    // the spine edge, mapped onto the page view.
    const PrintFullPageGeometry g(centred(), kBody, QRectF(0, 0, 600, 838));
    crease.geometry = &g;
    crease.reveal = 1;
    const auto full = crease.margin(kView);
    const PrintMat3 toPage = g.canvasToPage(1);
    // At full reveal the text block has no share left in the blend, so the margin must equal the
    // mapped canvas points; 276 is measured from a left spine edge at 0.
    EXPECT_NEAR(full.top, toPage.apply({276, 548}).y(), 1e-9);
    EXPECT_NEAR(full.bottom, toPage.apply({276, 6736}).y(), 1e-9);
    EXPECT_NEAR(full.width, toPage.apply({276, 3645.5}).x(), 1e-9);

    // The fade controller weakens and then hides it.
    crease.reveal = 0;
    crease.fade = 0.5;
    EXPECT_NEAR(column(crease)[382], 100, 1);
    crease.fade = 1;
    EXPECT_EQ(firstDrawn(column(crease)), -1);
}

TEST(MushafCrease, NothingIsDrawnOnTheSpineRightPageOrWithoutAGutter) {
    struct Case {
        bool spineLeft;
        QRectF body;
        bool drawn;
    };
    const std::vector<Case> cases{
        {true, kBody, true},
        {false, kBody, false},                    // the partner page
        {true, QRectF(1, 100, 400, 564), false},  // a gutter of 1 unit
        {true, QRectF(100, 300, 400, 0), false},  // an empty extent
    };
    // The partner page has a gutter of 600 − 500 = 100, so its side alone keeps it blank; a gutter
    // of exactly 1 fails because paint() needs more than 1.
    for (const Case& c : cases) {
        MushafCreasePainter crease;
        crease.spineLeft = c.spineLeft;
        crease.bodyRect = c.body;
        crease.inks = {QColor(0, 0, 0, 200)};
        EXPECT_EQ(firstDrawn(column(crease)) >= 0, c.drawn) << c.spineLeft << " " << c.body.left();
    }
}

TEST(MushafCrease, OnLightPaperTheLineIsMultipliedAndNeverLightensWhatIsUnder) {
    MushafCreasePainter crease;
    crease.bodyRect = kBody;
    // The true-black palette lays a faint white line over its paper.
    for (const MushafPalette* palette :
         {&MushafPalettes::defaultLight(), MushafPalettes::byId(QStringLiteral("oled"))}) {
        crease.inks = MushafCreaseInks::of(*palette);
        // Over black, a multiplied line leaves black; laid over, it shows.
        QImage image(kView.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        crease.paint(p, kView);
        p.end();
        const QRgb middle = image.pixel(0, 382);
        // Multiplying into black gives black, so a zero sum shows the light palette's blend at
        // work; white at 0.075 alpha lifts each channel to about 19.
        EXPECT_EQ(qRed(middle) + qGreen(middle) + qBlue(middle) == 0, !palette->isDark) << palette->id.toStdString();
    }
}

TEST(MushafEdgeLine, ItSitsAGapOutsideThePageOrJustInsideWithoutRoom) {
    struct Case {
        QRectF page;
        bool right;
        double viewWidth;
        double x;
    };
    const std::vector<Case> cases{
        {QRectF(0, 0, 500, 700), true, 503, 502},    // 2 units of room cut the gap of 11
        {QRectF(0, 0, 500, 700), true, 500, 498.5},  // no room: 1 + width/2 inside
        {QRectF(100, 0, 500, 700), true, 800, 611},  // 0.022 · 500 = 11
        {QRectF(100, 0, 150, 700), true, 800, 254},  // narrow pages: 4
        {QRectF(100, 0, 700, 700), true, 900, 814},  // wide pages: 14
        {QRectF(100, 0, 500, 700), false, 800, 88}, {QRectF(0, 0, 500, 700), false, 500, 0},  // no room on the left
    };
    // The left-hand case with room works out as 100 − 1 − 11 = 88; with the page at x 0 the room
    // is −1 and the line starts at 0.
    for (const Case& c : cases) {
        MushafEdgeLinePainter line{c.page, c.right, QColor(10, 20, 30), 1};
        EXPECT_DOUBLE_EQ(line.lineX(QSizeF(c.viewWidth, 800)), c.x) << c.page.left() << " " << c.page.width();
    }
    EXPECT_NEAR(mushafEdgeLineColour(QColor(200, 100, 0), true).alphaF(), 0.3, 0.005);
    EXPECT_NEAR(mushafEdgeLineColour(QColor(200, 100, 0), false).alphaF(), 0.45, 0.005);
}
