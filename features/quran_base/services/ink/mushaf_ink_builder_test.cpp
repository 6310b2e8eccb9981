#include "features/quran_base/services/ink/mushaf_ink_builder.h"

#include "features/quran_base/services/page_drawing/mushaf_path_data.h"
#include "platform/compress/compression.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPitch = 0.0644;  // the builder's nominal pitch for these cases
constexpr double kLine0 = 0.2;     // centre of the first printed line

double lineAt(int k) { return kLine0 + k * kPitch; }

MushafInkRaw raw(double left, double top, double right, double bottom, bool relayered = false) {
    MushafInkRaw r;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    r.relayered = relayered;
    return r;
}

// A glyph 0.05 wide and 0.6 pitch tall centred on line k.
MushafInkRaw glyph(double left, int k) {
    return raw(left, lineAt(k) - 0.3 * kPitch, left + 0.05, lineAt(k) + 0.3 * kPitch);
}

void addRun(std::vector<double>& runs, int ayah, bool marker, double left, double top, double right, double bottom) {
    runs.insert(runs.end(), {double(ayah), marker ? 1.0 : 0.0, left, top, right, bottom});
}

// A text run of ayah `ayah` over line k from `left` to `right`.
void addLineRun(std::vector<double>& runs, int ayah, int k, double left = 0.1, double right = 0.9) {
    addRun(runs, ayah, false, left, lineAt(k) - 0.4 * kPitch, right, lineAt(k) + 0.4 * kPitch);
}

// Ten glyphs on line k from x = 0.5, enough ink that a stray mark makes no
// line of its own.
void fillLine(std::vector<MushafInkRaw>& raws, int k) {
    for (int i = 0; i < 10; ++i) raws.push_back(glyph(0.5 + 0.04 * i, k));
}

TEST(MushafInkBuilder, CombPitchIsThePrintsLineSpacing) {
    EXPECT_DOUBLE_EQ(mushafCombPitchFor(5000), 0.0706);
    EXPECT_DOUBLE_EQ(mushafCombPitchFor(353), 1.0);
}

TEST(MushafInkBuilder, MarkerRunsMakeNumeralsAndTheShapeTestMakesOtherInk) {
    std::vector<double> runs;
    addLineRun(runs, 0, 0);
    addRun(runs, 1, true, 0.30, lineAt(0) - 0.3 * kPitch, 0.36, lineAt(0) + 0.3 * kPitch);
    addRun(runs, 2, true, 0.33, lineAt(0) - 0.3 * kPitch, 0.40, lineAt(0) + 0.3 * kPitch);
    std::vector<MushafInkRaw> raws;
    fillLine(raws, 0);
    const double top = lineAt(0) - 0.1 * kPitch, bottom = lineAt(0) + 0.1 * kPitch;
    raws.push_back(raw(0.340, top, 0.345, bottom));        // in both markers: the first listed
    raws.push_back(raw(0.380, top, 0.385, bottom));        // in the second only
    raws.push_back(raw(0.340, top, 0.345, bottom, true));  // relayered: never a numeral
    raws.push_back(raw(0.20, lineAt(0) - 0.7 * kPitch, 0.21, lineAt(0) + 0.7 * kPitch));  // 1.4 pitches tall
    raws.push_back(raw(0.15, top, 0.66, bottom));                                         // wider than half the page
    raws.push_back(raw(0.95, top, 0.97, bottom));                                         // right of the text block
    assignMushafInk(raws, runs, kPitch);

    const size_t n = raws.size();
    EXPECT_EQ(raws[n - 6].kind, MushafInkKind::numeral);
    EXPECT_EQ(raws[n - 6].ayah, 1);
    EXPECT_EQ(raws[n - 6].line, 0);  // numerals stand on the line of their centre
    EXPECT_EQ(raws[n - 5].kind, MushafInkKind::numeral);
    EXPECT_EQ(raws[n - 5].ayah, 2);
    EXPECT_EQ(raws[n - 4].kind, MushafInkKind::ayah);
    EXPECT_EQ(raws[n - 4].ayah, 0);
    for (size_t i = n - 3; i < n; ++i) {
        EXPECT_EQ(raws[i].kind, MushafInkKind::other) << i;
        EXPECT_EQ(raws[i].line, -1) << i;
        EXPECT_EQ(raws[i].ayah, -1) << i;
    }
}

