/*
 * Passes the three Hijri days and a count of three to the shared Hijri search, and turns its
 * matches and plain day counts into short Arabic text.
 */
#include "features/home/cards/hijama/hijama_days.h"

#include "features/home/dates/home_date_names.h"
#include "features/home/screen/home_text.h"

QList<HijriDayMatch> upcomingHijamaDays(const QDate& today, int correction) {
    return upcomingHijriDays(today, kHijamaHijriDays, correction, 3);
}

QString hijamaDayLabel(const HijriDayMatch& day) {
    return HomeDateNames::weekday(day.date.dayOfWeek()) + QLatin1Char(' ') + QString::number(day.hDay) +
           QLatin1Char(' ') + HomeDateNames::hijriMonth(day.hMonth);
}

QString hijamaInDays(int days) {
    // Zero and negative counts both read as today, so a past day shows no minus sign.
    if (days <= 0) return HomeText::tr("اليوم");
    if (days == 1) return HomeText::tr("غدًا");
    if (days == 2) return HomeText::tr("بعد يومين");
    // Western digits, as QString::number gives them.
    const QString n = QString::number(days);
    if (days <= 10) return HomeText::tr("بعد ") + n + HomeText::tr(" أيام");
    return HomeText::tr("بعد ") + n + HomeText::tr(" يومًا");
}

int hijamaDaysBetween(const QDate& from, const QDate& to) { return int(from.daysTo(to)); }
