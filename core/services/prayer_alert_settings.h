#pragma once

#include "core/constants/adhan_sounds.h"
#include "core/constants/prayer_name.h"
#include "core/services/settings_collaborators.h"
#include "platform/base/observable.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

class Preferences;

// The prayer alerts: which slots alert and with which sound, the minutes
// around each adhan, the offsets, the prayer silence and the prayer alarm.
// core reads them (the notification texts, the reminder planning) as well as
// the prayer times and settings rooms, so the group sits in core and the
// shared services' module binds it (bindSettingsGroup). Each setter sets its
// observable, writes its key, then asks for the re-planning the change needs
// without waiting for it. UI thread only.
class PrayerAlertSettings : public QObject {
    Q_OBJECT

public:
    explicit PrayerAlertSettings(QObject* parent = nullptr);
    ~PrayerAlertSettings() override;

    void load(Preferences& store);

    // ----- keys
    static QString adhanSoundKey(PrayerName prayer);
    static QString preAthanSoundKey(PrayerName prayer);
    static QString iqamahSoundKey(PrayerName prayer);
    static QString preAdhanKey(PrayerName prayer);
    static QString iqamahKey(PrayerName prayer);
    static QString iqamaTimeKey(PrayerName prayer);
    // Ids of earlier versions translated to current ids; others unchanged.
    static QString currentSoundId(const QString& storedId);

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

    // Not stored: when the chosen voices were last checked on disk.
    std::optional<QDateTime> lastAdhanVoiceCheck;

    // ----- named groups: each kind of value once, for the screens that follow it
    // The alert switches of the five prayers, sunrise and Friday.
    ObservableGroup prayerAlertSwitches();
    // The minutes of the reminders before the adhan and before the iqamah.
    ObservableGroup alertLeadTimes();

    // ----- queries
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
    // The observable offset of one slot, for the screens that follow it.
    Observable<int>& offsetFor(PrayerName prayer);
    const Observable<int>& offsetFor(PrayerName prayer) const;
    // The stored first-fajr choice, else `cityRule` (the city's own rule).
    bool firstFajrEnabledFor(bool cityRule) const;
    bool prayerAlarmEnabled(PrayerName prayer) const;

    // ----- setters
    // The master switch of every planned alert: re-plans every category.
    QCoro::Task<void> setNotificationsEnabled(bool on);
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
    QCoro::Task<void> setPrayerSilenceEnabled(bool on);
    QCoro::Task<void> setPrayerSilenceVibrate(bool on);
    QCoro::Task<void> setPrayerSilenceMinutes(PrayerName prayer, int minutes);
    QCoro::Task<void> setPrayerSilenceJumuahMinutes(int minutes);
    // Only the five prayers have an alarm; shurouq is ignored.
    QCoro::Task<void> setPrayerAlarmEnabled(PrayerName prayer, bool on);
    QCoro::Task<void> setPrayerAlarmSnoozeMinutes(int minutes);
    QCoro::Task<void> setPrayerAlarmSoundSource(const QString& source);
    QCoro::Task<void> setPrayerAlarmDedicatedTone(const QString& tone);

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

private:
    void startReplan();
    QCoro::Task<void> refreshControllerDays();

    Observable<bool>& notifFor(PrayerName prayer);
    const Observable<bool>& notifFor(PrayerName prayer) const;
};
