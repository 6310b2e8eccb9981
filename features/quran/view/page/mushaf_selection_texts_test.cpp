#include "features/quran/view/page/mushaf_selection_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(MushafSelectionTexts, TafsirNumbersOverrideOnlyWhereTheNumberingsPartWays) {
    const struct {
        int surah, ayah;
        std::optional<QList<int>> hafs;
    } cases[] = {
        {40, 53, QList<int>{53}}, {40, 55, QList<int>{55}}, {40, 58, QList<int>{58}},
        {40, 52, std::nullopt},   {40, 59, std::nullopt},   {65, 2, QList<int>{2, 3}},
        {65, 3, QList<int>{4}},   {65, 4, std::nullopt},    {2, 255, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(mushafTafsirAyahNumbers(c.surah, c.ayah), c.hafs) << c.surah << ":" << c.ayah;
}

TEST(MushafSelectionTexts, TheTextIsFixedForGhafir53To58ElseTheVerseElseTheLabel) {
    const QString label = mushafSelectionLabel(2, 255, QString());
    EXPECT_EQ(label, QStringLiteral("سورة 2 · آية 255"));
    EXPECT_EQ(mushafSelectionLabel(2, 255, QStringLiteral("البقرة")), QStringLiteral("سورة البقرة · آية 255"));
    EXPECT_EQ(mushafSelectionText(2, 255, std::nullopt, label), label);
    EXPECT_EQ(mushafSelectionText(2, 255, QStringLiteral("نص"), label), QStringLiteral("نص"));
    // Whatever the database holds for these, the print's own wording.
    for (int ayah = 53; ayah <= 58; ++ayah) {
        const QString text = mushafSelectionText(40, ayah, QStringLiteral("نص"), label);
        const QString number = QString(QChar(0x0660 + ayah / 10)) + QChar(0x0660 + ayah % 10);
        EXPECT_TRUE(text.endsWith(QStringLiteral(" ") + number)) << ayah;
        // In the marks' order of the text database (shadda before its vowel,
        // alef and madda apart), so that a copied ayah searches and compares
        // like its neighbours.
        EXPECT_FALSE(text.contains(QStringLiteral("\u064E\u0651")) || text.contains(QChar(0x0622))) << ayah;
    }
    EXPECT_TRUE(mushafSelectionText(40, 55, std::nullopt, label).startsWith(QStringLiteral("فَاصْبِرْ")));
}

}  // namespace
