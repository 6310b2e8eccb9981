/*
 * Checks how units become outlines, how roles take their colours, and how rows are painted,
 * recorded and repainted. The outline tests build a page with fixture(), pick units out of it with
 * unitOf() and compare path roles, bounds or sampled pixels. The row tests lay that page out, then
 * paint rows through painted() onto a transparent image, so opaque() can tell drawn pixels from
 * untouched ones. Outlines are kept with the unit they belong to, so each test builds its own
 * page.
 */
#include "features/quran_base/reflow/reflow_paint.h"

#include "features/quran_base/reflow/test_support/reflow_fixture_page.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using S = SyntheticPage;

ReflowPageGeomRef fixture() {
    // The built page is optional and is taken here without a check, so the fixture request has to
    // be one that builds.
    return std::make_shared<const ReflowPageGeom>(*buildReflowPage(reflowFixturePage().request(2)));
}

// An ayah or word of 0 matches any, and the first match in the page's order is returned. The
// reference points into `page`, so the caller must keep the page alive while using it.
const ReflowUnitGeom& unitOf(const ReflowPageGeom& page, ReflowUnitKind kind, int ayah = 0, int word = 0) {
    for (const ReflowUnitGeom& u : page.units)
        if (u.kind == kind && (ayah == 0 || u.ayah == ayah) && (word == 0 || u.wordNumber == word)) return u;
    throw std::runtime_error("no such unit");
}

// Keeps order and repeats, so a comparison also catches a wrong painting order or an extra piece.
std::vector<MushafLayerRole> rolesOf(const std::vector<ReflowUnitPath>& paths) {
    std::vector<MushafLayerRole> out;
    for (const ReflowUnitPath& p : paths) out.push_back(p.role);
    return out;
}

TEST(ReflowUnitPaths, OnePathPerRoleInPaintingOrderThenOnePiecePerCut) {
    const ReflowPageGeomRef page = fixture();
    // Text of the name, then the gold frame: the frame is painted first.
    EXPECT_EQ(rolesOf(reflowUnitPaths(*page, unitOf(*page, ReflowUnitKind::header))),
              (std::vector{MushafLayerRole::gold, MushafLayerRole::text}));
    EXPECT_EQ(rolesOf(reflowUnitPaths(*page, unitOf(*page, ReflowUnitKind::basmala))),
              (std::vector{MushafLayerRole::text}));
    const ReflowUnitGeom& left = unitOf(*page, ReflowUnitKind::word, 2, 6);
    // The first text entry holds the word's undivided contours, the second is its piece of the
    // contour it shares with word 5.
    EXPECT_EQ(rolesOf(reflowUnitPaths(*page, left)), (std::vector{MushafLayerRole::text, MushafLayerRole::text}));
    // Built once and kept with the unit.
    EXPECT_EQ(&reflowUnitPaths(*page, left), &reflowUnitPaths(*page, left));
    // Outlines are in the unit's own coordinates.
    const QRectF bounds = reflowUnitPaths(*page, unitOf(*page, ReflowUnitKind::word, 1, 1))[0].path.boundingRect();
    // The box starts at 0, 0 wherever the word stands on the page; a box starting elsewhere would
    // mean page coordinates had leaked in.
    EXPECT_EQ(bounds, QRectF(0, 0, 300, 200));
}

