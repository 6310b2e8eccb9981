/*
 * Checks how a place in a tafsir book is found, shown and remembered, using small books built by
 * hand, without widgets or storage. The recurring difficulty is that the mushaf and the book may
 * number ayahs differently: requests come in mushaf numbers, while entries and their ids carry the
 * book's. Some tests therefore assert the number maps they build on first, so that a changed map
 * fails there and not later as a puzzling index. Entries are identified by their position in the
 * list, which makes the order of the sample data part of the expectations.
 */
#include "features/tafsir/tafsir_reader_logic.h"

#include "core/quran/ayah_number_maps.h"
#include "core/study_marks/study_place.h"

#include <gtest/gtest.h>

namespace {

// The id is put together from the two numbers, so surah 18 and ayah 4 give "18:4". The tests rely
// on this form when they name a last-read id or the ids merged into a passage.
TafsirAyah record(int surah, int ayah, const QString& text) {
    return TafsirAyah{QStringLiteral("%1:%2").arg(surah).arg(ayah), surah, ayah, text};
}

// Two surahs of a book, both numbered alike in the mushaf and the book:
// surah 18 opens with one passage for its first three ayahs, then single
// ones up to 6 with 5 missing; surah 112 has ayahs 1 and 4.
QList<TafsirReadingEntry> sampleEntries() {
    // The positions matter to the tests that use this list: 0 is 18:1 to 18:3, 1 is 18:4, 2 is
    // 18:6, 3 is 112:1 and 4 is 112:4. After the record come the last ayah of the passage and the
    // ids merged into it, which is why the first entry carries a 3 and three ids although its
    // record is 18:1.
    QList<TafsirReadingEntry> out;
    const TafsirSurah s18{18, QStringLiteral("الكهف"), {}};
    const TafsirSurah s112{112, QStringLiteral("الإخلاص"), {}};
    out << TafsirReadingEntry{s18, record(18, 1, QStringLiteral("شرح مشترك")), 3, {"18:1", "18:2", "18:3"}}
        << TafsirReadingEntry{s18, record(18, 4, QStringLiteral("شرح الرابعة")), 4, {"18:4"}}
        << TafsirReadingEntry{s18, record(18, 6, QStringLiteral("شرح السادسة")), 6, {"18:6"}}
        << TafsirReadingEntry{s112, record(112, 1, QStringLiteral("شرح")), 1, {"112:1"}}
        << TafsirReadingEntry{s112, record(112, 4, QStringLiteral("شرح")), 4, {"112:4"}};
    return out;
}

TEST(TafsirReaderLogic, InitialEntryFollowsTheRequestThenTheLastReadThenTheStart) {
    const QList<TafsirReadingEntry> entries = sampleEntries();
    // The cases below need these ayahs to have one number on both sides. Without this check a
    // wrong index could come from the map and not from the choice of entry.
    for (int a : {1, 4, 5}) ASSERT_EQ(tafsirAyahNumbersForQalun(18, a), QList<int>{a});
    struct Case {
        std::optional<int> surah, ayah;
        std::optional<QString> last;
        int expected;
        const char* why;
    };
    // The half requests are paired with a last read in surah 112 so that a lone number taken for a
    // request would show: surah 18 alone would lead to position 0, whereas the last read leads to
    // 3.
    const Case cases[] = {
        {18, 1, "112:4", 0, "a mushaf ayah inside a shared passage"},
        {18, 4, std::nullopt, 1, "a single-ayah entry"},
        {18, 5, "18:6", 2, "an ayah the book does not explain falls back to the last read"},
        {18, 5, "18:2", 0, "the last read is found by any merged id"},
        {18, 5, std::nullopt, 0, "then to the first entry"},
        {18, std::nullopt, "112:1", 3, "a surah without an ayah is no request"},
        {std::nullopt, 4, "112:1", 3, "an ayah without a surah is no request"},
        {std::nullopt, std::nullopt, "gone", 0, "an id no entry carries"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tafsirInitialEntryIndex(entries, c.surah, c.ayah, c.last), c.expected) << c.why;
    // An empty book also answers 0, even with a request and a last read, so a caller has to check
    // that there are entries before it uses the index.
    EXPECT_EQ(tafsirInitialEntryIndex({}, 18, 1, QStringLiteral("18:1")), 0);
}

TEST(TafsirReaderLogic, ARequestedMushafAyahCoveringTwoBookAyahsCarriesBoth) {
    // The mushaf's first ayah of al-Baqara is the book's first two.
    ASSERT_EQ(tafsirAyahNumbersForQalun(2, 1), (QList<int>{1, 2}));
    // The focus is kept in the book's numbers, not in the mushaf number asked for: 2:1 turns into
    // surah 2 with ayahs 1 and 2.
    const auto focus = requestedTafsirFocus(2, 1);
    ASSERT_TRUE(focus);
    EXPECT_EQ(*focus, (TafsirFocus{2, {1, 2}}));
    EXPECT_FALSE(requestedTafsirFocus(2, std::nullopt));
    EXPECT_FALSE(requestedTafsirFocus(std::nullopt, 1));
    // A book that explains the two apart: either one selects the first entry holding it.
    const TafsirSurah s2{2, QStringLiteral("البقرة"), {}};
    // The second entry holds book ayahs 2 and 3, so of the two ayahs behind mushaf 2:1 it has only
    // the second. Once the first entry is removed, the search must go on to that second number,
    // and position 0 then means this entry.
    QList<TafsirReadingEntry> apart{
        TafsirReadingEntry{s2, record(2, 1, QStringLiteral("شرح الأولى")), 1, {"2:1"}},
        TafsirReadingEntry{s2, record(2, 2, QStringLiteral("شرح الثانية")), 3, {"2:2", "2:3"}}};
    EXPECT_EQ(tafsirInitialEntryIndex(apart, 2, 1, std::nullopt), 0);
    apart.removeFirst();
    EXPECT_EQ(tafsirInitialEntryIndex(apart, 2, 1, std::nullopt), 0) << "found by its second book ayah";
}

TEST(TafsirReaderLogic, NearestEntryKeepsThePlaceAcrossBooks) {
    const QList<TafsirReadingEntry> entries = sampleEntries();
    struct Case {
        int surah, ayah, expected;
        const char* why;
    };
    // 18:5 lies between positions 1 and 2 and takes the earlier one. 112:0 is where that rule
    // stops: the entry before it is 18:6, in another surah, so the following entry, 3, is chosen.
    const Case cases[] = {
        {18, 2, 0, "inside a passage of another grouping"},
        {18, 5, 1, "a gap takes the nearest earlier entry of the surah"},
        {112, 2, 3, "between two entries of a surah"},
        {1, 7, 0, "before the first entry"},
        {112, 0, 3, "before the first entry of a surah the previous one does not share"},
        {113, 1, 4, "beyond the last entry"},
    };
    for (const Case& c : cases) EXPECT_EQ(nearestTafsirEntryIndex(entries, c.surah, c.ayah), c.expected) << c.why;
    EXPECT_EQ(nearestTafsirEntryIndex({}, 2, 1), 0);
}

TEST(TafsirReaderLogic, QuranTextListsEachMushafAyahOnceAndMapsBookAyahs) {
    // The book's first two ayahs of al-Baqara are the mushaf's first.
    ASSERT_EQ(qalunAyahNumbersForTafsir(2, 1), QList<int>{1});
    ASSERT_EQ(qalunAyahNumbersForTafsir(2, 2), QList<int>{1});
    ASSERT_EQ(qalunAyahNumbersForTafsir(2, 3), QList<int>{2});
    const TafsirSurah s2{2, QStringLiteral("البقرة"), {}};
    const TafsirReadingEntry entry{s2, record(2, 1, QStringLiteral("شرح")), 3, {"2:1", "2:2", "2:3"}};
    QList<VerseModel> verses;
    // Mushaf ayah 3 is supplied too, although the entry ends at mushaf ayah 2, to show that a
    // verse outside the passage stays out of the text.
    for (int m : {1, 2, 3}) verses << VerseModel{2, m, QStringLiteral("نص %1").arg(m), std::nullopt};
    const TafsirQuranText text = tafsirQuranText(entry, verses);
    // Book ayahs 1 and 2 both map to mushaf ayah 1. Its text therefore stands once in the joined
    // text but under both keys of the map.
    EXPECT_EQ(text.text, QStringLiteral("نص 1\nنص 2"));
    EXPECT_EQ(text.byHafs.value(1), QStringLiteral("نص 1"));
    EXPECT_EQ(text.byHafs.value(2), QStringLiteral("نص 1"));
    EXPECT_EQ(text.byHafs.value(3), QStringLiteral("نص 2"));
    EXPECT_TRUE(tafsirQuranText(entry, {}).text.isEmpty()) << "no verses yet: nothing to show";
    EXPECT_TRUE(tafsirQuranText(entry, {}).byHafs.isEmpty());
}

TEST(TafsirReaderLogic, FocusRangeRunsFromTheFirstPartToTheLaterEnd) {
    const TafsirSurah s2{18, QStringLiteral("الكهف"), {}};
    const QString text = QStringLiteral("{1} أول الكلام {2} ثاني الكلام {3} ثالث الكلام");
    const TafsirReadingEntry entry{s2, record(18, 1, text), 3, {"18:1", "18:2", "18:3"}};
    // The part of ayah 2 begins at its own mark and ends before {3}. The comparison trims the cut,
    // as it leaves open on which side the space between two parts falls.
    const auto one = tafsirEntryFocusRange(entry, {2}, {});
    ASSERT_TRUE(one);
    EXPECT_EQ(text.mid(one->start, one->end - one->start).trimmed(), QStringLiteral("{2} ثاني الكلام"));
    // With ayahs 1 and 2 the start moves back to {1} while the end stays that of ayah 2, so one
    // range covers both parts.
    const auto two = tafsirEntryFocusRange(entry, {1, 2}, {});
    ASSERT_TRUE(two);
    EXPECT_EQ(two->start, text.indexOf(QStringLiteral("{1}")));
    EXPECT_EQ(two->end, one->end);
    EXPECT_FALSE(tafsirEntryFocusRange(entry, {}, {}));
    const TafsirReadingEntry single{s2, record(18, 4, text), 4, {"18:4"}};
    EXPECT_FALSE(tafsirEntryFocusRange(single, {4}, {})) << "a one-ayah passage sets nothing apart";
    // Focus ayahs of another surah or outside the passage are not in it.
    EXPECT_EQ(tafsirFocusAyahsIn(entry, TafsirFocus{18, {2, 5}}), (QList<int>{2}));
    EXPECT_TRUE(tafsirFocusAyahsIn(entry, TafsirFocus{19, {2}}).isEmpty());
    EXPECT_TRUE(tafsirFocusAyahsIn(entry, std::nullopt).isEmpty());
}

TEST(TafsirReaderLogic, ShareTextAndBookmarks) {
    // Position 1 is the single ayah 18:4. The Quran text is passed with spaces and a line break
    // around it, which must be gone before the blocks are joined with blank lines.
    const TafsirReadingEntry entry = sampleEntries().at(1);
    EXPECT_EQ(tafsirEntryShareText(entry, QStringLiteral("كتاب"), QStringLiteral(" نص الآية \n")),
              entry.positionLabel() + QStringLiteral("\nكتاب\n\nنص الآية\n\nشرح الرابعة"));
    EXPECT_EQ(tafsirEntryShareText(entry, QStringLiteral("كتاب"), QStringLiteral("  ")),
              entry.positionLabel() + QStringLiteral("\nكتاب\n\nشرح الرابعة"))
        << "no Quran text: no empty block for it";
    bool saved = false;
    // The flag reports the state after the toggle: true once "a" is added, false once it is taken
    // out. A QSet has no order of its own, so the comparison with a list also requires the stored
    // form to be sorted.
    QSet<QString> ids = toggledTafsirBookmarks({QStringLiteral("b")}, QStringLiteral("a"), &saved);
    EXPECT_TRUE(saved);
    EXPECT_EQ(storedTafsirBookmarks(ids), (QStringList{"a", "b"}));
    ids = toggledTafsirBookmarks(ids, QStringLiteral("a"), &saved);
    EXPECT_FALSE(saved);
    EXPECT_EQ(storedTafsirBookmarks(ids), (QStringList{"b"}));
}

// Al-Fatiha read from a book that explains the basmala apart: the study
// place of each entry reopens that entry. The basmala has no number in this
// mushaf, so its place may not share the key of «الحمد لله» (mushaf 1:1,
// Hafs 1:2), and a place stored as 1:1 before keeps meaning «الحمد لله».
TEST(TafsirReaderLogic, EachFatihaEntryReopensFromItsOwnStudyPlace) {
    const TafsirSurah s1{1, QStringLiteral("الفاتحة"), {}};
    const QList<TafsirReadingEntry> entries{
        TafsirReadingEntry{s1, record(1, 1, QStringLiteral("شرح البسملة")), 1, {"1:1"}},
        TafsirReadingEntry{s1, record(1, 2, QStringLiteral("شرح الحمد")), 2, {"1:2"}},
        TafsirReadingEntry{s1, record(1, 3, QStringLiteral("شرح الرحمن")), 3, {"1:3"}}};
    LibraryBook book;
    book.id = QStringLiteral("t_sample");
    book.titleAr = QStringLiteral("كتاب");
    QSet<QString> keys;
    // A round trip: the arguments of the place made for entry i are read back and used as a
    // request, with no last read that could help, and must lead to i again.
    for (int i = 0; i < entries.size(); ++i) {
        const StudyPlace place = tafsirStudyPlace(book, entries.at(i));
        keys.insert(place.id());
        EXPECT_EQ(studyTextArg(place, QStringLiteral("ayahId")), entries.at(i).ayah.id);
        const auto surah = studyIntArg(place, QStringLiteral("surah"));
        const auto ayah = studyIntArg(place, QStringLiteral("ayah"));
        // Stops the test here if either number is absent, because both optionals are dereferenced
        // next.
        ASSERT_TRUE(surah && ayah);
        EXPECT_EQ(tafsirInitialEntryIndex(entries, int(*surah), int(*ayah), std::nullopt), i)
            << "the place of " << entries.at(i).ayah.id.toStdString() << " reopens it";
        // The book's number is i + 1 but the mushaf's is i, so the entry of book ayah 1:3 is
        // titled as ayah 2. Entry 0 has no mushaf number and is named instead.
        EXPECT_EQ(place.subtitle,
                  i == 0 ? QStringLiteral("الفاتحة · البسملة") : QStringLiteral("الفاتحة · الآية %1").arg(i));
    }
    EXPECT_EQ(keys.size(), entries.size()) << "no two entries share a place";
    EXPECT_EQ(tafsirStudyPlace(book, entries.at(1)).id(), QStringLiteral("tafsir|t_sample:1:1"))
        << "the key stores made for «الحمد لله» stays its key";
    EXPECT_EQ(tafsirInitialEntryIndex(entries, 1, 1, std::nullopt), 1) << "a stored 1:1 is «الحمد لله»";
}

}  // namespace
