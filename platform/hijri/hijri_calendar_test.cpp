#include "platform/hijri/hijri_calendar.h"

#include <gtest/gtest.h>

namespace {

// Month starts of the published Umm al-Qura calendar (the official Saudi
// calendar), each matching the announced start of the month that year:
// Ramadan and Eid al-Fitr 1444 and 1445, the new year 1445 and 1446, and
// Eid al-Adha 1445 (10 Dhu al-Hijjah).
struct KnownDay {
    HijriDate hijri;
    QDate gregorian;
};
const KnownDay knownDays[] = {
    {{1444, 9, 1}, QDate(2023, 3, 23)}, {{1444, 10, 1}, QDate(2023, 4, 21)}, {{1445, 1, 1}, QDate(2023, 7, 19)},
    {{1445, 9, 1}, QDate(2024, 3, 11)}, {{1445, 10, 1}, QDate(2024, 4, 10)}, {{1445, 12, 10}, QDate(2024, 6, 16)},
    {{1446, 1, 1}, QDate(2024, 7, 7)},  {{1446, 9, 1}, QDate(2025, 3, 1)},
};

TEST(HijriCalendarTest, KnownUmmAlQuraDaysBothWays) {
    for (const auto& k : knownDays) {
        SCOPED_TRACE(k.gregorian.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(HijriCalendar::fromGregorian(k.gregorian), k.hijri);
        EXPECT_EQ(HijriCalendar::toGregorian(k.hijri), k.gregorian);
    }
    // The day before a month start is the last day of the previous month.
    EXPECT_EQ(HijriCalendar::fromGregorian(QDate(2023, 4, 20)), (HijriDate{1444, 9, 29}));
    EXPECT_EQ(HijriCalendar::fromGregorian(QDate(2024, 4, 9)), (HijriDate{1445, 9, 30}));
}

TEST(HijriCalendarTest, MonthLengthsFollowTheTables) {
    // From the month starts above: Ramadan 1444 had 29 days, Ramadan 1445 had 30.
    EXPECT_EQ(HijriCalendar::daysInMonth(1444, 9), 29);
    EXPECT_EQ(HijriCalendar::daysInMonth(1445, 9), 30);
    for (int year = 1300; year <= 1600; ++year) {
        int total = 0;
        for (int month = 1; month <= 12; ++month) {
            const int days = HijriCalendar::daysInMonth(year, month);
            ASSERT_TRUE(days == 29 || days == 30) << year << "/" << month;
            total += days;
        }
        const qint64 span =
            HijriCalendar::toGregorian({year, 1, 1}).daysTo(HijriCalendar::toGregorian({year + 1, 1, 1}));
        ASSERT_EQ(total, span) << year;
        ASSERT_TRUE(total == 354 || total == 355) << year;
    }
}

TEST(HijriCalendarTest, EveryDayRoundTripsAndAdvancesByOne) {
    const QDate first(1990, 1, 1);
    const QDate last(2060, 12, 31);
    HijriDate previous = HijriCalendar::fromGregorian(first.addDays(-1));
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const HijriDate h = HijriCalendar::fromGregorian(d);
        ASSERT_TRUE(HijriCalendar::isValid(h)) << d.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(HijriCalendar::toGregorian(h), d);
        HijriDate expected{previous.year, previous.month, previous.day + 1};
        if (previous.day == HijriCalendar::daysInMonth(previous.year, previous.month)) {
            expected = previous.month == 12 ? HijriDate{previous.year + 1, 1, 1}
                                            : HijriDate{previous.year, previous.month + 1, 1};
        }
        ASSERT_EQ(h, expected) << d.toString(Qt::ISODate).toStdString();
        previous = h;
    }
}

TEST(HijriCalendarTest, InvalidInput) {
    const HijriDate invalid[] = {
        {},           {1445, 0, 1},  {1445, 13, 1},
        {1445, 9, 0}, {1445, 9, 31}, {1444, 9, 30},
        {0, 1, 1},    {-3, 1, 1},    {HijriCalendar::maxYear + 1, 1, 1},
    };
    for (const auto& h : invalid) {
        SCOPED_TRACE(testing::Message() << h.year << "/" << h.month << "/" << h.day);
        EXPECT_FALSE(HijriCalendar::isValid(h));
        EXPECT_FALSE(HijriCalendar::toGregorian(h).isValid());
    }
    EXPECT_EQ(HijriCalendar::daysInMonth(1445, 0), 0);
    EXPECT_EQ(HijriCalendar::daysInMonth(1445, 13), 0);
    EXPECT_EQ(HijriCalendar::daysInMonth(0, 1), 0);

    EXPECT_FALSE(HijriCalendar::isValid(HijriCalendar::fromGregorian(QDate())));
    // Before the first day of the Hijri era there is no Hijri date.
    EXPECT_FALSE(HijriCalendar::isValid(HijriCalendar::fromGregorian(QDate(600, 1, 1))));
    EXPECT_TRUE(HijriCalendar::isValid(HijriCalendar::fromGregorian(QDate(700, 1, 1))));
}

}  // namespace
