#include "features/quran_base/services/words/mushaf_word_index.h"

#include "features/quran_base/services/words/test_support/word_table_bytes.h"

#include <gtest/gtest.h>

namespace {

namespace wt = word_table_bytes;

quint32 fnv(std::initializer_list<qint32> values) {
    quint32 h = 0x811C9DC5u;
    for (qint32 s : values) {
        const quint32 v = quint32(s);
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 16777619u;
        }
    }
    return h;
}

MushafInkContour contour(MushafInkKind kind, int line, int ayah, double x, double y) {
    MushafInkContour c;
    c.kind = kind;
    c.line = line;
    c.ayah = ayah;
    c.startX = x;
    c.startY = y;
    c.start = int(x);  // something to tell copies by
    return c;
}

// Page 4 with keys 2:1, 2:2 and seven contours on lines 4, 4, 5, 5, 2, -1, 5.
MushafPageInkMap pageFour() {
    MushafPageInkMap m;
    m.page = 4;
    m.size = QSizeF(3904, 5504);
    m.lines = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    m.keys = {QStringLiteral("2:1"), QStringLiteral("2:2")};
    m.text = QStringLiteral("text");
    m.roundelText = QStringLiteral("ring");
    m.roundels = {MushafRoundelPiece{}};
    m.contours = {contour(MushafInkKind::ayah, 4, 0, 10, 20),   contour(MushafInkKind::ayah, 4, 0, 30, 20),
                  contour(MushafInkKind::other, 5, -1, 50, 20), contour(MushafInkKind::ayah, 5, 1, 70, 20),
                  contour(MushafInkKind::ayah, 2, 1, 90, 20),   contour(MushafInkKind::numeral, -1, 1, 110, 20),
                  contour(MushafInkKind::ayah, 5, 1, 130, 20)};
    return m;
}

MushafPageWords wordsFor(const MushafPageInkMap& map, std::vector<wt::Word> words, std::vector<quint16> owners,
                         std::vector<wt::Cut> cuts = {}) {
    wt::Page p;
    p.page = map.page;
    p.fingerprint = mushafInkFingerprint(map);
    p.words = std::move(words);
    p.owners = std::move(owners);
    p.cuts = std::move(cuts);
    return *MushafWordAsset::parse(wt::table({p}))->page(map.page);
}

TEST(MushafWordIndex, TheFingerprintFeedsTheCountAndRoundedStartPoints) {
    MushafPageInkMap m;
    m.contours = {contour(MushafInkKind::ayah, 0, 0, 10.5, -10.5), contour(MushafInkKind::ayah, 0, 0, 2.49, -0.49)};
    EXPECT_EQ(mushafInkFingerprint(m), fnv({2, 11, -11, 2, 0}));
    m.contours.pop_back();
    EXPECT_EQ(mushafInkFingerprint(m), fnv({1, 11, -11}));
    EXPECT_EQ(mushafInkFingerprint(MushafPageInkMap{}), fnv({0}));
}

TEST(MushafWordIndex, WordsMadeForAnotherDrawingLeaveTheMapAlone) {
    const MushafPageInkMap map = pageFour();
    const std::vector<quint16> owners(7, 1);
    MushafPageWords words = wordsFor(map, {{2, 1, 1}}, owners);
    ASSERT_TRUE(inkOwnedByWords(words, map));

    MushafPageInkMap moved = map;
    moved.contours[3].startY += 1;  // one start point a whole unit off
    MushafPageInkMap nudged = map;
    nudged.contours[3].startY += 0.4;  // still rounds the same
    MushafPageInkMap fewer = map;
    fewer.contours.pop_back();
    MushafPageInkMap otherPage = map;
    otherPage.page = 5;
    EXPECT_FALSE(inkOwnedByWords(words, moved));
    EXPECT_TRUE(inkOwnedByWords(words, nudged));
    EXPECT_FALSE(inkOwnedByWords(words, fewer));
    EXPECT_FALSE(inkOwnedByWords(words, otherPage));
}

