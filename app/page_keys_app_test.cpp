#include "app/test_support/assembled_app.h"
#include "app/test_support/mushaf_taps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

// Ctrl+1 … Ctrl+5 reach the shell from the reader as from every other page:
// the reader, a route over the shell, gives way and the page asked for is
// the one in front.
TEST(PageKeysApp, CtrlAndAPageDigitLeaveTheReaderForThatPage) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    const QString shellPath = app.router().currentPath();
    for (int page = 0; page < 5; ++page) {
        app.router().push(QStringLiteral("/quran/mushaf"));
        ASSERT_NE(shownMushafScreen(app), nullptr) << page;
        ASSERT_NE(app.router().currentPath(), shellPath);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &app.window();
        QTest::keyClick(target, Qt::Key(Qt::Key_1 + page), Qt::ControlModifier);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == shellPath; }, 3000))
            << "Ctrl+" << page + 1 << " left " << app.router().currentPath().toStdString();
        ASSERT_NE(app.shell(), nullptr);
        EXPECT_EQ(app.shell()->index(), page) << "Ctrl+" << page + 1;
        EXPECT_TRUE(app.shell()->isVisible());
    }
}

}  // namespace
