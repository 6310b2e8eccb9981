#include "core/notifications/wall_clock_second.h"

#include <gtest/gtest.h>

// A slow check lands on the turn of a wall-clock second, where the
// countdown wakes the thread anyway; below a second it keeps its interval.
TEST(WallClockSecond, ASlowCheckIsArmedOnTheTurnOfASecondAndPrecise) {
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0, 0, 400));
    struct Case {
        int intervalMs;
        int expectedMs;
    };
    for (const Case& c :
         {Case{15000, 603 + 14000}, Case{60000, 603 + 59000}, Case{2000, 603 + 1000}, Case{1000, 603}, Case{20, 20}}) {
        QTimer timer;
        armOnWallSecond(timer, now, c.intervalMs);
        EXPECT_EQ(timer.interval(), c.expectedMs) << c.intervalMs;
        EXPECT_EQ((now.toMSecsSinceEpoch() + timer.interval()) % 1000, c.intervalMs < 1000 ? 420 : 3) << c.intervalMs;
        EXPECT_EQ(timer.timerType(), Qt::PreciseTimer);
        EXPECT_TRUE(timer.isSingleShot());
        EXPECT_TRUE(timer.isActive());
    }
}
