/*
 * Checks the month sheet against a fixed clock and loaders that return made-up days, so no real
 * prayer table is needed. One loader holds each month's answer behind a gate, which lets a test
 * deliver answers in an order other than the one they were asked in. The others answer at once, or
 * throw on the first call to exercise the failure path. A test builds a sheet, steps it, lets
 * pending work run with settle(), then reads the sheet's getters or its labels by object name. The
 * clock, and the zone where one is set, must exist before the sheet, because the sheet takes its
 * starting year from the current date.
 */
#include "features/home/monthly/monthly_prayer_sheet.h"

#include "features/home/dates/home_date_widgets.h"
#include "features/home/dates/test_support/home_render.h"
#include "features/prayer_times/test_support/prayer_times_fakes.h"
#include "testing/debug_capture.h"
#include "testing/fake_clock.h"
#include "testing/zone_scope.h"

#include <qcoro/qcorofuture.h>

#include <QMap>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Month answers that wait until the test releases them, in any order.
class HeldMonths {
public:
    // Each request suspends on a gate of its own. The coroutine keeps a shared pointer to it, so
    // asking for the same month again replaces the map entry without destroying the gate an
    // earlier request still waits on. After the wait only the parameters are used, not the
    // captured object.
    MonthPrayersLoader loader() {
        return [this](int month, int year) -> QCoro::Task<QList<PrayerTimeModel>> {
            const auto key = std::make_pair(year, month);
            requests.append(key);
            auto gate = std::make_shared<Gate>();
            gates[key] = gate;
            co_await gate->future();
            co_return daysOf(month, year);
        };
    }
    // The month must have been requested first: indexing the map with an unknown key would insert
    // a null gate. If a month was requested twice, this opens the latest gate only.
    void release(int year, int month) { gates[std::make_pair(year, month)]->open(); }

    // Every day gets the same six times, so tests can tell months apart only by the number of days
    // and by the date fields of the records.
    static QList<PrayerTimeModel> daysOf(int month, int year) {
        QList<PrayerTimeModel> days;
        for (int d = 1; d <= QDate(year, month, 1).daysInMonth(); ++d)
            days.append(makeDay(QDate(year, month, d), QStringLiteral("05:10"), QStringLiteral("06:35"),
                                QStringLiteral("12:30"), QStringLiteral("15:45"), QStringLiteral("18:20"),
                                QStringLiteral("19:40")));
        return days;
    }

    QList<std::pair<int, int>> requests;
    QMap<std::pair<int, int>, std::shared_ptr<Gate>> gates;
};

// An opened gate does not finish the load by itself; the waiting coroutines need a turn to resume
// and fill the sheet before anything is checked.
void settle() { home_render::pump(20); }

// Collects the labels in the order of the child tree, which the tests read as day order and,
// within a card, as column order.
QStringList texts(QWidget* root, const QString& name) {
    QStringList out;
    for (auto* label : root->findChildren<StyledLabel*>(name)) out << label->plainText();
    return out;
}

}  // namespace

TEST(MonthlyPrayerSheet, StepsWrapTheYearAndOnlyTheLastStepIsShown) {
    ZoneScope zone("Africa/Tripoli");
    FakeClock clock(QDateTime(QDate(2025, 1, 15), QTime(9, 0)));
    HeldMonths months;
    MonthlyPrayerSheet sheet(1, months.loader());
    EXPECT_TRUE(sheet.isLoading());
    // The gate already exists here without settling first, so the sheet has to call its loader
    // from within its constructor.
    months.release(2025, 1);
    settle();
    EXPECT_FALSE(sheet.isLoading());
    EXPECT_EQ(sheet.days().size(), 31);

    sheet.prevMonth();
    EXPECT_EQ(std::make_pair(sheet.year(), sheet.month()), std::make_pair(2024, 12));
    EXPECT_TRUE(sheet.isLoading());
    // From December 2024 these steps ask for January 2025 a second time, under a new gate, and
    // then for February.
    sheet.nextMonth();
    sheet.nextMonth();
    EXPECT_EQ(std::make_pair(sheet.year(), sheet.month()), std::make_pair(2025, 2));
    // The later request answers first, then the stale ones.
    months.release(2025, 2);
    settle();
    months.release(2024, 12);
    months.release(2025, 1);
    settle();
    EXPECT_FALSE(sheet.isLoading());
    // February 2025 has 28 days while both stale months have 31, so a late answer that slipped
    // through would change the count.
    EXPECT_EQ(sheet.days().size(), 28);
    EXPECT_EQ(sheet.days().first().month, 2);
    EXPECT_EQ(sheet.title(), QStringLiteral("مواقيت الصلاة فبراير"));

    // Two quick steps from December: January of the next year wins even
    // when the first answer comes last.
    MonthlyPrayerSheet december(12, months.loader());
    // The second sheet opens in 2025, the fake clock's year, so its two steps cross into January
    // and then February 2026.
    months.release(2025, 12);
    settle();
    december.nextMonth();
    december.nextMonth();
    EXPECT_EQ(std::make_pair(december.year(), december.month()), std::make_pair(2026, 2));
    months.release(2026, 2);
    settle();
    months.release(2026, 1);
    settle();
    EXPECT_EQ(december.days().first().month, 2);
    EXPECT_EQ(december.year(), 2026);
}

