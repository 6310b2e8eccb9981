#pragma once

#include <QDate>

// A day of the Hijri calendar; months are 1 (Muharram) to 12 (Dhu al-Hijjah).
// A default-constructed date is invalid.
struct HijriDate {
    int year = 0;
    int month = 0;
    int day = 0;

    friend bool operator==(const HijriDate&, const HijriDate&) = default;
};

// Conversion between the Gregorian calendar and the Umm al-Qura Hijri
// calendar. Within the years the Umm al-Qura tables cover (1300 to 1600 AH)
// the months follow those tables; outside them the arithmetic Islamic
// calendar takes over. Dates are calendar days, with no time or zone.
class HijriCalendar {
public:
    static constexpr int minYear = 1;
    static constexpr int maxYear = 9999;

    // An invalid HijriDate for an invalid or out-of-range date.
    static HijriDate fromGregorian(const QDate& date);

    // An invalid QDate for a Hijri date that does not exist.
    static QDate toGregorian(const HijriDate& date);

    // 29 or 30; 0 for a year or month outside the calendar.
    static int daysInMonth(int year, int month);

    static bool isValid(const HijriDate& date);
};
