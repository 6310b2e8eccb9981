#include "features/quran_base/reflow/reflow_layout.h"

#include "features/quran_base/reflow/test_support/reflow_fixture_page.h"
#include "testing/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using reflow::pitch;

struct Shape {
    ReflowUnitKind kind = ReflowUnitKind::word;
    double left = 0;
    double width = 300;
    double above = 80;  // ink above the baseline
    double below = 20;
    int line = 0;
    int ayah = 1;
    int word = 1;
    // Ink across the unit, as offsets from its left; none for no profile.
    std::optional<std::pair<double, double>> ink = std::pair(0.0, -1.0);
    int surah = 1;
};

ReflowUnitGeom unitOf(const Shape& s) {
    ReflowUnitGeom u;
    u.kind = s.kind;
    u.left = s.left;
    u.right = s.left + s.width;
    u.baseline = 1000;
    u.top = u.baseline - s.above;
    u.bottom = u.baseline + s.below;
    u.line = s.line;
    u.surah = s.surah;
    u.ayah = s.ayah;
    u.wordNumber = s.word;
    if (s.ink && s.kind != ReflowUnitKind::header && s.kind != ReflowUnitKind::basmala) {
        u.profileTop = int(std::floor((u.top - u.baseline) / 8));
        const int last = int(std::floor((u.bottom - u.baseline) / 8));
        const double hi = s.ink->second < 0 ? s.width : s.ink->second;
        for (int r = u.profileTop; r <= last; ++r) u.profile.insert(u.profile.end(), {float(s.ink->first), float(hi)});
    }
    return u;
}

ReflowPageGeomRef pageOf(int number, const std::vector<Shape>& shapes) {
    auto page = std::make_shared<ReflowPageGeom>();
    page->page = number;
    for (const Shape& s : shapes) page->units.push_back(unitOf(s));
    return page;
}

// Items of one page, none glued, none on a shared line.
std::vector<ReflowItem> itemsOf(const ReflowPageGeomRef& page) {
    std::vector<ReflowItem> items;
    for (const ReflowUnitGeom& u : page->units) items.push_back({page, &u});
    return items;
}

ReflowLayoutParams width(double w) {
    ReflowLayoutParams params;
    params.width = w;
    return params;
}

std::vector<double> xs(const ReflowRow& row) {
    std::vector<double> out;
    for (const ReflowPlaced& pl : row.placements) out.push_back(pl.x);
    return out;
}

void expectNear(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " at " << i;
}

TEST(ReflowLayout, EmptySequenceGivesNoRows) { EXPECT_TRUE(layoutReflow({}, width(1000)).empty()); }

TEST(ReflowLayout, WordsPackRightToLeftAndAFullRowIsClosedAndCentred) {
    const ReflowPageGeomRef page = pageOf(3, {{}, {}, {}, {}});
    const std::vector<ReflowRow> rows = layoutReflow(itemsOf(page), width(1000));
    ASSERT_EQ(rows.size(), 2u);
    // 700, 700 − 300 − 35.3, … then the row of three is centred.
    const double shift = (1000 - (1000 - 29.4)) / 2 - 29.4;
    expectNear(xs(rows[0]), {700 + shift, 364.7 + shift, 29.4 + shift}, "first row");
    expectNear(xs(rows[1]), {350}, "second row");
    EXPECT_EQ(rows[0].kind, ReflowRowKind::text);
}

TEST(ReflowLayout, ClusterWiderThanTheRowIsShrunkToFitExactly) {
    const ReflowPageGeomRef page = pageOf(3, {{.width = 400}, {.kind = ReflowUnitKind::roundel, .width = 200}});
    std::vector<ReflowItem> items = itemsOf(page);
    items[1].glued = true;
    const std::vector<ReflowRow> rows = layoutReflow(items, width(500));
    ASSERT_EQ(rows.size(), 1u);
    const double scale = 500 / (500 + 135.3);
    const std::vector<ReflowBox> boxes = rows[0].boxes();
    EXPECT_NEAR(boxes[1].left, 0, 1e-9);
    EXPECT_NEAR(boxes[0].right, 500, 1e-9);
    for (const ReflowPlaced& pl : rows[0].placements) EXPECT_NEAR(pl.scale, scale, 1e-12);
}

