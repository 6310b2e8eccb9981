#include "features/quran_base/reflow/reflow_geometry.h"

#include "features/quran_base/reflow/test_support/reflow_fixture_page.h"
#include "testing/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using S = SyntheticPage;

QString number(double v) {
    if (std::isnan(v)) return QStringLiteral("nan");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QString::number(v, 'f', 2);
}

QString kindName(ReflowUnitKind kind) {
    switch (kind) {
    case ReflowUnitKind::header:
        return QStringLiteral("header");
    case ReflowUnitKind::basmala:
        return QStringLiteral("basmala");
    case ReflowUnitKind::word:
        return QStringLiteral("word");
    case ReflowUnitKind::roundel:
        return QStringLiteral("roundel");
    }
    return {};
}

// Everything a page build yields, as text: the contour table, then each unit
// with its contours, cuts, bounds, line, baseline and profile rows.
QString dump(const ReflowPageGeom& page) {
    QStringList out;
    out << QStringLiteral("page %1, %2 contours").arg(page.page).arg(page.contourCount());
    for (int c = 0; c < page.contourCount(); ++c) {
        const qint32* i = page.contourInts.data() + 5 * c;
        out << QStringLiteral("  c%1 [%2,%3) rel=%4 role=%5 eo=%6 at %7,%8")
                   .arg(c)
                   .arg(i[0])
                   .arg(i[1])
                   .arg(i[2])
                   .arg(i[3])
                   .arg(i[4])
                   .arg(number(page.contourFloats[2 * c]), number(page.contourFloats[2 * c + 1]));
    }
    for (const ReflowUnitGeom& u : page.units) {
        QStringList contours, cuts;
        for (int c : u.contours) contours << QString::number(c);
        for (const ReflowCut& cut : u.cuts) {
            QStringList nested;
            for (int c : *cut.nested) nested << QString::number(c);
            cuts << QStringLiteral("%1%2{%3}").arg(cut.first ? "+" : "-").arg(cut.contour).arg(nested.join(','));
        }
        out << QStringLiteral("%1 %2:%3:%4 w%5 line %6 [%7] cuts [%8]")
                   .arg(kindName(u.kind))
                   .arg(u.surah)
                   .arg(u.ayah)
                   .arg(u.wordNumber)
                   .arg(u.wordIndex)
                   .arg(u.line)
                   .arg(contours.join(','), cuts.join(','));
        out << QStringLiteral("  box %1 %2 %3 %4 baseline %5 profile from %6, %7 rows")
                   .arg(number(u.left), number(u.top), number(u.right), number(u.bottom), number(u.baseline))
                   .arg(u.profileTop)
                   .arg(u.profileRows());
        QStringList rows;
        for (int r = 0; r < u.profileRows(); ++r)
            rows << number(u.profile[size_t(2 * r)]) + QLatin1Char('/') + number(u.profile[size_t(2 * r + 1)]);
        if (!rows.isEmpty()) out << QStringLiteral("  ") + rows.join(' ');
    }
    return out.join('\n') + '\n';
}

void expectGolden(const QString& text, const QString& name) {
    const QString expected =
        QString::fromUtf8(fixtures::readSource(QStringLiteral("features/quran_base/reflow/testdata/") + name));
    EXPECT_EQ(text.toStdString(), expected.toStdString()) << "golden " << name.toStdString();
}

const ReflowUnitGeom* unitOf(const ReflowPageGeom& page, ReflowUnitKind kind, int ayah = 0, int word = 0) {
    for (const ReflowUnitGeom& u : page.units)
        if (u.kind == kind && (ayah == 0 || u.ayah == ayah) && (word == 0 || u.wordNumber == word)) return &u;
    return nullptr;
}

