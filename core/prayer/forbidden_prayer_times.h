#pragma once

#include "core/prayer/prayer_time_model.h"

#include <QDateTime>
#include <QList>

enum class ForbiddenPeriodKind { fromFajr, zenith, fromAsr };

struct ForbiddenPeriod {
    ForbiddenPeriodKind kind;
    QDateTime start;
    QDateTime end;
};

// The three periods of a day in which voluntary prayer is disliked.
class ForbiddenPrayerTimes {
public:
    // fromFajr: fajr to shurouq + 20 min; zenith: dhuhr - 10 min to dhuhr;
    // fromAsr: asr to maghrib. Offsets included, all on the given date.
    static QList<ForbiddenPeriod> of(const PrayerTimeModel& model, const QDate& date);
};
