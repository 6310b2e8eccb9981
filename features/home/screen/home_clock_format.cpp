/*
 * Turns a date and time into home-page clock text; both formatters go through dialText, which
 * reads the 24-hour choice at each call.
 */
#include "features/home/screen/home_clock_format.h"

#include "core/l10n/numerals.h"

namespace {

QString dialText(const QDateTime& time, ClockMark mark) { return formatClock(time.time(), clockUses24Hour(), mark); }

}  // namespace

bool homeUses24HourDial() { return clockUses24Hour(); }

QString fmtHHMM(const QDateTime& time) { return dialText(time, ClockMark::shown); }

QString fmtClockShort(const QDateTime& time) { return dialText(time, ClockMark::hidden); }
