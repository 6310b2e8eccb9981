#pragma once

#include "core/prayer/prayer_time_model.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

enum class DeedKind { sunnah, adhkar, note };

// One recommended act of the day or night, current strictly between its
// start and its end.
struct DayNightDeed {
    QString id;
    QString title;
    QString intro;
    QString text;
    QString source;
    DeedKind kind = DeedKind::sunnah;
    QDateTime start;
    QDateTime end;
};

struct DeedsNow {
    std::optional<DayNightDeed> next;  // only when nothing is active
    QList<DayNightDeed> active;
};

// The acts of the calendar day of `now`, in their fixed order, with windows
// anchored to that day's prayer times (offsets included). Friday rows follow
// the weekday of `now`; the hijama row the corrected Hijri day (17, 19, 21).
QList<DayNightDeed> dayNightDeeds(const PrayerTimeModel& times, const QDateTime& now, int hijriDay);

// The acts current now (both bounds strict), and when there are none, the
// one starting soonest after now (the earlier row wins a tie).
DeedsNow deedsAt(const PrayerTimeModel& times, const QDateTime& now, int hijriDay);

// The adhkar category an act opens, or empty when it opens none.
QString adhkarCategoryForDeed(const QString& id);
