/*
 * Exercises the return card at three levels: its static size and drag rules, real mouse events on
 * a shown widget, and the accessibility interface. The last two count callback calls instead of
 * navigating, so the card stays in place after being returned or dismissed and can be used again
 * in the same test.
 */
#include "features/quran/reader/reader_return_card.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ReaderReturnCardTest, TheThumbnailIsTallerForTheOpeningPages) {
    // 64 / (80/117) = 93.6 for pages 1 and 2, and 64 / (61/86) = 90.23 from page 3 on, so pages 2
    // and 3 pin the boundary.
    EXPECT_NEAR(ReaderReturnCard::thumbnailHeight(1, 64), 93.6, 0.01);
    EXPECT_NEAR(ReaderReturnCard::thumbnailHeight(2, 64), 93.6, 0.01);
    EXPECT_NEAR(ReaderReturnCard::thumbnailHeight(3, 64), 90.23, 0.01);
    EXPECT_NEAR(ReaderReturnCard::thumbnailHeight(602, 64), 90.23, 0.01);
}

TEST(ReaderReturnCardTest, ADragDismissesPastItsDistanceOrSpeed) {
    struct Case {
        QPointF offset;
        double speed;
        bool dismissed;
        double opacity;
    };
    // {0, 36} at rest and {10, 0} at 600 sit exactly on the limits and must not dismiss. {300,
    // 400} is 500 px away and shows the opacity held at its floor.
    const Case cases[] = {
        {{30, 0}, 100, false, 0.75},          {{40, 0}, 100, true, 1 - 40.0 / 120},  {{0, 36}, 0, false, 0.7},
        {{10, 0}, 800, true, 1 - 10.0 / 120}, {{10, 0}, 600, false, 1 - 10.0 / 120}, {{120, 0}, 0, true, 0.25},
        {{300, 400}, 0, true, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x() << "," << c.offset.y() << " at " << c.speed);
        EXPECT_EQ(ReaderReturnCard::dismisses(c.offset, c.speed), c.dismissed);
        EXPECT_NEAR(ReaderReturnCard::dragOpacity(c.offset), c.opacity, 1e-9);
    }
}

TEST(ReaderReturnCardTest, AClickReturnsAShortDragSlidesHomeAndALongOneDismisses) {
    QWidget host;
    host.resize(400, 400);
    int returned = 0;
    int dismissed = 0;
    // Declared after host so that it is destroyed first; otherwise the parent would try to delete
    // a card that lives on the stack.
    ReaderReturnCard card(
        40, 64, [&] { ++returned; }, [&] { ++dismissed; }, &host);
    card.setHome(QPoint(100, 100));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(card.accessibleName(), QStringLiteral("العودة إلى الصفحة 40"));

    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(returned, 1);

    auto drag = [&](int dx) {
        // The press comes before `start` is measured, and the card has not moved yet, so `start`
        // equals the global point of the press.
        QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(20, 20));
        // The finger's path on the screen; the card moves under it.
        const QPointF start = card.mapToGlobal(QPointF(20, 20));
        for (int x = 4; x <= dx; x += 4) {
            // Built by hand to set the global position exactly, since the card computes its steps
            // from that. The local point stays at (20, 20), as it does when the card follows the
            // finger.
            QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), start + QPointF(x, 0), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(&card, &move);
            QTest::qWait(30);  // slow enough to be no fling
        }
        // Longer than the 100 ms after which a release counts as having no speed, so distance
        // alone decides the outcome.
        QTest::qWait(150);
        QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(20, 20));
    };
    // Seven steps of 4 px end at 28, inside the 36 px limit; the later drag of 44 passes it.
    drag(28);
    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(returned, 1) << "a drag is no click";
    // The slide is an animation of 220 ms, so the offset has to be waited for; the two seconds
    // only leave room for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return card.dragOffset().isNull(); }, 2000)) << "it slides home";
    EXPECT_EQ(card.pos(), QPoint(100, 100));
    drag(44);
    EXPECT_EQ(dismissed, 1);
}

TEST(ReaderReturnCardTest, AssistiveTechnologyPressesTheCardOrSendsItAway) {
    QWidget host;
    int returned = 0;
    int dismissed = 0;
    ReaderReturnCard card(
        40, 64, [&] { ++returned; }, [&] { ++dismissed; }, &host);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&card);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->role(), QAccessible::Button);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("العودة إلى الصفحة 40"));
    QAccessibleActionInterface* actions = access->actionInterface();
    ASSERT_TRUE(actions);
    EXPECT_TRUE(actions->actionNames().contains(QStringLiteral("أبعد البطاقة")));
    // The action is asked for by the same text the card lists, and it must reach the dismiss
    // callback without any drag and without also counting as a return.
    actions->doAction(QStringLiteral("أبعد البطاقة"));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(returned, 0);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(returned, 1);
}

}  // namespace
