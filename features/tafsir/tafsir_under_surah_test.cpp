/*
 * Checks the merging and placing of tafsir passages, the fixed ayahs of surahs 40 and 65, the
 * cutting of ayah numbers, the remembered place and the global ayah index. Entries and verses are
 * built by two small helpers, so the results depend on the numbering maps but on no stored book.
 * Where a test relies on what a map says, it asserts that first, so a changed map fails there
 * rather than in the passages.
 */
#include "features/tafsir/tafsir_under_surah.h"

#include "core/quran/ayah_number_maps.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// The first field repeats the place as "surah:ayah", so each entry made for a different ayah has
// its own key.
TafsirAyah entry(int surah, int ayah, const QString& text) {
    return TafsirAyah{QStringLiteral("%1:%2").arg(surah).arg(ayah), surah, ayah, text};
}

// Verses are numbered 1 to `count` without gaps; ayahs beyond `count` are unknown to the mushaf
// side, which the tests use to make entries that match nothing.
QList<VerseModel> versesOf(int surah, int count) {
    QList<VerseModel> out;
    for (int a = 1; a <= count; ++a) out << VerseModel{surah, a, QStringLiteral("آية %1").arg(a), std::nullopt};
    return out;
}

TEST(TafsirUnderSurah, PassagesStandUnderTheirLastAyahAndTheAyahsBeforeSayWhere) {
    // Surah 18 is numbered alike in both readings for its first ayahs.
    ASSERT_EQ(tafsirAyahNumbersForQalun(18, 5), (QList<int>{5}));
    ASSERT_EQ(tafsirAyahNumbersForQalun(18, 7), (QList<int>{7}));
    // The same text on ayahs 5, 6 and 7 is what makes them one passage.
    const QString shared = QStringLiteral("شرح الآيات الثلاث");
    // Besides the shared run, the list holds a text with outer spaces, one of whitespace only, and
    // one from surah 19, each taking a different way through tafsirUnderSurah.
    const QList<TafsirAyah> entries{entry(18, 4, QStringLiteral("  شرح الرابعة ")),
                                    entry(18, 5, shared),
                                    entry(18, 6, shared),
                                    entry(18, 7, shared),
                                    entry(18, 8, QStringLiteral(" \n ")),
                                    entry(19, 1, QStringLiteral("سورة أخرى"))};
    const TafsirUnderSurah s = tafsirUnderSurah(18, versesOf(18, 9), entries);
    EXPECT_EQ(s.verses.size(), 9);
    // The expected text has lost its outer spaces, and a passage on a single ayah has equal first
    // and last numbers.
    EXPECT_EQ(s.passagesAfter.value(4), (QList<TafsirUnderPassage>{{QStringLiteral("شرح الرابعة"), 4, 4}}));
    EXPECT_EQ(s.passagesAfter.value(7), (QList<TafsirUnderPassage>{{shared, 5, 7}})) << "shown once, under ayah 7";
    EXPECT_FALSE(s.passagesAfter.contains(5));
    EXPECT_FALSE(s.passagesAfter.contains(8)) << "a blank entry adds no passage";
    EXPECT_EQ(s.shownAfter.value(5), 7);
    EXPECT_EQ(s.shownAfter.value(6), 7);
    // Ayah 7 carries the passage itself, so it needs no pointer to another ayah.
    EXPECT_FALSE(s.shownAfter.contains(7));
    EXPECT_FALSE(s.shownAfter.contains(8));
    EXPECT_EQ(s.passagesAfter.size(), 2) << "another surah's entries are left out";
}

