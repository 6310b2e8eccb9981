/*
 * Checks the adhkar deck from its plain functions up to real widgets on screen. The wording
 * helpers and the swipe decision are run through tables of inputs, while the card and deck tests
 * share a fixture that builds cards and counts their taps. Card tests call the card directly or go
 * through its accessibility interface. Deck tests send mouse and key events to the card's body and
 * look at what comes out: the tap count, the step callbacks and the transition's state. Reduced
 * motion is a process-wide override here, so a test that depends on animation sets it before
 * changing the card.
 */
#include "features/adhkar_collections/adhkar_deck.h"

#include "testing/quick_taps.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/reduced_motion.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QKeyEvent>
#include <QTest>

namespace {

QList<AdhkarPiece> prose(const QString& text) { return adhkarPieces(text, std::nullopt, nullptr); }

// Holds the tap counter that each card from card() reports to through a captured this, so those
// cards must not outlive the fixture. Decks and unique_ptrs local to a test body meet that, being
// destroyed first.
class AdhkarDeckTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. With the variable unset the path becomes just
    // "/assets", as qEnvironmentVariable then gives an empty string.
    static void SetUpTestSuite() { AppFonts::install(qEnvironmentVariable("SABELUNE_DATA_DIR") + "/assets"); }
    // Clears the override even when a test stopped early on a failed assertion, so a forced choice
    // does not leak into the next test.
    void TearDown() override { setReducedMotionForTesting(std::nullopt); }

    // Leaves every callback but onTap empty, which is why such a card has no undo button and a
    // disabled next button. The caller must take ownership, through a deck or a unique_ptr.
    AdhkarDeckCard* card(int position, int done, int target) {
        AdhkarDeckCard::Options o;
        o.position = position;
        o.total = 3;
        o.pieces = prose(QStringLiteral("سبحان الله وبحمده"));
        o.done = done;
        o.target = target;
        o.onTap = [this] { ++taps; };
        return new AdhkarDeckCard(o);
    }
    // The deck on screen with that card.
    void show(AdhkarDeck& deck, AdhkarDeckCard* shown) {
        applyAppTheme(lightTheme(), nullptr);
        deck.resize(420, 620);
        deck.show();
        deck.setCard(shown, 1, 1);
        // ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&deck));
    }
    int taps = 0;
};

