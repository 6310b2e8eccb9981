#include "host/host_startup.h"
#include "host/window_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowGeometryTest, NewWindowIsCentredAndAtMostDefaultSizeInLogicalPixels) {
    struct Case {
        QRect workArea;
        int dpi;
        QPoint origin;
        QSize size;
        QRect physical;
    };
    const Case cases[] = {
        {QRect(0, 0, 1920, 1040), 96, QPoint(410, 110), QSize(1100, 820), QRect(410, 110, 1100, 820)},
        // 1920 x 1040 physical at 150 % is 1280 x 693 logical.
        {QRect(0, 0, 1920, 1040), 144, QPoint(90, 0), QSize(1100, 693), QRect(135, 0, 1650, 1039)},
        // A small work area is filled exactly, also away from the origin.
        {QRect(100, 40, 1024, 700), 96, QPoint(100, 40), QSize(1024, 700), QRect(100, 40, 1024, 700)},
    };
    for (const Case& c : cases) {
        const InitialWindowGeometry g = initialWindowGeometry(c.workArea, c.dpi);
        EXPECT_EQ(g.origin, c.origin) << c.dpi;
        EXPECT_EQ(g.size, c.size) << c.dpi;
        EXPECT_EQ(physicalWindowRect(g.origin, g.size, c.dpi), c.physical) << c.dpi;
    }
}

TEST(WindowGeometryTest, MinimumSizeScalesWithDpi) {
    EXPECT_EQ(minimumTrackingSize(96), QSize(680, 620));
    EXPECT_EQ(minimumTrackingSize(144), QSize(1020, 930));
    EXPECT_EQ(minimumTrackingSize(120), QSize(850, 775));
}

TEST(WindowGeometryTest, OnlyTheExactBackgroundArgumentStartsHidden) {
    const std::pair<QStringList, bool> cases[] = {
        {{}, false},
        {{u"--background"_qs}, true},
        {{u"--lang"_qs, u"ar"_qs, u"--background"_qs}, true},
        {{u"--Background"_qs}, false},
        {{u"--background=1"_qs}, false},
        {{u"/background"_qs}, false},
        {{u" --background"_qs}, false},
    };
    for (const auto& [arguments, hidden] : cases)
        EXPECT_EQ(startsHidden(arguments), hidden) << arguments.join(u' ').toStdString();
}

// On a 900 x 700 work area the outer rectangle, fitted as stored placements
// are, holds the title bar and frame; the inner one Qt is given lies inside
// it, so the whole window, caption and buttons included, is on the screen.
TEST(WindowGeometryTest, TheFrameFitsTheWorkAreaAndTheClientLiesInsideIt) {
    const QRect workArea(0, 0, 900, 700);
    const QMargins frame(4, 30, 4, 4);
    const struct {
        const char* why;
        QRect stored;
    } cases[] = {
        {"the new window's rectangle",
         physicalWindowRect(initialWindowGeometry(workArea, 96).origin, initialWindowGeometry(workArea, 96).size, 96)},
        {"stored at the origin", QRect(0, 0, 900, 700)},
        {"stored partly off the screen", QRect(-300, -200, 800, 600)},
        {"stored larger than the screen", QRect(100, 50, 1600, 1000)},
    };
    for (const auto& c : cases) {
        const QRect outer = fitRectToWorkArea(c.stored, workArea);
        const QRect client = clientRectInFrame(outer, frame);
        EXPECT_EQ(client.marginsAdded(frame), outer) << c.why;
        EXPECT_GE(client.top(), workArea.top() + frame.top()) << c.why << ": the title bar is on the screen";
        EXPECT_GE(outer.top(), workArea.top()) << c.why;
        EXPECT_TRUE(outer.intersects(workArea)) << c.why;
        // A window that fits stays wholly on the screen unless it was put
        // partly off a side edge.
        if (workArea.contains(c.stored.translated(0, std::max(0, workArea.top() - c.stored.top())))) {
            EXPECT_TRUE(workArea.contains(outer)) << c.why;
        }
    }
}

}  // namespace
