/*
 * Runs the calendar controller against an in-memory prayer source, with the clock set to 10 March
 * 2026. Each test builds a controller from the fake's source, calls onInit, then moves between
 * periods or changes the city or correction and reads the controller's lists back. Unless `hold`
 * is set, the fake answers without suspending, so a navigation call already has its result in
 * place when it returns. Held queries finish only when the test finishes their promise and lets
 * the event loop run, which is how answers are made to arrive out of order.
 */
#include "features/calendar/calendar_controller.h"

#include "core/calendar/hijri_days.h"
#include "platform/base/errors.h"
#include "testing/debug_capture.h"
#include "testing/fake_clock.h"
#include "testing/zone_scope.h"

#include <QFuture>
#include <QPromise>
#include <qcoro/qcorofuture.h>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The prayer-times side: a city, a correction and a month query that answers
// every day of the month (less `missing`), or waits while `hold` is set.
struct FakeMonths {
    Observable<std::optional<CityModel>> city{
        CityModel{1, QStringLiteral("LY"), QStringLiteral("LY.TRIPOLI"), QStringLiteral("طرابلس"), 32.89, 13.19}};
    Observable<int> correction{0};
    // Filled at the start of a call, before the hold and the failure, so held and failed queries
    // are listed too, in call order.
    QList<std::pair<int, int>> asked;
    QSet<QDate> missing;
    // Read once as a query begins: clearing it later does not release the ones already waiting.
    bool hold = false;
    bool fail = false;
    // One promise for each held call, in call order. The test finishes them by index, in whatever
    // order it wants the answers.
    std::vector<std::shared_ptr<QPromise<void>>> holds;

    QCoro::Task<QList<PrayerTimeModel>> query(int month, int year) {
        asked.push_back({month, year});
        if (hold) {
            auto gate = std::make_shared<QPromise<void>>();
            // Started but not finished, so the await below suspends until the test calls finish().
            gate->start();
            holds.push_back(gate);
            co_await gate->future();
        }
        if (fail) throw StateError(QStringLiteral("database is locked"));
        QList<PrayerTimeModel> out;
        // No city is an empty answer, not an error.
        if (!city.value()) co_return out;
        // Stops when the date runs into the next month, so no month length is needed.
        for (QDate d(year, month, 1); d.month() == month; d = d.addDays(1)) {
            if (missing.contains(d)) continue;
            PrayerTimeModel p;
            p.month = month;
            p.day = d.day();
            // Gives each day its own time, day 7 being 05:07, so a test can tell whether a time
            // was joined to the right day.
            p.fajr = QStringLiteral("05:%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            out.push_back(p);
        }
        co_return out;
    }

    // Hands out pointers into this object, so it must outlive the controller. The fixture owns it
    // and the controllers are locals of the tests, which go first.
    CalendarController::Source source() {
        return {&city, &correction, [this](int m, int y) { return query(m, y); }};
    }
};

class CalendarControllerTest : public ::testing::Test {
protected:
    // 2026-03-10 is 21 Ramadan 1447 by Umm al-Qura.
    FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(10, 0))};
    FakeMonths months;
};

QList<QDate> datesOf(const QList<CalendarDayData>& days) {
    QList<QDate> out;
    for (const auto& d : days) out.push_back(d.date.date());
    return out;
}

