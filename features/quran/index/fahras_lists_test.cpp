/*
 * Checks the index rules on small hand-made lists: clamping of the tab, the searches, the reader's
 * row, the grid arithmetic and the message texts. surahs() and thumn() build the rows, and
 * numbers() or a local lambda reduces a result to its numbers so that a failure prints a short
 * list. The division test also feeds the output of juzRows() into filteredJuzRows(), so it covers
 * the join and the search together. No widget is created.
 */
#include "features/quran/index/fahras_lists.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A few surahs with their names, ayah counts and places of revelation.
QList<SurahModel> surahs() {
    // The list has gaps on purpose-built numbers: surah 64 has 18 ayahs, which lets one query hit
    // a number and an ayah count. Only the first two entries sit at index number - 1, the position
    // juzRows() reads, so juz starts in these tests should name surah 1, 2 or one beyond the list.
    return {
        {1, QStringLiteral("الفاتحة"), QStringLiteral("Al-Fatiha"), 7, QStringLiteral("M")},
        {2, QStringLiteral("البقرة"), QStringLiteral("Al-Baqara"), 286, QStringLiteral("D")},
        {8, QStringLiteral("الأنفال"), QStringLiteral("Al-Anfal"), 75, QStringLiteral("D")},
        {18, QStringLiteral("الكهف"), QStringLiteral("Al-Kahf"), 110, QStringLiteral("M")},
        {64, QStringLiteral("التغابن"), QStringLiteral("At-Taghabun"), 18, QStringLiteral("D")},
        {112, QStringLiteral("الإخلاص"), QStringLiteral("Al-Ikhlas"), 4, QStringLiteral("M")},
    };
}

QList<int> numbers(const QList<SurahModel>& rows) {
    QList<int> out;
    for (const SurahModel& s : rows) out << s.num;
    return out;
}

// The surah text can be chosen but surahNumber is always 2, so a test that reads the number cannot
// rely on the name given.
ThumunModel thumn(int id, int juz, int hizb, int naqza, const char* name, const char* surah = "البقرة") {
    ThumunModel t;
    t.id = id;
    t.juz = juz;
    t.hizb = hizb;
    t.naqza = naqza;
    // Eight thumns make a hizb and two a quarter, counted from 1: id 3 gives 2 / 2 + 1 = 2, id 8
    // gives 7 / 2 + 1 = 4, and id 9 starts again at 1.
    t.quarter = (id - 1) % 8 / 2 + 1;
    t.name = QString::fromUtf8(name);
    t.surah = QString::fromUtf8(surah);
    t.surahNumber = 2;
    return t;
}

TEST(FahrasLists, TheInitialTabIsClampedIntoTheFiveTabs) {
    EXPECT_EQ(Fahras::clampTab(std::nullopt), FahrasTab::surah);
    EXPECT_EQ(Fahras::clampTab(-1), FahrasTab::surah);
    EXPECT_EQ(Fahras::clampTab(2), FahrasTab::juz);
    EXPECT_EQ(Fahras::clampTab(7), FahrasTab::thumn);
}

