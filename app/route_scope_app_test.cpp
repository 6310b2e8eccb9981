#include "app/test_support/assembled_app.h"
#include "core/navigation/app_orientation.h"

#include "features/calendar/calendar_controller.h"
#include "features/calendar/calendar_screen.h"

#include <gtest/gtest.h>

#include <QTest>

// The calendar's controller belongs to the page that made it: opened as a
// route from home and left again, it is released, and the next visit builds
// a fresh one.
TEST(RouteScopeApp, TheCalendarsControllerGoesWithItsRoute) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& registry = Registry::instance();
    EXPECT_FALSE(registry.isBuilt<CalendarController>());
    for (int visit = 0; visit < 2; ++visit) {
        app.router().push(QStringLiteral("/calendar"));
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/calendar"); }, 3000));
        AssembledApp::pump(200);
        ASSERT_TRUE(registry.isBuilt<CalendarController>());
        QTest::keyClick(app.router().currentPage(), Qt::Key_Escape);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home"); }, 3000));
        EXPECT_TRUE(AssembledApp::waitFor([&] { return !registry.isBuilt<CalendarController>(); }, 3000))
            << "visit " << visit;
    }
}

// Each open reader allows every orientation; the count falls back only as
// each one closes, and never below what the other open screens hold.
TEST(RouteScopeApp, EachOpenReaderHoldsTheOrientationUntilItCloses) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ASSERT_EQ(AppOrientation::openScreensAllowingAll(), 0);
    auto readers = [] { return AppOrientation::openScreensAllowingAll(); };
    for (int opened = 1; opened <= 2; ++opened) {
        app.router().push(QStringLiteral("/quran/mushaf"));
        ASSERT_TRUE(AssembledApp::waitFor([&] { return readers() == opened; }, 5000)) << "opened " << opened;
    }
    for (int left = 1; left >= 0; --left) {
        app.router().pop();
        EXPECT_TRUE(AssembledApp::waitFor([&] { return readers() == left; }, 5000)) << "left " << left;
    }
    EXPECT_EQ(app.router().currentPath(), QLatin1String("/home"));
}
