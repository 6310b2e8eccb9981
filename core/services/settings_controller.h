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

// The settings store of the prayer alerts, prayer silence and alarm, and the
// reminders: each preference an observable value kept in the preferences
// store (the other groups live beside the code that reads them, see
// settings_group.h). Created once, registered, then onInit() loads every
// value asynchronously; readers that need loaded values await ready(), which
// start-up completes only after every room's group has loaded.
// Each setter sets its observable first, then writes its key, then asks for
// the work the change needs (re-planning is requested, never awaited).
// Failures of the preferences store reach the setter's caller. UI thread only.
class SettingsController : public QObject {
    Q_OBJECT

public:
    explicit SettingsController(QObject* parent = nullptr);
    ~SettingsController() override;

    // Starts loading.
    void onInit();
    // Completes once loading has ended, successfully or not.
    QCoro::Task<void> ready();
    bool isReady() const { return m_ready; }
    // The error that stopped loading, if one did.
    const std::optional<QString>& loadError() const { return m_loadError; }

    // ----- keys
    static QString adhanSoundKey(PrayerName prayer);
    static QString preAthanSoundKey(PrayerName prayer);
    static QString iqamahSoundKey(PrayerName prayer);
    static QString preAdhanKey(PrayerName prayer);
    static QString iqamahKey(PrayerName prayer);
    static QString iqamaTimeKey(PrayerName prayer);
    static QString dhikrReminderEnabledKey(const QString& optionId);
    static QString dhikrReminderFrequencyKey(const QString& optionId);

    // The stored value when present and of the right type, else the fallback.
    static bool readBoolPref(Preferences& store, const QString& key, bool fallback);
    static int readTimingMinutes(Preferences& store, const QString& key, int fallback);
    // Ids of earlier versions translated to current ids; others unchanged.
    static QString currentSoundId(const QString& storedId);

    // ----- prayer alerts
    Observable<bool> notificationsEnabled{true};
    Observable<bool> vibrationEnabled{true};
    Observable<bool> notifFajr{true};
    Observable<bool> notifDhuhr{true};
    Observable<bool> notifAsr{true};
    Observable<bool> notifMaghrib{true};
    Observable<bool> notifIsha{true};
    Observable<bool> notifShurouq{true};
    Observable<bool> notifJumuah{true};
    Observable<bool> fajrAdhanWithSubh{true};
    Observable<bool> adhanShort{false};
    // Address of the server that offers more adhan voices; empty when none
    // is configured (the shipped voices need none).
    Observable<QString> adhanVoiceServer;
    Observable<QMap<PrayerName, QString>> adhanSoundByPrayer;
    Observable<QMap<PrayerName, QString>> preAthanSoundByPrayer;
    Observable<QMap<PrayerName, QString>> iqamahSoundByPrayer;
    Observable<QMap<PrayerName, int>> preAdhanMinutesByPrayer;
    Observable<QMap<PrayerName, int>> iqamahMinutesByPrayer;
    Observable<QMap<PrayerName, int>> iqamaTimeMinutesByPrayer;
    Observable<int> preAdhanMinutesJumuah{120};
    Observable<int> iqamahMinutesJumuah{10};
    Observable<int> iqamaTimeMinutesJumuah{20};
    Observable<int> offsetFajr{0};
    Observable<int> offsetShurouq{0};
    Observable<int> offsetDhuhr{0};
    Observable<int> offsetAsr{0};
    Observable<int> offsetMaghrib{0};
    Observable<int> offsetIsha{0};
    Observable<std::optional<bool>> firstFajrEnabled;  // empty: the city's own rule
    Observable<int> firstFajrMinutes{20};
    Observable<int> prayerAlertAutoHideMinutes{0};
    Observable<bool> adhanMuteByButtons{true};
    Observable<bool> adhanVolumeFollowDevice{true};
    Observable<int> adhanVolumePercent{80};

    // ----- prayer silence and prayer alarm
    Observable<bool> prayerSilenceEnabled{false};
    Observable<bool> prayerSilenceVibrate{false};
    Observable<QMap<PrayerName, int>> prayerSilenceMinutes;
    Observable<int> prayerSilenceJumuahMinutes{60};
    Observable<QMap<PrayerName, bool>> prayerAlarmEnabledByPrayer;
    Observable<int> prayerAlarmSnoozeMinutes{5};
    Observable<int> prayerAlarmRepeatCount{0};
    Observable<QString> prayerAlarmSoundSource{QStringLiteral("dedicated")};
    Observable<QString> prayerAlarmDedicatedTone{QStringLiteral("ring1")};
    Observable<bool> prayerStatusNotification{false};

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
    std::optional<QDateTime> lastAdhanVoiceCheck;

    // ----- named groups: each kind of value once, for the screens that follow it
    // The alert switches of the five prayers, sunrise and Friday.
    ObservableGroup prayerAlertSwitches();
    // The minutes of the reminders before the adhan and before the iqamah.
    ObservableGroup alertLeadTimes();
    // Every reminder's switch and choice (adhkar, fasting, night, rawatib,
    // occasions, Friday, khatma, hijama, custom ones).
    ObservableGroup reminderChoices();

