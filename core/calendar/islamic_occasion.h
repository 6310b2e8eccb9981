#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One Islamic occasion the user can be reminded of: its Hijri date, how many
// days ahead the reminder comes, the local time of the reminder and its
// Arabic texts. The catalogue is fixed; its order is the order of the
// occasions settings list and of the occasions' alert ids.
struct IslamicOccasion {
    QString id;  // also the key part of the occasion's switch
    QString title;
    int hijriMonth = 1;
    int hijriDay = 1;
    int leadDays = 0;
    int hour = 0;
    int minute = 0;
    QString reminderTitle;
    QString reminderBody;

    // The thirteen occasions, in catalogue order.
    static const QList<IslamicOccasion>& all();

    // The first reminder instant strictly after `now`: this occasion in the
    // current or the next Hijri year (of `now` shifted by `correction`
    // days), brought back to the Gregorian calendar, moved back by the
    // correction and the lead days as whole calendar days, at the reminder's
    // local time. None when neither year gives one.
    std::optional<QDateTime> nextFireDate(const QDateTime& now, int correction) const;
};
