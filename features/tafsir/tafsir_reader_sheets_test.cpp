/*
 * Checks the pure functions that build, filter and search the rows of the tafsir sheets, then
 * drives the live settings sheet through its buttons. The list tests build a small book in memory
 * and compare results as positions in its entries list, so the order in which entries are added is
 * part of what they expect. Expected numerals go through formatNumerals or the entry's own label
 * instead of being written out, which keeps those checks independent of the digits in use. The
 * settings test needs a shown window and a running event loop, and it finds the sheet's widgets by
 * object name.
 */
#include "features/tafsir/tafsir_reader_sheets.h"

#include "core/l10n/numerals.h"
#include "core/services/study_text_scale.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "testing/await_task.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds one reading entry for ayahs first to last. The text belongs to the first ayah's record,
// while the id list covers the whole range: 1 to 2 of surah 114 gives b-114-1 and b-114-2, with
// b-114-1 as the entry's own record.
TafsirReadingEntry entry(const TafsirSurah& surah, int first, int last, const QString& text) {
    TafsirAyah a{QStringLiteral("b-%1-%2").arg(surah.number).arg(first), surah.number, first, text};
    QStringList ids;
    for (int n = first; n <= last; ++n) ids.append(QStringLiteral("b-%1-%2").arg(surah.number).arg(n));
    return {surah, a, last, ids};
}

// Two surahs of a made-up book: surah 114 (numbered alike in both
// readings) with three passages, surah 5 with one.
TafsirReaderData sample() {
    TafsirReaderData d;
    // Despite the variable's name this is surah 114, so the digit 4 occurs in its surah number as
    // well as in its fourth ayah.
    TafsirSurah baqarah{114, QStringLiteral("الناس"), {}};
    TafsirSurah maidah{5, QStringLiteral("المائدة"), {}};
    // These records carry ids x1 to x4, unlike the b- ids of the entries below, so a bookmark
    // lookup has to go by the entries.
    for (int n = 1; n <= 4; ++n) baqarah.ayahs.append({QStringLiteral("x%1").arg(n), 114, n, QStringLiteral("نص")});
    maidah.ayahs.append({QStringLiteral("y"), 5, 3, QStringLiteral("نص")});
    d.content.surahs = {baqarah, maidah};
    // The positions 0 to 3 in this list are the indexes the tests expect. Insert new entries at
    // the end, or the expected numbers shift.
    d.entries = {entry(baqarah, 1, 2, QStringLiteral("الكِتَابُ هنا بيان")),
                 entry(baqarah, 3, 3, QStringLiteral("كتاب آخر")), entry(baqarah, 4, 4, QStringLiteral("نص رابع")),
                 entry(maidah, 3, 3, QStringLiteral("المائدة نص"))};
    return d;
}

TEST(TafsirSheetRows, IndexRowsMatchNamesAndNumbersInBothNumberings) {
    const TafsirReaderData d = sample();
    const QList<TafsirSheetRow> surahs = tafsirSurahRows(d);
    ASSERT_EQ(surahs.size(), 2);
    EXPECT_EQ(surahs.at(1).title, QStringLiteral("المائدة"));
    // The index points into the entries list, not the rows: the second surah row leads to entry 3
    // because surah 114 takes entries 0 to 2.
    EXPECT_EQ(surahs.at(1).index, 3) << "a surah leads to its first entry";
    EXPECT_TRUE(surahs.at(0).subtitle.endsWith(QStringLiteral(" آية")));

    const QList<TafsirSheetRow> entries = tafsirEntryRows(d);
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.at(1).title, QStringLiteral("الناس · ") + d.entries.at(1).ayahLabel());
    EXPECT_TRUE(entries.at(0).title.contains(QStringLiteral("الآيات "))) << "a merged passage shows its range";

    // Rows compare field by field and in order, so a blank query must hand back the list
    // unchanged, not merely one of the same size.
    EXPECT_EQ(filterTafsirRows(surahs, QStringLiteral("   ")), surahs);
    EXPECT_EQ(filterTafsirRows(entries, QString()), entries);
    const auto titles = [](const QList<TafsirSheetRow>& rows) {
        QStringList out;
        for (const auto& r : rows) out.append(r.title);
        return out;
    };
    EXPECT_EQ(titles(filterTafsirRows(surahs, QStringLiteral(" 5 "))), QStringList{QStringLiteral("المائدة")});
    // The book's own first ayah number, always in Western digits.
    const QList<TafsirSheetRow> third = filterTafsirRows(entries, QStringLiteral("4"));
    ASSERT_FALSE(third.isEmpty());
    // Entries 0 and 1 also belong to surah 114, whose number holds a 4. Entry 2 coming first shows
    // that they are not matched through the surah number.
    EXPECT_EQ(third.first().index, 2);
    // The mushaf's number as the label shows it, in the interface's digits.
    QList<int> byLabel;
    for (const auto& r : filterTafsirRows(entries, formatNumerals(QStringLiteral("3")))) byLabel.append(r.index);
    // Ayah 3 occurs in both surahs, as entry 1 and entry 3. Entry 0 covers 1 to 2 and stays out.
    EXPECT_EQ(byLabel, (QList<int>{1, 3}));
}

