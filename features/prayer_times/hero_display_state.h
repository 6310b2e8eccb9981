#pragma once

#include "core/constants/prayer_name.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the home hero counts: to the adhan, to the iqamah, or the time since
// the last prayer (the user's toggle).
enum class HeroCountdownPhase { untilAdhan, untilIqamah, passed };

// Everything the home hero shows, rebuilt on every tick.
struct HeroDisplayState {
    HeroCountdownPhase phase = HeroCountdownPhase::untilAdhan;
    QString headline;
    QString countdown;
    QDateTime spanStart;
    QDateTime spanEnd;
    PrayerName prayer = PrayerName::fajr;
    QString startLabel;
    QDateTime startTime;
    QString endLabel;
    QDateTime endTime;

    bool operator==(const HeroDisplayState&) const = default;
};

// The span the hero's progress runs across. Between fajr and dhuhr, shurouq
// splits it in two, since it is the end of fajr's time.
struct HeroLeg {
    std::optional<PrayerName> previous;
    QDateTime start;
    PrayerName next = PrayerName::fajr;
    QDateTime end;

    bool operator==(const HeroLeg&) const = default;
};