TEST(MushafInkBuilder, LinesSpanTheRunLinesWithGapsFilledAndCoresWhereInkLies) {
    for (bool inkOnTwo : {false, true}) {
        SCOPED_TRACE(inkOnTwo);
        std::vector<double> runs;
        for (int k : {0, 1, 3}) addLineRun(runs, 0, k);
        std::vector<MushafInkRaw> raws;
        for (int k : {0, 1, 3}) fillLine(raws, k);
        if (inkOnTwo) raws.push_back(glyph(0.3, 2));
        const MushafInkComb comb = assignMushafInk(raws, runs, kPitch);
        EXPECT_NEAR(comb.pitch, kPitch, 1e-12);
        ASSERT_EQ(comb.lines.size(), 4u);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(comb.lines[k], lineAt(k), 1e-12);
        EXPECT_EQ(raws[0].line, 0);
        EXPECT_EQ(raws[10].line, 1);
        EXPECT_EQ(raws[20].line, 3);
        if (inkOnTwo) {
            EXPECT_EQ(raws.back().line, 2);
        }
    }
}

TEST(MushafInkBuilder, TheCombFollowsTheRunsWithinSixPercentOfThePrint) {
    // Runs 4 % wider apart than the print's pitch: the fit takes them.
    std::vector<double> runs;
    const double wider = kPitch * 1.04;
    for (int k = 0; k < 5; ++k) addRun(runs, 0, false, 0.1, 0.1 + k * wider - 0.02, 0.9, 0.1 + k * wider + 0.02);
    std::vector<MushafInkRaw> raws{raw(0.5, 0.09, 0.52, 0.11)};
    const MushafInkComb fitted = assignMushafInk(raws, runs, kPitch);
    EXPECT_NEAR(fitted.pitch, wider, 1e-9);
    EXPECT_NEAR(fitted.origin, 0.1, 1e-9);

    // 10 % apart is no pitch of this print: the nominal one stays.
    runs.clear();
    for (int k = 0; k < 5; ++k)
        addRun(runs, 0, false, 0.1, 0.1 + k * kPitch * 1.1 - 0.02, 0.9, 0.1 + k * kPitch * 1.1 + 0.02);
    EXPECT_NEAR(assignMushafInk(raws, runs, kPitch).pitch, kPitch, 1e-12);

    // Without text runs everything is other ink and there are no lines.
    runs.clear();
    addRun(runs, 0, true, 0.4, 0.08, 0.6, 0.12);
    std::vector<MushafInkRaw> outside{raw(0.1, 0.5, 0.12, 0.52)};
    const MushafInkComb none = assignMushafInk(outside, runs, kPitch);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_DOUBLE_EQ(none.pitch, kPitch);
    EXPECT_EQ(outside[0].kind, MushafInkKind::other);
}

TEST(MushafInkBuilder, MarksOffTheLineCoresTakeTheNearestAnchoredGlyphsLine) {
    // One line of glyphs; a mark 0.1 pitch tall above the last glyph, at a
    // vertical gap v and a horizontal gap h from it.
    struct Case {
        double v, h;
        bool attached;
    } cases[] = {
        {0.5, 0.0, true},   // overlapping in x, half a pitch above
        {0.7, 0.0, false},  // too far above
        {0.1, 0.2, true},
        {0.1, 0.4, false},  // too far to the side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " " << c.h);
        // The run reaches well above the line, so the marks lie inside the
        // text block.
        std::vector<double> runs;
        addRun(runs, 0, false, 0.1, lineAt(0) - 0.9 * kPitch, 0.9, lineAt(0) + 0.5 * kPitch);
        std::vector<MushafInkRaw> raws;
        fillLine(raws, 0);
        // Left of the first glyph, so the mark stays inside the text block.
        const MushafInkRaw& first = raws.front();
        const double bottom = first.top - c.v * kPitch;
        const double right = c.h > 0 ? first.left - c.h * kPitch : first.left + 0.01;
        raws.push_back(raw(right - 0.01, bottom - 0.1 * kPitch, right, bottom));
        assignMushafInk(raws, runs, kPitch);
        EXPECT_EQ(raws.back().kind, c.attached ? MushafInkKind::ayah : MushafInkKind::other);
        EXPECT_EQ(raws.back().line, c.attached ? 0 : -1);
    }

    // Between two lines the score weighs the side gap 1.5 times: 0.1 below
    // line 0 and 0.2 to the side (score 0.4) beats 0.45 above a glyph of
    // line 1; 0.25 to the side (0.475) does not.
    for (double side : {0.2, 0.25}) {
        SCOPED_TRACE(side);
        std::vector<double> runs;
        addLineRun(runs, 0, 0);
        addLineRun(runs, 0, 1);
        std::vector<MushafInkRaw> raws;
        fillLine(raws, 0);
        fillLine(raws, 1);
        const MushafInkRaw& above = raws.front();
        const double right = above.left - side * kPitch;
        const double top = above.bottom + 0.1 * kPitch;
        raws.push_back(raw(right - 0.01, lineAt(1) - 0.05 * kPitch, right, lineAt(1) + 0.3 * kPitch));
        raws.push_back(raw(right - 0.01, top, right, top + 0.1 * kPitch));
        assignMushafInk(raws, runs, kPitch);
        EXPECT_EQ(raws[raws.size() - 2].line, 1);
        EXPECT_EQ(raws.back().kind, MushafInkKind::ayah);
        EXPECT_EQ(raws.back().line, side == 0.2 ? 0 : 1);
    }
}