TEST(ReflowLayout, GluedUnitsFollowTheirWordOntoTheNextRow) {
    // The roundel would fit; its word does not, so both move on.
    const ReflowPageGeomRef page =
        pageOf(3, {{.width = 500}, {.width = 400}, {.kind = ReflowUnitKind::roundel, .width = 50}});
    std::vector<ReflowItem> items = itemsOf(page);
    items[2].glued = true;
    const std::vector<ReflowRow> rows = layoutReflow(items, width(1000));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].placements.size(), 1u);
    ASSERT_EQ(rows[1].placements.size(), 2u);
    EXPECT_EQ(rows[1].placements[1].item.unit->kind, ReflowUnitKind::roundel);
}

TEST(ReflowLayout, NeighboursArePlacedByPrintOrProfileOrWidth) {
    struct Case {
        const char* name;
        Shape next;
        bool sameLine;
        double x;  // of the second unit, before the row is centred
    };
    // The first unit sits at 10000 − 300 = 9700 with ink over its whole width.
    const Case cases[] = {
        {"same printed line keeps the printed distance", {.left = -450}, true, 9700 - 450},
        {"after a line break the ink is one gap apart", {.left = -450, .line = 1}, true, 9700 - 300 - pitch(0.1)},
        {"ink only in its left half packs closer", {.ink = std::pair(0.0, 150.0)}, false, 9700 - 150 - pitch(0.1)},
        {"ink beyond the reach below the last does not meet",
         {.above = -88, .below = 160, .ink = std::pair(0.0, 150.0)},
         false,
         9700 - pitch(0.1) - 300},
        {"ink three bands below the last is within the reach",
         {.above = -8, .below = 100, .ink = std::pair(0.0, 150.0)},
         false,
         9700 - 150 - pitch(0.1)},
        {"ink one band below the last still meets",
         {.above = 8, .below = 100, .ink = std::pair(0.0, 150.0)},
         false,
         9700 - 150 - pitch(0.1)},
        {"no profile: one gap and its width", {.ink = std::nullopt}, false, 9700 - pitch(0.1) - 300},
    };
    for (const Case& c : cases) {
        const ReflowPageGeomRef page = pageOf(3, {{.above = 80, .below = -10}, c.next});
        std::vector<ReflowItem> items = itemsOf(page);
        items[1].sameLine = c.sameLine;
        const std::vector<ReflowRow> rows = layoutReflow(items, width(10000));
        ASSERT_EQ(rows.size(), 1u) << c.name;
        const std::vector<double> x = xs(rows[0]);
        // Centring moves both alike.
        EXPECT_NEAR(x[1] - x[0], c.x - 9700, 1e-9) << c.name;
    }
}

// A pause mark over a word's end hangs out over the gap to the next word:
// the next word stays one gap clear of it, even where it has no ink at the
// mark's height, down to the marked word's foot; below that foot the next
// word's ink meets nothing.
TEST(ReflowLayout, InkHangingOverTheGapKeepsTheNextWordOutFromUnderIt) {
    struct Case {
        const char* name;
        Shape next;
        double x;  // of the second unit, before the row is centred
    };
    // The first unit at 9700: its body from 100 to 300, a mark from 0 to 80
    // over its top 24 units.
    const Case cases[] = {
        {"under the mark", {.above = 30, .below = 20}, 9700 - 300 - pitch(0.1)},
        {"wholly below the marked word, beyond the reach",
         {.width = 200, .above = -100, .below = 160},
         9700 - pitch(0.1) - 200},
    };
    for (const Case& c : cases) {
        auto page = std::make_shared<ReflowPageGeom>();
        page->page = 3;
        ReflowUnitGeom marked = unitOf({.above = 80, .below = 20});
        for (int r = 0; r < marked.profileRows(); ++r) {
            const bool mark = r < 3;
            marked.profile[size_t(2 * r)] = mark ? 0 : 100;
            marked.profile[size_t(2 * r + 1)] = mark ? 80 : 300;
        }
        page->units = {marked, unitOf(c.next)};
        const std::vector<ReflowRow> rows = layoutReflow(itemsOf(page), width(10000));
        ASSERT_EQ(rows.size(), 1u) << c.name;
        const std::vector<double> x = xs(rows[0]);
        EXPECT_NEAR(x[1] - x[0], c.x - 9700, 1e-9) << c.name;
    }
}