TEST_F(CalendarControllerTest, StartsOnTodaysMonthsAndLoadsThem) {
    CalendarController c(months.source());
    EXPECT_EQ(c.gregDays.value().size(), 0);
    c.onInit();
    const HijriDate today = HijriCalendar::fromGregorian(QDate(2026, 3, 10));
    EXPECT_EQ(c.gregMonth.value(), 3);
    EXPECT_EQ(c.gregYear.value(), 2026);
    EXPECT_EQ(c.hijriMonth.value(), today.month);
    EXPECT_EQ(c.hijriYear.value(), today.year);
    EXPECT_EQ(c.occasionYear.value(), today.year);
    EXPECT_EQ(c.gregDays.value().size(), 31);
    EXPECT_FALSE(c.gregLoading.value());
    EXPECT_EQ(c.hijriDays.value().size(), HijriCalendar::daysInMonth(today.year, today.month));
    EXPECT_EQ(c.occasions.value().size(), 7);
    // Index 9 is the 10th because the list starts on the 1st and no day is missing.
    const CalendarDayData& tenth = c.gregDays.value()[9];
    EXPECT_EQ(tenth.date, QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    EXPECT_EQ(tenth.hijri, today);
    EXPECT_EQ(tenth.prayer.fajr, QStringLiteral("05:10"));
}

TEST_F(CalendarControllerTest, NavigationWrapsTheYearAndLabelsHoldNoYear) {
    CalendarController c(months.source());
    c.onInit();
    c.gregMonth.set(12);
    c.nextGregorianMonth();
    EXPECT_EQ(std::pair(c.gregMonth.value(), c.gregYear.value()), std::pair(1, 2027));
    // The last query is for January 2027, so month and year have both moved before the load asks.
    EXPECT_EQ(months.asked.last(), std::pair(1, 2027));
    c.prevGregorianMonth();
    EXPECT_EQ(std::pair(c.gregMonth.value(), c.gregYear.value()), std::pair(12, 2026));
    EXPECT_EQ(c.gregLabel(), QStringLiteral("ديسمبر"));

    c.hijriMonth.set(12);
    c.hijriYear.set(1447);
    c.nextHijriMonth();
    EXPECT_EQ(std::pair(c.hijriMonth.value(), c.hijriYear.value()), std::pair(1, 1448));
    EXPECT_EQ(c.hijriDays.value().first().hijri, (HijriDate{1448, 1, 1}));
    c.prevHijriMonth();
    EXPECT_EQ(std::pair(c.hijriMonth.value(), c.hijriYear.value()), std::pair(12, 1447));
    c.hijriMonth.set(9);
    EXPECT_EQ(c.hijriLabel(), QStringLiteral("رمضان"));

    c.nextOccasionYear();
    // Only the first entry is compared: the closing one carries the following year's number.
    EXPECT_EQ(c.occasions.value().first().hijriYear, c.occasionYear.value());
}

TEST_F(CalendarControllerTest, AHijriMonthAcrossTwoGregorianMonthsListsEachDayOnceInOrder) {
    for (int correction : {-2, -1, 0, 1, 2}) {
        SCOPED_TRACE(correction);
        // Set before the controller exists, so onInit already works with this correction.
        months.correction.set(correction);
        months.asked.clear();
        CalendarController c(months.source());
        c.onInit();
        c.hijriMonth.set(10);
        c.hijriYear.set(1447);
        // onInit has queried months of its own. Clearing again leaves only what the explicit load
        // asks for.
        months.asked.clear();
        QCoro::waitFor(c.loadHijriMonth());
        // A correction of +1 puts the Hijri date one day ahead, so the month begins one Gregorian
        // day earlier, hence the minus sign.
        const QDate first = HijriCalendar::toGregorian({1447, 10, 1}).addDays(-correction);
        const QList<QDate> dates = datesOf(c.hijriDays.value());
        ASSERT_EQ(dates.size(), HijriCalendar::daysInMonth(1447, 10));
        for (int i = 0; i < dates.size(); ++i) {
            EXPECT_EQ(dates[i], first.addDays(i));
            EXPECT_EQ(c.hijriDays.value()[i].hijri, (HijriDate{1447, 10, i + 1}));
        }
        // One query for each Gregorian month touched, the earlier first. Comparing the whole list
        // also catches a month asked for twice.
        QList<std::pair<int, int>> expected{{first.month(), first.year()}};
        if (dates.last().month() != first.month()) expected.push_back({dates.last().month(), dates.last().year()});
        EXPECT_EQ(months.asked, expected);
    }
}

TEST_F(CalendarControllerTest, DaysAreLocalMidnightsAcrossAClockChange) {
    // 29 March has 23 hours here. Stepping by 24 hours instead of by calendar days would put 30
    // March at 01:00.
    ZoneScope zone("Europe/Berlin");  // clocks go forward on 2026-03-29
    // This day lies in both lists. With it gone, index 24 of the Gregorian list is 26 March, so
    // joining times to days by position would fail the check on prayer.day.
    months.missing = {QDate(2026, 3, 25)};
    CalendarController c(months.source());
    c.onInit();
    c.hijriMonth.set(10);  // Shawwal 1447 runs over 29 March
    c.hijriYear.set(1447);
    QCoro::waitFor(c.loadHijriMonth());
    for (const QList<CalendarDayData>& list : {c.gregDays.value(), c.hijriDays.value()}) {
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(list.isEmpty());
        for (int i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].date.time(), QTime(0, 0)) << list[i].date.toString(Qt::ISODate).toStdString();
            EXPECT_NE(list[i].date.date(), QDate(2026, 3, 25));
            EXPECT_EQ(list[i].prayer.day, list[i].date.date().day());
        }
    }
    EXPECT_EQ(c.gregDays.value().size(), 30);
}