// The two words dividing contour 12 paint complementary pieces of it, and
// the hole inside it stays a hole in both.
TEST(ReflowUnitPaths, DividedContourPaintsComplementaryPiecesAroundItsHole) {
    const ReflowPageGeomRef page = fixture();
    QImage image(700, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        for (int word : {5, 6}) {
            const ReflowUnitGeom& u = unitOf(*page, ReflowUnitKind::word, 2, word);
            const std::vector<ReflowUnitPath>& paths = reflowUnitPaths(*page, u);
            // Page position minus (1650, 1200), so the shared contour spans 50..650.
            p.save();
            // The unit's left and top turn its own coordinates into page ones, and the subtraction
            // turns those into image ones: page x 2150 lands on image x 500. Save and restore keep
            // one word's shift from adding to the next.
            p.translate(u.left - 1650, u.top - 1200);
            // Divided pieces come after the role paths, so the last path is this word's share of
            // the contour.
            p.fillPath(paths.back().path, word == 5 ? QColor(Qt::red) : QColor(Qt::blue));
            p.restore();
        }
    }
    EXPECT_EQ(image.pixelColor(500, 100), QColor(Qt::red));    // x 2150: the first word's side
    EXPECT_EQ(image.pixelColor(200, 100), QColor(Qt::blue));   // x 1850: the second word's side
    EXPECT_EQ(image.pixelColor(280, 150), QColor(Qt::blue));   // x 1930, beside the hole
    // The hole is sampled on both sides of the divide, as each piece has to leave out its own
    // share of it. Either one filling it would turn one of these two pixels red or blue.
    EXPECT_EQ(image.pixelColor(330, 150), QColor(Qt::white));  // x 1980, in the hole, second side
    EXPECT_EQ(image.pixelColor(370, 150), QColor(Qt::white));  // x 2020, in the hole, first side
    EXPECT_EQ(image.pixelColor(420, 150), QColor(Qt::red));    // x 2070, beside the hole
    EXPECT_EQ(image.pixelColor(660, 100), QColor(Qt::white));  // beyond the contour
}

TEST(ReflowUnitPaths, AnOutlineThatCannotBeCombinedThrowsAndIsNotKept) {
    // A copy that can be changed, as fixture() hands out a const page. The cuts are spoiled before
    // any outline is asked for, so no kept paths can hide the failure.
    auto page = std::make_shared<ReflowPageGeom>(*fixture());
    for (ReflowUnitGeom& u : page->units)
        for (ReflowCut& cut : u.cuts) cut.polygon[0] = std::nan("");
    const ReflowUnitGeom& left = unitOf(*page, ReflowUnitKind::word, 2, 6);
    EXPECT_ANY_THROW(reflowUnitPaths(*page, left));
    // Nothing is stored on a throw, so a later call would try to build again instead of returning
    // a half-made list.
    EXPECT_FALSE(left.paths);
}

TEST(ReflowInks, RolesTakeThePalettesColours) {
    const MushafPalette& palette = MushafPalettes::defaultLight();
    const MushafInks inks = reflowInks(palette);
    EXPECT_EQ(inks.background, palette.background);
    EXPECT_EQ(inks.ornament, palette.ink);
    EXPECT_FALSE(inks.dark);
    EXPECT_EQ(reflowInks(MushafPalettes::oled()).dark, true);
    struct Case {
        MushafLayerRole role;
        QColor colour;
    };
    // Rule and literal take the text colour directly; mark and sajda take it here because the
    // palette's inks yield it for them. Ornament follows the palette's ink, not its text.
    const Case cases[] = {
        {MushafLayerRole::background, palette.background},
        {MushafLayerRole::gold, palette.gold},
        {MushafLayerRole::ornament, palette.ink},
        {MushafLayerRole::green, palette.green},
        {MushafLayerRole::text, palette.text},
        {MushafLayerRole::rule, palette.text},
        {MushafLayerRole::mark, palette.text},
        {MushafLayerRole::sajda, palette.text},
        {MushafLayerRole::literal, palette.text},
    };
    for (const Case& c : cases) EXPECT_EQ(reflowColour(c.role, inks), c.colour) << int(c.role);
    const QColor tint = reflowColour(MushafLayerRole::tint, inks);
    // Tint lies 45 hundredths of the way from background to gold: a channel of 1.0 in the
    // background and 0.8 in the gold gives 0.91. The tolerance absorbs the rounding of QColor's
    // integer channels.
    EXPECT_NEAR(tint.redF(), palette.background.redF() + 0.45 * (palette.gold.redF() - palette.background.redF()),
                1e-4);
    EXPECT_NEAR(tint.blueF(), palette.background.blueF() + 0.45 * (palette.gold.blueF() - palette.background.blueF()),
                1e-4);

    // Covers both states of the optional inks: an unset mark falls back to text, a set sajda wins
    // over it.
    MushafInks bare = inks;
    bare.mark.reset();
    bare.sajda = QColor(Qt::red);
    EXPECT_EQ(reflowColour(MushafLayerRole::mark, bare), inks.text);
    EXPECT_EQ(reflowColour(MushafLayerRole::sajda, bare), QColor(Qt::red));
}