TEST(FahrasLists, TheSurahSearchFindsNamesRevelationAndNumbersInEitherDigits) {
    struct Case {
        const char* query;
        QList<int> kept;
    };
    // The results are compared as lists, so the order of the rows is checked as well. Blanks alone
    // keep the whole list, and the last query shows that no match gives an empty list.
    const Case cases[] = {
        {"", {1, 2, 8, 18, 64, 112}},
        {"   ", {1, 2, 8, 18, 64, 112}},
        {"مكية", {1, 18, 112}},
        {"مدنية", {2, 8, 64}},
        {"18", {18, 64}},  // the number of one, the ayah count of the other
        {"١٨", {18, 64}},
        {"الكَهف", {18}},  // marks typed or not
        {"kahf", {18}},
        {"الاخلاص", {112}},
        {"زمر", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(numbers(Fahras::filteredSurahs(surahs(), QString::fromUtf8(c.query))), c.kept);
    }
}

TEST(FahrasLists, DivisionSearchesReadTheirOwnNumbers) {
    // The numbers differ between the divisions so that a hit can be traced to its field: only id
    // 17 is in hizb 3, while 2 is a hizb for id 9 and a naqza for id 17.
    const QList<ThumunModel> rows{thumn(1, 1, 1, 1, "الحمد لله"), thumn(9, 1, 2, 1, "إن الله لا يستحيي"),
                                  thumn(17, 2, 3, 2, "سيقول السفهاء")};
    const auto ids = [](const QList<ThumunModel>& kept) {
        QList<int> out;
        for (const ThumunModel& t : kept) out << t.id;
        return out;
    };
    EXPECT_EQ(ids(Fahras::filteredHizbRows(rows, QStringLiteral("٣"))), QList<int>{17});
    EXPECT_EQ(ids(Fahras::filteredNaqzaRows(rows, QStringLiteral("2"))), (QList<int>{9, 17})) << "naqza 2 and hizb 2";
    EXPECT_EQ(ids(Fahras::filteredThumns(rows, QStringLiteral("السفهاء"))), QList<int>{17});
    EXPECT_EQ(ids(Fahras::filteredThumns(rows, QStringLiteral("17"))), QList<int>{17});

    // The third start, juz 40 at surah 200, has neither a name in the list nor a thumn, so it
    // shows both fallbacks in one row.
    const QList<Fahras::JuzRow> juz =
        Fahras::juzRows({{1, 1, 1}, {2, 2, 142}, {40, 200, 1}}, surahs(), {rows.at(0), rows.at(2)});
    ASSERT_EQ(juz.size(), 3);
    EXPECT_EQ(juz.at(0).surahName, QStringLiteral("الفاتحة"));
    EXPECT_EQ(juz.at(1).firstThumn->id, 17);
    EXPECT_TRUE(juz.at(2).surahName.isEmpty()) << "a surah beyond the list has no name";
    EXPECT_FALSE(juz.at(2).firstThumn);
    // 142 is the ayah where the second juz starts in this data; no other field holds it.
    EXPECT_EQ(Fahras::filteredJuzRows(juz, QStringLiteral("142")).size(), 1);
    EXPECT_EQ(Fahras::filteredJuzRows(juz, QStringLiteral("الحمد")).size(), 1) << "the first thumn's name";
}

TEST(FahrasLists, TheAnchorIsTheReadersFirstRowUnlessAQueryIsTyped) {
    // In field order: surah name, juz 1, hizb 2, thumn 9. The thumn row built below has the same
    // three numbers.
    const Fahras::ReaderPosition at{QStringLiteral("البقرة"), 1, 2, 9};
    const auto bySurah = [&](const SurahModel& s) { return Fahras::isCurrent(s, at); };
    EXPECT_EQ(Fahras::anchorRow(surahs(), QString(), bySurah), 1);
    // The query would match the reader's own surah, yet the result is 0: once something is typed
    // the list opens at its top.
    EXPECT_EQ(Fahras::anchorRow(surahs(), QStringLiteral("ب"), bySurah), 0);
    EXPECT_EQ(Fahras::anchorRow(surahs(), QString(), [](const SurahModel&) { return false; }), 0);

    const ThumunModel second = thumn(9, 1, 2, 1, "إن الله لا يستحيي");
    EXPECT_TRUE(Fahras::isCurrent(FahrasTab::naqza, second, at));
    EXPECT_FALSE(Fahras::isCurrent(FahrasTab::naqza, second, {QString(), 2, 2, 0})) << "the naqza needs the juz too";
    EXPECT_TRUE(Fahras::isCurrent(FahrasTab::hizb, second, at));
    EXPECT_TRUE(Fahras::isCurrent(FahrasTab::thumn, second, at));
    // Where the page has no known thumn the divisions are 0 and nothing is the reader's.
    const Fahras::ReaderPosition unknown;
    EXPECT_FALSE(Fahras::isCurrent(FahrasTab::hizb, second, unknown));
    EXPECT_FALSE(Fahras::isCurrent(Fahras::JuzRow{{1, 1, 1}, {}, {}}, unknown));
}

TEST(FahrasLists, TheSurahGridTakesWideWindowsAndAnchorsWholeRows) {
    struct Window {
        QSizeF size;
        bool grid;
    };
    // The sizes sit on either side of the limits: 599 against 600 in width, and 459 just under 460
    // in height. 620 by 470 clears both minimums and still fails, because it is wider than high
    // and its shortest side is under 600.
    const Window windows[] = {
        {{1440, 900}, true}, {{480, 860}, false}, {{800, 480}, false},  // a short landscape window
        {{600, 900}, true},  {{599, 900}, false}, {{620, 470}, false}, {{900, 459}, false},
    };
    for (const Window& w : windows)
        EXPECT_EQ(Fahras::usesSurahGrid(w.size), w.grid) << w.size.width() << "x" << w.size.height();

    // 839 and 1679 are one short of a further multiple of 420; 300 and 5000 reach the lower and
    // upper bound.
    const std::pair<double, int> columns[] = {{300, 2}, {839, 2}, {1260, 3}, {1679, 3}, {1680, 4}, {5000, 4}};
    for (const auto& [width, count] : columns) EXPECT_EQ(Fahras::gridColumns(width), count) << width;

    EXPECT_EQ(Fahras::surahTileExtent(1.0), 77);
    EXPECT_EQ(Fahras::surahTileExtent(1.5), 103);
    EXPECT_EQ(Fahras::gridRowStart(7, 114, 3), 6) << "surah 8 in three columns: 7, 8, 9 on top";
    EXPECT_EQ(Fahras::gridRowStart(0, 114, 3), 0);
    EXPECT_EQ(Fahras::gridRowStart(500, 114, 4), 112);
    // An empty list gives 0 instead of reaching the clamp, whose upper bound would be -1.
    EXPECT_EQ(Fahras::gridRowStart(3, 0, 4), 0);
}

TEST(FahrasLists, MessagesAndThePageSuffix) {
    EXPECT_EQ(Fahras::emptyMessage(FahrasTab::hizb, QString()), QStringLiteral("لا توجد أحزاب للعرض"));
    // The blanks around the x do not make the query blank, so the no-match text is expected.
    EXPECT_EQ(Fahras::emptyMessage(FahrasTab::hizb, QStringLiteral(" x ")), QStringLiteral("لا توجد نتائج مطابقة"));
    EXPECT_EQ(Fahras::withPage(QStringLiteral("أ"), 12, true), QStringLiteral("أ · الصفحة 12"));
    EXPECT_EQ(Fahras::withPage(QStringLiteral("أ"), std::nullopt, true), QStringLiteral("أ · الصفحة غير متاحة"));
    // The same absent page as above; only resolved tells a lookup still running from one that
    // found nothing.
    EXPECT_EQ(Fahras::withPage(QStringLiteral("أ"), std::nullopt, false), QStringLiteral("أ · الصفحة ..."));
}

}  // namespace
