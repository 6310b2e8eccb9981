#include "core/quran/ayah_number_maps.h"

#include "testing/fixtures.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <QStringList>

namespace {

enum class Fn { tafsir, word, commentary, qalun };

struct Case {
    Fn fn;
    int surah;
    int ayah;
    QList<int> expected;
};

QList<int> call(Fn fn, int surah, int ayah) {
    switch (fn) {
    case Fn::tafsir:
        return fixedHafsAyahNumbersForQalun(surah, ayah);
    case Fn::word:
        return wordAyahNumbersForQalun(surah, ayah);
    case Fn::commentary:
        return commentaryAyahNumbersForQalun(surah, ayah);
    case Fn::qalun:
        return fixedQalunAyahNumbersForHafs(surah, ayah);
    }
    return {};
}

TEST(AyahNumberMapsTest, EdgeCasesMapAsListed) {
    const Case cases[] = {
        {Fn::tafsir, 1, 1, {1, 2}},
        {Fn::word, 1, 1, {2}},
        {Fn::word, 1, 2, {3}},
        // What is said about the mushaf's first ayah is said about «الحمد لله»;
        // elsewhere the tafsir numbers stand.
        {Fn::commentary, 1, 1, {2}},
        {Fn::commentary, 1, 7, {7}},
        {Fn::commentary, 2, 1, {1, 2}},
        {Fn::tafsir, 2, 196, {197, 198}},
        {Fn::tafsir, 2, 285, {286}},
        {Fn::tafsir, 18, 83, {84, 85, 86}},
        {Fn::tafsir, 22, 19, {19, 20, 21}},
        {Fn::tafsir, 2, 218, {219, 220}},
        {Fn::tafsir, 6, 67, {66, 67}},
        {Fn::tafsir, 13, 25, {23, 24}},
        {Fn::qalun, 2, 286, {285}},
        {Fn::qalun, 1, 1, {1}},
        {Fn::qalun, 1, 7, {6, 7}},
        {Fn::qalun, 18, 86, {83, 84}},
        {Fn::qalun, 106, 4, {4, 5}},
        {Fn::tafsir, 106, 5, {4}},
        // Single-ayah ranges and the last range of a surah.
        {Fn::qalun, 22, 20, {19}},
        {Fn::qalun, 107, 7, {6}},
        {Fn::tafsir, 107, 6, {6, 7}},
        {Fn::qalun, 89, 30, {32}},
        // Outside the tables: unchanged.
        {Fn::tafsir, 10, 50, {50}},
        {Fn::qalun, 10, 109, {109}},
        {Fn::tafsir, 0, 3, {3}},
        {Fn::qalun, 115, 3, {3}},
        {Fn::tafsir, 2, 400, {400}},
        // Only surah 1 drops the basmala from word lists.
        {Fn::word, 2, 1, {1, 2}},
        {Fn::word, 42, 1, {1, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call(c.fn, c.surah, c.ayah), c.expected) << int(c.fn) << " " << c.surah << ":" << c.ayah;
}

// The maps follow a 602-page Qalun print. The shipped text is another
// Qalun print, aligned word by word with the Hafs text in the table kept
// with its sources; the two prints divide ayahs differently in 26 surahs.
// Everywhere else each mushaf ayah must reach the Hafs ayahs the alignment
// gives, and the way back must lead to it again.
TEST(AyahNumberMapsTest, AgreeWithTheAlignmentOfTheShippedText) {
    const QSet<int> dividedOtherwise{2,  3,  11, 14, 18, 19, 20, 26, 30, 35, 37, 39, 40,
                                     44, 56, 58, 65, 67, 73, 74, 80, 81, 86, 91, 99, 103};
    const QByteArray csv = fixtures::readSource(QStringLiteral("tools/quran_db/source/qalun_to_hafs_ayah_map.csv"));
    const QList<QByteArray> lines = csv.split('\n');
    QSet<int> disagreeing;
    int rows = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].trimmed().split(',');
        if (f.size() < 4) continue;
        ++rows;
        const int surah = f[0].toInt();
        const int ayah = f[1].toInt();
        const int first = f[2].split(':').value(1).toInt();
        const int last = f[3].split(':').value(1).toInt();
        const QList<int> hafs = fixedHafsAyahNumbersForQalun(surah, ayah);
        const bool meets = std::any_of(hafs.begin(), hafs.end(), [&](int h) { return first <= h && h <= last; });
        if (!meets) disagreeing.insert(surah);
        // What the program looks up goes by the shipped alignment, which
        // meets the table in every surah, and leads back to the same ayah.
        const QList<int> shipped = tafsirAyahNumbersForQalun(surah, ayah);
        EXPECT_TRUE(std::any_of(shipped.begin(), shipped.end(), [&](int h) { return first <= h && h <= last; }))
            << surah << ":" << ayah;
        for (int h : shipped)
            EXPECT_TRUE(qalunAyahNumbersForTafsir(surah, h).contains(ayah)) << surah << ":" << ayah << " -> " << h;
        if (dividedOtherwise.contains(surah)) continue;
        EXPECT_TRUE(meets) << surah << ":" << ayah;
        for (int h : hafs)
            EXPECT_TRUE(fixedQalunAyahNumbersForHafs(surah, h).contains(ayah)) << surah << ":" << ayah << " -> " << h;
    }
    EXPECT_EQ(rows, 6214);
    EXPECT_EQ(disagreeing, dividedOtherwise);
    // Qalun 2:254 is the second half of Hafs 2:255, as the text reads.
    EXPECT_EQ(tafsirAyahNumbersForQalun(2, 254), QList<int>{255});
}

}  // namespace