TEST(MonthlyPrayerSheet, AFailedLoadKeepsTheProgressAndIsReported) {
    FakeClock clock(QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
    int calls = 0;
    MonthPrayersLoader failing = [&calls](int month, int year) -> QCoro::Task<QList<PrayerTimeModel>> {
        // Because the lambda is a coroutine, the exception is kept in the task and comes out where
        // the sheet awaits it, not at the call.
        if (++calls == 1) throw std::runtime_error("table unreadable");
        co_return HeldMonths::daysOf(month, year);
    };
    // Set up before the sheet, since the first load starts in the constructor and its report would
    // otherwise be missed.
    DebugCapture debug;
    MonthlyPrayerSheet sheet(3, failing);
    settle();
    EXPECT_TRUE(sheet.isLoading());
    EXPECT_TRUE(debug.contains(QStringLiteral("table unreadable")));
    // Stepping on makes the second call, which succeeds and ends the loading state that the
    // failure left on.
    sheet.nextMonth();
    settle();
    EXPECT_FALSE(sheet.isLoading());
    EXPECT_EQ(sheet.month(), 4);
}

TEST(MonthlyPrayerSheet, TodayFridayAndDateLine) {
    ZoneScope zone("Africa/Tripoli");
    FakeClock clock(QDateTime(QDate(2026, 3, 13), QTime(9, 0)));  // a Friday
    MonthPrayersLoader loader = [](int month, int year) -> QCoro::Task<QList<PrayerTimeModel>> {
        co_return HeldMonths::daysOf(month, year);
    };
    MonthlyPrayerSheet sheet(3, loader);
    settle();
    // Indexes start at 0, so the 13th of March is card 12.
    EXPECT_EQ(sheet.highlightedIndex(), 12);
    // Index 2 is the dhuhr column, after fajr and sunrise.
    EXPECT_EQ(MonthlyPrayerSheet::columnLabels(QDate(2026, 3, 13)).at(2), QStringLiteral("جمعة"));
    EXPECT_EQ(MonthlyPrayerSheet::columnLabels(QDate(2026, 3, 12)).at(2), QStringLiteral("ظهر"));
    // 1 Ramadan 1447 is 18 February 2026; the sheet ignores any correction.
    EXPECT_EQ(MonthlyPrayerSheet::dayLine(QDate(2026, 2, 18)), QStringLiteral("الأربعاء  18-02-2026 م • 1-09-1447 هـ"));
    const QStringList lines = texts(&sheet, QStringLiteral("dayLine"));
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines.at(12), MonthlyPrayerSheet::dayLine(QDate(2026, 3, 13)));

    // The same day of another year is not highlighted.
    for (int i = 0; i < 12; ++i) sheet.nextMonth();
    // Twelve steps lead from March 2026 to March 2027, which also has a 13th, so only the year can
    // rule out a highlight.
    settle();
    EXPECT_EQ(sheet.year(), 2027);
    EXPECT_EQ(sheet.month(), 3);
    EXPECT_EQ(sheet.highlightedIndex(), -1);
}

TEST(MonthlyPrayerSheet, Renders) {
    ZoneScope zone("Africa/Tripoli");
    FakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    MonthPrayersLoader loader = [](int month, int year) -> QCoro::Task<QList<PrayerTimeModel>> {
        co_return HeldMonths::daysOf(month, year);
    };
    for (bool english : {false, true}) {
        for (bool dark : {false, true}) {
            // Language and theme are set before the sheet is built, and being declared first the
            // look also outlives it.
            home_render::Look look(english, dark);
            MonthlyPrayerSheet sheet(3, loader);
            settle();
            const QImage image = home_render::render(&sheet, 460, 640);
            home_render::save(
                image, QStringLiteral("monthly_sheet_%1_%2").arg(english ? "en" : "ar", dark ? "dark" : "light"));
            EXPECT_EQ(sheet.title(),
                      english ? QStringLiteral("Prayer times March") : QStringLiteral("مواقيت الصلاة مارس"));
            EXPECT_EQ(sheet.highlightedIndex(), 1);
            const QStringList times = texts(&sheet, QStringLiteral("time"));
            ASSERT_GE(times.size(), 6);
            // The first six time labels belong to the card of the 1st, in column order.
            EXPECT_EQ(times.mid(0, 6), (QStringList{"05:10", "06:35", "12:30", "15:45", "18:20", "19:40"}));
        }
    }
}