TEST(TafsirUnderSurah, TwoBookAyahsOfOneMushafAyahGiveTwoPassagesInEntryOrder) {
    // The mushaf's first ayah of al-Baqara is the book's first two.
    ASSERT_EQ(tafsirAyahNumbersForQalun(2, 1), (QList<int>{1, 2}));
    // Both book ayahs map back to mushaf ayah 1, yet their texts differ, so they stay two passages
    // with the range 1 to 1.
    const TafsirUnderSurah s = tafsirUnderSurah(
        2, versesOf(2, 3), {entry(2, 1, QStringLiteral("الأولى")), entry(2, 2, QStringLiteral("الثانية"))});
    EXPECT_EQ(s.passagesAfter.value(1),
              (QList<TafsirUnderPassage>{{QStringLiteral("الأولى"), 1, 1}, {QStringLiteral("الثانية"), 1, 1}}));
    // An entry whose ayah the mushaf does not hold adds nothing.
    EXPECT_TRUE(tafsirUnderSurah(2, versesOf(2, 3), {entry(2, 40, QStringLiteral("بعيد"))}).passagesAfter.isEmpty());
}

TEST(TafsirUnderSurah, ThePrintFixesItsOwnAyahsOfSurahs40And65) {
    EXPECT_EQ(printTafsirAyahNumbers(40, 53), (QList<int>{53}));
    EXPECT_EQ(printTafsirAyahNumbers(40, 58), (QList<int>{58}));
    EXPECT_EQ(printTafsirAyahNumbers(65, 2), (QList<int>{2, 3}));
    EXPECT_EQ(printTafsirAyahNumbers(65, 3), (QList<int>{4}));
    // 40:59 and 65:1 lie just outside the fixed ranges, where the empty list hands the choice to
    // the general map.
    EXPECT_TRUE(printTafsirAyahNumbers(40, 59).isEmpty());
    EXPECT_TRUE(printTafsirAyahNumbers(65, 1).isEmpty());
    // Under 65:2 stand the book's ayahs 2 and 3 even where the general map differs.
    const TafsirUnderSurah s = tafsirUnderSurah(
        65, versesOf(65, 3), {entry(65, 3, QStringLiteral("الثالثة")), entry(65, 4, QStringLiteral("الرابعة"))});
    EXPECT_EQ(s.passagesAfter.value(2), (QList<TafsirUnderPassage>{{QStringLiteral("الثالثة"), 2, 2}}));
    EXPECT_EQ(s.passagesAfter.value(3), (QList<TafsirUnderPassage>{{QStringLiteral("الرابعة"), 3, 3}}));

    // The six numbers are packed two digits each, so ayah 55 is read from offset (55 - 53) * 2 =
    // 4.
    const QString eastern = QStringLiteral("٥٣٥٤٥٥٥٦٥٧٥٨");
    for (int a = 53; a <= 58; ++a) {
        const auto text = tafsirUnderFixedAyahText(40, a);
        // Has to be fatal: the optional is dereferenced on the next line.
        ASSERT_TRUE(text) << a;
        const TafsirUnderAyahText split = splitAyahNumber(*text);
        EXPECT_EQ(split.number, eastern.mid((a - 53) * 2, 2)) << a;
        EXPECT_FALSE(split.words.isEmpty());
        // Compares two booleans, so it checks both that 53 opens with the sign and that the other
        // five do not.
        EXPECT_EQ(text->startsWith(QStringLiteral("۞")), a == 53) << a;
    }
    // One ayah before the range, and the right ayah number in the wrong surah.
    EXPECT_FALSE(tafsirUnderFixedAyahText(40, 52));
    EXPECT_FALSE(tafsirUnderFixedAyahText(41, 53));
}

TEST(TafsirUnderSurah, AyahNumberIsCutOffTheEndOnly) {
    struct Case {
        QString text, words;
        std::optional<QString> number;
    };
    // In turn: a no-break space before the number, a line break within the words with whitespace
    // after the number, Western digits, and a number in mid-text. The last two come back whole,
    // without a number.
    const Case cases[] = {
        {QStringLiteral("بسم الله\u00A0١٢"), QStringLiteral("بسم الله"), QStringLiteral("١٢")},
        {QStringLiteral(" سطر\nثان ٣ \n"), QStringLiteral("سطر\nثان"), QStringLiteral("٣")},
        {QStringLiteral("لا رقم 12"), QStringLiteral("لا رقم 12"), std::nullopt},
        {QStringLiteral("رقم ٣ في الوسط"), QStringLiteral("رقم ٣ في الوسط"), std::nullopt},
    };
    for (const Case& c : cases) {
        const TafsirUnderAyahText split = splitAyahNumber(c.text);
        EXPECT_EQ(split.words, c.words) << c.text.toStdString();
        EXPECT_EQ(split.number, c.number) << c.text.toStdString();
    }
}

