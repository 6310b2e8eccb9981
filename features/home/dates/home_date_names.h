#pragma once

#include "platform/hijri/hijri_calendar.h"

#include <QDate>
#include <QString>

// The names the home page writes dates with, in the interface language.
// Months are numbered 1-12, weekdays 1 (Monday) to 7 (Sunday); a number out
// of range gives an empty text.
namespace HomeDateNames {

QString gregorianMonth(int month);
QString weekday(int dayOfWeek);
// The home page's Hijri months ("ربيع الآخر" for the fourth).
QString hijriMonth(int month);
// The date card's own Hijri months ("ربيع الثاني" for the fourth).
QString dateCardHijriMonth(int month);
// The Hijri calendar card's months and weekdays, written with vowel marks.
QString calendarCardHijriMonth(int month);
QString calendarCardWeekday(int dayOfWeek);
// The week strip's short day names (Friday without vowel marks).
QString weekStripDay(int dayOfWeek);

// " م" / " هـ" after a year (" AD" / " AH" in English).
QString gregorianEraSuffix();
QString hijriEraSuffix();

}  // namespace HomeDateNames
