/*
 * Runs the study content repository, and the readings classes built on it, against asset files
 * written to a temporary directory. Most tests lay down the fixture files, await a lookup and
 * compare it with the fixture data; others leave files out or damage them to see what is logged,
 * answered or thrown. The read count and the debug lines show whether a file was read again. Files
 * have to be written before the first lookup, because the repository keeps its first result, even
 * an empty one.
 */
#include "data/study/study_extras_repository.h"
#include "data/study_json/study_content_repository.h"
#include "data/study_json/test_support/study_json_fixtures.h"

#include "core/content/content_loader.h"
#include "platform/assets/asset_bundle.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using namespace study_json_fixtures;

// Built in order of dependence: the bundle reads from root and the repository from the bundle. No
// asset is written here, so a test that writes none sees a run without files.
struct StudyContentFixture : ::testing::Test {
    TempDir root;
    AssetBundle bundle{root.path()};
    StudyContentRepository repository{&bundle};

    // Stands in for the source of ayah text; an empty fixture text is passed on as no verse at
    // all.
    VerseTextSource verses() {
        return [](int surah, int ayah) -> QCoro::Task<std::optional<QString>> {
            const QString text = verseText(surah, ayah);
            if (text.isEmpty()) co_return std::nullopt;
            co_return text;
        };
    }
};

TEST(SpokenWords, DropsAyahNumbersAndLoneRubSigns) {
    // The doubled space gives no empty word, and the rub sign and the number vanish without
    // leaving a gap in the list.
    EXPECT_EQ(StudyExtrasRepository::spokenWords(QStringLiteral("ألف  باء ۞ جيم ١٢")),
              (QStringList{QStringLiteral("ألف"), QStringLiteral("باء"), QStringLiteral("جيم")}));
    // A no-break space separates words too, and the extended form of the Arabic digits counts as a
    // number.
    EXPECT_EQ(StudyExtrasRepository::spokenWords(QStringLiteral("دال\u00A0هاء ۵")),
              (QStringList{QStringLiteral("دال"), QStringLiteral("هاء")}));
    EXPECT_TRUE(StudyExtrasRepository::spokenWords(QStringLiteral(" ۞ ٣ ")).isEmpty());
}

TEST_F(StudyContentFixture, ExtrasAnswerAimsPassagesAndBenefitsInFileOrder) {
    writeAllAssets(root);
    EXPECT_EQ(awaitTask(repository.surahAims(2)), QStringLiteral("مقاصد السورة الثانية"));
    // The file is there but holds no aims for surah 3, so the answer is unset and nothing throws.
    EXPECT_FALSE(awaitTask(repository.surahAims(3)).has_value());

    // Two topics of surah 2 cover ayah 7: the first in file order wins.
    const auto passage = awaitTask(repository.passage(2, 7));
    ASSERT_TRUE(passage.has_value());
    EXPECT_EQ(passage->fromAyah, 1);
    EXPECT_EQ(passage->toAyah, 10);
    // A passage carries only its range; notes are filled for benefits.
    EXPECT_TRUE(passage->notes.isEmpty());
    EXPECT_FALSE(awaitTask(repository.passage(2, 21)).has_value());

    const QList<AyahRangeNote> both = awaitTask(repository.benefits(2, 4));
    // Ayah 4 lies in two benefit groups, and both come back, where passage would stop at the
    // first.
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].notes, (QStringList{QStringLiteral("فائدة أولى"), QStringLiteral("فائدة ثانية")}));
    EXPECT_EQ(both[1].fromAyah, 4);
    EXPECT_EQ(both[1].notes, QStringList{QStringLiteral("فائدة ثالثة")});
    EXPECT_EQ(awaitTask(repository.benefits(2, 6)).size(), 1);
    // All the calls above, to three different methods, were served from one read of the extras
    // file.
    EXPECT_EQ(repository.readCount(), 1);
}

