/*
 * Checks how flat ink arrays unpack into contours and roundel pieces, and how a height picks a
 * line. The payloads are filled by hand, so no page drawing is read. The empty case covers both
 * the conversion and the line lookup.
 */
#include "features/quran_base/services/ink/mushaf_ink_map.h"

#include <gtest/gtest.h>

namespace {

TEST(MushafInkMap, APayloadBecomesContoursAndRoundelPieces) {
    MushafInkPayload p;
    p.page = 12;
    p.width = 3904;
    p.height = 5504;
    p.pitch = 0.064;
    p.lines = {0.25, 0.5, 0.75};
    p.keys = {QStringLiteral("2:5"), QStringLiteral("2:6")};
    p.text = QStringLiteral("M1 1h2zm3 3h1z");
    p.bounds = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
    p.codes = {0, 2, 1, 2, 7, 0, 1, -1, 0, 9, 14, 1};
    p.starts = {1, 1, 4.5, -3};
    p.roundelText = QStringLiteral("h1z");
    p.roundels.assign(23, 0.0);  // two whole pieces and a stray number
    // Index 11 opens the second piece, so reading it back as that piece's first value proves the
    // stride.
    p.roundels[11] = 1;

    const MushafPageInkMap map = p.toMap();
    EXPECT_EQ(map.page, 12);
    EXPECT_EQ(map.size, QSizeF(3904, 5504));
    EXPECT_EQ(map.pitch, 0.064);
    EXPECT_EQ(map.keys, p.keys);
    EXPECT_EQ(map.text, p.text);
    EXPECT_EQ(map.roundelText, p.roundelText);
    ASSERT_EQ(map.contours.size(), 2u);
    const MushafInkContour first{0.1, 0.2, 0.3, 0.4, MushafInkKind::ayah, 2, 1, 2, 7, 1, 1, false};
    const MushafInkContour second{0.5, 0.6, 0.7, 0.8, MushafInkKind::numeral, -1, 0, 9, 14, 4.5, -3, true};
    EXPECT_EQ(map.contours[0], first);
    EXPECT_EQ(map.contours[1], second);
    // QRectF compares fuzzily, so the rounding in 0.7 - 0.5 does not matter.
    EXPECT_EQ(map.contours[1].rect(), QRectF(0.5, 0.6, 0.2, 0.2));
    ASSERT_EQ(map.roundels.size(), 2u);
    EXPECT_EQ(map.roundels[1].values[0], 1);
}

TEST(MushafInkMap, AnEmptyPayloadGivesAnEmptyMap) {
    const MushafPageInkMap map = MushafInkPayload{}.toMap();
    EXPECT_TRUE(map.contours.empty());
    EXPECT_TRUE(map.roundels.empty());
    EXPECT_TRUE(map.lines.empty());
    // Index 0 comes back even without lines, so check for emptiness before indexing with it.
    EXPECT_EQ(map.lineOfCentreNearest(0.4), 0);
}

TEST(MushafInkMap, TheNearestLineCentreWinsAndTiesGoToTheUpperLine) {
    MushafPageInkMap map;
    // These centres are exact in binary, which makes 0.375 and 0.625 true ties, 0.125 from both
    // neighbours.
    map.lines = {0.25, 0.5, 0.75};
    struct Case {
        double y;
        int line;
    } cases[] = {{0.375, 0}, {0.7, 2}, {0.0, 0}, {0.51, 1}, {0.625, 1}, {2.0, 2}};
    for (const Case& c : cases) EXPECT_EQ(map.lineOfCentreNearest(c.y), c.line) << c.y;
}

}  // namespace
