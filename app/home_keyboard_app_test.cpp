#include "app/quit_key.h"
#include "app/test_support/assembled_app.h"

#include "ui/widgets/focus_ring.h"
#include "features/tasbih/tasbih_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

QWidget* focused() { return QApplication::focusWidget(); }

// To the control with the keyboard, or to the window when none has it.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = focused() ? focused() : QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window has the keyboard";
    QTest::keyClick(target, Qt::Key(key), modifiers);
    AssembledApp::pump(60);
}

// A keyboard user on the home page: Tab reaches its controls with a ring
// around each, the arrows move between the cards, Esc leaves the pages
// pushed over home (the tasbih and a page not built yet among them), and
// Ctrl+Q ends the program as the icon menu's Exit does.
TEST(HomeKeyboardInTheProgram, TabRingArrowsEscapeAndControlQ) {
    AssembledApp app({.windowSize = {1280, 860}, .activate = true});
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    HomeScreen* home = app.home();
    auto* ring = home->findChild<FocusRing*>();
    ASSERT_NE(ring, nullptr);

    // Tab until a control of the feed has the keyboard.
    app.window().activateWindow();
    if (!focused()) app.window().setFocus();
    for (int i = 0; i < 80 && !(focused() && home->isAncestorOf(focused()) && focused()->y() > 0 &&
                                focused()->objectName() != QLatin1String("home.settings") &&
                                focused()->objectName() != QLatin1String("home.layout") &&
                                focused()->objectName() != QLatin1String("home.city"));
         ++i)
        press(Qt::Key_Tab);
    ASSERT_TRUE(focused() && home->isAncestorOf(focused())) << "Tab never reached the home feed";
    EXPECT_EQ(ring->target(), focused()) << "the ring shows where the keyboard is";
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(ring->geometry().contains(QRect(focused()->mapTo(home, QPoint(0, 0)), focused()->size())));
    for (const bool dark : {false, true}) {
        app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        app.keep(QStringLiteral("keyboard"),
                 dark ? QStringLiteral("home_focus_dark") : QStringLiteral("home_focus_light"));
    }
    ASSERT_TRUE(focused() && home->isAncestorOf(focused()));

    // Down moves to a control below; Up comes back up.
    QWidget* before = focused();
    const int yBefore = before->mapTo(home, QPoint(0, 0)).y();
    press(Qt::Key_Down);
    ASSERT_NE(focused(), before) << "Down moved nothing";
    EXPECT_GT(focused()->mapTo(home, QPoint(0, 0)).y(), yBefore);
    EXPECT_EQ(ring->target(), focused());
    app.keep(QStringLiteral("keyboard"), QStringLiteral("home_focus_after_down"));
    QWidget* below = focused();
    press(Qt::Key_Up);
    EXPECT_LT(focused()->mapTo(home, QPoint(0, 0)).y(), below->mapTo(home, QPoint(0, 0)).y());
    // A click hides the ring: it is for the keyboard only.
    QTest::mouseClick(focused(), Qt::LeftButton, {}, QPoint(1, 1));
    AssembledApp::pump(60);
    if (app.router().currentPath() != QLatin1String("/home")) app.router().pop();
    AssembledApp::pump(300);
    EXPECT_EQ(ring->target(), nullptr);

    // Esc leaves pages pushed over home, whatever they are.
    Router& router = app.router();
    for (const char* path : {"/tasbih", "/quran/reciters", "/settings"}) {
        ASSERT_TRUE(router.push(QString::fromLatin1(path))) << path;
        ASSERT_TRUE(app.waitFor(
            [&] {
                return focused() &&
                       (router.currentPage()->isAncestorOf(focused()) || focused() == router.currentPage());
            },
            3000))
            << path;
        if (QLatin1String(path) == QLatin1String("/tasbih")) {
            EXPECT_NE(qobject_cast<TasbihScreen*>(router.currentPage()), nullptr);
        }
        press(Qt::Key_Escape);
        EXPECT_TRUE(app.waitFor([&] { return router.currentPath() == QLatin1String("/home"); }, 3000))
            << path << " stayed on " << router.currentPath().toStdString();
    }

    // Ctrl+Q: the adhan stops and the event loop is told to end.
    int exits = 0;
    QuitKey::setExitForTesting([&] { ++exits; });
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(app.waitFor([&] { return exits == 1; }, 3000));
    QuitKey::setExitForTesting({});
}

}  // namespace