TEST(TafsirUnderSurah, RememberedPlaceReadsOnlyTwoWholeNumbers) {
    // The preferences live in a temporary folder, so the test does not touch the shared store that
    // a null pointer would select.
    TempDir dir;
    Preferences prefs(dir.file(QStringLiteral("prefs.json")));
    struct Case {
        const char* stored;
        std::optional<TafsirUnderPlace> place;
    };
    // "2" and "1:2:3" fail on the number of parts, while "2:x" and ":5" have two parts but fail
    // the digit pattern, the latter because its first part is empty.
    const Case cases[] = {{"2:255", TafsirUnderPlace{2, 255}},
                          {"2", std::nullopt},
                          {"2:x", std::nullopt},
                          {"1:2:3", std::nullopt},
                          {":5", std::nullopt}};
    for (const Case& c : cases) {
        prefs.setString(QLatin1String(TafsirUnderAyahsMemory::kKey), QString::fromLatin1(c.stored));
        EXPECT_EQ(TafsirUnderAyahsMemory::load(&prefs), c.place) << c.stored;
    }
    prefs.setInt(QLatin1String(TafsirUnderAyahsMemory::kKey), 7);
    EXPECT_FALSE(TafsirUnderAyahsMemory::load(&prefs)) << "a value of another kind";
    TafsirUnderAyahsMemory::save({18, 10}, &prefs);
    // Reads the raw string rather than calling load, so the stored format itself is pinned and not
    // just the round trip.
    EXPECT_EQ(prefs::readString(prefs, QLatin1String(TafsirUnderAyahsMemory::kKey)), QStringLiteral("18:10"));
}

TEST(TafsirUnderSurah, GlobalIndexAndPlaceAreInverseAndClamped) {
    // With 7, 5 and 3 ayahs the surahs start at 0, 7 and 12.
    const TafsirUnderIndex index({SurahModel{1, QStringLiteral("أ"), {}, 7, {}},
                                  SurahModel{2, QStringLiteral("ب"), {}, 5, {}},
                                  SurahModel{3, QStringLiteral("ج"), {}, 3, {}}});
    EXPECT_EQ(index.total(), 15);
    for (int i = 0; i < index.total(); ++i) EXPECT_EQ(index.indexOf(index.placeAt(i, {})), i) << i;
    struct Case {
        TafsirUnderPlace place;
        int expected;
    };
    // {2, 9} is held to surah 2's last ayah, 7 + 5 - 1 = 11; {9, 1} is held to surah 3, which
    // starts at 12; {0, 0} is raised to the first ayah.
    const Case cases[] = {{{1, 1}, 0}, {{2, 1}, 7}, {{2, 9}, 11}, {{9, 1}, 12}, {{0, 0}, 0}, {{3, 3}, 14}};
    for (const Case& c : cases) EXPECT_EQ(index.indexOf(c.place), c.expected) << c.place.surah << ":" << c.place.ayah;
    EXPECT_EQ(index.placeAt(11, {}), (TafsirUnderPlace{2, 5}));
    // An index without surahs answers 0 for any place and returns the fallback unchanged.
    const TafsirUnderIndex none;
    EXPECT_EQ(none.indexOf({5, 5}), 0);
    EXPECT_EQ(none.placeAt(3, {4, 4}), (TafsirUnderPlace{4, 4}));
}

}  // namespace
