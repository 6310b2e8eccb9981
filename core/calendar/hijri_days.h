#pragma once

#include "platform/hijri/hijri_calendar.h"

#include <QDate>
#include <QDateTime>
#include <QList>

// One calendar day that falls on a wanted Hijri day of the month.
struct HijriDayMatch {
    QDate date;  // the local calendar day
    int hDay = 0;
    int hMonth = 0;
    bool operator==(const HijriDayMatch&) const = default;
};

// The Hijri date of the local calendar day `date` moved by `correction`
// calendar days (the user's adjustment to the local sighting of the moon).
HijriDate hijriOf(const QDate& date, int correction);
inline HijriDate hijriOf(const QDateTime& date, int correction) { return hijriOf(date.date(), correction); }

// Up to `count` days from `from` on (its own day included), in date order,
// whose corrected Hijri day of the month is one of `days`; at most 400 days
// are looked at.
QList<HijriDayMatch> upcomingHijriDays(const QDate& from, const QList<int>& days, int correction, int count = 3);
inline QList<HijriDayMatch> upcomingHijriDays(const QDateTime& from, const QList<int>& days, int correction,
                                              int count = 3) {
    return upcomingHijriDays(from.date(), days, correction, count);
}