// The surah names as the Quran text writes them, with their marks, and the
// mushaf's ayah counts (al-Baqarah has 285 in this mushaf, 286 records in a
// Hafs book).
TEST(TafsirSheetRows, SurahRowsAreFoundByNameAndCountTheMushafsAyahs) {
    TafsirReaderData d;
    const QList<std::pair<int, QString>> names{{1, QStringLiteral("الفَاتِحة")},
                                               {2, QStringLiteral("البَقَرَة")},
                                               {18, QStringLiteral("الكَهف")},
                                               {20, QStringLiteral("طه")}};
    for (const auto& [n, name] : names) {
        TafsirSurah s{n, name, {}};
        // Surah 2 gets one record more than its mushaf count of 285 set below, so the subtitle
        // reveals which of the two numbers was used.
        const int records = n == 2 ? 286 : 3;
        for (int a = 1; a <= records; ++a) s.ayahs.append({QStringLiteral("r%1-%2").arg(n).arg(a), n, a, "نص"});
        d.content.surahs.append(s);
        d.entries.append(entry(s, 1, 1, QStringLiteral("نص")));
    }
    // Surah 20 is left out on purpose of the check below: with no count here, its subtitle falls
    // back to its 3 records.
    d.mushafAyahCounts = {{1, 7}, {2, 285}, {18, 105}};
    const QList<TafsirSheetRow> rows = tafsirSurahRows(d);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(1).subtitle, formatNumerals(QStringLiteral("285")) + QStringLiteral(" آية"));
    EXPECT_EQ(rows.at(3).subtitle, formatNumerals(QStringLiteral("3")) + QStringLiteral(" آية"))
        << "the book's records where the mushaf gives no count";

    const QList<std::pair<QString, QStringList>> cases{
        {QStringLiteral("الكهف"), {QStringLiteral("الكَهف")}},
        {QStringLiteral("كهف"), {QStringLiteral("الكَهف")}},
        {QStringLiteral("الكَهْفِ"), {QStringLiteral("الكَهف")}},
        {QStringLiteral("سورة الكهف"), {QStringLiteral("الكَهف")}},
        {QStringLiteral("البقرة"), {QStringLiteral("البَقَرَة")}},
        {QStringLiteral("بقره"), {QStringLiteral("البَقَرَة")}},
        {QStringLiteral("الفاتحة"), {QStringLiteral("الفَاتِحة")}},
        {QStringLiteral("فاتحه"), {QStringLiteral("الفَاتِحة")}},
        {QStringLiteral("18"), {QStringLiteral("الكَهف")}},
        {QStringLiteral("الطه"), {QStringLiteral("طه")}},
        {QStringLiteral("النساء"), {}},
    };
    // The whole list of titles is compared, so an extra match fails as much as a missing one. The
    // titles keep their marks even when the query has none: "بقره" matches "البَقَرَة" once the
    // article, the marks and the final letter's form are set aside.
    for (const auto& [query, expected] : cases) {
        QStringList found;
        for (const TafsirSheetRow& r : filterTafsirRows(rows, query)) found.append(r.title);
        EXPECT_EQ(found, expected) << query.toStdString();
    }
}

TEST(TafsirSheetSearch, MatchesExactlyAndStopsAtEighty) {
    const TafsirReaderData d = sample();
    EXPECT_TRUE(tafsirSearchResults(d, QStringLiteral("  ")).isEmpty());
    EXPECT_EQ(tafsirSearchResults(d, QStringLiteral("الكِتَابُ")), QList<int>{0});
    EXPECT_TRUE(tafsirSearchResults(d, QStringLiteral("الكتاب")).isEmpty()) << "no folding of the marks";
    EXPECT_EQ(tafsirSearchResults(d, QStringLiteral("المائدة")), QList<int>{3}) << "the label is searched too";

    TafsirReaderData many = d;
    // The copies take positions 4 to 103, which with the original at 2 makes 101 matches, more
    // than the limit.
    for (int i = 0; i < 100; ++i) many.entries.append(many.entries.at(2));
    const QList<int> found = tafsirSearchResults(many, QStringLiteral("رابع"));
    ASSERT_EQ(found.size(), 80);
    EXPECT_EQ(found.first(), 2);
    // Entry 2 uses one of the 80 places, leaving 79 for the copies at 4 to 82.
    EXPECT_EQ(found.last(), 4 + 78);
}

