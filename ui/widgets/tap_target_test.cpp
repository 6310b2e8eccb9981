/*
 * Sends made-up mouse, key and focus events to a TapTarget, then checks how often its action ran
 * and what its held and keyboard-focus flags say.
 */
#include "ui/widgets/tap_target.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

TEST(TapTarget, RunsItsActionForAClickInsideOrAnActivationKey) {
    int runs = 0;
    TapTarget target([&] { ++runs; });
    target.resize(100, 40);
    target.show();

    QTest::mouseClick(&target, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(runs, 1);
    QTest::mouseClick(&target, Qt::RightButton, {}, QPoint(50, 20));
    EXPECT_EQ(runs, 1) << "only the left button taps";

    // Pressed inside, let go outside: the user changed their mind.
    QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_TRUE(target.isHeld());
    // x = 150 lies beyond the width of 100, so the release ends the hold without running the
    // action.
    QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_FALSE(target.isHeld());
    EXPECT_EQ(runs, 1);

    // A release without a press of its own (the press went elsewhere).
    QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(runs, 1);

    // Three keys, one run each, on top of the first click: 1 + 3 = 4.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) QTest::keyClick(&target, key);
    EXPECT_EQ(runs, 4);
    QTest::keyClick(&target, Qt::Key_A);
    EXPECT_EQ(runs, 4);
}

TEST(TapTarget, RemembersWhetherTheKeyboardBroughtTheFocus) {
    // An empty action will do: the click below reaches activate(), which tests the action before
    // calling it.
    TapTarget target({});
    target.resize(100, 40);
    target.show();
    // Sent straight to the widget, so the focus reason is exactly the one under test.
    QFocusEvent byTab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&target, &byTab);
    EXPECT_TRUE(target.hasKeyboardFocus());
    QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(target.hasKeyboardFocus()) << "a click takes over from the keyboard";
    QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(5, 5));

    // Raises the flag again after the click cleared it, so the focus-out check starts from true.
    QApplication::sendEvent(&target, &byTab);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&target, &out);
    EXPECT_FALSE(target.hasKeyboardFocus());
    QFocusEvent byMouse(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&target, &byMouse);
    EXPECT_FALSE(target.hasKeyboardFocus());
}
