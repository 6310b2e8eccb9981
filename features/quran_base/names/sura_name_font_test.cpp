/*
 * Checks the name lookup, the folding and the label, glyph and scale helpers against literal
 * values. The functions are called directly, with no fixture or setup, and a round trip over the
 * table ties names and lookup together.
 */
#include "features/quran_base/names/sura_name_font.h"

#include <gtest/gtest.h>

namespace {

TEST(SuraNameFont, NamesAreFoundWithOrWithoutTheWordSurahMarksAndHamzaForms) {
    struct Case {
        const char* name;
        std::optional<int> surah;
    };
    // Misses count as much as hits here: they fix which letters stay distinct, so a wider fold
    // would break these rows.
    const Case cases[] = {
        {"سورة البقرة", 2},
        {"البقرة", 2},
        {"  البَقَرَة  ", 2},
        {"الكهف", 18},
        {"سوره البقرة", std::nullopt},  // heh is not teh marbuta
        {"ال عمران", std::nullopt},     // alef madda is not folded
        {"آل عمران", 3},
        {"الاسراء", 17},
        {"الإسراء", 17},
        {"الشورى", 42},
        {"الشوري", 42},
        {"سورة   الناس", 114},
        {"", std::nullopt},
        {"سورة ", std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the failing row, since the check below sits in a loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SuraNameFont::surahNumberOf(QString::fromUtf8(c.name)), c.surah);
    }
}

TEST(SuraNameFont, FoldingDropsSmallHighSignsAndTatweel) {
    // The table writes surah 36 with a mark above the seen, which must vanish for the plain
    // spelling to match.
    EXPECT_EQ(SuraNameFont::fold(SuraNameFont::surahName(36)), QStringLiteral("يس"));
    EXPECT_EQ(SuraNameFont::fold(QStringLiteral("الرحـــمن")), QStringLiteral("الرحمن"));
    // Every name of the table finds its own surah back.
    for (int surah = 1; surah <= 114; ++surah)
        EXPECT_EQ(SuraNameFont::surahNumberOf(SuraNameFont::surahName(surah)), surah) << surah;
}

TEST(SuraNameFont, LabelsGlyphsAndScaleOutsideAndInsideTheirRanges) {
    EXPECT_EQ(SuraNameFont::surahLabel(2), QStringLiteral("سورة البَقَرَة"));
    EXPECT_EQ(SuraNameFont::surahLabel(0), QStringLiteral("سورة "));
    EXPECT_EQ(SuraNameFont::surahLabel(115), QStringLiteral("سورة "));
    // Both ends of the range are checked as code points, which catches an offset wrong by one.
    EXPECT_EQ(SuraNameFont::juzGlyph(1).toUcs4(), QList<uint>{0xFC39});
    EXPECT_EQ(SuraNameFont::juzGlyph(30).toUcs4(), QList<uint>{0xFC56});
    // No digit preference is set in this test, so the expected text rests on the default numerals.
    EXPECT_EQ(SuraNameFont::juzLabel(30), QStringLiteral("الجزء 30"));
    EXPECT_EQ(SuraNameFont::hizbLabel(7), QStringLiteral("الحزب 7"));
    // A system text size of 200 % grows a name only 1.3 times.
    EXPECT_DOUBLE_EQ(SuraNameFont::scaleFor(2.0, 14), 14 * 1.3 / 188);
    // At 1.0 the cap does not bite, so only the size and the label units count.
    EXPECT_DOUBLE_EQ(SuraNameFont::scaleFor(1.0, 23), 23.0 / 188);
}

}  // namespace