QImage painted(const ReflowRow& row, double scale, const ReflowItemTest& only = {},
               const ReflowRecolour& recolour = {}) {
    // The image is 3700 row units wide, 370 pixels at scale 0.1, with 40 spare pixels below the
    // row.
    QImage image(int(std::ceil(3700 * scale)), int(std::ceil(row.height * scale)) + 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintReflowRow(p, row, reflowInks(MushafPalettes::defaultLight()), scale, only, recolour);
    return image;
}

// Counts pixels with any alpha at all, so faint edge pixels count as much as full ones.
int opaque(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

TEST(ReflowPaint, RowsPaintTheirUnitsAtTheirPlacements) {
    const ReflowPageGeomRef page = fixture();
    const std::vector<ReflowRow> rows = layoutReflow(reflowSequence(1, {page}, {}), ReflowLayoutParams());
    const ReflowRow& header = rows[0];
    ASSERT_EQ(header.kind, ReflowRowKind::header);
    const double scale = 0.1;

    // The header sits at its own y in the row: its frame's top edge is gold.
    const QImage image = painted(header, scale);
    const ReflowBox box = header.boxes()[0];
    const QColor gold = MushafPalettes::defaultLight().gold;
    // Three pixels inside the top edge, which is 30 row units at this scale, must be gold; three
    // pixels above it must be untouched.
    EXPECT_EQ(image.pixelColor(int((box.left + box.right) / 2 * scale), int(box.top * scale + 3)), gold);
    EXPECT_EQ(qAlpha(image.pixel(int((box.left + box.right) / 2 * scale), int(box.top * scale - 3))), 0);

    // Nothing when every item is refused; one colour for all when recoloured.
    EXPECT_EQ(opaque(painted(header, scale, [](const ReflowItem&) { return false; })), 0);
    const QImage green = painted(header, scale, {}, [](const ReflowItem&) { return QColor(Qt::green); });
    EXPECT_EQ(green.pixelColor(int((box.left + box.right) / 2 * scale), int(box.top * scale + 3)), QColor(Qt::green));

    // A recorded row draws what painting it draws.
    const QPicture picture = recordReflowRow(rows[2], reflowInks(MushafPalettes::defaultLight()), scale);
    // The picture's image takes the header's size while the direct one is sized for this row, so
    // the counts of covered pixels are compared and not the images themselves.
    QImage fromPicture(image.size(), QImage::Format_ARGB32), direct = painted(rows[2], scale);
    fromPicture.fill(Qt::transparent);
    {
        QPainter p(&fromPicture);
        ReflowRowPainter{std::make_shared<const QPicture>(picture), 0}.paint(p);
    }
    // Without this floor, two empty images would pass the comparison that follows.
    EXPECT_GT(opaque(direct), 100);
    EXPECT_EQ(opaque(fromPicture), opaque(direct));
}

TEST(ReflowPaint, RowPainterRepaintsForANewPictureOrOffset) {
    // Both pictures are empty, so only the identity of the pointer can tell them apart.
    auto a = std::make_shared<const QPicture>(), b = std::make_shared<const QPicture>();
    const ReflowRowPainter painter{a, 4};
    EXPECT_FALSE(painter.shouldRepaint({a, 4}));
    EXPECT_TRUE(painter.shouldRepaint({b, 4}));
    EXPECT_TRUE(painter.shouldRepaint({a, 5}));
    // NaN is unequal to itself, so even the same picture with the same NaN offset asks for a
    // repaint.
    EXPECT_TRUE((ReflowRowPainter{a, std::nan("")}.shouldRepaint({a, std::nan("")})));
}

}  // namespace
