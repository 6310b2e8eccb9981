/*
 * Checks the fasting rules and the duration text as plain functions, without building a widget.
 * One pair of times is tried at moments on and around both ends of the fast.
 */
#include "features/home/ramadan/ramadan_card.h"

#include <gtest/gtest.h>

namespace {

// Only fajr and maghrib vary, the two times RamadanDay::of reads; the rest are filler.
PrayerTimeModel day(const char* fajr, const char* maghrib) {
    PrayerTimeModel m;
    m.month = 3;
    m.day = 1;
    m.fajr = QString::fromLatin1(fajr);
    m.shurouq = QStringLiteral("06:00");
    m.dhuhr = QStringLiteral("12:10");
    m.asr = QStringLiteral("15:40");
    m.maghrib = QString::fromLatin1(maghrib);
    m.isha = QStringLiteral("20:30");
    return m;
}

TEST(RamadanRulesTest, FastingSpanTimeLeftAndLength) {
    const PrayerTimeModel today = day("04:30", "19:10");
    const QDate date(2027, 2, 20);
    struct Row {
        QTime at;
        bool fasting;
        QString left;  // shown while fasting
    };
    const Row rows[] = {
        {QTime(3, 0), false, {}},
        {QTime(4, 30), false, {}},  // at fajr itself the fast has not begun
        {QTime(4, 30, 1), true, QStringLiteral("14:39:59")},
        {QTime(18, 9, 5), true, QStringLiteral("01:00:55")},
        {QTime(19, 9, 59), true, QStringLiteral("00:00:01")},
        {QTime(19, 10), false, {}},  // exactly at maghrib it is broken
        {QTime(23, 0), false, {}},
    };
    for (const Row& row : rows) {
        const RamadanDay r = RamadanDay::of(today, QDateTime(date, row.at));
        EXPECT_EQ(r.fasting, row.fasting) << row.at.toString().toStdString();
        // From 04:30 to 19:10 is 880 minutes, and the length must not depend on the time of
        // asking.
        EXPECT_EQ(r.fastMinutes, 14 * 60 + 40) << row.at.toString().toStdString();
        if (row.fasting) {
            EXPECT_EQ(ramadanDurationText(r.secondsLeft), row.left) << row.at.toString().toStdString();
        }
    }
    // A length over a day keeps counting hours instead of starting again at 24.
    EXPECT_EQ(ramadanDurationText(100 * 3600 + 5), QStringLiteral("100:00:05"));
}

}  // namespace