TEST(ReflowLayout, TextRowsKeepAPitchAndAClearance) {
    struct Case {
        const char* name;
        Shape upper;
        Shape lower;
        double distance;
    };
    const Case cases[] = {
        {"short ink keeps the least pitch", {.width = 600}, {.width = 600}, pitch(1.06)},
        {"tall ink overlapping in a bucket",
         {.width = 600, .above = 300, .below = 100},
         {.width = 600, .above = 300, .below = 100},
         104 + 304 + pitch(0.04)},
        {"tall ink side by side",
         {.width = 600, .above = 300, .below = 100, .ink = std::pair(0.0, 100.0)},
         {.width = 600, .above = 300, .below = 100, .ink = std::pair(500.0, 600.0)},
         pitch(1.06)},
    };
    for (const Case& c : cases) {
        const ReflowPageGeomRef page = pageOf(3, {c.upper, c.lower});
        const std::vector<ReflowRow> rows = layoutReflow(itemsOf(page), width(1000));
        ASSERT_EQ(rows.size(), 2u) << c.name;
        // Slots touch, so the distance of the baselines is the first slot's
        // height less its baseline plus the second's.
        EXPECT_NEAR(rows[0].height - rows[0].baseline + rows[1].baseline, c.distance, 1e-9) << c.name;
        EXPECT_NEAR(rows[0].height, rows[0].baseline + 0.4 * c.distance, 1e-9) << c.name;
        // The first row's ink starts at the slot's top.
        EXPECT_NEAR(rows[0].top, 0, 1e-9) << c.name;
    }
}

TEST(ReflowLayout, ASplitItemStartsANewRowAndBlock) {
    const ReflowPageGeomRef page = pageOf(3, {{.width = 100}, {.width = 100, .ayah = 2}});
    std::vector<ReflowItem> items = itemsOf(page);
    items[1].split = true;
    const std::vector<ReflowRow> rows = layoutReflow(items, width(1000));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(rows[0].height, rows[0].bottom + pitch(0.15), 1e-9);
    EXPECT_NEAR(rows[1].top, 0, 1e-9);
    EXPECT_NEAR(rows[1].height, rows[1].bottom + pitch(0.15), 1e-9);
}

TEST(ReflowLayout, HeaderAndBasmalaTakeRowsOfTheirOwn) {
    const ReflowPageGeomRef page =
        pageOf(3, {{.kind = ReflowUnitKind::header, .width = 2000, .above = 400, .below = 0},
                   {.kind = ReflowUnitKind::basmala, .width = 800, .above = 100, .below = 0},
                   {.width = 300},
                   {.kind = ReflowUnitKind::basmala, .width = 1600, .above = 100, .below = 0}});
    const std::vector<ReflowRow> rows = layoutReflow(itemsOf(page), width(1000));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(toString(rows[0].kind), QStringLiteral("ReflowRowKind.header"));
    EXPECT_EQ(toString(rows[1].kind), QStringLiteral("ReflowRowKind.basmala"));
    EXPECT_EQ(toString(rows[2].kind), QStringLiteral("ReflowRowKind.text"));

    // The header spans the width; a basmala is centred and never enlarged,
    // but shrunk when wider than the row.
    const ReflowPlaced& header = rows[0].placements[0];
    EXPECT_DOUBLE_EQ(header.scale, 0.5);
    EXPECT_DOUBLE_EQ(header.x, 0);
    EXPECT_DOUBLE_EQ(rows[1].placements[0].scale, 1);
    EXPECT_DOUBLE_EQ(rows[1].placements[0].x, 100);
    EXPECT_DOUBLE_EQ(rows[3].placements[0].scale, 1000.0 / 1600);

    // The first slot starts at 0 with the header 0.15 P below it; the
    // basmala starts 0.3 P below the header; a basmala after text 0.15 P
    // below the text's ink. Slots tile without gaps.
    EXPECT_NEAR(header.y, pitch(0.15), 1e-9);
    EXPECT_NEAR(rows[0].top, pitch(0.15), 1e-9);
    const double basmalaTop = rows[0].height + rows[1].top;
    EXPECT_NEAR(basmalaTop, pitch(0.15) + 200 + pitch(0.3), 1e-9);
    EXPECT_NEAR(rows[1].placements[0].y, rows[1].top, 1e-9);
    EXPECT_NEAR(rows[1].height, rows[1].bottom + pitch(0.075), 1e-9);
    EXPECT_NEAR(rows[3].top + rows[2].height - rows[2].bottom, pitch(0.15), 1e-9);
    EXPECT_NEAR(rows[0].height, rows[0].bottom + pitch(0.3) - pitch(0.075), 1e-9);
}

