/*
 * Checks the date rules behind the plan's day views without creating a widget: the window of
 * listed wards, the dot of a day, the limits of the month grid and the projected finish. Today is
 * passed in as a fixed date, so the results do not depend on the day of the run. Plans come from
 * `planOf`, which goes through the stored row form and KhatmaModel::fromMap.
 */
#include "features/khatma/khatma_calendar.h"

#include "features/khatma/khatma_detail_screen.h"

#include <gtest/gtest.h>

namespace {

// Ward i starts at ayah i + 1 of surah 3, and the scope ends 5 ayahs after the last start. With 5
// wards the starts are 3:1 to 3:5 and the end is 3:10, so the last ward holds six ayahs and the
// others one each. The first `done` wards are marked as read.
KhatmaModel planOf(int wards, int done, QString start, bool active = true) {
    QVariantMap row{{QStringLiteral("id"), 1},
                    {QStringLiteral("title"), QStringLiteral("t")},
                    {QStringLiteral("plan_type"), QStringLiteral("scoped")},
                    {QStringLiteral("daily_pages"), 0},
                    {QStringLiteral("duration_days"), wards},
                    {QStringLiteral("start_date"), start},
                    {QStringLiteral("current_page"), 1},
                    {QStringLiteral("is_active"), active ? 1 : 0},
                    {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00.000")},
                    {QStringLiteral("schema"), 2}};
    QStringList starts;
    for (int i = 0; i < wards; ++i) starts << QStringLiteral("3:%1").arg(i + 1);
    row.insert(QStringLiteral("ward_starts"), starts.join(u','));
    row.insert(QStringLiteral("scope_to"), QStringLiteral("3:%1").arg(wards + 5));
    KhatmaDoneSet set(wards);
    for (int i = 0; i < done; ++i) set.mark(i);
    row.insert(QStringLiteral("done_wards"), set.encode());
    return KhatmaModel::fromMap(row);
}

TEST(KhatmaScheduleWindow, TenRowsFromTwoBeforeTheCurrentWard) {
    struct Case {
        int wards;
        std::optional<int> current;
        bool all;
        KhatmaWardWindow window;
    };
    // The cases cover the start of the plan, its middle, no open ward, the last ward, a plan
    // shorter than ten wards and the full list. For 8 wards with ward 3 current, 1 + 10 is cut
    // back to 8.
    const Case cases[] = {
        {30, 0, false, {0, 10}},   {30, 15, false, {13, 23}}, {30, std::nullopt, false, {27, 30}},
        {30, 29, false, {27, 30}}, {8, 3, false, {1, 8}},     {30, 15, true, {0, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(khatmaScheduleWindow(c.wards, c.current, c.all), c.window)
            << c.wards << " " << c.current.value_or(-1);
}

TEST(KhatmaCalendarDots, RecordsFirstThenMissedDaysInsideThePlan) {
    const QDate today(2026, 3, 10);
    const KhatmaModel plan = planOf(5, 0, QStringLiteral("2026-03-05"));  // days 1..5: 5th to 9th
    const KhatmaDayEntry none{QStringLiteral("2026-03-07"), 0, false};
    const KhatmaDayEntry some{QStringLiteral("2026-03-07"), 3, false};
    const KhatmaDayEntry whole{QStringLiteral("2026-03-07"), 1, true};
    struct Case {
        QDate day;
        std::optional<KhatmaDayEntry> entry;
        KhatmaDayDot dot;
    };
    // A record with 0 pages still leaves the day missed, and a completed one wins with a single
    // page read. The 4th lies before day 1, the 9th is the last scheduled day, and the 10th is
    // today and so not yet missed. The 12th is in the future but shows its record.
    const Case cases[] = {
        {{2026, 3, 7}, none, KhatmaDayDot::missed},         {{2026, 3, 7}, some, KhatmaDayDot::partial},
        {{2026, 3, 7}, whole, KhatmaDayDot::completed},     {{2026, 3, 4}, std::nullopt, KhatmaDayDot::none},
        {{2026, 3, 9}, std::nullopt, KhatmaDayDot::missed}, {{2026, 3, 10}, std::nullopt, KhatmaDayDot::none},
        {{2026, 3, 12}, some, KhatmaDayDot::partial},
    };
    for (const Case& c : cases)
        EXPECT_EQ(khatmaDayDot(plan, c.day, today, c.entry), c.dot) << c.day.toString().toStdString();
    const KhatmaModel finished = planOf(5, 5, QStringLiteral("2026-03-05"), false);
    EXPECT_EQ(khatmaDayDot(finished, {2026, 3, 7}, today, none), KhatmaDayDot::none)
        << "a finished plan misses nothing";
    EXPECT_EQ(khatmaDayDot(finished, {2026, 3, 7}, today, whole), KhatmaDayDot::completed);
}

TEST(KhatmaCalendarMonths, GridStartsOnSundayAndStopsAtTheCurrentMonth) {
    EXPECT_EQ(khatmaLeadingBlanks(2026, 2), 0) << "1 February 2026 is a Sunday";
    EXPECT_EQ(khatmaLeadingBlanks(2025, 11), 6) << "1 November 2025 is a Saturday";
    EXPECT_EQ(QDate(2024, 2, 1).daysInMonth(), 29);
    // 2100 is divisible by 100 but not by 400, so its February has no leap day.
    EXPECT_EQ(QDate(2100, 2, 1).daysInMonth(), 28);
    const QDate today(2026, 3, 10);
    EXPECT_EQ(khatmaNextMonth(2026, 3, today), std::nullopt);
    EXPECT_EQ(khatmaNextMonth(2025, 12, today), (std::pair{2026, 1}));
    EXPECT_EQ(khatmaPreviousMonth(2026, 1), (std::pair{2025, 12}));
    EXPECT_EQ(khatmaMonthName(9), QStringLiteral("سبتمبر"));
}

TEST(KhatmaProjectedFinish, TodaysOpenWardCountsAsToday) {
    const QDate today(2026, 3, 10);
    // Two of five wards are read, so three remain. Counted from today they fall on the 10th, 11th
    // and 12th; with the flag set they begin a day later and end on the 13th.
    const KhatmaModel plan = planOf(5, 2, QStringLiteral("2026-03-08"));
    EXPECT_EQ(khatmaProjectedFinish(plan, false, today), QDate(2026, 3, 12));
    EXPECT_EQ(khatmaProjectedFinish(plan, true, today), QDate(2026, 3, 13));
}

}  // namespace
