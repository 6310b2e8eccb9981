#pragma once

#include "core/calendar/hijri_days.h"

#include <QDate>
#include <QList>
#include <QString>

// The sunnah days for cupping: the 17th, 19th and 21st of the Hijri month.
inline const QList<int> kHijamaHijriDays{17, 19, 21};

// The next three hijama days from `today` on (today included), found with
// the user's Hijri correction.
QList<HijriDayMatch> upcomingHijamaDays(const QDate& today, int correction);

// "<weekday> <Hijri day> <Hijri month>", digits left as they are.
QString hijamaDayLabel(const HijriDayMatch& day);

// How far a day is: "اليوم", "غدًا", "بعد يومين", "بعد n أيام" (3..10),
// "بعد n يومًا" (11 on); digits left as they are.
QString hijamaInDays(int days);

// Whole calendar days from `from` to `to` (negative when `to` is earlier).
int hijamaDaysBetween(const QDate& from, const QDate& to);