// Placement boxes land each unit where the painter draws it: text units on
// the row's baseline, others at their own y.
TEST(ReflowLayout, BoxesFollowTheBaselineInTextRows) {
    const ReflowPageGeomRef page = pageOf(3, {{.width = 300, .above = 80, .below = 20}});
    const std::vector<ReflowRow> rows = layoutReflow(itemsOf(page), width(1000));
    const ReflowBox box = rows[0].boxes()[0];
    EXPECT_NEAR(box.top, rows[0].baseline - 80, 1e-9);
    EXPECT_NEAR(box.bottom, rows[0].baseline + 20, 1e-9);
    EXPECT_NEAR(box.right - box.left, 300, 1e-9);
}

TEST(ReflowSequence, SurahOwnershipGlueSameLineAndSplits) {
    // Page 9 ends surah 1 and opens surah 2 with its header; page 10 holds
    // surah 2 on two lines, with two words dividing a contour.
    const ReflowPageGeomRef nine =
        pageOf(9, {{.ayah = 7, .word = 3},
                   {.kind = ReflowUnitKind::header, .line = -1, .ayah = 0, .word = 0, .surah = 0},
                   {.word = 1, .surah = 2}});
    auto ten = std::make_shared<ReflowPageGeom>(*pageOf(10, {{.ayah = 1, .word = 2, .surah = 2},
                                                             {.kind = ReflowUnitKind::roundel, .word = 0, .surah = 2},
                                                             {.line = 1, .ayah = 2, .word = 1, .surah = 2},
                                                             {.line = 1, .ayah = 2, .word = 2, .surah = 2},
                                                             {.line = 1, .ayah = 3, .word = 1, .surah = 2}}));
    ReflowCut right, left;
    right.contour = left.contour = 12;
    left.first = false;
    ten->units[2].cuts = {right};
    ten->units[3].cuts = {left};
    const std::vector<ReflowItem> items = reflowSequence(2, {nine, ten}, {10});
    QStringList got;
    for (const ReflowItem& i : items)
        got << QStringLiteral("%1/%2:%3%4%5%6")
                   .arg(i.page->page)
                   .arg(i.unit->ayah)
                   .arg(i.unit->wordNumber)
                   .arg(i.glued ? " glued" : "")
                   .arg(i.sameLine ? " same" : "")
                   .arg(i.split ? " split" : "");
    // Surah 1's last word is left out; the header belongs to surah 2; the
    // first ayah start on the mark page splits, only once.
    EXPECT_EQ(got.join(", ").toStdString(),
              "9/0:0, 9/1:1, 10/1:2, 10/1:0 glued same, 10/2:1 split, 10/2:2 glued same, 10/3:1 same");
}

QString dumpRows(const std::vector<ReflowRow>& rows) {
    QStringList out;
    auto n = [](double v) { return QString::number(v, 'f', 2); };
    for (const ReflowRow& row : rows) {
        out << QStringLiteral("%1 height %2 baseline %3 ink %4..%5")
                   .arg(toString(row.kind), n(row.height), n(row.baseline), n(row.top), n(row.bottom));
        for (const ReflowBox& b : row.boxes())
            out << QStringLiteral("  %1:%2 at %3 %4 %5 %6")
                       .arg(b.item->unit->ayah)
                       .arg(b.item->unit->wordNumber)
                       .arg(n(b.left), n(b.top), n(b.right), n(b.bottom));
    }
    return out.join('\n') + '\n';
}

TEST(ReflowLayout, FixturePageLaysOutAtTwoWidths) {
    auto page = std::make_shared<const ReflowPageGeom>(*buildReflowPage(reflowFixturePage().request(2)));
    const std::vector<ReflowItem> items = reflowSequence(1, {page}, {});
    ASSERT_EQ(items.size(), 15u);
    QString text;
    for (double zoom : {1.0, 2.5}) {
        text +=
            QStringLiteral("zoom %1\n").arg(zoom) + dumpRows(layoutReflow(items, ReflowLayoutParams::forZoom(zoom)));
    }
    const QString expected =
        QString::fromUtf8(fixtures::readSource(QStringLiteral("features/quran_base/reflow/testdata/fixture_rows.txt")));
    EXPECT_EQ(text.toStdString(), expected.toStdString());
}

}  // namespace
