#include "core/calendar/local_date_time.h"

QDateTime localDateTime(const QDate& date, const QTime& time) {
    QDateTime at(date, time);
    if (at.isValid() || !date.isValid() || !time.isValid()) return at;
    // Gaps last at most a few hours; step past one minute at a time.
    const int start = time.msecsSinceStartOfDay() / 60000;
    for (int minute = start + 1; minute < 24 * 60; ++minute) {
        at = QDateTime(date, QTime(minute / 60, minute % 60));
        if (at.isValid()) return at;
    }
    return QDateTime(date.addDays(1), QTime(0, 0));
}
