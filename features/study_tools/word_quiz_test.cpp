/*
 * Checks the word quiz in three layers: the plain functions for texts, shuffling, asked words and
 * grouping, then the kept best results, then the screens driven by clicks and calls. The functions
 * are given questions built by one helper and need no window. The later tests use a fixture whose
 * rig holds the preferences and the page stack, so a result written by a run can be read back as
 * stored text and then on the stages page. The long run test depends on its order, since each step
 * starts from the page and the best result left by the step before.
 */
#include "features/study_tools/word_quiz_screens.h"
#include "features/study_tools/study_widgets.h"
#include "features/study_tools/test_support/study_screens_rig.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QSet>

namespace {

// The phrase is the same in every question and differs from the ayah words used here, so seeing it
// in a result shows that the stored phrase was taken instead of the ayah's words. The answer must
// differ from the two fixed wrong meanings, because the run test finds options by their text.
QuizQuestion question(int surah, int stage, int ayah, int word, int count, const char* answer) {
    QuizQuestion q;
    q.surah = surah;
    q.stage = stage;
    q.ayah = ayah;
    q.word = word;
    q.wordCount = count;
    q.phrase = QStringLiteral("عبارة");
    q.answer = QString::fromUtf8(answer);
    q.wrong = {QStringLiteral("خطأ أول"), QStringLiteral("خطأ ثان")};
    return q;
}

// Searches the widget tree anew on each call, so a test asks again after an action instead of
// keeping buttons from an earlier state of the page.
QList<QAbstractButton*> buttons(QWidget* under, const char* name) {
    return under->findChildren<QAbstractButton*>(QString::fromLatin1(name));
}

// A missing text and an empty one both give an empty string, so expecting a non-empty text also
// proves that the widget is there.
QString textOf(QWidget* under, const char* name) {
    auto* t = under->findChild<StudyText*>(QString::fromLatin1(name));
    return t ? t->text() : QString();
}

TEST(WordQuizCopy, Texts) {
    struct Case {
        qint64 n;
        const char* text;
    };
    // One and two are words without a digit, 0 and 3 to 10 take the plural, and 11, 100 and 102
    // take the singular form with its ending. 102 guards against choosing the form by the last
    // digits, which would treat it like 2.
    const Case cases[] = {{0, "0 أسئلة"},   {1, "سؤال واحد"}, {2, "سؤالان"},      {3, "3 أسئلة"},
                          {10, "10 أسئلة"}, {11, "11 سؤالًا"}, {100, "100 سؤالًا"}, {102, "102 سؤالًا"}};
    for (const Case& c : cases) EXPECT_EQ(WordQuizCopy::questions(c.n), QString::fromUtf8(c.text)) << c.n;
    EXPECT_EQ(WordQuizCopy::stage(2), QStringLiteral("المرحلة 2"));
    EXPECT_EQ(WordQuizCopy::question(QStringLiteral("كلمة")), QStringLiteral("ما معنى «كلمة»؟"));
    EXPECT_EQ(WordQuizCopy::progress(3, 8), QStringLiteral("السؤال 3 من 8"));
    EXPECT_EQ(WordQuizCopy::score(5, 8), QStringLiteral("أصبت 5 من 8"));
}

// Each question keeps one order of its three meanings; questions differ.
TEST(WordQuizOptions, TheOrderFollowsTheQuestionsPlace) {
    QSet<QString> orders;
    // The twelve questions differ only in their word number, so any difference in order comes from
    // that part of the place.
    for (int word = 1; word <= 12; ++word) {
        const QuizQuestion q = question(2, 1, 5, word, 1, "الصحيح");
        const QStringList options = wordQuizOptions(q);
        EXPECT_EQ(options, wordQuizOptions(q));
        // Sorted copies are compared, so this checks that the three meanings are all there, once
        // each, whatever their order.
        QStringList sorted = options;
        sorted.sort();
        QStringList expected{q.answer, q.wrong[0], q.wrong[1]};
        expected.sort();
        EXPECT_EQ(sorted, expected);
        orders.insert(options.join(QLatin1Char('|')));
    }
    // Three meanings have six possible orders; seeing at least three of them among twelve
    // questions is enough to rule out a constant order.
    EXPECT_GT(orders.size(), 2) << "a shuffle, not one fixed order";
}

TEST(WordQuizOptions, AskedWordsStopAtTheAyahsEnd) {
    const QStringList ayah{QStringLiteral("أ"), QStringLiteral("ب"), QStringLiteral("ج"), QStringLiteral("د")};
    struct Case {
        int word, count;
        const char* asked;
    };
    // Words count from 1. With four words, word 3 and count 5 give only the third and fourth,
    // while word 5 lies past the end and word 0 before the start, so both fall back to the stored
    // phrase.
    const Case cases[] = {{2, 2, "ب ج"}, {3, 5, "ج د"}, {4, 1, "د"}, {5, 1, "عبارة"}, {0, 1, "عبارة"}};
    for (const Case& c : cases)
        EXPECT_EQ(wordQuizAskedWords(question(1, 1, 1, c.word, c.count, "x"), ayah), QString::fromUtf8(c.asked))
            << c.word;
    EXPECT_EQ(wordQuizAskedWords(question(1, 1, 1, 1, 1, "x"), {}), QStringLiteral("عبارة")) << "ayah not loaded";
}

// Stored stages 3 and 7 show as the first and the second; the surahs keep
// the order of the asset.
TEST(WordQuizGroups, StagesAreNumberedInOrder) {
    // Surah 5 comes first and returns after surah 2, and its stage 7 comes before its stage 3. The
    // result must be one group per surah, 5 then 2, with stages 3 then 7, and "a" before "d"
    // inside stage 7.
    const QList<QuizQuestion> all{question(5, 7, 1, 1, 1, "a"), question(2, 1, 1, 1, 1, "b"),
                                  question(5, 3, 2, 1, 1, "c"), question(5, 7, 3, 1, 1, "d")};
    const QList<WordQuizSurah> surahs = wordQuizSurahs(all);
    ASSERT_EQ(surahs.size(), 2);
    EXPECT_EQ(surahs[0].surah, 5);
    const QList<WordQuizStage> stages = wordQuizStages(surahs[0].questions);
    ASSERT_EQ(stages.size(), 2);
    EXPECT_EQ(stages[0].stage, 3);
    EXPECT_EQ(stages[1].stage, 7);
    EXPECT_EQ(stages[1].questions.size(), 2);
    EXPECT_EQ(stages[1].questions[1].answer, QStringLiteral("d"));
}

// GoogleTest makes a new fixture object for each test, so each one gets its own rig.
class WordQuizTest : public ::testing::Test {
protected:
    StudyScreensRig rig;
    // Reads the raw text past WordQuizBests, so the tests can check the exact JSON and not only
    // what read() makes of it.
    std::optional<QString> stored() { return prefs::readString(rig.prefs, QLatin1String(WordQuizBests::kKey)); }
};

// Only a higher result is stored; a damaged value counts as empty.
TEST_F(WordQuizTest, BestsAreStoredOnlyWhenHigher) {
    EXPECT_TRUE(WordQuizBests::read(rig.prefs).isEmpty());
    // A first result of 0 is stored, since nothing is kept yet. The default of -1 in the next
    // check tells a kept 0 from a missing key.
    EXPECT_TRUE(WordQuizBests::save(rig.prefs, QStringLiteral("2:3"), 0));
    EXPECT_EQ(WordQuizBests::read(rig.prefs).value(QStringLiteral("2:3"), -1), 0);
    EXPECT_TRUE(WordQuizBests::save(rig.prefs, QStringLiteral("2:3"), 4));
    EXPECT_FALSE(WordQuizBests::save(rig.prefs, QStringLiteral("2:3"), 4));
    EXPECT_FALSE(WordQuizBests::save(rig.prefs, QStringLiteral("2:3"), 2));
    EXPECT_TRUE(WordQuizBests::save(rig.prefs, QStringLiteral("5:7"), 1));
    EXPECT_EQ(WordQuizBests::read(rig.prefs),
              (QHash<QString, int>{{QStringLiteral("2:3"), 4}, {QStringLiteral("5:7"), 1}}));
    // An array, a number written as text, a fraction and broken JSON: a single unfit value makes
    // the whole reading empty.
    for (const char* bad : {"[1,2]", "{\"2:3\":\"4\"}", "{\"2:3\":1.5}", "not json"}) {
        rig.prefs.setString(QLatin1String(WordQuizBests::kKey), QString::fromLatin1(bad));
        EXPECT_TRUE(WordQuizBests::read(rig.prefs).isEmpty()) << bad;
    }
    // The last damaged text is still stored here, so saving has to start from an empty set and
    // replace it, leaving only the new key.
    EXPECT_TRUE(WordQuizBests::save(rig.prefs, QStringLiteral("9:1"), 3));
    EXPECT_EQ(*stored(), QStringLiteral("{\"9:1\":3}"));
}

// A run: the ayah with the asked words, a wrong pick red and the right one
// green, a second pick ignored, the end with the score; the best is kept
// only when higher, and the stages page shows it when the user is back.
TEST_F(WordQuizTest, ARunOfAStage) {
    // The first question asks for five words from the second on, in an ayah of four, so three
    // words are expected in the question's text.
    const QList<QuizQuestion> stage{question(2, 3, 3, 2, 5, "الصحيح"), question(2, 3, 4, 1, 1, "الثاني")};
    const QList<QuizQuestion> next{question(2, 7, 5, 1, 1, "التالي")};
    // The stages page takes the surah's questions as one flat list and splits them itself: stored
    // stages 3 and 7 become the rows numbered 1 and 2.
    QList<QuizQuestion> surah = stage;
    surah.append(next);
    auto* stages = rig.show(new WordQuizStagesScreen(2, QStringLiteral("الثانية"), surah, rig.navigation()));
    QStringList titles;
    for (StudyText* t : stages->findChildren<StudyText*>(QStringLiteral("wordQuizRowTitle"))) titles.append(t->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("المرحلة 1"), QStringLiteral("المرحلة 2")}));
    stages->openStage(1);
    auto* run = qobject_cast<WordQuizRunScreen*>(rig.top());
    ASSERT_TRUE(run);
    EXPECT_EQ(run->title(), QStringLiteral("الثانية · المرحلة 1"));
    EXPECT_TRUE(run->hasNextStage());
    // Ayah 2:3 of the small text has four words; from the second on, up to the end.
    EXPECT_EQ(run->ayahWords().size(), 4);
    EXPECT_EQ(textOf(run, "wordQuizQuestion"), QStringLiteral("ما معنى «ٱلْبَابِ ٱلْأَوَّلِ وَٱلثَّانِي»؟"));
    EXPECT_EQ(textOf(run, "wordQuizProgressText"), QStringLiteral("السؤال 1 من 2"));

    const QStringList options = run->options();
    // The options are shuffled, so the index is looked up by text and never written as a number.
    const int wrong = options.indexOf(QStringLiteral("خطأ أول"));
    // The first pick goes through the real button and the second through pick(), which disabled
    // buttons would not stop, so the run itself must refuse it.
    QTest::mouseClick(buttons(run, "wordQuizOption")[wrong], Qt::LeftButton);
    run->pick(options.indexOf(QStringLiteral("الصحيح")));
    EXPECT_EQ(run->picked(), wrong);
    EXPECT_EQ(run->score(), 0);
    const auto picked = buttons(run, "wordQuizOption");
    for (QAbstractButton* b : picked) EXPECT_FALSE(b->isEnabled());
    ASSERT_EQ(buttons(run, "wordQuizNext").size(), 1);
    QTest::mouseClick(buttons(run, "wordQuizNext").first(), Qt::LeftButton);
    EXPECT_EQ(run->index(), 1);
    run->pick(run->options().indexOf(QStringLiteral("الثاني")));
    EXPECT_EQ(run->score(), 1);
    run->next();
    EXPECT_EQ(textOf(run, "wordQuizDone"), QStringLiteral("انتهت المرحلة"));
    EXPECT_EQ(textOf(run, "wordQuizScore"), QStringLiteral("أصبت 1 من 2"));
    // The key holds the stored stage number 3, not the shown position 1, and the best is already
    // written when the score appears.
    EXPECT_EQ(*stored(), QStringLiteral("{\"2:3\":1}"));

    // Again, with none right: the stored best stays; the same options order.
    QTest::mouseClick(buttons(run, "wordQuizAgain").first(), Qt::LeftButton);
    EXPECT_EQ(run->options(), options);
    // Both answers are wrong this time, so the run ends with 0, which is below the kept 1.
    run->pick(run->options().indexOf(QStringLiteral("خطأ ثان")));
    run->next();
    run->pick(run->options().indexOf(QStringLiteral("خطأ ثان")));
    run->next();
    EXPECT_EQ(run->score(), 0);
    EXPECT_EQ(*stored(), QStringLiteral("{\"2:3\":1}"));

    // The next stage takes the run's place and offers no stage after it.
    QTest::mouseClick(buttons(run, "wordQuizNextStage").first(), Qt::LeftButton);
    rig.settle();
    auto* second = qobject_cast<WordQuizRunScreen*>(rig.top());
    ASSERT_TRUE(second);
    EXPECT_NE(second, run);
    EXPECT_EQ(second->title(), QStringLiteral("الثانية · المرحلة 2"));
    second->pick(second->options().indexOf(QStringLiteral("التالي")));
    second->next();
    EXPECT_TRUE(buttons(second, "wordQuizNextStage").isEmpty());
    // The second stage adds its own key beside the first one's, so saving must keep the other
    // entries.
    EXPECT_EQ(*stored(), QStringLiteral("{\"2:3\":1,\"2:7\":1}"));

    // Back on the stages page, its rows show the bests.
    rig.pages.takeLast()->deleteLater();
    // The stages page was built before any best existed. Showing a widget that is already visible
    // sends no show event, so it is hidden first to make the return a real one.
    second->hide();
    stages->hide();
    stages->show();
    rig.settle();
    QStringList subtitles;
    for (StudyText* t : stages->findChildren<StudyText*>(QStringLiteral("wordQuizRowSubtitle")))
        subtitles.append(t->text());
    // Each best is set against the number of questions in its own stage: 1 of 2 and 1 of 1.
    EXPECT_EQ(subtitles, (QStringList{QStringLiteral("سؤالان · أفضل نتيجة: 1 من 2"),
                                      QStringLiteral("سؤال واحد · أفضل نتيجة: 1 من 1")}));
}

// Without the quiz file the surahs page says which file is missing.
TEST_F(WordQuizTest, WithoutTheQuestionsThePageSaysSo) {
    auto* page = rig.show(new WordQuizSurahsScreen(rig.navigation()));
    EXPECT_TRUE(page->surahs().isEmpty());
    EXPECT_TRUE(textOf(page, "studyMissingBody").contains(QStringLiteral("assets/data/word_quiz.json.gz")));
    // The source note stays on the page even when there are no questions to list.
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("wordQuizSource")));
    EXPECT_TRUE(page->findChildren<QWidget*>(QStringLiteral("wordQuizRow")).isEmpty());
}

}  // namespace