    // ----- prayer alert queries
    bool prayerNotifEnabled(PrayerName prayer) const;
    int activeAtAdhanSlotCount() const;
    QList<AdhanSoundOption> adhanSoundOptionsForPrayer(PrayerName prayer) const;
    AdhanSoundOption adhanSoundForPrayer(PrayerName prayer) const;
    AdhanSoundOption playableAdhanSoundForPrayer(PrayerName prayer) const;
    AdhanSoundOption preAthanSoundForPrayer(PrayerName prayer) const;
    AdhanSoundOption iqamahSoundForPrayer(PrayerName prayer) const;
    int preAdhanMinutesForPrayer(PrayerName prayer) const;
    int iqamahMinutesForPrayer(PrayerName prayer) const;
    int iqamaTimeMinutesForPrayer(PrayerName prayer) const;
    int effectiveIqamaTimeMinutesForPrayer(PrayerName prayer, const QDate& date) const;
    int preAdhanMinutesForJumuah() const { return preAdhanMinutesJumuah.value(); }
    int iqamahMinutesForJumuah() const { return iqamahMinutesJumuah.value(); }
    int iqamaTimeMinutesForJumuah() const { return iqamaTimeMinutesJumuah.value(); }
    int offsetForPrayer(PrayerName prayer) const;
    // The stored first-fajr choice, else `cityRule` (the city's own rule).
    bool firstFajrEnabledFor(bool cityRule) const;

    // ----- prayer alert setters
    QCoro::Task<void> setPrayerNotifEnabled(PrayerName prayer, bool enabled);
    QCoro::Task<void> setJumuahNotifEnabled(bool enabled);
    QCoro::Task<void> setAdhanSoundForPrayer(PrayerName prayer, AdhanSoundOption option);
    QCoro::Task<void> setPreAthanSoundForPrayer(PrayerName prayer, AdhanSoundOption option);
    QCoro::Task<void> setIqamahSoundForPrayer(PrayerName prayer, AdhanSoundOption option);
    QCoro::Task<void> setPreAdhanMinutesForPrayer(PrayerName prayer, int minutes);
    QCoro::Task<void> setIqamahMinutesForPrayer(PrayerName prayer, int minutes);
    QCoro::Task<void> setIqamaTimeMinutesForPrayer(PrayerName prayer, int minutes);
    QCoro::Task<void> setPreAdhanMinutesForJumuah(int minutes);
    QCoro::Task<void> setIqamahMinutesForJumuah(int minutes);
    QCoro::Task<void> setIqamaTimeMinutesForJumuah(int minutes);
    QCoro::Task<void> setPrayerOffset(PrayerName prayer, int minutes);
    QCoro::Task<void> setFirstFajrEnabled(bool enabled);
    QCoro::Task<void> setFirstFajrMinutes(int minutes);
    QCoro::Task<void> setAdhanShort(bool on);
    void setAdhanVoiceServer(const QString& address);
    QCoro::Task<void> setFajrAdhanWithSubh(bool on);
    QCoro::Task<void> setVibrationEnabled(bool on);

    QCoro::Task<void> clearAllAtAdhanNotifications();
    QCoro::Task<void> applyCanonicalAtAdhanDefaults();
    QCoro::Task<void> clearAllPreAdhanTimings();
    QCoro::Task<void> applyCanonicalPreAdhanDefaults();
    QCoro::Task<void> clearAllIqamahTimings();
    QCoro::Task<void> applyCanonicalIqamahDefaults();
    QCoro::Task<void> clearAllIqamaTimes();
    QCoro::Task<void> applyCanonicalIqamaTimeDefaults();

    // Makes sure the chosen adhan voices of the five prayers are on disk;
    // without `force`, at most once in 300 seconds. Never throws.
    QCoro::Task<void> ensureChosenAdhanVoices(bool force = false);
    // Re-plans the morning, evening and dhikr reminders.
    QCoro::Task<void> rescheduleAdhkarReminders();

    // ----- reminder queries
    bool dhikrReminderEnabled(const QString& optionId) const;
    bool prayerAlarmEnabled(PrayerName prayer) const;

    // ----- reminder setters
    // The master switch of every planned alert: re-plans every category.
    QCoro::Task<void> setNotificationsEnabled(bool on);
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
    QCoro::Task<void> setPrayerSilenceEnabled(bool on);
    QCoro::Task<void> setPrayerSilenceVibrate(bool on);
    QCoro::Task<void> setPrayerSilenceMinutes(PrayerName prayer, int minutes);
    QCoro::Task<void> setPrayerSilenceJumuahMinutes(int minutes);
    // Only the five prayers have an alarm; shurouq is ignored.
    QCoro::Task<void> setPrayerAlarmEnabled(PrayerName prayer, bool on);
    QCoro::Task<void> setPrayerAlarmSnoozeMinutes(int minutes);
    QCoro::Task<void> setPrayerAlarmSoundSource(const QString& source);
    QCoro::Task<void> setPrayerAlarmDedicatedTone(const QString& tone);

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

signals:
    void readyCompleted();

private:
    QCoro::Task<void> load();
    void loadValues(Preferences& store);
    void completeReady();
    void startReplan();
    QCoro::Task<void> rescheduleNotifications();
    QCoro::Task<void> refreshControllerDays();
    void markFeatureOpened(const QString& featureId);

    Observable<bool>& notifFor(PrayerName prayer);
    const Observable<bool>& notifFor(PrayerName prayer) const;
    Observable<int>& offsetFor(PrayerName prayer);
    const Observable<int>& offsetFor(PrayerName prayer) const;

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
    bool m_initialised = false;
    bool m_ready = false;
    std::optional<QString> m_loadError;
};