TEST(ReflowPage, FixturePageIsCutIntoItsUnitsInReadingOrder) {
    const std::optional<ReflowPageGeom> page = buildReflowPage(reflowFixturePage().request(7));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->page, 7);

    // Header and basmala before the first line, each roundel behind the last
    // word of its ayah; the word without outline and the roundel of an ayah
    // with no word here are left out.
    QStringList order;
    for (const ReflowUnitGeom& u : page->units)
        order << (u.kind == ReflowUnitKind::word ? QStringLiteral("%1:%2").arg(u.ayah).arg(u.wordNumber)
                                                 : kindName(u.kind) + (u.ayah ? QString::number(u.ayah) : QString()));
    EXPECT_EQ(order.join(' ').toStdString(),
              "header basmala 1:1 1:2 roundel1 2:1 2:2 2:3 2:4 2:5 2:6 roundel2 3:1 3:3 roundel3");

    // 20 text contours, then one entry per claim: roundels 1, 2, 3, the
    // roundel of 1:9 and the header frame.
    EXPECT_EQ(page->contourCount(), 25);
    EXPECT_EQ(unitOf(*page, ReflowUnitKind::header)->contours, (std::vector<int>{24, 0}));
    EXPECT_EQ(unitOf(*page, ReflowUnitKind::basmala)->contours, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(unitOf(*page, ReflowUnitKind::roundel, 1)->contours, (std::vector<int>{20, 6}));
    EXPECT_EQ(unitOf(*page, ReflowUnitKind::roundel, 2)->contours, (std::vector<int>{21}));
    EXPECT_EQ(unitOf(*page, ReflowUnitKind::roundel, 3)->contours, (std::vector<int>{22, 17}));
    EXPECT_EQ(page->contourInts[5 * 21 + 3], int(MushafLayerRole::ornament));

    // The counter given to word 2:4 sits inside a letter of 2:3 and goes there.
    EXPECT_EQ(unitOf(*page, ReflowUnitKind::word, 2, 3)->contours, (std::vector<int>{9, 10}));
    EXPECT_EQ(unitOf(*page, ReflowUnitKind::word, 2, 4)->contours, (std::vector<int>{11}));
    // The point and the excluded contour are in no unit.
    EXPECT_EQ(unitOf(*page, ReflowUnitKind::word, 1, 1)->contours, (std::vector<int>{4}));

    // Words 2:5 and 2:6 divide contour 12 at x 2000, its hole drawn with
    // both pieces; 2:5 has nothing else and is placed by that contour.
    const ReflowUnitGeom* right = unitOf(*page, ReflowUnitKind::word, 2, 5);
    const ReflowUnitGeom* left = unitOf(*page, ReflowUnitKind::word, 2, 6);
    ASSERT_EQ(right->cuts.size(), 1u);
    EXPECT_TRUE(right->contours.empty());
    EXPECT_TRUE(right->cuts[0].first);
    EXPECT_EQ(*right->cuts[0].nested, std::vector<int>{13});
    EXPECT_EQ(right->cuts[0].nested, left->cuts[0].nested);
    EXPECT_EQ(right->line, 1);
    EXPECT_EQ((std::vector<double>{right->left, right->right}), (std::vector<double>{2000, 2300}));
    EXPECT_EQ((std::vector<double>{left->left, left->right}), (std::vector<double>{1200, 2000}));

    // Lines lie on a comb of pitch 353; each baseline is the line's densest
    // writing, the top of these boxes (no slant with so few words).
    EXPECT_DOUBLE_EQ(unitOf(*page, ReflowUnitKind::word, 1, 1)->baseline, 915.5);
    EXPECT_DOUBLE_EQ(unitOf(*page, ReflowUnitKind::word, 2, 3)->baseline, 1268.5);
    EXPECT_DOUBLE_EQ(unitOf(*page, ReflowUnitKind::word, 3, 3)->baseline, 1621.5);
    EXPECT_DOUBLE_EQ(unitOf(*page, ReflowUnitKind::roundel, 2)->baseline, 1268.5);
    EXPECT_EQ(unitOf(*page, ReflowUnitKind::roundel, 3)->line, 2);
    EXPECT_TRUE(unitOf(*page, ReflowUnitKind::header)->profile.empty());

    expectGolden(dump(*page), QStringLiteral("fixture_page.txt"));
}

