#include "features/tafsir/tafsir_blocks.h"

#include <gtest/gtest.h>

namespace {

TafsirAyah entry(int surah, int ayah, const char* text) {
    return TafsirAyah{QStringLiteral("e%1-%2").arg(surah).arg(ayah), surah, ayah, QString::fromUtf8(text)};
}

TEST(TafsirBlocks, MergesRisingEntriesOfOneSurahWithTheSameText) {
    const QList<TafsirBlock> blocks = tafsirBlocks({entry(2, 1, "شرح"), entry(2, 2, " شرح\n"), entry(2, 3, "آخر"),
                                                    entry(2, 4, "شرح"), entry(2, 6, "شرح"), entry(3, 1, "شرح"),
                                                    entry(3, 1, "شرح"), entry(3, 2, "  "), entry(3, 3, "  ")});
    struct Expected {
        int surah, first, last;
        QStringList ids;
    };
    const QList<Expected> expected = {
        {2, 1, 2, {"e2-1", "e2-2"}}, {2, 3, 3, {"e2-3"}},
        {2, 4, 6, {"e2-4", "e2-6"}},  // a gap in the ayahs still merges
        {3, 1, 1, {"e3-1"}},          // another surah never merges
        {3, 1, 1, {"e3-1"}},          // an ayah not above the last starts anew
        {3, 2, 2, {"e3-2"}},          // blank text stands alone
        {3, 3, 3, {"e3-3"}},
    };
    ASSERT_EQ(blocks.size(), expected.size());
    for (int i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks.at(i).first.surah, expected.at(i).surah) << i;
        EXPECT_EQ(blocks.at(i).first.ayah, expected.at(i).first) << i;
        EXPECT_EQ(blocks.at(i).lastAyah, expected.at(i).last) << i;
        EXPECT_EQ(blocks.at(i).ids, expected.at(i).ids) << i;
    }
    EXPECT_EQ(blocks.at(0).first.textAr, QStringLiteral("شرح")) << "the first entry's text is kept as stored";
    EXPECT_TRUE(blocks.at(2).spans());
    EXPECT_FALSE(blocks.at(1).spans());
    EXPECT_TRUE(blocks.at(2).contains(2, 5));
    EXPECT_FALSE(blocks.at(2).contains(3, 5));
    EXPECT_FALSE(blocks.at(2).contains(2, 7));
}

using Range = std::optional<TafsirTextRange>;

TEST(TafsirAyahSection, CutsAtAyahMarkers) {
    const QString text = QStringLiteral("{1} جملة أولى. {2-3} جملة ثانية.");
    const int brace = int(text.indexOf(QStringLiteral("{2")));
    EXPECT_EQ(tafsirAyahSection(text, 2, {}, 1, 3), (Range{{brace, int(text.size())}}));
    EXPECT_EQ(tafsirAyahSection(text, 3, {}, 1, 3), (Range{{brace, int(text.size())}}));
    EXPECT_EQ(tafsirAyahSection(text, 1, {}, 1, 3), (Range{{0, brace}}));
    EXPECT_EQ(tafsirAyahSection(text, 4, {}, 1, 4), std::nullopt) << "no marker covers the ayah";
    EXPECT_EQ(tafsirAyahSection(text, 0, {}, 1, 3), std::nullopt);

    // Spaces inside the braces, Arabic-Indic digits, each of the three dashes.
    for (const char* dash : {"\u0640", "-", "\u2013"}) {
        const QString spaced = QStringLiteral("مقدمة {\u00A0٤ %1 ٥ } شرح").arg(QString::fromUtf8(dash));
        EXPECT_EQ(tafsirAyahSection(spaced, 5, {}, 4, 5), (Range{{6, int(spaced.size())}})) << dash;
        EXPECT_EQ(tafsirAyahSection(spaced, 4, {}, 4, 5), (Range{{6, int(spaced.size())}})) << dash;
    }
}

// Plain sentences stand in for the ayahs: the matching only looks at letters.
const QMap<int, QString> kAyahs = {
    {1, QStringLiteral("ذَهَبَ الوَلَدُ إِلَى المَدْرَسَةِ")},
    {2, QStringLiteral("ذهب الولد إلى السوق")},
    {3, QStringLiteral("ب")},
};

TEST(TafsirAyahSection, WithoutMarkersCutsAtQuotationsOfTheAyahsOpening) {
    const QString text = QStringLiteral("تمهيد. وقوله تعالى: ﴿ذهب الولد﴾ شرح أول. ثم قَوْلُهُ: ﴿ذَهَبَ الْوَلَدُ إلى﴾ شرح ثان.");
    const int lead1 = int(text.indexOf(QStringLiteral("قوله")));
    const int lead2 = int(text.indexOf(QStringLiteral("قَوْلُهُ")));
    // Two ayahs opening alike take two successive quotations.
    EXPECT_EQ(tafsirAyahSection(text, 1, kAyahs, 1, 2), (Range{{lead1, lead2}}));
    EXPECT_EQ(tafsirAyahSection(text, 2, kAyahs, 1, 2), (Range{{lead2, int(text.size())}}));

    // A lead-in farther than 24 characters, or behind a line feed, is not the quotation's.
    const QString far = QStringLiteral("قوله في هذا الموضع من الكلام الطويل ﴿ذهب الولد﴾ شرح");
    EXPECT_EQ(tafsirAyahSection(far, 1, kAyahs, 1, 1), (Range{{int(far.indexOf(QChar(0xFD3F))), int(far.size())}}));
    const QString broken = QStringLiteral("قوله\n﴿ذهب الولد﴾ شرح");
    EXPECT_EQ(tafsirAyahSection(broken, 1, kAyahs, 1, 1), (Range{{5, int(broken.size())}}));

    // Markers win: a text with markers that do not cover the ayah gives none.
    EXPECT_EQ(tafsirAyahSection(QStringLiteral("{7} شرح ﴿ذهب الولد﴾"), 1, kAyahs, 1, 2), std::nullopt);
    // A one-letter quotation never matches, nor does an ayah without text.
    EXPECT_EQ(tafsirAyahSection(QStringLiteral("شرح ﴿ب﴾ آخر"), 3, kAyahs, 3, 3), std::nullopt);
    EXPECT_EQ(tafsirAyahSection(QStringLiteral("شرح ﴿ذهب الولد﴾"), 4, kAyahs, 4, 4), std::nullopt);
}

}  // namespace