TEST_F(StudyContentFixture, MissingFilesAnswerEmptyAndSayWhichFileIsMissing) {
    // Has to exist before the first lookup, since the report is written during the load.
    DebugCapture debug;
    EXPECT_FALSE(awaitTask(repository.surahAims(2)).has_value());
    EXPECT_TRUE(awaitTask(repository.benefits(2, 4)).isEmpty());
    EXPECT_TRUE(awaitTask(repository.tanzilat())->ofAyah(2, 3).isEmpty());
    EXPECT_TRUE(awaitTask(repository.quiz()).isEmpty());
    EXPECT_TRUE(awaitTask(repository.readings())->isEmpty());
    // Two lookups asked for the extras, but the second found the finished load, so the line comes
    // once.
    EXPECT_EQ(debug.count(QStringLiteral("[StudyContent] assets/data/mukhtasar_extras.json.gz is not installed")), 1);
    EXPECT_TRUE(debug.contains(QStringLiteral("assets/data/tanzilat.json.gz is not installed")));

    // Installed later in the run, the files are still not read again.
    writeAllAssets(root);
    // The empty result of the failed load is held, so the new file makes no difference to this
    // repository.
    EXPECT_FALSE(awaitTask(repository.surahAims(2)).has_value());
    EXPECT_TRUE(awaitTask(repository.quiz()).isEmpty());
}

TEST_F(StudyContentFixture, ADamagedFileIsReportedAndAnswersEmpty) {
    // The file exists but cannot be inflated, which gives a different message from the one for a
    // missing file.
    root.write(QStringLiteral("assets/data/tanzilat.json.gz"), QByteArrayLiteral("not gzip"));
    DebugCapture debug;
    EXPECT_TRUE(awaitTask(repository.tanzilat())->groups().isEmpty());
    EXPECT_TRUE(debug.contains(QStringLiteral("[StudyContent] assets/data/tanzilat.json.gz could not be read")));
}

TEST_F(StudyContentFixture, TanzilatIndexListsEveryCoveredAyahOfEveryPlace) {
    writeAllAssets(root);
    // Two first calls made before the file is decoded share one read.
    testing_support::Running<std::shared_ptr<const TanzilIndex>> first(repository.tanzilat());
    testing_support::Running<std::shared_ptr<const TanzilIndex>> second(repository.tanzilat());
    const auto index = first.wait();
    // Compares the pointers: both callers hold the same index, not two equal ones.
    EXPECT_EQ(second.wait(), index);
    EXPECT_EQ(repository.readCount(), 1);

    // The place runs from ayah 3 to 5, so the middle ayah has to be found as well as both ends.
    // Group 7 comes first because the hits keep file order.
    for (int ayah : {3, 4, 5}) {
        const QList<TanzilHit> hits = index->ofAyah(2, ayah);
        ASSERT_FALSE(hits.isEmpty()) << ayah;
        EXPECT_EQ(hits.first().group->id, 7);
    }
    // The ayahs just outside the range, 6 and 2, show that it is not widened at either end.
    EXPECT_TRUE(index->ofAyah(2, 6).isEmpty());
    EXPECT_TRUE(index->ofAyah(2, 2).isEmpty());

    // A group is listed once for each of its places that covers the ayah.
    const QList<TanzilHit> atFour = index->ofAyah(2, 4);
    // Group 7 gives one hit and group 10 two, one for each of its places.
    ASSERT_EQ(atFour.size(), 3);
    EXPECT_EQ(atFour[1].group->id, 10);
    EXPECT_EQ(atFour[2].group->id, 10);
    EXPECT_EQ(atFour[2].place.fromWord, 2);
    EXPECT_EQ(atFour[2].place.toWord, 3);

    const TanzilPlace place = index->ofAyah(2, 3).first().place;
    EXPECT_EQ(place.marks, (QList<QPair<int, int>>{{3, 2}, {4, 1}}));  // the unpaired 5 is ignored
    // The lines are kept as they stand in the file, with their separators and blank line; nothing
    // is split or trimmed at this level.
    EXPECT_EQ(index->groups().first()->lines, QStringLiteral("سطر أول *** تتمته\n\n  \nسطر ثان"));
    EXPECT_FALSE(index->groups()[1]->lines.has_value());
}

// The group has no places at all, which shows that the title depends on the count alone.
TEST(TanzilGroupTitle, NamesTheCountOrARareOne) {
    TanzilGroup group;
    group.count = 1;
    EXPECT_EQ(group.title(), QStringLiteral("غريبة"));
    group.count = 3;
    EXPECT_EQ(group.title(), QStringLiteral("تنزيلة 3"));
}

