#include "features/calendar/moon/moon_detail_screen.h"

#include <gtest/gtest.h>

namespace {

TEST(MoonDetailTest, UpcomingPhasesByAge) {
    const QDateTime now(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
    struct Row {
        double age;
        // Names and days in the order shown, soonest first.
        QList<std::pair<QString, int>> expected;
    };
    const Row rows[] = {
        {3.0,
         {{QStringLiteral("تربيع أول"), 4},
          {QStringLiteral("بدر"), 12},
          {QStringLiteral("تربيع أخير"), 19},
          {QStringLiteral("محاق"), 27}}},
        // A phase reached right now is a whole cycle ahead.
        {7.38,
         {{QStringLiteral("بدر"), 7},
          {QStringLiteral("تربيع أخير"), 15},
          {QStringLiteral("محاق"), 22},
          {QStringLiteral("تربيع أول"), 30}}},
        {0.0,
         {{QStringLiteral("تربيع أول"), 7},
          {QStringLiteral("بدر"), 15},
          {QStringLiteral("تربيع أخير"), 22},
          {QStringLiteral("محاق"), 30}}},
        // 14.77 - 14.27 = 0.5 rounds away from zero.
        {14.27,
         {{QStringLiteral("بدر"), 1},
          {QStringLiteral("تربيع أخير"), 8},
          {QStringLiteral("محاق"), 15},
          {QStringLiteral("تربيع أول"), 23}}},
    };
    for (const Row& row : rows) {
        const auto phases = upcomingMoonPhases(row.age, now);
        ASSERT_EQ(phases.size(), 4) << row.age;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(phases[i].nameAr, row.expected[i].first) << row.age << " row " << i;
            EXPECT_EQ(phases[i].inDays, row.expected[i].second) << row.age << " row " << i;
            EXPECT_EQ(phases[i].date, now.addDays(row.expected[i].second)) << row.age << " row " << i;
        }
    }
}

}  // namespace
