#include "features/calendar/calendar_screen.h"

#include "core/l10n/app_language.h"
#include "core/services/registry.h"

#include "features/prayer_times/test_support/prayer_times_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>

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

TEST_F(CalendarBadge, DaysLeftAndPastMonthsTakeThePluralRulesForms) {
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    const std::pair<int, QString> cases[] = {
        {0, "اليوم"},          {1, "متبقي يوم واحد"}, {2, "متبقي يومان"},    {3, "متبقي 3 أيام"},
        {10, "متبقي 10 أيام"}, {11, "متبقي 11 يومًا"}, {51, "متبقي 51 يومًا"}, {100, "متبقي 100 يوم"},
        {-1, "مضى يوم واحد"},  {-45, "مضى 45 يومًا"},  {-60, "مضى 60 يومًا"},  {-61, "مضى شهران"},  // 61 / 30 rounds to 2
        {-75, "مضى 3 أشهر"},                                                                      // 2.5 rounds up
        {-400, "مضى 13 شهرًا"},
    };
    for (const auto& [days, text] : cases) EXPECT_EQ(CalendarScreen::badgeText(days), text) << days;
    appearance->useEasternNumerals.set(true);
    EXPECT_EQ(CalendarScreen::badgeText(51), QStringLiteral("متبقي ٥١ يومًا"));
    EXPECT_EQ(CalendarScreen::badgeText(-75), QStringLiteral("مضى ٣ أشهر"));
    EXPECT_EQ(CalendarScreen::badgeText(0), QStringLiteral("اليوم"));
}

// The header's title and subtitle are one line each and give way to the
// buttons: their text is cut with "…" rather than widening the header.
TEST_F(CalendarBadge, TheHeaderLinesGiveUpTheirWidthBeforeTheButtons) {
    Registry::instance().put(std::make_shared<CalendarController>(CalendarController::Source{
        nullptr, nullptr, [](int, int) -> QCoro::Task<QList<PrayerTimeModel>> { co_return {}; }}));
    CalendarScreen screen(false);
    for (const char* name : {"calendarTitle", "calendarSubtitle"}) {
        auto* line = screen.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(line, nullptr) << name;
        ASSERT_FALSE(line->text().isEmpty()) << name;
        EXPECT_LT(line->minimumSizeHint().width(), line->fontMetrics().horizontalAdvance(line->text())) << name;
        EXPECT_FALSE(line->wordWrap()) << name;
    }
}

}  // namespace
