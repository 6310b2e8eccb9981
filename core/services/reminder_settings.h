#pragma once

#include "core/constants/dhikr_reminders.h"
#include "core/constants/adhan_sounds.h"
#include "core/constants/prayer_name.h"
#include "core/services/custom_notification_model.h"
#include "core/services/settings_collaborators.h"
#include "platform/base/observable.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Preferences;

// The reminders: adhkar, dhikr, fasting, hijama, khatma, the night and
// Friday reminders, the rawatib, the Islamic occasions and the user's own
// reminders, with the notification upkeep that keeps planned alerts right
// across updates and permission changes. core/notifications plans them, and
// the prayer times, home and settings rooms read them, so the group sits in
// core and the shared services' module binds it (bindSettingsGroup). Each
// setter sets its observable, writes its key, then asks for the re-planning
// the change needs; failures of the preferences store reach the setter's
// caller. UI thread only.
class ReminderSettings : public QObject {
    Q_OBJECT

public:
    explicit ReminderSettings(QObject* parent = nullptr);
    ~ReminderSettings() override;

    void load(Preferences& store);

    // ----- keys
    static QString dhikrReminderEnabledKey(const QString& optionId);
    static QString dhikrReminderFrequencyKey(const QString& optionId);

    // ----- reminders
    Observable<bool> fridayPreMaghribReminderEnabled{true};
    Observable<int> fridayPreMaghribMinutes{60};
    Observable<bool> lastThirdOfNightReminderEnabled{true};
    Observable<bool> duhaReminderEnabled{false};
    Observable<bool> sleepAdhkarReminderEnabled{false};
    Observable<bool> travelAdhkarPromptEnabled{true};
    Observable<bool> midnightReminderEnabled{false};
    Observable<bool> adhkarRemindersFollowPrayers{false};
    Observable<bool> khatmaReminderEnabled{true};
    Observable<bool> morningAdhkarEnabled{false};
    Observable<bool> eveningAdhkarEnabled{false};
    Observable<QString> morningAdhkarTime{QStringLiteral("07:00")};
    Observable<QString> eveningAdhkarTime{QStringLiteral("17:00")};
    Observable<QMap<QString, bool>> dhikrReminderEnabledById;
    Observable<QMap<QString, DhikrReminderFrequency>> dhikrReminderFrequencyById;
    Observable<bool> fastingMondayThursdayEnabled{false};
    Observable<bool> fastingWhiteDaysEnabled{false};
    Observable<QString> fastingReminderTime{QStringLiteral("20:00")};
    Observable<bool> hijamaRemindersEnabled{false};
    Observable<bool> rawatibRemindersEnabled{false};
    Observable<bool> rawatibFajrBeforeEnabled{true};
    Observable<bool> rawatibDhuhrBeforeEnabled{true};
    Observable<bool> rawatibDhuhrAfterEnabled{true};
    Observable<bool> rawatibMaghribAfterEnabled{true};
    Observable<bool> rawatibIshaAfterEnabled{true};
    Observable<bool> occasionRemindersEnabled{true};
    Observable<QSet<QString>> disabledOccasionIds;
    Observable<QList<CustomNotificationModel>> customNotifications;

    // ----- not stored
    Observable<std::optional<bool>> osNotificationsDenied;
    Observable<std::optional<bool>> ignoringBatteryOptimizations;

    // ----- named groups: each kind of value once, for the screens that follow it
    // Every reminder's switch and choice (adhkar, fasting, night, rawatib,
    // occasions, Friday, khatma, hijama, custom ones).
    ObservableGroup reminderChoices();

    // Re-plans the morning, evening and dhikr reminders.
    QCoro::Task<void> rescheduleAdhkarReminders();

    // ----- reminder queries
    bool dhikrReminderEnabled(const QString& optionId) const;

