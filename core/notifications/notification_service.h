#pragma once

#include "core/constants/adhan_sounds.h"
#include "core/constants/prayer_name.h"
#include "core/notifications/notification_scheduler.h"
#include "core/notifications/reminders/repeating_notification_scheduler.h"
#include "core/prayer/prayer_time_model.h"
#include "core/notifications/notification_channel_ids.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One alert chosen by the last prayer pass.
struct PlannedAlert {
    QDateTime at;
    int id = 0;
    bool isAdhan = false;  // an at-adhan or first-fajr alert
    bool operator==(const PlannedAlert&) const = default;
};

// The texts of one planned adhan or first-fajr alert.
struct AdhanCopy {
    QString body;
    int id = 0;
    QString title;
    bool operator==(const AdhanCopy&) const = default;
};

// Everything one prayer pass plans from: the days and every alert
// preference, as the planning pass gathered them.
struct PrayerDaysInput {
    QList<PrayerNotificationDay> days;  // today first; at most 14 are used
    bool muteByButtons = true;
    QMap<PrayerName, AdhanSoundOption> adhanSounds;  // already playable
    int volumePayload = -1;
    QSet<int> alarmedDays;           // day indexes that got native alarms
    QList<PrayerName> alarmPrayers;  // prayers with native alarms
    std::optional<QString> cityLabel;
    // Whether the city keeps another clock than this computer's at an
    // instant: the texts then say their times are the computer's. Unset: it
    // keeps the same.
    std::function<bool(const QDateTime&)> cityClockDiffers;
    QMap<PrayerName, bool> atAdhan;  // the five prayers' at-adhan switches
    // The first fajr of a day, or none; absent while first fajr is off.
    std::function<std::optional<QDateTime>(const PrayerNotificationDay&)> firstFajrFor;
    // The iqamah instant of an adhan: the user's adhan-to-iqamah time, the
    // one the home card counts to. The adhan's notice names it and the
    // iqamah alert comes at it, so the two never disagree. Unset or none:
    // no iqamah, no clause and no alert.
    std::function<std::optional<QDateTime>(PrayerName, const QDateTime& adhan)> iqamahFor;
    QMap<PrayerName, bool> iqamahAlerts;  // the five prayers' iqamah alert switches
    bool jumuahIqamahAlert = false;
    int afterSunriseMinutes = 0;  // shurouq has no iqamah: its alert has minutes of its own
    QMap<PrayerName, AdhanSoundOption> iqamahSounds;
    bool jumuahEnabled = false;
    int jumuahPreMinutes = 0;
    int budget = 160;
    QMap<PrayerName, int> preMinutes;
    QMap<PrayerName, AdhanSoundOption> preSounds;
    bool sunriseEnabled = false;
};

// The planner of every operating-system alert of the application. It runs
// in full on every platform: where the scheduler refuses (this desktop
// build), each refusal is counted and logged and the plan is still kept,
// since the in-window adhan and the integrity check rely on it.
class NotificationService {
public:
    static constexpr int kPrayerBlockFirst = 100000;
    static constexpr int kPrayerBlockLast = 113999;
    static constexpr int kHorizonReminderId = 9050;
    static constexpr int kMaxDays = 14;
    static constexpr int kDefaultBudget = 160;
    // An adhan alert shown less than this long ago may still be on screen.
    static constexpr int kOnScreenSeconds = 360;

    explicit NotificationService(std::unique_ptr<NotificationScheduler> scheduler);

    // The process-wide planner over this platform's scheduler.
    static NotificationService& instance();

    // Minutes after which a shown adhan or iqamah alert hides (0: never).
    static int alertAutoHideMinutes;

    // ----- prayer alerts
    // Plans the pre-adhan, adhan, sunrise, iqamah and first-fajr alerts of
    // the days; gives how many were chosen within the budget.
    QCoro::Task<int> schedulePrayerDays(PrayerDaysInput input);
    // The entries that matter most within the budget, latest first.
    static QList<PlannedAlert> planPrayerAlerts(const QList<PlannedAlert>& entries, int budget, const QDateTime& now);
    // Whether the system still holds the next planned alerts.
    QCoro::Task<bool> plannedAlertsIntact();
    QCoro::Task<void> cancelAll();
    QCoro::Task<bool> canScheduleExactNotifications();
    static std::optional<qint64> androidTimeoutAfterFor(const QString& prefix);
    static QString iosAdhanShortSoundFor(PrayerName slot, bool friday, const AdhanSoundOption& sound);
    // Every id of the prayer block, day by day: per slot the at-adhan,
    // pre-adhan and iqamah ids, then the day's first-fajr id.
    static const QList<int>& allPrayerBlockIds();
    static bool isPrayerBlockId(int id) { return id >= kPrayerBlockFirst && id <= kPrayerBlockLast; }

