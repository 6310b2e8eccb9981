#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The first adhan of fajr, before the listed fajr. In the cities whose
// published fajr is the second fajr the lead is the time the sun takes to
// rise from 18.4 to 15 degrees below the horizon; elsewhere the user may
// switch it on with a fixed lead.
class FirstFajr {
public:
    static bool isSecondFajrCity(const std::optional<QString>& cityCode);
    static bool enabledFor(std::optional<bool> storedSwitch, const std::optional<QString>& cityCode);
    // One of 10, 15, 20, 30, 45, 60; anything else is 20.
    static int validMinutes(std::optional<int> minutes);
    static std::optional<int> leadMinutes(const std::optional<QString>& cityCode, const QDateTime& fajr, bool enabled,
                                          std::optional<int> userMinutes, std::optional<double> latitude);
    // Minutes between the sun at 18.4 and at 15 degrees below the horizon on
    // the date's calendar day; empty where it never sinks that low.
    static std::optional<double> twilightGapMinutes(const QDateTime& date, double latitude);
    // Solar declination in degrees (Spencer's series) of the date's calendar day.
    static double declination(const QDateTime& date);
    static std::optional<QDateTime> time(const std::optional<QString>& cityCode, bool enabled, const QDateTime& fajr,
                                         std::optional<int> userMinutes, std::optional<double> latitude);
};

// The minutes of the pre-fajr reminder.
class PreFajrMinutes {
public:
    static bool isPreset(int minutes);
    // 1..240 from a typed text (Arabic-Indic digits allowed), else empty.
    static std::optional<int> parse(const QString& text);
    static int clamp(int minutes);  // 0..240, 0 meaning no alert
};
