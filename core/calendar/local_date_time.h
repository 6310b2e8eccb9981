#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The local instant of a wall-clock time on a calendar date. A time that the
// clocks skip (the hour lost when summer time starts) does not exist; the
// first minute after the gap stands for it, so a reminder set inside the gap
// still comes that day, as late as the clocks allow.
QDateTime localDateTime(const QDate& date, const QTime& time);
