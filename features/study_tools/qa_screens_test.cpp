/*
 * Checks the Arabic question counts, the question card, the list of sets and the list of one set.
 * The card tests build a QaCard on its own and count how often its callback runs, while the screen
 * tests show pages through the rig and read the recorded visits back from the StudyMarks
 * singleton. Views are looked up by object name, so renaming one in the screens breaks these
 * tests. Tests that need questions install the study database before they build a screen; the last
 * one leaves that out and expects the notice.
 */
#include "features/study_tools/qa_screens.h"
#include "features/study_tools/study_widgets.h"
#include "features/study_tools/test_support/study_screens_rig.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

#include "ui/widgets/sliver_scroll_page.h"

namespace {

// Whether the result is a choice question follows from the last two arguments: QaCard::isChoice
// needs options and a right index together.
QaItem item(qint64 id, QStringList options, std::optional<qint64> correct) {
    QaItem q;
    q.id = id;
    q.question = QStringLiteral("سؤال ") + QString::number(id);
    q.answer = QStringLiteral("الجواب");
    q.options = std::move(options);
    q.correct = correct;
    q.explanation = QStringLiteral("شرح");
    return q;
}

// Only existence counts: a view that is merely hidden is still found, so the negative checks
// require the card to have no such child at all.
bool shows(QWidget* under, const char* name) {
    return under->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr;
}

TEST(QaCount, CountsTakeTheirCountingForms) {
    struct Case {
        qint64 n;
        const char* text;
    };
    // The numbers sit on both sides of each border of the modulo 100 rule: 10 and 11, 99 and 100,
    // 102 and 103. 103 leaves 3 and takes the plural, while 102 leaves 2 yet keeps its digits,
    // unlike a plain 2.
    const Case cases[] = {{0, "0 سؤال"},    {1, "سؤال واحد"}, {2, "سؤالان"},     {7, "7 أسئلة"},    {10, "10 أسئلة"},
                          {11, "11 سؤالًا"}, {99, "99 سؤالًا"}, {100, "100 سؤال"}, {102, "102 سؤال"}, {103, "103 أسئلة"}};
    for (const Case& c : cases) EXPECT_EQ(qaQuestionCount(c.n), QString::fromUtf8(c.text)) << c.n;
}

class QaTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so each test gets its own rig, alive before
    // the test body makes its widgets.
    StudyScreensRig rig;
};

// A choice question: one pick, final; right green, a wrong pick red; the
// answer shows and the callback runs once.
TEST_F(QaTest, AChoiceIsPickedOnce) {
    struct Case {
        std::optional<qint64> correct;
        int pick;
        int greens, reds;
    };
    // Each row holds the right index, the pick, and the green and red buttons expected. With right
    // index 1, picking 0 gives one green and one red, and picking 1 gives one green. Index 7 lies
    // outside the two options, so the card is still a choice question, but picking 0 turns red and
    // nothing turns green.
    const Case cases[] = {{1, 0, 1, 1}, {1, 1, 1, 0}, {7, 0, 0, 1}};
    for (const Case& c : cases) {
        int opened = 0;
        QaCard card(item(1, {QStringLiteral("أ"), QStringLiteral("ب")}, c.correct), 1.0, std::nullopt,
                    [&] { ++opened; });
        card.show();
        ASSERT_TRUE(card.isChoice());
        ASSERT_EQ(card.optionButtons().size(), 2);
        EXPECT_FALSE(shows(&card, "qaAnswer"));
        QTest::mouseClick(card.optionButtons()[c.pick], Qt::LeftButton);
        EXPECT_EQ(card.chosen(), c.pick);
        EXPECT_EQ(opened, 1);
        // With two options, 1 - pick is the other one. It goes through choose() directly because
        // the buttons are disabled by now and would ignore a click.
        card.choose(1 - c.pick);
        EXPECT_EQ(card.chosen(), c.pick) << "a second pick changes nothing";
        int greens = 0, reds = 0;
        // The fills are read from the painted face.
        for (QAbstractButton* b : card.optionButtons()) {
            EXPECT_FALSE(b->isEnabled());
            const QImage face = b->grab().toImage();
            const QColor px = face.pixelColor(8, face.height() / 2);
            // The margin of 8 between the channels keeps a neutral fill, whose red and green are
            // nearly equal, from counting as either colour.
            if (px.green() > px.red() + 8) ++greens;
            if (px.red() > px.green() + 8) ++reds;
        }
        EXPECT_EQ(greens, c.greens) << c.pick;
        EXPECT_EQ(reds, c.reds) << c.pick;
        EXPECT_TRUE(shows(&card, "qaAnswer"));
        EXPECT_TRUE(shows(&card, "qaExplanation"));
        EXPECT_EQ(opened, 1);
    }
}

