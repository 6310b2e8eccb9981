#pragma once

#include "core/prayer/prayer_time_model.h"

#include <QDateTime>

#include <chrono>
#include <optional>

// The night from maghrib to the following fajr: its middle and the start of
// its last third. Every instant comes from PrayerTimeModel::timeForPrayer
// (offsets included); halving and two thirds truncate to the microsecond.
class IslamicNightTimes {
public:
    struct Night {
        std::chrono::microseconds length;
        QDateTime start;
    };

    // The night that begins at the date's maghrib.
    static QDateTime fajrEndingNight(const PrayerTimeModel& model, const QDate& date);
    static std::chrono::microseconds nightDuration(const PrayerTimeModel& model, const QDate& date);
    static bool hasSchedulableNight(const PrayerTimeModel& model, const QDate& date);
    static std::optional<QDateTime> islamicMidnight(const PrayerTimeModel& model, const QDate& date);
    static std::optional<QDateTime> lastThirdStart(const PrayerTimeModel& model, const QDate& date);

    // The night that ends at the date's fajr, begun at the same row's
    // maghrib on the previous calendar day.
    static std::optional<Night> nightEndingOn(const PrayerTimeModel& model, const QDate& date);
    static std::optional<QDateTime> midnightOfNightEndingOn(const PrayerTimeModel& model, const QDate& date);
    static std::optional<QDateTime> lastThirdStartOfNightEndingOn(const PrayerTimeModel& model, const QDate& date);
};
