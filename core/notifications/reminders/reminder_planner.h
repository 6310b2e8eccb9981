#pragma once

#include "core/calendar/hijri_days.h"
#include "core/constants/dhikr_reminders.h"
#include "core/constants/adhan_sounds.h"
#include "core/constants/prayer_name.h"
#include "core/notifications/notification_copy.h"
#include "core/notifications/notification_service.h"
#include "core/notifications/reminders/reminder_content.h"
#include "core/prayer/prayer_time_model.h"
#include "core/services/custom_notification_model.h"
#include "core/services/settings_collaborators.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Preferences;
class ReminderSettings;

// What the special prayer reminders are planned from.
struct SpecialRemindersInput {
    static constexpr int kNoCap = 1 << 20;

    QList<PrayerNotificationDay> days;  // today first; at most 14 are used
    std::optional<QString> cityLabel;
    bool duha = false;
    bool fridayHour = false;
    int fridayHourMinutes = 0;
    bool lastThird = false;
    int cap = kNoCap;
    bool midnight = false;
    bool sleepAdhkar = false;
};

// What the rawatib reminders are planned from.
struct RawatibInput {
    QList<PrayerNotificationDay> days;
    bool dhuhrAfter = false;
    bool dhuhrBefore = false;
    bool enabled = false;  // the rawatib master switch
    bool fajrBefore = false;
    // A prayer's minutes from the adhan to the iqamah.
    std::function<int(PrayerName)> iqamaTimeMinutes;
    bool ishaAfter = false;
    bool maghribAfter = false;
};

// The preferences the fasting, hijama and custom reminders read.
struct FastingInput {
    bool notificationsEnabled = false;
    bool mondayThursday = false;
    bool whiteDays = false;
    QString time = QStringLiteral("20:00");
    int hijriCorrection = 0;
    static FastingInput from(const ReminderSettings& settings);
};

struct HijamaInput {
    bool notificationsEnabled = false;
    bool enabled = false;
    int hijriCorrection = 0;
    static HijamaInput from(const ReminderSettings& settings);
};

struct CustomRemindersInput {
    bool notificationsEnabled = false;
    QList<CustomNotificationModel> notifications;
    static CustomRemindersInput from(const ReminderSettings& settings);
};

// Plans every reminder that is not a prayer alert: the special prayer
// reminders, the rawatib, the morning, evening and dhikr reminders, the
// Islamic occasions, khatma reading, hijama, fasting and the user's own
// reminders. Each kind owns a fixed block of alert ids and every planning
// call cancels its whole block before it plans again, so calls can be
// repeated at will. Requests go through the notification service, which
// absorbs, counts and logs the scheduler's refusals; no call here fails.
class ReminderPlanner : public SettingsNotificationPlanner, public SettingsReminderPlanner {
public:
    static constexpr int kMorningAdhkarId = 9001;
    static constexpr int kEveningAdhkarId = 9002;
    static constexpr int kDhikrFirstId = 9100;
    static constexpr int kFastMondayId = 9201;
    static constexpr int kFastThursdayId = 9202;
    static constexpr int kWhiteDaysFirstId = 9300;
    static constexpr int kHijamaFirstId = 9310;
    static constexpr int kCustomFirstId = 200000;
    static constexpr int kCustomMaxSlots = 700;
    static constexpr int kLastThirdFirstId = 210000;
    static constexpr int kFridayHourFirstId = 211000;
    static constexpr int kDuhaFirstId = 212000;
    static constexpr int kSleepAdhkarFirstId = 213000;
    static constexpr int kMidnightFirstId = 214000;
    static constexpr int kTonightOffset = 14;  // 210014 and 214014: the night now under way
    static constexpr int kRawatibFirstId = 220000;
    static constexpr int kOccasionFirstId = 230000;
    static constexpr int kOccasionIdCount = 40;
    static constexpr int kKhatmaFirstId = 240000;
    static constexpr int kKhatmaMaxPlans = 50;
    static constexpr int kKhatmaDays = 3;
    static inline const QString kSlotsWrittenKey = QStringLiteral("custom_notif_slots_written");

    // `content` defaults to no daily content, `preferences` to the
    // process-wide store.
    explicit ReminderPlanner(NotificationService& service, std::shared_ptr<ReminderContentSource> content = nullptr,
                             Preferences* preferences = nullptr);

    // ----- reminders that hang on prayer times
    // Gives how many reminders were planned.
    QCoro::Task<int> scheduleSpecialPrayerReminders(SpecialRemindersInput input);
    QCoro::Task<void> cancelSpecialPrayerReminders();
    QCoro::Task<void> scheduleRawatibReminders(RawatibInput input);
    // How long after the adhan the sunnah before a prayer is recalled.
    static int rawatibBeforeDelay(int iqamaMinutes);

    // ----- morning, evening and dhikr reminders
    QCoro::Task<void> scheduleAdhkarReminders(QList<DhikrReminderSchedule> schedules, bool eveningEnabled,
                                              QString eveningTime, bool morningEnabled, QString morningTime) override;
    QCoro::Task<void> cancelAdhkarReminders();
    void setPrayerAlertTimeoutMinutes(int minutes) override;
    // The "HH:mm" time moved 2 minutes later per position, so that reminders
    // of several options never arrive together.
    static QString staggerDailyHm(const QString& text, int position);

    // ----- Islamic occasions; gives how many were planned
    QCoro::Task<int> scheduleIslamicOccasionReminders(QSet<QString> disabledIds, bool enabled, int hijriCorrection,
                                                      std::optional<int> horizonDays);
    QCoro::Task<void> cancelIslamicOccasionReminders();

    // ----- khatma reading
    QCoro::Task<void> scheduleKhatmaReminderSlot(int id, QDateTime at, QString title, QString body);
    QCoro::Task<void> cancelAllKhatmaReminders();

    // ----- reminders the settings plan
    QCoro::Task<void> scheduleCustomNotifications(CustomRemindersInput input);
    QCoro::Task<void> scheduleHijamaReminders(HijamaInput input);
    QCoro::Task<void> scheduleFastingReminders(FastingInput input);
    QCoro::Task<void> scheduleCustomNotifications(const ReminderSettings& settings) override;
    QCoro::Task<void> scheduleHijamaReminders(const ReminderSettings& settings) override;
    QCoro::Task<void> scheduleFastingReminders(const ReminderSettings& settings) override;
    static QList<HijriDayMatch> hijamaDays(const QDate& today, int hijriCorrection);
    // The coming White Days that may be fasted: none in Ramadan, which is
    // fasted whole, and not the 13th of Dhu al-Hijja, a day of Tashreeq.
    static QList<HijriDayMatch> whiteFastingDays(const QDate& today, int hijriCorrection);

private:
    QCoro::Task<void> cancelRange(int first, int last);
    QCoro::Task<void> scheduleDhikrReminder(DhikrReminderSchedule schedule, int position, QDateTime now);
    QCoro::Task<void> scheduleDailyReminder(QString text, int id, std::optional<AdhanSoundOption> sound,
                                            NotificationText texts);
    // False, with a debug line, for a weekday outside 1 (Monday) .. 7.
    QCoro::Task<bool> scheduleWeeklyReminder(int weekday, int hour, int id, int minute, AdhanSoundOption sound,
                                             NotificationText texts);

    NotificationService& m_service;
    std::shared_ptr<ReminderContentSource> m_content;
    Preferences* m_preferences;
};
