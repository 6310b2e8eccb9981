/*
 * Checks the study browsing room from its plain functions up to live widgets. The grouping,
 * highlighting, query and saved-content tests pass small literal lists in and compare whole
 * results, with no reader behind them. The card test swaps the study store in the process-wide
 * registry for each case and removes it at the end, while the noun test depends on the Arabic
 * translations being adopted first. The scrolling tests share a fixture of equal rows whose
 * positions can be worked out by hand, and they need the area shown and its events processed
 * before anything is measured.
 */
#include "features/study_tools/browse_material.h"
#include "core/l10n/app_language.h"
#include "core/services/registry.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/study_extras_db.h"
#include "features/study_browse/ayah_content_card.h"
#include "platform/assets/asset_bundle.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "features/study_browse/feature_browse_screen.h"
#include "features/study_browse/saved_content_screens.h"
#include "features/study_tools/study_scroll.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

TEST(BrowseMaterial, ReadingsGroupByWordThenReadingInFirstOrder) {
    // Five entries fold into two words: four carry the first word and one has no word at all. The
    // unlabelled entry sits between the others, so the grouping cannot rely on entries of one word
    // being adjacent.
    const QList<QiraaEntry> entries{
        {QStringLiteral("مَلِكِ"), QStringLiteral("بالألف"), QStringLiteral("عاصم")},
        {QString(), QStringLiteral("بالإمالة"), QStringLiteral("حمزة")},
        {QStringLiteral("مَلِكِ"), QStringLiteral("بغير ألف"), QStringLiteral("نافع")},
        {QStringLiteral("مَلِكِ"), QStringLiteral("بالألف"), QStringLiteral("الكسائي")},
        {QStringLiteral("مَلِكِ"), QStringLiteral("بالألف"), QStringLiteral("عاصم")},
    };
    const QList<QiraatWordGroup> words = groupQiraatReadings(entries);
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0].word, QStringLiteral("مَلِكِ"));
    EXPECT_EQ(words[1].word, QStringLiteral("·")) << "a word without a label";
    ASSERT_EQ(words[0].readings.size(), 2);
    EXPECT_EQ(words[0].readings[0].text, QStringLiteral("بالألف"));
    // Three entries give this reading, but the first reader appears twice and is listed once; the
    // order is that of first appearance.
    EXPECT_EQ(words[0].readings[0].headings, (QStringList{QStringLiteral("عاصم"), QStringLiteral("الكسائي")}));
    EXPECT_EQ(words[0].readings[1].headings, QStringList{QStringLiteral("نافع")});
}

// A card whose feature's store is not installed, or is there but cannot be
// opened, says so instead of the dot of an ayah without material; the dot
// stays for an installed store with nothing for the ayah.
TEST(AyahContentCards, AStoreThatIsNotInstalledIsSaidOnTheCard) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("study.db"));
    fixtures::buildDatabaseFromFile(path, QStringLiteral("data/study/study_fixture.sql"));
    const struct {
        const char* state;
        StudyExtrasDb::Opener open;
        bool notInstalled;
    } cases[] = {
        {"not installed",
         []() -> QCoro::Task<DatabasePtr> {
             // The throw comes before a co_return that is never reached, yet that statement is
             // what makes the lambda a coroutine. The error is therefore kept in the task and
             // surfaces when it is awaited, instead of escaping from the call to the opener.
             throw AssetMissingError(QString::fromLatin1(StudyExtrasDb::kAsset));
             co_return DatabasePtr();
         },
         true},
        {"installed, nothing for the ayah",
         [path]() -> QCoro::Task<DatabasePtr> {
             SqliteDatabase::Options options;
             options.readOnly = true;
             co_return SqliteDatabase::open(path, options);
         },
         false},
        {"cannot be opened",
         []() -> QCoro::Task<DatabasePtr> {
             throw AppError(QStringLiteral("locked"));
             co_return DatabasePtr();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Registry::instance().put<StudyExtrasDb>(std::make_shared<StudyExtrasDb>(c.open), false);
        // Drops any repository left by the previous case, so this card's load cannot be answered
        // through the earlier opener.
        Registry::instance().remove<BalaghaRepository>(true);
        SurahModel surah;
        surah.num = 114;
        VerseModel verse;
        verse.surahNum = 114;
        verse.ayahNum = 1;
        verse.textAr = QStringLiteral("نص");
        AyahContentCard card(BrowseFeature::balagha, surah, verse, false, false, {}, false, 1.0);
        card.ensureLoading();
        // Loading finishes through the event loop, so the test keeps it turning for up to three
        // seconds. It is an ASSERT because the checks below mean nothing on a card that is still
        // loading.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !card.isLoading(); }, 3000));
        EXPECT_FALSE(card.hasContent());
        EXPECT_EQ(card.notInstalled(), c.notInstalled);
        auto* said = card.findChild<QLabel*>(QStringLiteral("ayahNotInstalled"));
        EXPECT_EQ(said != nullptr, c.notInstalled);
        if (said) {
            EXPECT_TRUE(said->text().contains(QStringLiteral("غير مثبّت")));
        }
        // The two markers exclude each other: in each case the card shows either the label about
        // the missing store or the dot for an ayah without material.
        EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("ayahNoMaterial")) != nullptr, !c.notInstalled);
        // A tap opens nothing either way.
        QTest::mouseClick(&card, Qt::LeftButton, {}, card.rect().center());
        EXPECT_FALSE(card.isExpanded());
    }
    // The registry outlives this test while the directory of the database is local to it, so both
    // entries are taken out before `dir` goes out of scope.
    Registry::instance().remove<BalaghaRepository>(true);
    Registry::instance().remove<StudyExtrasDb>(true);
}