TEST(TafsirSheetSearch, SnippetsCutAroundTheFirstMatch) {
    const QString head = QStringLiteral("كلمة") + QString(200, QLatin1Char('x'));
    // The match is 4 characters long at position 0, so the cut falls 90 characters after its end,
    // at 94, and nothing is elided in front.
    EXPECT_EQ(tafsirSearchSnippet(head, QStringLiteral("كلمة")), head.left(4 + 90) + QStringLiteral("..."));
    const QString tail = QString(100, QLatin1Char('x')) + QStringLiteral("كلمة") + QStringLiteral("yy");
    // The match starts at 100, so the excerpt starts at 100 - 45 = 55. Just two characters follow
    // the match, hence no dots at the end.
    EXPECT_EQ(tafsirSearchSnippet(tail, QStringLiteral("كلمة")), QStringLiteral("...") + tail.mid(55));
    // Found only in the label: the opening of the text.
    EXPECT_EQ(tafsirSearchSnippet(QStringLiteral("قصير"), QStringLiteral("الناس")), QStringLiteral("قصير"));
    EXPECT_EQ(tafsirSearchSnippet(QString(151, QLatin1Char('z')), QStringLiteral("الناس")),
              QString(150, QLatin1Char('z')) + QStringLiteral("..."));

    // Each run of spaces, line breaks and tabs becomes one space, and the ends are trimmed.
    EXPECT_EQ(compactTafsirSnippet(QStringLiteral("  سطر\n\n أول\tو ثان  ")), QStringLiteral("سطر أول و ثان"));
    EXPECT_EQ(compactTafsirSnippet(QString(160, QLatin1Char('a'))),
              QString(150, QLatin1Char('a')) + QStringLiteral("..."));
}

TEST(TafsirSheetRows, BookmarksFollowReadingOrderAndSkipUnknownIds) {
    const TafsirReaderData d = sample();
    // The set has no order of its own, so the result 0, 3 must come from walking the entries.
    EXPECT_EQ(tafsirBookmarkedEntries(d, {QStringLiteral("b-5-3"), QStringLiteral("gone"), QStringLiteral("b-114-1")}),
              (QList<int>{0, 3}));
    // Only the first record of a merged passage marks it.
    EXPECT_TRUE(tafsirBookmarkedEntries(d, {QStringLiteral("b-114-2")}).isEmpty());
}

TEST(TafsirSheetTexts, ValuesOfTheDisplayRows) {
    EXPECT_EQ(tafsirLineSpacingText(0.92), QStringLiteral("مضغوط"));
    EXPECT_EQ(tafsirLineSpacingText(1.0), QStringLiteral("عادي"));
    EXPECT_EQ(tafsirLineSpacingText(1.08), QStringLiteral("مريح"));
    // Just the sign is compared, because the digits before it follow the chosen numerals.
    EXPECT_TRUE(tafsirFontScaleText(1.08).endsWith(QStringLiteral("٪")));
}

// The settings sheet, driven through its buttons: each press is shown and
// reported, the size buttons stop at the ends of the ladder.
TEST(TafsirSettingsSheet, ReportsEveryChangeAndDisablesTheEnds) {
    QWidget window;
    window.resize(800, 900);
    window.show();
    // Declared before the sheet, whose callback refers to it, so that it is destroyed after the
    // sheet.
    QList<ReaderDisplaySettings> reported;
    testing_support::Running<void> sheet(showTafsirSettingsSheet(
        &window, ReaderDisplaySettings{0.86, 1.16, true}, [&](const ReaderDisplaySettings& s) { reported.append(s); }));
    // Runs the event loop so that the sheet is up before its buttons are looked for.
    QTest::qWait(300);
    // Looks through every top-level widget, so the test does not depend on which window hosts the
    // sheet.
    auto find = [&](const char* name) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = top->findChild<AdaptiveIconButton*>(QLatin1String(name))) return w;
        return window.findChild<AdaptiveIconButton*>(QLatin1String(name));
    };
    AdaptiveIconButton* smaller = find("tafsirFontScaleDown");
    AdaptiveIconButton* larger = find("tafsirFontScaleUp");
    AdaptiveIconButton* wider = find("tafsirLineSpacingUp");
    ASSERT_TRUE(smaller && larger && wider);
    EXPECT_FALSE(smaller->isEnabled());
    EXPECT_TRUE(larger->isEnabled());
    wider->click();
    ASSERT_EQ(reported.size(), 1) << "a press at the widest spacing still reports";
    EXPECT_DOUBLE_EQ(reported.last().lineHeightScale, 1.16);
    larger->click();
    ASSERT_EQ(reported.size(), 2);
    // One press climbs one step of the ladder, from 0.86 to 0.93.
    EXPECT_DOUBLE_EQ(reported.last().fontScale, 0.93);
    // The pointer found earlier is used again here, so the sheet has to update its buttons in
    // place and not recreate them on a change.
    EXPECT_TRUE(smaller->isEnabled());
    // Ten rounds bound the loop should the button never become disabled, and the check inside ends
    // the presses at the top step.
    for (int i = 0; i < 10; ++i)
        if (larger->isEnabled()) larger->click();
    EXPECT_DOUBLE_EQ(reported.last().fontScale, StudyTextScale::kMax);
    EXPECT_FALSE(larger->isEnabled());
    QLabel* value = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!value) value = top->findChild<QLabel*>(QStringLiteral("tafsirFontScaleValue"));
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->text().endsWith(QStringLiteral("٪")));
    SmoothDraggableSheet::close(value);
    // Lets the sheet's task finish while the window and the list its callback writes to still
    // exist.
    sheet.wait(3000);
}

}  // namespace