TEST(MushafInkBuilder, InkInsideALargerGlyphsBoxStandsOnThatGlyphsLine) {
    std::vector<double> runs;
    addLineRun(runs, 0, 0);
    addLineRun(runs, 0, 1);
    std::vector<MushafInkRaw> raws;
    fillLine(raws, 0);
    fillLine(raws, 1);
    // A tall letter on line 0 reaching down into line 1, and a dot inside
    // its box whose centre lies in line 1's core.
    raws.push_back(raw(0.30, lineAt(0) - 0.4 * kPitch, 0.40, lineAt(0) + 0.8 * kPitch));
    raws.push_back(raw(0.34, lineAt(1) - 0.28 * kPitch, 0.35, lineAt(1) - 0.22 * kPitch));
    // The same dot outside any larger box stays where its core put it.
    raws.push_back(raw(0.44, lineAt(1) - 0.28 * kPitch, 0.45, lineAt(1) - 0.22 * kPitch));
    assignMushafInk(raws, runs, kPitch);
    const size_t n = raws.size();
    EXPECT_EQ(raws[n - 3].line, 0);
    EXPECT_EQ(raws[n - 2].line, 0);
    EXPECT_EQ(raws[n - 1].line, 1);
}

TEST(MushafInkBuilder, AyahsComeFromTheRunsOfTheContoursLine) {
    // Ayah 1 runs from 0.1 to 0.4 on line 0, ayah 0 from 0.5 to 0.9; ayah 2
    // is on line 1 only.
    struct Case {
        double centre;
        int ayah;
    } cases[] = {
        {0.25, 1},
        {0.7, 0},
        {0.401, 1},                // just past the edge
        {0.4 + 0.3 * kPitch, 1},   // nearest run, within half a pitch
        {0.4 + 0.6 * kPitch, -1},  // no run near enough
        {0.5 - 0.3 * kPitch, 0},
    };
    std::vector<double> runs;
    addLineRun(runs, 1, 0, 0.1, 0.4);
    addLineRun(runs, 0, 0, 0.5, 0.9);
    addLineRun(runs, 2, 1, 0.1, 0.9);
    std::vector<MushafInkRaw> raws;
    fillLine(raws, 0);
    fillLine(raws, 1);
    for (const Case& c : cases) raws.push_back(glyph(c.centre - 0.025, 0));
    assignMushafInk(raws, runs, kPitch);
    EXPECT_EQ(raws[15].ayah, 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const MushafInkRaw& r = raws[20 + i];
        EXPECT_EQ(r.kind, MushafInkKind::ayah) << i;
        EXPECT_EQ(r.line, 0) << i;
        EXPECT_EQ(r.ayah, cases[i].ayah) << i;
    }
}

// ---- whole pages --------------------------------------------------------

// A 1000 × 1000 page: paper, a gold roundel ring and a far gold ornament,
// and two text paths: three square glyphs and a numeral inside the ring.
QByteArray pageMarkup() {
    return QByteArrayLiteral(
        "<svg viewBox=\"0 0 1000 1000\">"
        "<path fill=\"var(--mushaf-bg,#FBF6E9)\" d=\"M0 0H1000V1000H0Z\"/>"
        "<g fill=\"var(--mushaf-gold,#B8912F)\">"
        "<path d=\"M190 180h40v40h-40zM195 185h30v30h-30z\"/>"
        "<path d=\"M800 800h100v100h-100z\"/>"
        "</g>"
        "<g fill=\"var(--mushaf-text,#101010)\">"
        "<path d=\"M500 185h30v30h-30zM600 185h30v30h-30z\"/>"
        "</g>"
        "<path fill=\"var(--mushaf-mark,var(--mushaf-text,#101010))\" d=\"m205 195 10 0 0 10 -10 0z\"/>"
        "</svg>");
}