TEST(ReflowPage, WordMapThatDoesNotFitOrUnreadableDrawingGivesNothing) {
    SyntheticPage page = reflowFixturePage();
    ReflowPageRequest request = page.request();
    for (int delta : {-1, 1}) {
        ReflowPageRequest changed = request;
        if (delta < 0)
            changed.contourWords.pop_back();
        else
            changed.contourWords.push_back(0);
        EXPECT_FALSE(buildReflowPage(changed)) << delta;
    }
    request.bytes = Compression::gzip("<svg><path d=\"M0 0H1V1Z\"/></svg>");
    EXPECT_FALSE(buildReflowPage(request));

    // Codes naming words the page does not have, and cuts of contours that
    // are not text, are passed over.
    ReflowPageRequest odd = reflowFixturePage().request();
    odd.contourWords[4] = 0x7FF0;
    odd.wordCuts.push_back({400, 0, 1, {0, 0, 1, 0, 1, 1}});
    const std::optional<ReflowPageGeom> built = buildReflowPage(odd);
    ASSERT_TRUE(built);
    EXPECT_FALSE(unitOf(*built, ReflowUnitKind::word, 1, 1));
}

TEST(ReflowPage, DamagedCompressedBytesReachTheCaller) {
    ReflowPageRequest request = reflowFixturePage().request();
    request.bytes = QByteArray("\x1f\x8b\x08\x00garbage", 12);
    EXPECT_ANY_THROW(buildReflowPage(request));
}

// Lines from word positions: a jump right by more than a quarter page, or
// down by more than 0.7 of a line, starts a new line.
TEST(ReflowPage, LinesStartOnAJumpRightOrDown) {
    struct Case {
        const char* name;
        double dx;  // x of the second word's centre minus the first's
        double dy;
        bool newLine;
    };
    const Case cases[] = {
        {"leftwards, same y", -400, 0, false}, {"right by a quarter page", 1000, 0, false},
        {"right by more", 1001, 0, true},      {"down 247", -400, 247.0, false},
        {"down more", -400, 247.2, true},
    };
    for (const Case& c : cases) {
        SyntheticPage page;
        const int a = page.word(2, 1, 1), b = page.word(2, 1, 2);
        page.text(S::rect(2000, 1000, 2200, 1200), S::codeOf(a));
        page.text(S::rect(2000 + c.dx, 1000 + c.dy, 2200 + c.dx, 1200 + c.dy), S::codeOf(b));
        const std::optional<ReflowPageGeom> built = buildReflowPage(page.request());
        ASSERT_TRUE(built) << c.name;
        ASSERT_EQ(built->units.size(), 2u) << c.name;
        EXPECT_EQ(built->units[1].line, c.newLine ? 1 : 0) << c.name;
    }
}

// A line whose densest scan row holds less than half a pitch of ink keeps
// its comb position as baseline.
TEST(ReflowPage, ThinLineKeepsItsCombPosition) {
    for (double width : {170.0, 180.0}) {
        SyntheticPage page;
        const int a = page.word(2, 1, 1);
        page.text(S::rect(2000, 1000, 2000 + width, 1200), S::codeOf(a));
        const std::optional<ReflowPageGeom> built = buildReflowPage(page.request());
        ASSERT_TRUE(built);
        EXPECT_DOUBLE_EQ(built->units[0].baseline, width < 176.5 ? 1100.0 : 1015.5) << width;
    }
}

// Twenty or more words on a leaning line give their baselines the lean.
TEST(ReflowPage, ManyWordsOnALeaningLineGetASlantedBaseline) {
    for (int count : {19, 24}) {
        SyntheticPage page;
        for (int i = 0; i < count; ++i) {
            const int w = page.word(2, 1, i + 1);
            const double x = 3800 - 150 * i, y = 1000 + 0.02 * (x - 2000);
            page.text(S::rect(x - 60, y - 100, x + 60, y + 100), S::codeOf(w));
        }
        const std::optional<ReflowPageGeom> built = buildReflowPage(page.request());
        ASSERT_TRUE(built);
        ASSERT_EQ(int(built->units.size()), count);
        const double spread = built->units.front().baseline - built->units.back().baseline;
        if (count < 20)
            EXPECT_DOUBLE_EQ(spread, 0) << count;
        else
            EXPECT_NEAR(spread, 0.02 * 150 * (count - 1), 1e-6) << count;
    }
}