// Without options, or with options but no right index: a tap reveals (and
// calls back), another hides (and calls nothing); the hint stands until then.
TEST_F(QaTest, AQuestionWithoutChoicesIsRevealedByATap) {
    for (const QStringList& options : {QStringList{}, QStringList{QStringLiteral("أ"), QStringLiteral("ب")}}) {
        int opened = 0;
        QaCard card(item(2, options, std::nullopt), 1.0, std::nullopt, [&] { ++opened; });
        card.show();
        EXPECT_FALSE(card.isChoice());
        EXPECT_TRUE(card.optionButtons().isEmpty());
        EXPECT_TRUE(shows(&card, "qaHint"));
        QTest::mouseClick(&card, Qt::LeftButton);
        EXPECT_TRUE(card.isAnswerShown());
        EXPECT_FALSE(shows(&card, "qaHint"));
        EXPECT_EQ(opened, 1);
        QTest::mouseClick(&card, Qt::LeftButton);
        EXPECT_FALSE(card.isAnswerShown());
        EXPECT_EQ(opened, 1);
        EXPECT_FALSE(shows(&card, "qaSave")) << "no set, no save button";
    }
}

// The sets with their lines; a set opens its list and records the set;
// a saved question opens without a set visit.
TEST_F(QaTest, SetsListAndVisits) {
    rig.installStudyDatabase();
    auto* sets = rig.show(new QaSetsScreen(rig.navigation()));
    ASSERT_EQ(sets->sets().size(), 3);
    QStringList lines;
    for (StudyText* t : sets->findChildren<StudyText*>(QStringLiteral("qaSetLine"))) lines.append(t->text());
    // The sets hold one, two and no questions. The second has a description, which stands before
    // its count.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("سؤال واحد"), QStringLiteral("وصف\u00A0المجموعة · سؤالان"),
                                  QStringLiteral("0 سؤال")}));
    EXPECT_FALSE(shows(sets, "studyMissingNotice"));
    // Index 1 is the set with two questions, in the order the screen lists them.
    sets->findChildren<StudyTapCard*>(QStringLiteral("qaSetCard"))[1]->activate();
    rig.settle();
    auto* list = qobject_cast<QaListScreen*>(rig.top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->items().size(), 2);
    EXPECT_EQ(StudyMarks::instance().lastIn(QStringLiteral("qa"))->key, QStringLiteral("set:1"));
    ASSERT_TRUE(list->card(11));
    // The tap moves the tool's last place on from the set to the question: the key goes from
    // "set:1" to "q:11".
    QTest::mouseClick(list->card(11), Qt::LeftButton);
    rig.settle();
    EXPECT_EQ(StudyMarks::instance().lastIn(QStringLiteral("qa"))->key, QStringLiteral("q:11"));

    const int recent = int(StudyMarks::instance().recent().size());
    rig.show(new QaListScreen(QaSet{1, QStringLiteral("مجموعة ب"), std::nullopt, 2}, 11));
    EXPECT_EQ(StudyMarks::instance().recent().size(), recent) << "no set visit for a saved question";
}

// Scrolling and stopping several times within the wait records one visit.
TEST_F(QaTest, ScrollStopsWithinTheWaitRecordOneVisit) {
    rig.installStudyDatabase();
    // The low window makes the questions taller than the view; without that the scroll bar would
    // have no range and the assertion below would stop the test.
    rig.window.resize(500, 260);
    auto* list = rig.show(new QaListScreen(QaSet{1, QStringLiteral("مجموعة ب"), std::nullopt, 2}, std::nullopt));
    rig.settle(50);
    // Counted after the page has settled, so whatever opening the set records is already included.
    const int before = int(StudyMarks::instance().recent().size());
    QScrollBar* bar = list->scroll()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Three stops 100 ms apart take about 300 ms, within the 400 ms wait, so the timer must still
    // be running after each one and no visit may be recorded yet.
    for (int step = 1; step <= 3; ++step) {
        bar->setValue(qMin(bar->maximum(), step * 20));
        QTest::qWait(100);
        EXPECT_TRUE(list->settleTimer()->isActive());
    }
    EXPECT_EQ(StudyMarks::instance().recent().size(), before);
    // 550 ms in all: the full wait, plus some room for the timer to fire and the visit to be
    // recorded.
    QTest::qWait(QaListScreen::kSettleMs + 150);
    EXPECT_EQ(StudyMarks::instance().recent().size(), before + 1);
    // Which question is on top depends on the laid-out heights, so only the kind of key is
    // checked.
    EXPECT_TRUE(StudyMarks::instance().lastIn(QStringLiteral("qa"))->key.startsWith(QStringLiteral("q:")));
}

// No database is installed here, so the list stays empty and the notice names the expected file,
// while the source line still shows.
TEST_F(QaTest, WithoutTheStudyDatabaseThePageSaysSo) {
    auto* sets = rig.show(new QaSetsScreen(rig.navigation()));
    EXPECT_TRUE(sets->sets().isEmpty());
    ASSERT_TRUE(shows(sets, "studyMissingNotice"));
    EXPECT_TRUE(sets->findChild<StudyText*>(QStringLiteral("studyMissingBody"))
                    ->text()
                    .contains(QStringLiteral("assets/data/divuvaveza_data.db")));
    EXPECT_TRUE(shows(sets, "qaSource"));
}

}  // namespace