TEST_F(StudyContentFixture, QuizQuestionsAreReadFromTheirNineElements) {
    writeAllAssets(root);
    const QList<QuizQuestion> questions = awaitTask(repository.quiz());
    ASSERT_EQ(questions.size(), 1);
    const QuizQuestion& q = questions.first();
    // The numbers stand in the order of the file's first five elements, so a swapped index would
    // show up here.
    EXPECT_EQ(QList<int>({q.surah, q.stage, q.ayah, q.word, q.wordCount}), QList<int>({2, 1, 5, 3, 2}));
    EXPECT_EQ(q.phrase, QStringLiteral("عبارة"));
    EXPECT_EQ(q.answer, QStringLiteral("المعنى الصحيح"));
    EXPECT_EQ(q.wrong, (QStringList{QStringLiteral("معنى خاطئ"), QStringLiteral("معنى آخر")}));
}

// An object without "q" is a valid file with no questions. The empty list is held like a full one:
// after the real file is written, the answer stays empty and the read count stays 1.
TEST_F(StudyContentFixture, AQuizFileWithoutQuestionsIsHeldEmpty) {
    root.write(QStringLiteral("assets/data/word_quiz.json.gz"), Compression::gzip(QByteArrayLiteral("{}")));
    EXPECT_TRUE(awaitTask(repository.quiz()).isEmpty());
    writeAllAssets(root);
    EXPECT_TRUE(awaitTask(repository.quiz()).isEmpty());
    EXPECT_EQ(repository.readCount(), 1);
}

// Both files inflate and parse as JSON, so loading succeeds; the wrong type is found when the
// elements are converted, outside the catch that turns load errors into empty answers.
TEST_F(StudyContentFixture, AnElementOfTheWrongTypeFailsTheCall) {
    // The third element, the ayah, is text where a number is needed.
    root.write(QStringLiteral("assets/data/word_quiz.json.gz"),
               Compression::gzip(QByteArrayLiteral(R"({"q": [[2, 1, "five", 3, 2, "a", "b", "c", "d"]]})")));
    EXPECT_THROW(awaitTask(repository.quiz()), ContentFormatError);
    root.write(QStringLiteral("assets/data/mukhtasar_extras.json.gz"),
               Compression::gzip(QByteArrayLiteral(R"({"aims": {"2": 5}})")));
    EXPECT_THROW(awaitTask(repository.surahAims(2)), ContentFormatError);
}

TEST_F(StudyContentFixture, ReadingsOfAWordGatherItsEntries) {
    writeAllAssets(root);
    const auto index = awaitTask(repository.readings());
    // Word 2 has no entry and is left out, so the list has a gap and cannot be used as a count of
    // the words.
    EXPECT_EQ(index->wordsOfAyah(10, 1), (QList<int>{1, 3, 4, 5}));
    EXPECT_TRUE(index->wordsOfAyah(10, 2).isEmpty());

    const WordReading first = index->reading(10, 1, 1);
    EXPECT_EQ(first.why, QStringLiteral("سبب الخلاف"));  // named by both entries, given once
    EXPECT_EQ(first.tier, ReadingTier::farsh);           // the first entry's code counts
    // Readings of the word by itself and joined to the next are kept apart, each with flags for
    // the readers it covers.
    ASSERT_EQ(first.alone.size(), 2);
    EXPECT_TRUE(first.alone[0].qalun);
    EXPECT_FALSE(first.alone[0].hafs);
    EXPECT_TRUE(first.alone[1].hafs);
    ASSERT_EQ(first.joined.size(), 1);
    EXPECT_TRUE(first.joined[0].qalun && first.joined[0].hafs);

    const WordReading fourth = index->reading(10, 1, 4);
    ASSERT_EQ(fourth.qalun.size(), 2);
    EXPECT_EQ(fourth.qalun[1].kind, QStringLiteral("usul"));
    EXPECT_TRUE(fourth.qalun[1].joined);
    EXPECT_EQ(fourth.qalun[1].statement, QStringLiteral("قول مخزن"));
    // Only the second reading has a stored statement; the first leaves it unset.
    EXPECT_FALSE(fourth.qalun[0].statement.has_value());
    // Two usul readings sharing "مد" list it once, at its first place.
    EXPECT_EQ(fourth.rules(), (QStringList{QStringLiteral("إدغام"), QStringLiteral("مد"), QStringLiteral("صلة")}));
    EXPECT_EQ(index->reading(10, 1, 5).qalun.first().kind, QStringLiteral("other"));
    // Asking for a word without an entry gives an empty reading and does not fail.
    EXPECT_TRUE(index->reading(10, 1, 9).qalun.isEmpty());
}