TEST(BrowseMaterial, PhraseHighlightMarksTheFirstFoldedMatch) {
    struct Case {
        const char* text;
        const char* phrase;
        const char* before;
        const char* match;
        const char* after;
    };
    const Case cases[] = {
        // Only the first of two occurrences.
        {"قال رب إني قال رب", "قال رب", "", "قال رب", " إني قال رب"},
        {"ثم قال رب اغفر", "قال رب", "ثم ", "قال رب", " اغفر"},
        // Marks and alef forms do not stop a match; the text keeps its own.
        {"وَإِذْ قَالَ رَبُّكَ", "واذ قال", "", "وَإِذْ قَالَ", " رَبُّكَ"},
        {"لا شيء هنا", "قال رب", "لا شيء هنا", "", ""},
        {"قصير", "أطول من النص", "قصير", "", ""},
    };
    // Before, match and after joined together give back the text unchanged. When nothing matches,
    // the whole text lands in the first part and the other two stay empty, also when the phrase is
    // longer than the text.
    for (const Case& c : cases)
        EXPECT_EQ(
            highlightPhrase(QString::fromUtf8(c.text), QString::fromUtf8(c.phrase)),
            (PhraseHighlight{QString::fromUtf8(c.before), QString::fromUtf8(c.match), QString::fromUtf8(c.after)}))
            << c.text;
}

TEST(BrowseMaterial, SimilarAyahsGroupByTheirSharedPhrase) {
    const QString verse = QStringLiteral("الحمد لله رب العالمين");
    const QList<SimilarAyahEntry> entries{
        {6, 45, QStringLiteral("وقطع دابر القوم الذين ظلموا والحمد لله رب العالمين"), QStringLiteral("الأنعام")},
        {10, 10, QStringLiteral("وآخر دعواهم أن الحمد لله رب العالمين"), QStringLiteral("يونس")},
        {37, 182, QStringLiteral("والحمد العظيم"), QStringLiteral("الصافات")},
    };
    const QList<SimilarAyahGroup> groups = groupSimilarAyahs(entries, verse);
    // Each entry ends up with a phrase of its own, hence three groups, in the order of the
    // entries. The first shares three words in a row with the verse and the second shares four.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].phrase, QStringLiteral("لله رب العالمين")) << "a word joined to its waw is another word";
    EXPECT_EQ(groups[1].phrase, QStringLiteral("الحمد لله رب العالمين"));
    // Sharing one word only: the whole text is the phrase, and all of it is
    // marked when it is matched against itself.
    EXPECT_EQ(groups[2].phrase, entries[2].text);
    const PhraseHighlight whole = highlightPhrase(entries[2].text, groups[2].phrase);
    EXPECT_EQ(whole.match, entries[2].text);
    EXPECT_TRUE(whole.before.isEmpty());
    EXPECT_TRUE(whole.after.isEmpty());
}