// A gold frame of fitting size nearer than 1.2 s to the marker box's centre
// becomes the roundel's box; otherwise the box grows by 0.3 of its size and
// takes gold by centre.
TEST(ReflowPage, RoundelTakesTheNearFrameOrGoldAroundItsBox) {
    struct Case {
        const char* name;
        QString gold;
        std::optional<double> left;  // of the roundel, none when there is none
    };
    const Case cases[] = {
        {"frame 239 from the centre", S::rect(2649, 910, 2829, 1090), 2649},
        {"frame 240 from the centre", S::rect(2650, 910, 2830, 1090), std::nullopt},
        {"frame too large, centred", S::rect(2300, 800, 2700, 1200), 2300},
    };
    for (const Case& c : cases) {
        SyntheticPage page;
        const int w = page.word(2, 1, 1);
        page.text(S::rect(3000, 900, 3300, 1100), S::codeOf(w));
        page.drawing(QStringLiteral("gold"), c.gold);
        page.marker(2, 1, 2400, 900, 2600, 1100);
        const std::optional<ReflowPageGeom> built = buildReflowPage(page.request());
        ASSERT_TRUE(built) << c.name;
        const ReflowUnitGeom* roundel = unitOf(*built, ReflowUnitKind::roundel);
        ASSERT_EQ(roundel != nullptr, c.left.has_value()) << c.name;
        if (!roundel) continue;
        EXPECT_DOUBLE_EQ(roundel->left, *c.left) << c.name;
        EXPECT_EQ(roundel->line, 0) << c.name;
        EXPECT_EQ(&built->units.back(), roundel) << c.name;
    }
}

// A roundel drawn as ring and numeral in the mark layer, which the word map
// excludes, is found by its marker box; excluded text is not.
TEST(ReflowPage, RoundelDrawnInTheMarkLayerIsFoundByItsBox) {
    SyntheticPage page;
    const int w = page.word(2, 1, 1);
    page.text(S::rect(3000, 900, 3300, 1100), S::codeOf(w));
    page.text(S::rect(2430, 920, 2570, 1080) + S::rect(2480, 970, 2520, 1030), {0xFFFF, 0xFFFF},
              QStringLiteral("mark"));
    page.text(S::rect(2490, 1000, 2510, 1010), 0xFFFF);
    page.marker(2, 1, 2300, 823.5, 2700, 1176.5);
    const std::optional<ReflowPageGeom> built = buildReflowPage(page.request());
    ASSERT_TRUE(built);
    ASSERT_EQ(built->units.size(), 2u);
    EXPECT_EQ(built->units[1].kind, ReflowUnitKind::roundel);
    EXPECT_EQ(built->units[1].contours, (std::vector<int>{1, 2}));
    EXPECT_EQ(built->units[1].line, 0);
}

// With no written line, a roundel rests on its box's centre and has no
// profile; it still stands where its ayah's word (without outline) would.
TEST(ReflowPage, PageWithoutLinesPutsRoundelsOnTheirBoxCentre) {
    SyntheticPage page;
    page.word(2, 1, 1);
    page.drawing(QStringLiteral("gold"), S::rect(2410, 910, 2590, 1090));
    page.marker(2, 1, 2400, 900, 2600, 1100);
    const std::optional<ReflowPageGeom> built = buildReflowPage(page.request());
    ASSERT_TRUE(built);
    ASSERT_EQ(built->units.size(), 1u);
    const ReflowUnitGeom& roundel = built->units[0];
    EXPECT_EQ(roundel.kind, ReflowUnitKind::roundel);
    EXPECT_EQ(roundel.line, -1);
    EXPECT_DOUBLE_EQ(roundel.baseline, 1000);
    EXPECT_TRUE(roundel.profile.empty());
    EXPECT_EQ(built->contourCount(), 1);
}

