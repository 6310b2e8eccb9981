#pragma once

#include "core/constants/prayer_name.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The hero's background pictures of each prayer, in order, and the daily
// rotation through them.
class PrayerVisualAssets {
public:
    static const QString kFallback;  // "assets/images/home/prayer_hero/dhuhr_1.jpg"

    static QStringList pictures(PrayerName prayer);
    // The first picture without rotation, else the one at the day index
    // modulo the count.
    static QString hero(PrayerName prayer, bool rotateDaily, const QDateTime& now);
    // Whole days from local midnight of 1 January 2020 to now, truncated
    // toward zero (negative before that day).
    static qint64 dayIndex(const QDateTime& now);
};