TEST(AdhkarTimesAr, SingularDualPluralAndAboveTen) {
    // The cases sit on the borders of the grammar: 0 shares the wording of 1, 2 is the dual
    // without a number, 10 is the last to take the plural and 11 the first to go back to the
    // singular noun.
    const std::pair<int, const char*> cases[] = {{0, "مرة واحدة"}, {1, "مرة واحدة"}, {2, "مرتين"},    {3, "3 مرات"},
                                                 {10, "10 مرات"},  {11, "11 مرة"},   {100, "100 مرة"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(adhkarTimesAr(n), QString::fromUtf8(text)) << n;
}

TEST(AdhkarDhikrLabel, PlaceTextStateAndSource) {
    // The three calls cover the three states: 0 of 3 says how often to recite, 1 of 3 says how far
    // it is, 3 of 3 says it is complete. Text and source are trimmed, and a blank source drops out
    // without leaving a trailing separator.
    EXPECT_EQ(adhkarDhikrLabel(0, 2, QStringLiteral(" مسلم "), 3, QStringLiteral(" نص "), 7),
              QStringLiteral("الذكر 2 من 7. نص. يُقال 3 مرات. مسلم"));
    EXPECT_EQ(adhkarDhikrLabel(1, 1, QString(), 3, QStringLiteral("نص"), 1),
              QStringLiteral("الذكر 1 من 1. نص. قيل 1 من 3"));
    EXPECT_EQ(adhkarDhikrLabel(3, 1, QStringLiteral("  "), 3, QStringLiteral("نص"), 1),
              QStringLiteral("الذكر 1 من 1. نص. اكتمل"));
}

TEST(AdhkarDeckStepFor, OnlyAQuickLongVerticalSwipeThatDidNotScrollSteps) {
    // Pixels, then the least and greatest extent: at 120 of 0 to 300 the text can still scroll
    // both ways, at 0 no further back, at 300 no further on.
    const AdhkarDeckScroll top{0, 0, 300}, middle{120, 0, 300}, end{300, 0, 300};
    struct Case {
        const char* name;
        QPointF delta;
        qint64 ms;
        std::optional<AdhkarDeckScroll> scroll;
        bool back, next;
        AdhkarDeckStep expected;
    };
    // Y grows downward, so a negative delta is an upward swipe and asks for the next entry. The 47
    // pixel row covers 2.35 pixels per ms, far faster than the accepted 120 in 200 ms (0.6), so it
    // proves that length is required apart from speed. The last row has a duration of 0, where
    // distance over time is undefined, and must still step.
    const Case cases[] = {
        {"up steps on", {0, -120}, 200, std::nullopt, true, true, AdhkarDeckStep::next},
        {"down steps back", {10, 120}, 200, std::nullopt, true, true, AdhkarDeckStep::back},
        {"too slow", {0, -120}, 600, std::nullopt, true, true, AdhkarDeckStep::none},
        {"too short", {0, -47}, 20, std::nullopt, true, true, AdhkarDeckStep::none},
        {"mostly sideways", {90, -120}, 100, std::nullopt, true, true, AdhkarDeckStep::none},
        {"first entry: down", {0, 120}, 100, std::nullopt, false, true, AdhkarDeckStep::none},
        {"last entry: up", {0, -120}, 100, std::nullopt, true, false, AdhkarDeckStep::none},
        {"down while scrolled", {0, 120}, 100, middle, true, true, AdhkarDeckStep::none},
        {"down at the top", {0, 120}, 100, top, true, true, AdhkarDeckStep::back},
        {"up before the end", {0, -120}, 100, middle, true, true, AdhkarDeckStep::none},
        {"up at the end", {0, -120}, 100, end, true, true, AdhkarDeckStep::next},
        {"instant", {0, -60}, 0, std::nullopt, true, true, AdhkarDeckStep::next},
    };
    for (const Case& c : cases) {
        const AdhkarDeckGesture g{{100, 300}, QPointF(100, 300) + c.delta, c.ms, c.scroll, c.back, c.next};
        EXPECT_EQ(adhkarDeckStepFor(g), c.expected) << c.name;
    }
}

TEST_F(AdhkarDeckTest, TheStatusNamesTheRecitationAboutToBeMadeAndTheLineFollows) {
    std::unique_ptr<AdhkarDeckCard> one(card(1, 0, 1));
    EXPECT_EQ(one->statusText(), QStringLiteral("مرة واحدة"));
    // One recitation of three is done, so the status names the second, the one about to be made.
    std::unique_ptr<AdhkarDeckCard> three(card(1, 1, 3));
    EXPECT_EQ(three->statusText(), QStringLiteral("المرة 2 من 3"));
    // Must come before setCount, since the progress is read straight after it with no event loop
    // run in between.
    setReducedMotionForTesting(true);
    three->setCount(3, 3);
    EXPECT_EQ(three->statusText(), QStringLiteral("اكتمل · 3 مرات"));
    EXPECT_DOUBLE_EQ(three->progressShown(), 1.0) << "with reduced motion the line moves at once";
    EXPECT_EQ(three->undoButton(), nullptr);
    EXPECT_FALSE(three->nextButton()->isEnabled()) << "no next action, no step";
    EXPECT_EQ(three->nextButton()->accessibleName(), QStringLiteral("الذكر التالي"));
    EXPECT_EQ(three->saveButton()->accessibleName(), QStringLiteral("احفظ في أذكاري"));
    three->setSaved(true);
    EXPECT_EQ(three->saveButton()->accessibleName(), QStringLiteral("في أذكاري"));
}

TEST_F(AdhkarDeckTest, TheBodyIsOneButtonThatCountsAndOffersTheCardsOtherMovesAsActions) {
    QStringList ran;
    // Sets a callback only when its flag is true, because the presence of the callback is what
    // makes the card offer that action.
    const auto make = [&](bool undo, bool next, bool previous) {
        AdhkarDeckCard::Options o;
        o.pieces = prose(QStringLiteral("سبحان الله"));
        o.spokenLabel = QStringLiteral("الذكر 1 من 3");
        o.onTap = [&] { ran << "tap"; };
        if (undo) o.onUndo = [&] { ran << "undo"; };
        if (next) o.onNext = [&] { ran << "next"; };
        if (previous) o.onPrevious = [&] { ran << "previous"; };
        o.onShareAsPicture = [&] { ran << "picture"; };
        return std::make_unique<AdhkarDeckCard>(o);
    };
    const QString press = QAccessibleActionInterface::pressAction();
    const QString undo = QStringLiteral("تراجع عن عدّة"), next = QStringLiteral("الذكر التالي"),
                  previous = QStringLiteral("الذكر السابق"), picture = QStringLiteral("مشاركة كصورة");
    const struct {
        bool undo, next, previous;
        QStringList actions;
    } cases[] = {
        {false, false, false, {press, picture}},
        {true, true, true, {press, undo, next, previous, picture}},
        {false, true, false, {press, next, picture}},
    };
    for (const auto& c : cases) {
        auto shown = make(c.undo, c.next, c.previous);
        QAccessibleInterface* body = QAccessible::queryAccessibleInterface(shown->body());
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->role(), QAccessible::Button);
        EXPECT_EQ(body->text(QAccessible::Name), QStringLiteral("الذكر 1 من 3"));
        EXPECT_EQ(body->text(QAccessible::Description), QStringLiteral("عُدّ"));
        EXPECT_EQ(body->childCount(), 0) << "the text inside is not read a second time";
        ASSERT_NE(body->actionInterface(), nullptr);
        EXPECT_EQ(body->actionInterface()->actionNames(), c.actions);
        ran.clear();
        // Runs the actions in their listed order and compares at once, so each callback has to run
        // before doAction returns and in that same order.
        for (const QString& action : c.actions) body->actionInterface()->doAction(action);
        QStringList expected{"tap"};
        if (c.undo) expected << "undo";
        if (c.next) expected << "next";
        if (c.previous) expected << "previous";
        expected << "picture";
        EXPECT_EQ(ran, expected);
        // The interface fetched earlier must report the new label, so the name has to be read from
        // the card on each query.
        shown->setSpokenLabel(QStringLiteral("الذكر 1 من 3. قيل 1 من 3"));
        EXPECT_EQ(body->text(QAccessible::Name), QStringLiteral("الذكر 1 من 3. قيل 1 من 3"));
    }
}

TEST_F(AdhkarDeckTest, ATapOrSpaceOnTheBodyCountsAndADragDoesNot) {
    AdhkarDeck deck;
    show(deck, card(1, 0, 3));
    QWidget* body = deck.card()->body();
    QTest::mouseClick(body, Qt::LeftButton, {}, body->rect().center());
    EXPECT_EQ(taps, 1);
    body->setFocus();
    QTest::keyClick(body, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
    // Moves 100 pixels up before the release. This deck was given no navigation, so the only thing
    // the drag could change is the count.
    QTest::mousePress(body, Qt::LeftButton, {}, QPoint(100, 300));
    QTest::mouseMove(body, QPoint(100, 200));
    QTest::mouseRelease(body, Qt::LeftButton, {}, QPoint(100, 200));
    EXPECT_EQ(taps, 2);
}

TEST_F(AdhkarDeckTest, EveryQuickTapAndEveryKeyPressCountsButAHeldKeyCountsOnce) {
    AdhkarDeck deck;
    show(deck, card(1, 0, 100));
    QWidget* body = deck.card()->body();
    // Qt reports a second press within the double-click interval as a double-click event, so a
    // body that listened for plain presses alone would lose taps at the short gaps.
    for (const int gapMs : {100, 120, 150, 200, 450}) {
        taps = 0;
        quickTaps(20, gapMs, [&] { return body; });
        EXPECT_EQ(taps, 20) << "taps " << gapMs << " ms apart";
    }
    taps = 0;
    body->setFocus();
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        // The first event is a real press and the other three are auto-repeats, so three keys send
        // 12 events and only 3 may count.
        for (const bool repeat : {false, true, true, true}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
            QCoreApplication::sendEvent(body, &press);
        }
    }
    EXPECT_EQ(taps, 3) << "one count per key press, none for its repeats";
}

TEST_F(AdhkarDeckTest, ASwipeOverTheCardStepsAndANewKeyAnimatesByMotionChoice) {
    applyAppTheme(lightTheme(), nullptr);
    AdhkarDeck deck;
    deck.resize(420, 620);
    deck.show();
    int next = 0, back = 0;
    // Going back is switched off although a back callback is given, so the downward swipe below
    // shows that the flag decides.
    deck.setNavigation(
        false, true, [&] { ++back; }, [&] { ++next; });
    deck.setCard(card(1, 0, 1), 1, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&deck));
    EXPECT_FALSE(deck.isAnimating()) << "the first card just shows";
    // Belongs to the first card, which the deck owns; fetch the body again after another setCard.
    QWidget* body = deck.card()->body();
    // Press and release follow each other at once, 150 pixels apart, which makes the swipe both
    // quick and long without any move event.
    QTest::mousePress(body, Qt::LeftButton, {}, QPoint(150, 400));
    QTest::mouseRelease(body, Qt::LeftButton, {}, QPoint(150, 250));
    EXPECT_EQ(next, 1);
    // Downward on the first entry does nothing.
    QTest::mousePress(body, Qt::LeftButton, {}, QPoint(150, 250));
    QTest::mouseRelease(body, Qt::LeftButton, {}, QPoint(150, 400));
    EXPECT_EQ(back, 0);

    // Forces full motion, so the expected duration does not hang on the setting of the machine
    // that runs the test.
    setReducedMotionForTesting(false);
    deck.setCard(card(2, 0, 1), 2, 1);
    EXPECT_TRUE(deck.isAnimating());
    EXPECT_EQ(deck.lastInMs(), AdhkarDeck::kInMs);
    EXPECT_TRUE(deck.lastSlid());
    // The incoming 380 ms outlast the outgoing 220, so waiting 460 ms covers both with a margin.
    QTest::qWait(AdhkarDeck::kInMs + 80);
    EXPECT_FALSE(deck.isAnimating());
    EXPECT_EQ(deck.card()->geometry().top(), 0) << "the card comes to rest in its place";

    setReducedMotionForTesting(true);
    deck.setCard(card(1, 0, 1), 1, -1);
    EXPECT_EQ(deck.lastInMs(), AdhkarDeck::kReducedInMs);
    EXPECT_FALSE(deck.lastSlid()) << "reduced motion only fades";
    // The same key again shows the new card without a transition.
    deck.setCard(card(1, 1, 1), 1, 1);
    // The fade begun by the card before may still be running here, so the wait gives its 150 ms
    // time to end.
    QTest::qWait(AdhkarDeck::kReducedInMs + 80);
    EXPECT_FALSE(deck.isAnimating());
}

}  // namespace
