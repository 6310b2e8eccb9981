#include "features/calendar/calendar_screen.h"

#include "features/prayer_times/test_support/prayer_times_fixture.h"

#include <gtest/gtest.h>

namespace {

QList<CalendarDayData> month(int year, int month) {
    QList<CalendarDayData> days;
    for (QDate d(year, month, 1); d.month() == month; d = d.addDays(1))
        days.push_back({QDateTime(d, QTime(0, 0)), {}, {}});
    return days;
}

class CalendarBadge : public PrayerTimesFixture {};

TEST(CalendarScreenRules, TodayIsTheThirdRowUnlessTheMonthEndsFirst) {
    const QList<CalendarDayData> may = month(2026, 5);
    struct Case {
        QDate today;
        int viewport, offset;
    };
    const Case cases[] = {
        {{2026, 5, 20}, 460, (19 - 2) * 46},  // below the limit 31 × 46 − 460
        {{2026, 5, 1}, 460, 0},
        {{2026, 5, 3}, 460, 0},
        {{2026, 5, 4}, 460, 46},
        {{2026, 5, 31}, 460, 31 * 46 - 460},
        {{2026, 5, 31}, 2000, 0},
        {{2026, 6, 10}, 460, 0},  // another month
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarScreen::todayOffset(may, c.today, c.viewport), c.offset) << c.today.toString().toStdString();
}

TEST_F(CalendarBadge, DaysLeftAndPastMonths) {
    const std::pair<int, QString> cases[] = {
        {0, "اليوم"},        {1, "متبقي 1 يوم"},  {30, "متبقي 30 يوم"}, {-1, "مضى 1 يوم"},
        {-45, "مضى 45 يوم"}, {-60, "مضى 60 يوم"}, {-61, "مضى 2 أشهر"},  {-75, "مضى 3 أشهر"},
    };
    for (const auto& [days, text] : cases) EXPECT_EQ(CalendarScreen::badgeText(days), text) << days;
    appearance->useEasternNumerals.set(true);
    EXPECT_EQ(CalendarScreen::badgeText(-75), QStringLiteral("مضى ٣ أشهر"));
    EXPECT_EQ(CalendarScreen::badgeText(0), QStringLiteral("اليوم"));
}

}  // namespace
