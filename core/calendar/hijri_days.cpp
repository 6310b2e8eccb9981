/*
 * Turns local days into corrected Hijri dates and searches forward from a day for wanted days of
 * the Hijri month.
 */
#include "core/calendar/hijri_days.h"

namespace {

// Longer than a Hijri year; it ends the search when nothing matches.
constexpr int kScanDays = 400;

}  // namespace

HijriDate hijriOf(const QDate& date, int correction) { return HijriCalendar::fromGregorian(date.addDays(correction)); }

QList<HijriDayMatch> upcomingHijriDays(const QDate& from, const QList<int>& days, int correction, int count) {
    QList<HijriDayMatch> found;
    for (int i = 0; i < kScanDays && found.size() < count; ++i) {
        const QDate day = from.addDays(i);
        const HijriDate h = hijriOf(day, correction);
        if (days.contains(h.day)) found.append({day, h.day, h.month});
    }
    return found;
}