    // ----- reminder setters
    QCoro::Task<void> setMorningAdhkarEnabled(bool on);
    QCoro::Task<void> setEveningAdhkarEnabled(bool on);
    QCoro::Task<void> setMorningAdhkarTime(const QString& time);
    QCoro::Task<void> setEveningAdhkarTime(const QString& time);
    QCoro::Task<void> setAdhkarRemindersFollowPrayers(bool on);
    QCoro::Task<void> setDhikrReminderEnabled(const QString& optionId, bool on);
    QCoro::Task<void> setDhikrReminderFrequency(const QString& optionId, DhikrReminderFrequency frequency);
    QCoro::Task<void> setFastingMondayThursdayEnabled(bool on);
    QCoro::Task<void> setFastingWhiteDaysEnabled(bool on);
    QCoro::Task<void> setFastingReminderTime(const QString& time);
    QCoro::Task<void> setHijamaRemindersEnabled(bool on);
    QCoro::Task<void> setKhatmaReminderEnabled(bool on);
    QCoro::Task<void> setTravelAdhkarPromptEnabled(bool on);
    QCoro::Task<void> setFridayPreMaghribReminderEnabled(bool on);
    // Clamped to 1..120.
    QCoro::Task<void> setFridayPreMaghribMinutes(int minutes);
    QCoro::Task<void> setMidnightReminderEnabled(bool on);
    QCoro::Task<void> setLastThirdOfNightReminderEnabled(bool on);
    QCoro::Task<void> setDuhaReminderEnabled(bool on);
    QCoro::Task<void> setSleepAdhkarReminderEnabled(bool on);
    QCoro::Task<void> setRawatibRemindersEnabled(bool on);
    QCoro::Task<void> setRawatibFajrBeforeEnabled(bool on);
    QCoro::Task<void> setRawatibDhuhrBeforeEnabled(bool on);
    QCoro::Task<void> setRawatibDhuhrAfterEnabled(bool on);
    QCoro::Task<void> setRawatibMaghribAfterEnabled(bool on);
    QCoro::Task<void> setRawatibIshaAfterEnabled(bool on);
    QCoro::Task<void> setOccasionRemindersEnabled(bool on);
    QCoro::Task<void> setOccasionEnabled(const QString& occasionId, bool on);
    // ----- the user's own reminders
    QCoro::Task<void> addCustomNotification(CustomNotificationModel model);
    // Replaces the first reminder with the model's id; no such id: nothing.
    QCoro::Task<void> updateCustomNotification(CustomNotificationModel model);
    // Removes every reminder with that id.
    QCoro::Task<void> removeCustomNotification(QString id);
    // Stored entries that could not be read at loading. They are kept as
    // they are and written back with every save, so they are never lost.
    const QStringList& unreadableCustomNotifications() const { return m_unreadableCustomNotifications; }

    // ----- re-planning and upkeep
    // Moves the reminders anchored to fajr and asr with today's times.
    QCoro::Task<void> refreshPrayerAnchoredAdhkarReminders();
    // Re-plans every reminder category, then the prayer alerts.
    QCoro::Task<void> rescheduleAllCategories();
    // The notification upkeep after the first frame; never throws.
    QCoro::Task<void> onNotificationServiceReady();
    // The full cancel and re-plan, once per new build or id scheme.
    QCoro::Task<void> rescheduleIfAppUpdated();
    // Once per installation: turns the master switch back on when the
    // operating system allows notifications after all.
    QCoro::Task<void> repairStickyNotificationDenial(Preferences& store);
    QCoro::Task<void> refreshOsNotificationStatus();
    QCoro::Task<void> refreshBatteryOptimizationStatus();
    QCoro::Task<void> requestBatteryOptimizationExemption();
    // The application's build number; tests replace the manifest.
    void setBuildNumberSource(std::function<QCoro::Task<QString>()> source);

private:
    void startReplan();
    QCoro::Task<void> rescheduleNotifications();

    // How a setter follows up on storing its value.
    enum class Then { replan, adhkar, fasting, hijama, khatma, nothing };
    template <typename T>
    QCoro::Task<void> storeThen(Observable<T>& observable, QString key, T value, Then then);
    QCoro::Task<void> follow(Then then);
    QCoro::Task<void> saveCustomNotifications();
    void loadCustomNotifications(const QStringList& texts);
    QCoro::Task<QString> buildNumber() const;

    std::function<QCoro::Task<QString>()> m_buildNumber;
    QStringList m_unreadableCustomNotifications;
};
