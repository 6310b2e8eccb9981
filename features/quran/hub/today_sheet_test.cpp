/*
 * Feeds todaySheetContent fixed clocks, prayer times and countdown texts and compares the content
 * it returns with literal Arabic strings. The helpers build the input: day() gives one set of
 * prayer times and at() a moment in December 2026, where the 18th is a Friday, while markedRow()
 * reduces the rows to the index of the highlighted one. Because the clock is passed in as now, the
 * results do not depend on the day the tests run. The cases cover the next prayer, the texts of
 * the rows, and the sheet when no times are given.
 */
#include "features/quran/hub/today_sheet.h"

#include <gtest/gtest.h>

namespace {

// Asr is the one prayer with an offset: 14:45 plus 2 minutes, so the row test can tell an applied
// offset (14:47) from a dropped one.
PrayerTimeModel day() {
    PrayerTimeModel t;
    t.month = 12;
    t.day = 18;
    t.fajr = QStringLiteral("05:00");
    t.shurouq = QStringLiteral("06:30");
    t.dhuhr = QStringLiteral("12:00");
    t.asr = QStringLiteral("14:45");
    t.maghrib = QStringLiteral("17:05");
    t.isha = QStringLiteral("18:30");
    t.offsetAsr = 2;
    return t;
}

QDateTime at(int d, int h, int m = 0) { return QDateTime(QDate(2026, 12, d), QTime(h, m)); }

// Stops at the first marked row; -1 stands for no mark, as the cases after isha expect.
int markedRow(const TodaySheetContent& c) {
    for (int i = 0; i < c.rows.size(); ++i)
        if (c.rows[i].marked) return i;
    return -1;
}

TEST(TodaySheet, TheNextPrayerIsMarkedTodayOrNamedForTomorrow) {
    struct Case {
        const char* what;
        QDateTime now;
        std::optional<PrayerName> next;
        std::optional<QDateTime> nextAt;
        QString countdown;
        int marked;
        QString rowCountdown;
        std::optional<QString> tomorrow;
    };
    // Dhuhr is row 2 because shurouq takes row 1. With the countdown "-0:01" today's row keeps its
    // mark and only its countdown text is empty. The two cases with "--:--:--" expect neither a
    // mark nor a line for tomorrow, whether the instant is known or not.
    const Case cases[] = {
        {"before the Friday prayer", at(18, 10), PrayerName::dhuhr, at(18, 12), QStringLiteral("2:00:00"), 2,
         QStringLiteral("بعد 2:00:00"), std::nullopt},
        {"a countdown that is absent", at(18, 10), PrayerName::dhuhr, at(18, 12), QStringLiteral("-0:01"), 2, QString(),
         std::nullopt},
        {"after isha", at(18, 21), PrayerName::fajr, at(19, 5), QStringLiteral("8:00:00"), -1, QString(),
         QStringLiteral("التالية الفجر غداً · بعد 8:00:00")},
        {"no instant known", at(18, 21), PrayerName::fajr, std::nullopt, QStringLiteral("--:--:--"), -1, QString(),
         std::nullopt},
        {"tomorrow without a countdown", at(18, 21), PrayerName::fajr, at(19, 5), QStringLiteral("--:--:--"), -1,
         QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TodaySheetContent content = todaySheetContent({.now = c.now,
                                                             .cityName = QStringLiteral("طرابلس"),
                                                             .today = day(),
                                                             .next = c.next,
                                                             .nextAt = c.nextAt,
                                                             .countdown = c.countdown});
        // An ASSERT, since the checks below index into the rows.
        ASSERT_EQ(content.rows.size(), 6);
        EXPECT_FALSE(content.message);
        EXPECT_EQ(markedRow(content), c.marked);
        if (c.marked >= 0) {
            EXPECT_EQ(content.rows[c.marked].countdown, c.rowCountdown);
            EXPECT_TRUE(content.rows[c.marked].accessibleLabel.endsWith(QStringLiteral("، الصلاة التالية")));
        }
        // Both sides are optionals, so std::nullopt is met only by an absent line, not by an empty
        // one.
        EXPECT_EQ(content.tomorrowLine, c.tomorrow);
    }
}

TEST(TodaySheet, RowsNameFridaysPrayerAndShowTimesWithTheirOffsets) {
    const TodaySheetContent friday =
        todaySheetContent({.now = at(18, 9), .today = day(), .countdown = QStringLiteral("--:--:--")});
    const QStringList names{"الفجر", "الشروق", "الجمعة", "العصر", "المغرب", "العشاء"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(friday.rows[i].name, names[i]);
    EXPECT_EQ(friday.rows[3].time, QStringLiteral("14:47")) << "the user's offset is in the time";
    EXPECT_EQ(friday.rows[3].accessibleLabel, QStringLiteral("العصر 14:47"));
    EXPECT_EQ(friday.subtitle, QStringLiteral("18 ديسمبر 2026")) << "a city without a name adds nothing";

    // Only now moves to the 17th, a Thursday, while day() still says 18: the name of the noon row
    // follows the clock, not the date in the prayer times.
    const TodaySheetContent thursday = todaySheetContent(
        {.now = at(17, 9), .today = day(), .countdown = QStringLiteral("1:00"), .use24HourFormat = false});
    EXPECT_EQ(thursday.rows[2].name, QStringLiteral("الظهر"));
    EXPECT_EQ(thursday.rows[2].time, QStringLiteral("12:00 م"));
    EXPECT_EQ(thursday.rows[0].time, QStringLiteral("05:00 ص"));
}

TEST(TodaySheet, WithoutTimesItShowsTheDatesAndTheMessageOnly) {
    // The next prayer and its countdown are filled in although today is left out, so the absent
    // tomorrowLine below shows that missing times win over a known next prayer.
    const TodaySheetContent none = todaySheetContent({.now = at(18, 9),
                                                      .cityName = QStringLiteral("طرابلس"),
                                                      .next = PrayerName::fajr,
                                                      .nextAt = at(19, 5),
                                                      .countdown = QStringLiteral("8:00:00")});
    EXPECT_TRUE(none.title.startsWith(QStringLiteral("الجمعة "))) << none.title.toStdString();
    EXPECT_TRUE(none.title.endsWith(QStringLiteral(" هـ")));
    EXPECT_EQ(none.subtitle, QStringLiteral("18 ديسمبر 2026 · طرابلس"));
    EXPECT_EQ(none.message, QStringLiteral("لم تُحسب مواقيت اليوم بعد. اختر مدينتك من الإعدادات."));
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_FALSE(none.tomorrowLine);

    const TodaySheetContent shifted =
        todaySheetContent({.now = at(18, 9), .hijriCorrection = 1, .countdown = QStringLiteral("--:--:--")});
    EXPECT_NE(shifted.title, none.title) << "the Hijri correction moves the Hijri day";
    EXPECT_TRUE(shifted.title.startsWith(QStringLiteral("الجمعة "))) << "but not the weekday";
}

}  // namespace