    // ----- the service's other surface
    QCoro::Task<void> init();
    QCoro::Task<std::optional<bool>> osNotificationsEnabled();
    QCoro::Task<bool> requestPermissionsAndReport();
    QCoro::Task<int> deleteSupersededChannels();
    // Cancels every id of the scheme used before "v2".
    QCoro::Task<void> sweepLegacyNotificationIds();
    QCoro::Task<void> routeLaunchTap();
    // One line for the hidden diagnostics gesture; never fails.
    QCoro::Task<QString> diagnostics();

    // The guarded cancel: a failure is counted and logged, never thrown.
    QCoro::Task<void> cancel(int id);
    // Ids pending in the system, or none when the probe fails.
    QCoro::Task<std::optional<QSet<int>>> pendingIds();

    // The named values of one request; title and body travel with them.
    struct AlertPlan {
        QString channelPrefix = QLatin1String(notification_channel_ids::kDhikrReminderPrefix);
        std::optional<QString> channelName;
        int id = 0;
        QDateTime at;
        QString title;
        QString body;
        std::optional<QString> soundResource;
        bool playSound = true;
        bool alarmClass = false;
        InterruptionLevel interruption = InterruptionLevel::platformDefault;
        std::optional<QString> iosAdhanShortSound;
        bool iosSilentInForeground = false;
        bool raisedInApp = false;

        // No sound option plays the channel's default; a silent one plays
        // nothing.
        void setSound(const std::optional<AdhanSoundOption>& sound) {
            soundResource = sound ? sound->soundResource : std::nullopt;
            playSound = !sound || !sound->isSilent();
        }
    };
    // Schedules one alert unless its instant has passed; failures are
    // counted and logged.
    QCoro::Task<void> scheduleNotification(AlertPlan alert);
    // The platform details of one request (channel, sounds, flags, time-out).
    static NotificationRequest notificationDetails(const AlertPlan& alert, bool exact);
    // Schedules a reminder that repeats from `alert.at` on; for a periodic one
    // `alert.at` is where its period starts, so it is planned even when that
    // is now. Failures, also a scheduler that cannot repeat, are counted and
    // logged.
    QCoro::Task<void> scheduleRepeatingNotification(AlertPlan alert, ReminderRepeat repeat, int intervalMinutes = 0,
                                                    std::optional<QString> payload = std::nullopt);

    int failures() const { return m_failures; }
    int cacheDropped() const { return m_cacheDropped; }
    const QList<PlannedAlert>& plannedAlerts() const { return m_plannedAlerts; }
    bool hasPlanned() const { return m_hasPlanned; }
    // Title and body of each planned adhan and first-fajr alert by instant.
    const QMap<QDateTime, AdhanCopy>& adhanCopies() const { return m_adhanCopies; }

private:
    QCoro::Task<void> prunePrayerBlock(bool keep, QSet<int> chosen);
    QCoro::Task<void> scheduleHorizonMaintenanceReminder(QList<PlannedAlert> chosen);
    QCoro::Task<bool> exactScheduleMode();
    void noteScheduleFailure(const AlertPlan& alert, const QDateTime& local);
    // Refused requests are tallied instead of logged one by one (a platform
    // without notifications refuses hundreds per pass): a prayer planning
    // pass reports its tally in its own line, anything else in one line once
    // the work in hand is done.
    enum class Refused { schedule, cancel, cancelAll, probe };
    void noteRefused(Refused kind);
    QString takeRefusedSummary();
    void flushRefused();

    std::unique_ptr<NotificationScheduler> m_scheduler;
    std::optional<bool> m_canScheduleExact;
    int m_cacheDropped = 0;
    int m_failures = 0;
    struct RefusedTally {
        int schedule = 0;
        int cancel = 0;
        int other = 0;
    };
    QMap<QString, RefusedTally> m_refused;  // by reason
    bool m_inPrayerPass = false;
    std::shared_ptr<bool> m_flushPending;  // set while a deferred report waits
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    QList<PlannedAlert> m_plannedAlerts;
    bool m_hasPlanned = false;
    QMap<QDateTime, AdhanCopy> m_adhanCopies;
};