// Word 4 has an entry whose code maps to no tier, and word 2 has no entry. Both give an unset
// tier, so an unset tier does not prove that a word has no readings.
TEST_F(StudyContentFixture, TierCodesMapToTiers) {
    writeAllAssets(root);
    const auto index = awaitTask(repository.readings());
    EXPECT_EQ(index->tierOf(10, 1, 1), ReadingTier::farsh);
    EXPECT_EQ(index->tierOf(10, 1, 5), ReadingTier::usul);
    EXPECT_EQ(index->tierOf(10, 1, 3), ReadingTier::khilaf);  // code 4
    EXPECT_FALSE(index->tierOf(10, 1, 4).has_value());        // code 5
    EXPECT_FALSE(index->tierOf(10, 1, 2).has_value());        // no entry
}

// A later clause about leaving something is dropped, while a first clause is kept even when it
// speaks of leaving. A trailing "with leaving" is cut from its clause, a word that merely begins
// with the same letters stays, and a stored statement is returned unchanged in place of the text.
TEST(QalunReadingSays, DropsClausesOfLeaving) {
    struct Case {
        QString text;
        std::optional<QString> statement;
        QString says;
    } cases[] = {
        {QStringLiteral("بالمد، بالإمالة، بترك الصلة"), std::nullopt, QStringLiteral("بالمد، بالإمالة")},
        {QStringLiteral("بالمد، وعدم الصلة، بالإمالة"), std::nullopt, QStringLiteral("بالمد، بالإمالة")},
        {QStringLiteral("بترك الهمز، بالمد"), std::nullopt, QStringLiteral("بترك الهمز، بالمد")},
        {QStringLiteral("بالإبدال مع ترك الهمز"), std::nullopt, QStringLiteral("بالإبدال")},
        {QStringLiteral("بالمد، بتركيب"), std::nullopt, QStringLiteral("بالمد، بتركيب")},
        {QStringLiteral("بالمد، بترك الصلة"), QStringLiteral("قول كما هو"), QStringLiteral("قول كما هو")},
    };
    for (const Case& c : cases) {
        QalunReading reading;
        reading.text = c.text;
        reading.statement = c.statement;
        EXPECT_EQ(reading.says(), c.says) << c.text.toStdString();
    }
}

TEST_F(StudyContentFixture, TenReadingsPairWordsWithTheSpokenTextQalunFirst) {
    writeAllAssets(root);
    // Shares the fixture's repository, so the readings come from the files written above and the
    // words from the fixture verses.
    StudyExtrasRepository extras(nullptr, &repository, verses());
    const QList<QiraaAshrWord> words = awaitTask(extras.qiraatAshr(10, 1));
    // Word 1 alone and joined, word 3 alone, word 5 joined; word 4 has no rows.
    ASSERT_EQ(words.size(), 4);
    EXPECT_EQ(words[0].kind, QStringLiteral("word"));
    EXPECT_EQ(words[0].text, QStringLiteral("ألف"));
    // A joined reading is an item of its own, with the text of its word and the next: word 1
    // appears first alone and then as this pair.
    EXPECT_EQ(words[1].kind, QStringLiteral("two"));
    EXPECT_EQ(words[1].text, QStringLiteral("ألف باء"));
    EXPECT_EQ(words[1].rows.first().tags,
              (QStringList{QStringLiteral("قالون عن نافع"), QStringLiteral("حفص عن عاصم")}));
    EXPECT_EQ(words[2].word, 3);
    EXPECT_EQ(words[2].text, QStringLiteral("جيم"));
    QStringList readers;
    for (const QiraaAshrRow& row : words[2].rows) readers.append(row.readers);
    // The Qalun row leads, and the others follow in order.
    EXPECT_EQ(readers, (QStringList{QStringLiteral("قالون"), QStringLiteral("ابن كثير"), QStringLiteral("أبو عمرو")}));
    // A Qalun row already first stays there, the others after it in order.
    ASSERT_EQ(words[0].rows.size(), 2);
    EXPECT_EQ(words[0].rows[0].readers, QStringLiteral("نافع"));
    EXPECT_EQ(words[0].rows[1].readers, QStringLiteral("عاصم"));
    // The last spoken word read joined has no next word to join.
    EXPECT_EQ(words[3].kind, QStringLiteral("two"));
    // The text is then the single word, though the kind is still "two".
    EXPECT_EQ(words[3].text, QStringLiteral("هاء"));

    // The function passed in strips the bold tags, working on a copy because its argument is
    // const.
    QiraatRepository flat(extras, [](const QString& t) {
        return QString(t).remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
    });
    const QList<QiraaEntry> entries = awaitTask(flat.getReadings(10, 1));
    ASSERT_EQ(entries.size(), 7);
    EXPECT_EQ(entries[1].text, QStringLiteral("قراءة ثانية"));
    // Word 1 alone has two rows, at 0 and 1, so index 2 is its joined reading, whose label adds
    // that it holds when joined to what follows.
    EXPECT_EQ(entries[2].label, QStringLiteral("ألف باء (إذا وُصلت بما بعدها)"));
    EXPECT_EQ(entries[0].label, QStringLiteral("ألف"));
}