TEST_F(CalendarControllerTest, OccasionsFollowTheCorrectionAndTheYearEnd) {
    CalendarController c(months.source());
    c.onInit();
    c.occasionYear.set(1447);
    c.buildOccasions();
    const QList<OccasionData> plain = c.occasions.value();
    ASSERT_EQ(plain.size(), 7);
    const QStringList titles{"بداية العام الهجري", "عاشوراء",           "رمضان", "عيد الفطر", "يوم عرفة",
                             "عيد الأضحى",         "نهاية العام الهجري"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(plain[i].title, titles[i]);
    EXPECT_EQ(plain[2].date, HijriCalendar::toGregorian({1447, 9, 1}));
    EXPECT_EQ(plain[2].daysLeft, QDate(2026, 3, 10).daysTo(plain[2].date));
    // 10 March is 21 Ramadan, so 1 Ramadan was 20 days earlier and daysLeft is -20.
    EXPECT_LT(plain[2].daysLeft, 0);
    // The closing entry is dated on the first day of 1448, the same day that opens the next year's
    // list.
    EXPECT_EQ(plain[6].hijriYear, 1448);
    c.nextOccasionYear();
    EXPECT_EQ(c.occasions.value().first().date, plain[6].date);

    c.occasionYear.set(1447);
    // No buildOccasions call follows: the controller's own subscription must rebuild the list.
    // Ramadan goes from -20 to -21.
    months.correction.set(1);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(c.occasions.value()[i].date, plain[i].date.addDays(-1));
        EXPECT_EQ(c.occasions.value()[i].daysLeft, plain[i].daysLeft - 1);
    }
    // The correction also reloads the Hijri month: it starts a day earlier.
    EXPECT_EQ(c.hijriDays.value().first().date.date(),
              HijriCalendar::toGregorian({c.hijriYear.value(), c.hijriMonth.value(), 1}).addDays(-1));

    months.correction.set(0);
    const QDate eid = plain[3].date;
    for (const auto& [day, left] : {std::pair{eid, 0}, std::pair{eid.addDays(1), -1}}) {
        // One minute before midnight the feast still counts as today, and a day later it is -1:
        // whole dates are compared, not hours.
        clock.set(QDateTime(day, QTime(23, 59)));
        c.buildOccasions();
        EXPECT_EQ(c.occasions.value()[3].daysLeft, left);
    }
}

TEST_F(CalendarControllerTest, WithoutACityTheMonthsAreEmptyButOccasionsAreBuilt) {
    months.city.set(std::nullopt);
    CalendarController c(months.source());
    c.onInit();
    EXPECT_TRUE(c.gregDays.value().isEmpty());
    EXPECT_TRUE(c.hijriDays.value().isEmpty());
    EXPECT_EQ(c.occasions.value().size(), 7);
    // Setting the city is enough to fill both months, with no further call on the controller.
    months.city.set(CityModel{2, QStringLiteral("EG"), QStringLiteral("EG.CAIRO"), QStringLiteral("القاهرة"), 30, 31});
    EXPECT_EQ(c.gregDays.value().size(), 31);
    EXPECT_FALSE(c.hijriDays.value().isEmpty());
}

TEST_F(CalendarControllerTest, ALateAnswerForAMonthLeftBehindNeverShows) {
    CalendarController c(months.source());
    c.onInit();
    months.hold = true;
    c.nextGregorianMonth();  // April, held
    c.nextGregorianMonth();  // May, held
    ASSERT_EQ(months.holds.size(), 2u);
    EXPECT_TRUE(c.gregLoading.value());
    // May, the later request, is answered first.
    months.holds[1]->finish();
    // A finished future resumes its waiting coroutine through the event loop, so the list changes
    // only after events are processed.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(c.gregDays.value().size(), 31);
    // March has 31 days as well, so the size alone would not show that May has replaced it.
    EXPECT_EQ(c.gregDays.value().first().date.date(), QDate(2026, 5, 1));
    EXPECT_FALSE(c.gregLoading.value());
    // April's answer now comes last and must change neither the list nor the flag.
    months.holds[0]->finish();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(c.gregDays.value().first().date.date(), QDate(2026, 5, 1));
    EXPECT_FALSE(c.gregLoading.value());
}

TEST_F(CalendarControllerTest, AFailedQueryKeepsTheListAndClearsTheFlag) {
    CalendarController c(months.source());
    c.onInit();
    const QList<CalendarDayData> march = c.gregDays.value();
    months.fail = true;
    // Must exist before the navigation calls, whose failures are logged during them.
    DebugCapture capture;
    c.nextGregorianMonth();
    c.nextHijriMonth();
    EXPECT_EQ(c.gregDays.value(), march);
    EXPECT_FALSE(c.gregLoading.value());
    EXPECT_FALSE(c.hijriLoading.value());
    // The month moves on to April although the list still holds March.
    EXPECT_EQ(c.gregMonth.value(), 4);
    EXPECT_TRUE(capture.contains(QStringLiteral("database is locked")));
}

}  // namespace