TEST(BrowseQueries, SurahAndAyahQueriesMatchNamesTextsAndExactNumbers) {
    const SurahModel baqara{2, QStringLiteral("البقرة"), QStringLiteral("Al-Baqarah"), 285, QStringLiteral("D")};
    const SurahModel yasin{36, QStringLiteral("يس"), QStringLiteral("Ya-Sin"), 83, QStringLiteral("M")};
    EXPECT_TRUE(surahMatchesBrowseQuery(baqara, QStringLiteral("2")));
    EXPECT_FALSE(surahMatchesBrowseQuery(baqara, QStringLiteral("٢"))) << "Eastern digits match no number";
    // The surah's number is 36, which contains a 3, so a search by substring would wrongly accept
    // it.
    EXPECT_FALSE(surahMatchesBrowseQuery(yasin, QStringLiteral("3"))) << "the number must be equal, not contained";
    EXPECT_TRUE(surahMatchesBrowseQuery(baqara, QStringLiteral("ال")));
    // Latin names match in part and without regard to case: "ya" finds "Ya-Sin", and "BAQ" below
    // finds the middle of "Al-Baqarah".
    EXPECT_TRUE(surahMatchesBrowseQuery(yasin, QStringLiteral("ya")));
    EXPECT_TRUE(surahMatchesBrowseQuery(baqara, QStringLiteral("BAQ")));
    const VerseModel verse{2, 255, QStringLiteral("الله لا إله إلا هو الحي القيوم"), std::nullopt};
    EXPECT_TRUE(verseMatchesBrowseQuery(verse, QStringLiteral("255")));
    EXPECT_FALSE(verseMatchesBrowseQuery(verse, QStringLiteral("25")));
    EXPECT_TRUE(verseMatchesBrowseQuery(verse, QStringLiteral("الحي القيوم")));
}

// The counted nouns of the Quran rooms take the Arabic form their count
// calls for: the dual for two, the plural from three to ten, the singular
// in the accusative from eleven to ninety-nine.
TEST(CountedNouns, EachCountTakesItsArabicForm) {
    // The phrases looked up below are translation keys, and their counted forms come from the
    // Arabic translation, so the language has to be adopted before the first lookup.
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    const struct {
        const char* context;
        const char* phrase;
        QStringList forms;  // for 1, 2, 3, 11, 100
    } nouns[] = {
        {"SavedContentScreens",
         "%n صفحة محفوظة",
         {"صفحة محفوظة واحدة", "صفحتان محفوظتان", "3 صفحات محفوظة", "11 صفحةً محفوظة", "100 صفحة محفوظة"}},
        {"SavedContentScreens", "%n ملاحظة", {"ملاحظة واحدة", "ملاحظتان", "3 ملاحظات", "11 ملاحظةً", "100 ملاحظة"}},
        {"PageBookmarksSheet", "%n صفحة", {"صفحة واحدة", "صفحتان", "3 صفحات", "11 صفحةً", "100 صفحة"}},
        {"CardSheets", "%n آية", {"آية واحدة", "آيتان", "3 آيات", "11 آيةً", "100 آية"}},
        {"AyahContentCard", "%n كلمة", {"كلمة واحدة", "كلمتان", "3 كلمات", "11 كلمةً", "100 كلمة"}},
        {"FeatureBrowseScreen", "%n نتيجة", {"نتيجة واحدة", "نتيجتان", "3 نتائج", "11 نتيجةً", "100 نتيجة"}},
    };
    // Runs parallel to `forms`: position i in both belongs to the same count, so a count added
    // here needs a form at the same place in each noun and a higher loop bound.
    const int counts[] = {1, 2, 3, 11, 100};
    for (const auto& noun : nouns)
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(std::string(noun.phrase) + " " + std::to_string(counts[i]));
            // The last argument both picks the plural form and fills in %n. The forms for 1 and 2
            // spell the count out in words, so no digit appears in them.
            EXPECT_EQ(QCoreApplication::translate(noun.context, noun.phrase, nullptr, counts[i]), noun.forms[i]);
        }
}

TEST(SavedPages, StoredEntriesParseSortAndSurviveARemoval) {
    const QStringList stored{QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("x")};
    // Sorting is by value: as text "12" would come before "3". The entry "x" is no page and drops
    // out here, but the removal below keeps it and leaves the stored order alone.
    EXPECT_EQ(parseSavedPages(stored), (QList<int>{3, 12}));
    EXPECT_EQ(withoutSavedPage(stored, 3), (QStringList{QStringLiteral("12"), QStringLiteral("x")}));
    EXPECT_EQ(withoutSavedPage(stored, 99), stored);
}

TEST(SavedPages, EasternAndWesternDigitsFindTheSamePages) {
    const QList<int> pages{3, 12, 112, 120};
    const QList<int> western = filterSavedPages(pages, QStringLiteral(" 12 "), nullptr);
    // The spaces around the query are trimmed, and the number matches anywhere inside a page
    // number, so 12 also finds 112 and 120. With no controller there are no surah or juz names to
    // match.
    EXPECT_EQ(western, (QList<int>{12, 112, 120}));
    EXPECT_EQ(filterSavedPages(pages, QStringLiteral("١٢"), nullptr), western);
    EXPECT_EQ(filterSavedPages(pages, QString(), nullptr), pages);
}

