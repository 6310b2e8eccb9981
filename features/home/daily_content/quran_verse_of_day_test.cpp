/*
 * Checks the two pure text helpers behind the verse of the day, key parsing and the removal of the
 * printed ayah number, with tables of inputs and expected results. No repository or font is
 * needed.
 */
#include "features/home/daily_content/quran_verse_of_day.h"

#include <gtest/gtest.h>

namespace {

TEST(QuranVerseOfDayTest, PoolKeysNameAyahs) {
    struct Row {
        const char* key;
        std::optional<std::pair<int, int>> expected;
    };
    // The refused keys cover both range ends (surah 0 and 115, ayah 0), missing zero padding, a
    // trailing newline, another prefix and an empty key.
    const Row rows[] = {
        {"quran-094-005", std::pair{94, 5}}, {"quran-112-001", std::pair{112, 1}},
        {"quran-001-007", std::pair{1, 7}},  {"quran-115-001", std::nullopt},
        {"quran-000-001", std::nullopt},     {"quran-094-000", std::nullopt},
        {"quran-94-5", std::nullopt},        {"quran-094-005\n", std::nullopt},
        {"dua-094-005", std::nullopt},       {"", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(verseKeyAyah(QString::fromLatin1(row.key)), row.expected) << row.key;
}

TEST(QuranVerseOfDayTest, ThePrintsAyahNumberAndStrayMarksAreNotWords) {
    // Named here because both characters are invisible in a string literal.
    const QChar nbsp(0x00A0), rlm(0x200F);
    struct Row {
        QString print;
        QString words;
    };
    // The second row combines a mark inside the words with a three-digit number; the last has a
    // no-break space with nothing after it.
    const Row rows[] = {
        {QStringLiteral("كَلِمَةٌ أُولَىٰ") + nbsp + QStringLiteral("١"), QStringLiteral("كَلِمَةٌ أُولَىٰ")},
        {QStringLiteral("كَلِمَةٌ") + rlm + QStringLiteral(" أُولَىٰ") + nbsp + QStringLiteral("١٢٣"),
         QStringLiteral("كَلِمَةٌ أُولَىٰ")},
        // A no-break space inside the words stays when no number follows it.
        {QStringLiteral("كَلِمَةٌ") + nbsp + QStringLiteral("أُولَىٰ"),
         QStringLiteral("كَلِمَةٌ") + nbsp + QStringLiteral("أُولَىٰ")},
        {QStringLiteral("كَلِمَةٌ") + nbsp, QStringLiteral("كَلِمَةٌ")},
    };
    for (const Row& row : rows) EXPECT_EQ(quranAyahWords(row.print), row.words) << row.print.toStdString();
}

}  // namespace