TEST(ReflowPage, HeaderBandsJoinOverlappingFramesOnly) {
    struct Case {
        const char* name;
        std::vector<QString> frames;
        int headers;
        std::vector<double> top;
    };
    const Case cases[] = {
        {"two overlapping frames and one overlapping only the grown band",
         {S::rect(500, 300, 3500, 700), S::rect(600, 600, 3400, 900), S::rect(600, 850, 3400, 1100)},
         1,
         {300}},
        {"two apart", {S::rect(500, 300, 3500, 700), S::rect(500, 3000, 3500, 3400)}, 2, {300, 3000}},
        {"too narrow", {S::rect(500, 300, 2460, 700)}, 0, {}},
    };
    for (const Case& c : cases) {
        SyntheticPage page;
        for (const QString& f : c.frames) page.drawing(QStringLiteral("gold"), f);
        page.text(S::rect(10, 5900, 20, 5910), 0xFFFF);
        const std::optional<ReflowPageGeom> built = buildReflowPage(page.request());
        ASSERT_TRUE(built) << c.name;
        std::vector<double> tops;
        for (const ReflowUnitGeom& u : built->units)
            if (u.kind == ReflowUnitKind::header) tops.push_back(u.top);
        EXPECT_EQ(int(tops.size()), c.headers) << c.name;
        EXPECT_EQ(tops, c.top) << c.name;
    }
}

// Free text away from the lines: frame rules are set aside, runs far apart
// make separate basmala groups, and a group is kept only when it is wider
// than a quarter page and taller than 0.3 of a line.
TEST(ReflowPage, FreeTextBecomesBasmalaOrIsSetAside) {
    struct Case {
        const char* name;
        std::vector<QString> free;
        std::vector<int> basmalaSizes;
    };
    const Case cases[] = {
        {"rule 50 tall", {S::rect(1000, 3000, 3000, 3050)}, {}},
        {"60 tall, wide enough", {S::rect(1000, 3000, 3000, 3060)}, {}},
        {"two runs 250 apart", {S::rect(1000, 3000, 2100, 3110), S::rect(1000, 3250, 2100, 3360)}, {1, 1}},
        {"one run too short", {S::rect(1000, 3000, 1900, 3110), S::rect(1000, 3250, 2100, 3360)}, {1}},
        {"too low", {S::rect(1000, 3000, 2100, 3105)}, {}},
        {"rule on a wide block", {S::rect(500, 2000, 3500, 2400), S::rect(1000, 1850, 3000, 1990)}, {1}},
    };
    for (const Case& c : cases) {
        SyntheticPage page;
        for (const QString& d : c.free) page.text(d, 0);
        const std::optional<ReflowPageGeom> built = buildReflowPage(page.request());
        ASSERT_TRUE(built) << c.name;
        std::vector<int> sizes;
        for (const ReflowUnitGeom& u : built->units)
            if (u.kind == ReflowUnitKind::basmala) sizes.push_back(int(u.contours.size()));
        EXPECT_EQ(sizes, c.basmalaSizes) << c.name;
    }
}

TEST(ReflowPage, SamePathDataIsStoredOnce) {
    SyntheticPage page;
    const int a = page.word(2, 1, 1), b = page.word(2, 1, 2);
    page.text(S::rect(3000, 900, 3300, 1100), S::codeOf(a));
    page.text(S::rect(3000, 900, 3300, 1100), S::codeOf(b));
    const std::optional<ReflowPageGeom> built = buildReflowPage(page.request());
    ASSERT_TRUE(built);
    EXPECT_EQ(built->pathData, S::rect(3000, 900, 3300, 1100) + ' ');
    EXPECT_EQ(built->contourInts[0], built->contourInts[5]);
}

TEST(ReflowMarkers, MarkerSegmentsOfThePageBecomeBoxes) {
    auto region = std::make_shared<MushafAyahRegion>();
    region->surah = 2;
    region->ayah = 5;
    MushafPageRegion here{3, {}}, other{4, {}};
    here.segments.append({{QPointF(0.5, 0.2), QPointF(0.4, 0.25), QPointF(0.45, 0.1)}, QStringLiteral("marker")});
    here.segments.append({{QPointF(0.1, 0.1)}, std::nullopt});
    here.segments.append({{}, QStringLiteral("marker")});
    other.segments.append({{QPointF(0.9, 0.9)}, QStringLiteral("marker")});
    region->regions = {here, other};
    EXPECT_EQ(reflowMarkers(3, {region}), (std::vector<double>{2, 5, 0.4, 0.1, 0.5, 0.25}));
    EXPECT_TRUE(reflowMarkers(5, {region}).empty());
}

}  // namespace
