#pragma once

#include "core/constants/dhikr_reminders.h"
#include "core/constants/adhan_sounds.h"
#include "core/constants/prayer_name.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ReminderSettings;

// What the settings store asks of the services around it. Each is looked up
// in the Registry under the interface's own type when needed; a service that
// is not registered is skipped, so the store works before and without it.

// The prayer-times controller's side: its planning pass and its day.
class SettingsReplanner {
public:
    virtual ~SettingsReplanner() = default;
    // One planning pass of every prayer alert; requests close together are
    // merged by the controller.
    virtual QCoro::Task<void> rescheduleNotifications() = 0;
    // Re-reads the days after a change of offsets, iqamah or clock format.
    virtual QCoro::Task<void> refreshAfterOffsetChange() = 0;
    virtual void refreshFirstFajr() = 0;
    virtual QCoro::Task<void> applyHijriCorrection(int days) = 0;
    virtual void refreshWidgets() = 0;
    // Today's instant of a prayer (its offset included), or none while the
    // controller has no record for today.
    virtual std::optional<QDateTime> todayPrayerInstant(PrayerName prayer) const = 0;
    // Completes once the controller has loaded its first day and no planning
    // pass is running, so that a full cancel never races a pass that is
    // writing alerts. A controller that has no passes of its own keeps this.
    virtual QCoro::Task<void> untilPlanningIdle() { co_return; }
};

// The notification planner's side.
class SettingsNotificationPlanner {
public:
    virtual ~SettingsNotificationPlanner() = default;
    virtual QCoro::Task<void> scheduleAdhkarReminders(QList<DhikrReminderSchedule> schedules, bool eveningEnabled,
                                                      QString eveningTime, bool morningEnabled,
                                                      QString morningTime) = 0;
    // Minutes after which a shown prayer alert hides itself (0: never).
    virtual void setPrayerAlertTimeoutMinutes(int minutes) = 0;
};

// The reminder categories that the planner builds from the store's own
// values; each call cancels its category and plans it anew.
class SettingsReminderPlanner {
public:
    virtual ~SettingsReminderPlanner() = default;
    virtual QCoro::Task<void> scheduleFastingReminders(const ReminderSettings& settings) = 0;
    virtual QCoro::Task<void> scheduleHijamaReminders(const ReminderSettings& settings) = 0;
    virtual QCoro::Task<void> scheduleCustomNotifications(const ReminderSettings& settings) = 0;
};

// What the notification upkeep asks of the notification service.
class SettingsNotificationUpkeep {
public:
    virtual ~SettingsNotificationUpkeep() = default;
    virtual QCoro::Task<void> cancelAll() = 0;
    // Cancels every id of the scheme used before "v2".
    virtual QCoro::Task<void> sweepLegacyNotificationIds() = 0;
    // How many superseded notification channels were deleted.
    virtual QCoro::Task<int> deleteSupersededChannels() = 0;
    // Whether the operating system allows notifications; none when it
    // cannot tell (which counts as not denied).
    virtual QCoro::Task<std::optional<bool>> osNotificationsEnabled() = 0;
};

// The reading plans' reminders.
class KhatmaReminderPlanner {
public:
    virtual ~KhatmaReminderPlanner() = default;
    // Re-plans them; reads the khatma switch of the reminders itself.
    virtual QCoro::Task<void> rescheduleKhatmaReminders() = 0;
};

// The adhan voice store's side.
class AdhanVoiceInstaller {
public:
    virtual ~AdhanVoiceInstaller() = default;
    virtual std::optional<AdhanVoiceLocal> localFor(const QString& voiceId) const = 0;
    // Installs whichever of the given voices are missing; true when at
    // least one became newly installed.
    virtual QCoro::Task<bool> ensureInstalled(QStringList voiceIds) = 0;
};

// The recitation service's side.
class RecitationAudioTarget {
public:
    virtual ~RecitationAudioTarget() = default;
    virtual void setContinueToNextSurah(bool on) = 0;
    // The playback speed of the published state (NaN when unknown).
    virtual double playbackSpeed() const = 0;
    virtual QCoro::Task<void> setPlaybackSpeed(double speed) = 0;
};

enum class ThemeModeChoice { system, light, dark };

// The root application and its themes.
class SettingsAppearanceHost {
public:
    virtual ~SettingsAppearanceHost() = default;
    // The true-black dark colours follow this flag everywhere.
    virtual void setTrueBlack(bool on) = 0;
    // The reader chrome colours are derived from this palette.
    virtual void setReaderChromePalette(const QString& paletteId) = 0;
    virtual void setThemeMode(ThemeModeChoice mode) = 0;
    // Rebuilds every screen.
    virtual void rebuildAll() = 0;
};

// The new-feature badges.
class NewFeatureMarker {
public:
    virtual ~NewFeatureMarker() = default;
    virtual void markNewFeatureOpened(const QString& featureId) = 0;
};