TEST(MushafWordIndex, OwnersDecideKindLineAndAyah) {
    const MushafPageInkMap map = pageFour();
    // Word 1 (2:2:1) owns contours 0 and 1 on line 4 and contour 2 on line
    // 5: line 4. Word 2 (2:9:1, not on the map's keys) owns contour 4 and,
    // starred, contour 6. Word 3 (2:1:3) owns nothing on a line: contour 5.
    const MushafPageWords words =
        wordsFor(map, {{2, 2, 1}, {2, 9, 1}, {2, 1, 3}}, {0x0001, 0x0001, 0x0001, 0x0000, 0x0002, 0x0003, 0x8002});
    const auto refined = inkOwnedByWords(words, map);
    ASSERT_TRUE(refined);
    const auto& c = refined->contours;
    struct Expect {
        MushafInkKind kind;
        int line, ayah;
    } expected[] = {
        {MushafInkKind::ayah, 4, 1},                                 // word 1's ayah 2:2
        {MushafInkKind::ayah, 4, 1},   {MushafInkKind::ayah, 4, 1},  // other ink taken into the word, on its line
        {MushafInkKind::other, 5, -1},                               // ayah ink the table gives to no word
        {MushafInkKind::ayah, 2, 1},                                 // ayah missing from the keys: its own stays
        {MushafInkKind::ayah, -1, 0},                                // a word on no known line
        {MushafInkKind::ayah, 2, 1},                                 // starred: as word 2 without the bit
    };
    ASSERT_EQ(c.size(), std::size(expected));
    for (size_t i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c[i].kind, expected[i].kind) << i;
        EXPECT_EQ(c[i].line, expected[i].line) << i;
        EXPECT_EQ(c[i].ayah, expected[i].ayah) << i;
        EXPECT_EQ(c[i].start, map.contours[i].start) << i;
        EXPECT_EQ(c[i].startX, map.contours[i].startX) << i;
    }
    // Everything but the contours is the map's.
    EXPECT_EQ(refined->keys, map.keys);
    EXPECT_EQ(refined->lines, map.lines);
    EXPECT_EQ(refined->text, map.text);
    EXPECT_EQ(refined->roundelText, map.roundelText);
    EXPECT_EQ(refined->roundels, map.roundels);
    EXPECT_EQ(refined->size, map.size);

    // Uncovered contours keep the builder's verdict, numerals included.
    const auto kept = inkOwnedByWords(wordsFor(map, {{2, 1, 1}}, std::vector<quint16>(7, 0xFFFF)), map);
    ASSERT_TRUE(kept);
    for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(kept->contours[i], map.contours[i]) << i;
}

TEST(MushafWordIndex, AWordsLineIsTheMostVotedOfItsContoursAndCuts) {
    const MushafPageInkMap map = pageFour();
    struct Case {
        std::vector<quint16> owners;
        std::vector<wt::Cut> cuts;
        int line;
    } cases[] = {
        {{1, 1, 0, 0, 0, 0, 0}, {}, 4},
        {{1, 0, 0, 0, 0, 0, 1}, {}, 4},  // 4 and 5 once each: the first voted
        {{0, 0, 0, 1, 0, 0, 1}, {}, 5},
        {{0, 0, 0, 0, 0, 1, 0}, {}, -1},                             // only a contour on no line
        {{0, 0, 0, 1, 1, 0, 0}, {{6, 0, 1, {}}, {2, 0, 1, {}}}, 5},  // cuts vote too
        {{0x8001, 0x8001, 0, 0, 1, 0, 0}, {}, 2},                    // starred contours do not vote
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::vector<wt::Word> words{{2, 1, 1}, {2, 1, 2}};
        const MushafPageWords w = wordsFor(map, words, cases[i].owners, cases[i].cuts);
        EXPECT_EQ(mushafWordLine(w, w.words[0], map), cases[i].line) << i;
    }
}

}  // namespace