// The file is an object, so it loads and the damage shows only when 10:1 is looked up. The extras
// repository catches that, logs the ayah and answers empty, unlike the quiz and aims lookups,
// which throw.
TEST_F(StudyContentFixture, TenReadingsSwallowDamagedData) {
    root.write(
        QStringLiteral("assets/data/word_readings.json.gz"),
        Compression::gzip(QByteArrayLiteral(R"({"ayahs": {"10:1": [[1, 1, 0, 0, 7, -1, -1, 0, []]]}, "notes": []})")));
    StudyExtrasRepository extras(nullptr, &repository, verses());
    DebugCapture debug;
    EXPECT_TRUE(awaitTask(extras.qiraatAshr(10, 1)).isEmpty());
    EXPECT_TRUE(debug.contains(QStringLiteral("readings of 10:1 unreadable")));
    QiraatRepository flat(extras, {});
    // The flat list built on top is empty as well and lets no exception through.
    EXPECT_TRUE(awaitTask(flat.getReadings(10, 1)).isEmpty());
}

// The readings' empty answer says "not installed" when the file is not
// there or does not read as the readings; an ayah they pass over is no such
// thing.
TEST(TenReadingsMissing, AFileThatIsNotThereOrDoesNotReadIsNotInstalled) {
    const struct {
        const char* state;
        // Lays out the files of one case in the fresh directory before anything is read.
        std::function<void(TempDir&)> lay;
        bool missing;
    } cases[] = {
        {"not installed", [](TempDir&) {}, true},
        {"damaged",
         [](TempDir& root) {
             root.write(QStringLiteral("assets/data/word_readings.json.gz"), QByteArrayLiteral("not gzip"));
         },
         true},
        {"another file's JSON",
         [](TempDir& root) {
             // This one inflates and is valid JSON, but it is not an object, so it counts as not
             // installed just like the damaged file.
             root.write(QStringLiteral("assets/data/word_readings.json.gz"),
                        Compression::gzip(QByteArrayLiteral("[1, 2, 3]")));
         },
         true},
        {"installed, an ayah without readings", [](TempDir& root) { writeAllAssets(root); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Each case gets its own directory and repository, since a repository keeps the outcome of
        // its first load and would carry it into the next case.
        TempDir root;
        c.lay(root);
        AssetBundle bundle{root.path()};
        StudyContentRepository repository{&bundle};
        StudyExtrasRepository extras(nullptr, &repository, {});
        QiraatRepository readings(extras, {});
        // The state is learned from a load, so before the first call even an absent file is not
        // reported as missing.
        EXPECT_FALSE(readings.isMissing()) << "nothing is known before a call";
        DebugCapture debug;
        // The answer is empty in all four cases, because the fixtures hold no readings for 114:1
        // either; only isMissing tells them apart.
        EXPECT_TRUE(awaitTask(readings.getReadings(114, 1)).isEmpty());
        EXPECT_EQ(readings.isMissing(), c.missing);
    }
}

}  // namespace