MushafInkRequest requestFor(const QByteArray& stored) {
    MushafInkRequest r;
    r.page = 9;
    r.asset = QStringLiteral("assets/images/mushaf_libya/pages_svgz/009.svgz");
    r.bytes = stored;
    r.keys = {QStringLiteral("3:7"), QStringLiteral("3:8")};
    // Ayah 0 is the text on the line; ayah 1's roundel sits at (190..230).
    r.runs = {0, 0, 0.45, 0.17, 0.7, 0.23, 1, 1, 0.19, 0.18, 0.23, 0.22};
    return r;
}

TEST(MushafInkBuilder, APageGivesEveryTextContourAndTheRoundelPiecesAsFlatArrays) {
    for (bool gzip : {true, false}) {
        SCOPED_TRACE(gzip);
        const QByteArray stored = gzip ? Compression::gzip(pageMarkup()) : Compression::brotliEncode(pageMarkup());
        const std::optional<MushafInkPayload> payload = buildInkPayload(requestFor(stored));
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->page, 9);
        EXPECT_EQ(payload->width, 1000);
        EXPECT_EQ(payload->height, 1000);
        EXPECT_EQ(payload->keys, (QStringList{"3:7", "3:8"}));
        EXPECT_EQ(payload->text, QStringLiteral("M500 185h30v30h-30zM600 185h30v30h-30zm205 195 10 0 0 10 -10 0z"));

        const MushafPageInkMap map = payload->toMap();
        ASSERT_EQ(map.contours.size(), 3u);
        EXPECT_EQ(map.contours[0].kind, MushafInkKind::ayah);
        EXPECT_EQ(map.contours[0].ayah, 0);
        EXPECT_EQ(map.contours[1].ayah, 0);
        EXPECT_EQ(map.contours[0].start, 8);
        EXPECT_EQ(map.contours[0].end, 19);
        EXPECT_EQ(map.contours[2].kind, MushafInkKind::numeral);
        EXPECT_EQ(map.contours[2].ayah, 1);
        EXPECT_TRUE(map.contours[2].relative);
        EXPECT_EQ(map.contours[2].start, 46);  // shifted past the first path's text
        EXPECT_EQ(map.contours[2].startX, 205);
        EXPECT_DOUBLE_EQ(map.contours[0].left, 0.5);
        EXPECT_DOUBLE_EQ(map.contours[0].bottom, 0.215);
        ASSERT_EQ(map.lines.size(), 1u);
        EXPECT_EQ(map.contours[0].line, 0);

        // The ring's two contours are the roundel; the far ornament is not.
        ASSERT_EQ(map.roundels.size(), 2u);
        EXPECT_EQ(map.roundelText, QStringLiteral("h40v40h-40zh30v30h-30z"));
        const auto& outer = map.roundels[0].values;
        EXPECT_EQ(outer[0], 1);  // ayah index
        EXPECT_EQ(outer[1], 1);  // gold
        EXPECT_EQ(outer[2], 0);
        EXPECT_EQ(outer[3], 11);
        EXPECT_EQ(outer[5], 190);
        EXPECT_DOUBLE_EQ(outer[9], 0.23);
        EXPECT_EQ(map.roundels[1].values[2], 11);
        EXPECT_EQ(map.roundels[1].values[5], 195);
    }
}

TEST(MushafInkBuilder, UnreadablePagesGiveNothingAndMalformedDataThrows) {
    EXPECT_FALSE(
        buildInkPayload(requestFor(Compression::gzip("<svg viewBox=\"0 0 0 10\"><path d=\"M0 0h1\"/></svg>"))));
    // Only paper and gold: no text contours.
    EXPECT_FALSE(buildInkPayload(requestFor(Compression::gzip(
        "<svg viewBox=\"0 0 10 10\"><path fill=\"var(--mushaf-gold,#B8912F)\" d=\"M0 0h1v1z\"/></svg>"))));
    EXPECT_THROW(
        buildInkPayload(requestFor(Compression::gzip("<svg viewBox=\"0 0 10 10\"><path d=\"M0 0L.5.5 1\"/></svg>"))),
        MushafPathFormatError);
    // A roundel run without a ring of fitting size near it has no pieces.
    MushafInkRequest far = requestFor(Compression::gzip(pageMarkup()));
    far.runs = {0, 0, 0.45, 0.17, 0.7, 0.23, 1, 1, 0.19, 0.5, 0.23, 0.54};
    const auto payload = buildInkPayload(far);
    ASSERT_TRUE(payload);
    EXPECT_TRUE(payload->roundels.empty());
}

}  // namespace
