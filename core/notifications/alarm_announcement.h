#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

class Preferences;

// Tells the user once per installation about the full-screen fajr alarm,
// where the platform has such alarms; a desktop without them never shows it
// and never records it as shown.
inline constexpr char kAlarmAnnouncementShownKey[] = "alarm_announcement_shown";

struct AlarmAnnouncementSteps {
    std::function<QCoro::Task<bool>()> isSupported;
    // Whether the screen that asks is still there.
    std::function<bool()> mounted;
    // Shows the announcement; completes when it closes.
    std::function<QCoro::Task<void>()> present;
};

QCoro::Task<void> maybeShowAlarmAnnouncement(Preferences& store, AlarmAnnouncementSteps steps);
