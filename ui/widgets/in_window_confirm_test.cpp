/*
 * Runs the in-window question and the focus ring on real widgets. The first test asks the same
 * question four times over one window, answers it by button, key or click, and waits for the
 * task's result. The second gives controls focus with keyboard and mouse reasons and checks which
 * control the ring targets. Both pump the event loop so that queued work can run before the next
 * check.
 */
#include "ui/widgets/in_window_confirm.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/test_support/widget_test_support.h"

#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The question opens inside the window, keeps the page out of reach, and
// each way of answering gives the right answer.
TEST(InWindowConfirmTest, AsksInsideTheWindowAndEachWayOfAnsweringCounts) {
    widget_test::useTheme(false);
    QWidget window;
    window.resize(640, 480);
    auto* page = new QPushButton(QStringLiteral("الصفحة"), &window);
    window.show();

    const struct {
        const char* how;
        bool expected;
    } cases[] = {{"yes", true}, {"no", false}, {"escape", false}, {"outside", false}};
    for (const auto& c : cases) {
        // The context handed over is the page's button, not the window, so the checks below also
        // show that the question covers the whole window the context belongs to.
        testing_support::Running<bool> asked(InWindowConfirm::ask(
            page, QStringLiteral("إعادة التخطيط الافتراضي؟"), QStringLiteral("سيُعاد ترتيب البطاقات."),
            QStringLiteral("إعادة"), QStringLiteral("إلغاء"), true));
        widget_test::pump(5);
        InWindowConfirm* dialog = InWindowConfirm::openOver(&window);
        ASSERT_NE(dialog, nullptr) << c.how;
        EXPECT_EQ(dialog->window(), &window) << "no window of its own";
        EXPECT_EQ(dialog->geometry(), window.rect());
        EXPECT_TRUE(window.rect().contains(dialog->card()->geometry()));
        // The title is shown whole.
        auto* title = dialog->findChild<QLabel*>(QStringLiteral("confirmTitle"));
        EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text())) << c.how;
        const QString how = QString::fromLatin1(c.how);
        if (how == QLatin1String("yes")) dialog->findChild<QPushButton*>(QStringLiteral("confirmYes"))->click();
        if (how == QLatin1String("no")) dialog->findChild<QPushButton*>(QStringLiteral("confirmNo"))->click();
        // The key goes to the focused widget, as a real key press would. When no widget has focus,
        // as in a window that is not active, it goes to the dialog itself.
        if (how == QLatin1String("escape"))
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
        // Three pixels in from the corner is on the dimmed page, clear of the card in the middle.
        if (how == QLatin1String("outside")) QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(asked.wait(2000), c.expected) << c.how;
        widget_test::pump(5);
    }
}

// The ring follows a control focused by Tab, and a click hides it.
TEST(FocusRingTest, FollowsKeyboardFocusOnly) {
    widget_test::useTheme(true);
    QWidget window;
    window.resize(400, 300);
    auto* first = new QPushButton(QStringLiteral("أ"), &window);
    auto* second = new QPushButton(QStringLiteral("ب"), &window);
    first->setGeometry(20, 20, 120, 40);
    second->setGeometry(20, 120, 120, 40);
    FocusRing* ring = FocusRing::install(&window);
    EXPECT_EQ(FocusRing::install(&window), ring) << "one ring per scope";
    window.show();
    // setFocus() gives a widget real keyboard focus only while its window is the active one.
    QApplication::setActiveWindow(&window);
    widget_test::pump(5);

    second->setFocus(Qt::TabFocusReason);
    widget_test::pump(5);
    EXPECT_EQ(ring->target(), second);
    EXPECT_TRUE(ring->geometry().contains(second->geometry()));
    // Focus stays where it is here, so the ring has to react to the move alone.
    second->move(200, 150);
    widget_test::pump(5);
    EXPECT_TRUE(ring->geometry().contains(second->geometry())) << "the ring follows the control";

    first->setFocus(Qt::MouseFocusReason);
    widget_test::pump(5);
    EXPECT_EQ(ring->target(), nullptr) << "a click shows no ring";

    // After a click, focus that moves on its own as if by Tab (the focused
    // control hidden under the pointer) draws no ring; the next key does.
    QTest::mouseClick(first, Qt::LeftButton);
    first->hide();
    widget_test::pump(5);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(ring->target(), nullptr) << "no ring for a mouse user";
    // With the first button hidden, this key press serves to mark the user as a keyboard user
    // again before focus moves.
    QTest::keyClick(second, Qt::Key_Tab);
    widget_test::pump(5);
    first->show();
    first->setFocus(Qt::TabFocusReason);
    widget_test::pump(5);
    EXPECT_EQ(ring->target(), first) << "the keyboard brings the ring back";
}

}  // namespace