TEST(AyahNotes, NotesAreFoundByNumbersAndByTheirExactWords) {
    const QList<AyahNote> notes{{2, 255, QStringLiteral("آية الكرسي")}, {3, 2, QStringLiteral("الحيّ القيّوم")}};
    // Surah and ayah are joined by a space in the searched text, so the pair works as one query.
    // The second note begins "3 2" and does not contain it.
    EXPECT_EQ(filterAyahNotes(notes, QStringLiteral("2 255"), nullptr), QList<AyahNote>{notes[0]});
    EXPECT_EQ(filterAyahNotes(notes, QStringLiteral("الكرسي"), nullptr), QList<AyahNote>{notes[0]});
    EXPECT_EQ(filterAyahNotes(notes, QStringLiteral("الحيّ"), nullptr), QList<AyahNote>{notes[1]});
    EXPECT_TRUE(filterAyahNotes(notes, QStringLiteral("الحي القيوم"), nullptr).isEmpty())
        << "without the marks as stored nothing matches";
    // A query of nothing but spaces is empty once trimmed and keeps every note in its order.
    EXPECT_EQ(filterAyahNotes(notes, QStringLiteral("  "), nullptr), notes);
}

// A scrolling list of 40 rows, 50 high each, in a 200-high view.
struct RowList {
    QScrollArea area;
    QList<QWidget*> rows;
    // The same rows keyed by index, in the form topmostStudyItem takes; the guarded pointers turn
    // null if a row is destroyed.
    QHash<int, QPointer<QWidget>> keys;
    RowList() {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        // Without spacing or margins row i starts at exactly i * 50, which the expected scroll
        // values in the tests rely on.
        column->setSpacing(0);
        column->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 40; ++i) {
            auto* row = new QWidget;
            row->setFixedHeight(50);
            column->addWidget(row);
            rows.append(row);
            keys.insert(i, row);
        }
        // A frame would take pixels from the viewport; without one its height is the full 200, so
        // 2000 of rows leave a scroll range of 0 to 1800.
        area.setFrameShape(QFrame::NoFrame);
        area.setWidgetResizable(true);
        area.setWidget(content);
        area.resize(300, 200);
    }
};

TEST(StudyScroll, TheTopmostItemIsTheFirstWhoseBottomClearsTheReadingLine) {
    RowList list;
    EXPECT_FALSE(topmostStudyItem(list.keys, list.area.viewport()).has_value()) << "nothing laid out yet";
    list.area.show();
    // Showing the area only queues part of the layout work; processing events gives the rows the
    // geometry that the lookups measure.
    QApplication::processEvents();
    EXPECT_EQ(topmostStudyItem(list.keys, list.area.viewport()), 0);
    // Row 4 spans 200..250; at 240 only 10 of it shows, under the 12 of the line.
    list.area.verticalScrollBar()->setValue(240);
    EXPECT_EQ(topmostStudyItem(list.keys, list.area.viewport()), 5);
    list.area.verticalScrollBar()->setValue(236);
    // At 236 the bottom of row 4 is 250 - 236 = 14 below the top, past the line at 12. With the
    // inset of 20 that 14 falls short, and row 5, whose bottom is at 64, is taken.
    EXPECT_EQ(topmostStudyItem(list.keys, list.area.viewport()), 4);
    EXPECT_EQ(topmostStudyItem(list.keys, list.area.viewport(), 20), 5) << "an inset lowers the line";
}

TEST(StudyScroll, ScrollingToAnItemPutsItJustBelowTheTop) {
    RowList list;
    list.area.show();
    QApplication::processEvents();
    awaitTask(scrollToStudyItem(&list.area, 40, 30, list.rows[30]));
    // 4 % of the 150 left around the row: its top 6 below the view's top.
    EXPECT_EQ(list.area.verticalScrollBar()->value(), 30 * 50 - 6);
    // No row given and nothing to count: one frame, no scroll.
    list.area.verticalScrollBar()->setValue(0);
    awaitTask(scrollToStudyItem(&list.area, 0, 5, nullptr));
    EXPECT_EQ(list.area.verticalScrollBar()->value(), 0);
    // A row that is not there: jumps to its share of the range, to the end
    // for an index beyond the count.
    awaitTask(scrollToStudyItem(&list.area, 10, 20, nullptr));
    // Index 20 of 10 would be twice the range, so the scroll has to stop at the bar's end, 1800.
    EXPECT_EQ(list.area.verticalScrollBar()->value(), list.area.verticalScrollBar()->maximum());
}

}  // namespace
