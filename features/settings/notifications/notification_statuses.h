#pragma once

#include "core/constants/adhan_sounds.h"

#include <QList>
#include <QString>

#include <optional>

class PrayerAlertSettings;
class ReminderSettings;

// The statuses and labels of the notification screens, as pure functions of
// what they read. Every number goes through the chosen digits.
namespace NotificationStatus {

// How many of the six slots have pre-adhan minutes above 0, plus Friday when
// its minutes are at least 1; the same for the iqamah reminders.
int activePreAdhanSlotCount(const PrayerAlertSettings& s);
int activeIqamahSlotCount(const PrayerAlertSettings& s);
// How many of the dhikr reminders are switched on.
int activeDhikrReminderCount(const ReminderSettings& s);
// Whether any reminder of the other-notifications screen is on, or a custom
// notification exists.
bool anyOtherNotificationOn(const ReminderSettings& s);

QString onAthanSummary(const PrayerAlertSettings& s);
QString beforeAthanSummary(const PrayerAlertSettings& s);
QString afterAthanSummary(const PrayerAlertSettings& s);
QString otherSummary(const ReminderSettings& s);
QString dhikrRemindersSummary(const ReminderSettings& s);
QString occasionsSummary(const ReminderSettings& s);
// The master panel's line: the at-adhan status and " عند الأذان", or the
// notice that alerts are off.
QString masterSummary(const PrayerAlertSettings& s);
QString otherStatus(bool anyOn);

// Minutes of a timing panel: the number and " د".
QString timingMinuteLabel(int minutes);
// The iqama row: "بدون" below 1, else "بعد الأذان بـ " + m + " د".
QString iqamaTimeValue(int minutes);
// The iqama wheel's heading: "بدون إقامة" for 0.
QString iqamaWheelHeading(int minutes);
// The plain wheel's heading: "التنبيه مضبوط على " + m + " د".
QString wheelHeading(int minutes);
// The silence minutes: "لا يُسكت" for 0, " دقيقة" above 10, else " دقائق".
QString silenceMinutesLabel(int minutes);

// "صوت واحد متاح." … " صوتًا متاحًا.", by the count of sounds.
QString voicesAvailable(int count);
// The note under a downloadable voice; none once it is installed.
std::optional<QString> voiceDownloadNote(bool installed, std::optional<double> progress, bool failed,
                                         std::optional<qint64> sizeBytes);

// What the planner plays on a Friday for dhuhr's choice.
AdhanSoundOption preAthanSoundForJumuahDisplay(const AdhanSoundOption& option);
AdhanSoundOption iqamahSoundForJumuahDisplay(const AdhanSoundOption& option);

// A custom notification's days: "يومياً" for none, else the day names in
// stored order joined by "، ".
QString customDaysText(const QList<int>& days);
QString weekdayName(int isoDay);

// "HH:mm" read leniently: each part that is missing or not an integer takes
// its fallback; clamped into the day when asked.
struct HourMinute {
    int hour = 0;
    int minute = 0;
};
HourMinute parseHourMinute(const QString& text, int fallbackHour, bool clamp);
QString hourMinuteText(int hour, int minute);

}  // namespace NotificationStatus
