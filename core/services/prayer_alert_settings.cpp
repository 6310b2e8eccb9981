/*
 * Holds the prayer alert settings: which alerts are on, their sounds, their minutes before or
 * after, the alarm and the silence periods. load fills the observables from the store, with a
 * default for what is absent. A setter then changes the observable, writes the key, and in most
 * cases starts a new notification plan or waits for the day data to be refreshed. Queries combine
 * the stored choices with the rules for shurouq and Friday. Other services are looked up when
 * needed, and a step is skipped when its service is not registered.
 */
#include "core/services/prayer_alert_settings.h"

#include "core/services/reminder_settings.h"
#include "core/services/settings_controller_support.h"
#include "platform/base/clock.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "core/services/stored_preference_keys.h"

#include <QDebug>

#include <algorithm>

using namespace settings_support;

namespace {

// An id that is not on the list gives the fallback, so a stored choice that is no longer offered
// still leads to a usable option.
AdhanSoundOption findOr(const QList<AdhanSoundOption>& options, const QString& id, const AdhanSoundOption& fallback) {
    const auto it = std::find_if(options.begin(), options.end(), [&](const AdhanSoundOption& o) { return o.id == id; });
    return it != options.end() ? *it : fallback;
}

}  // namespace

// ----- keys

QString PrayerAlertSettings::adhanSoundKey(PrayerName p) {
    // load and the setter both build the key here; a changed prefix or prayer name would leave the
    // values already stored unread.
    return QLatin1String(stored_preference_keys::kAdhanSoundPrefix) + prayerNameKey(p);
}
QString PrayerAlertSettings::preAthanSoundKey(PrayerName p) {
    return QStringLiteral("pre_athan_sound_") + prayerNameKey(p);
}
QString PrayerAlertSettings::iqamahSoundKey(PrayerName p) { return QStringLiteral("iqamah_sound_") + prayerNameKey(p); }
QString PrayerAlertSettings::preAdhanKey(PrayerName p) {
    return QLatin1String(stored_preference_keys::kPreAdhanMinutesPrefix) + prayerNameKey(p);
}
QString PrayerAlertSettings::iqamahKey(PrayerName p) { return QStringLiteral("iqamah_minutes_") + prayerNameKey(p); }
// Not to be confused with iqamahKey: this one belongs to iqamaTimeMinutesByPrayer, that one to
// iqamahMinutesByPrayer, and the two are stored and reset apart.
QString PrayerAlertSettings::iqamaTimeKey(PrayerName p) {
    return QStringLiteral("iqama_time_minutes_") + prayerNameKey(p);
}
QString PrayerAlertSettings::currentSoundId(const QString& storedId) {
    // Ids of earlier versions. Rows for ids formed from persons' names are
    // not kept; such an id falls back to the slot's default sound.
    static const QHash<QString, QString> table{
        {QStringLiteral("haram"), QStringLiteral("adhan_1")},
        {QStringLiteral("makkah"), QStringLiteral("adhan_1")},
        {QStringLiteral("madinah"), QStringLiteral("adhan_2")},
        {QStringLiteral("al_aqsa"), QStringLiteral("adhan_6")},
        {QStringLiteral("best"), QStringLiteral("adhan_6")},
        {QStringLiteral("fajr_yaman"), QStringLiteral("adhan_2_fajr")},
        {QStringLiteral("fajr_indosiar"), QStringLiteral("adhan_2_fajr")},
        {QStringLiteral("fajr_archive"), QStringLiteral("heya_salah")},
        {QStringLiteral("fajr_subuh_makkah"), QStringLiteral("heya_salah")},
        {QStringLiteral("fajr_makkah_2"), QStringLiteral("heya_salah")},
        {QStringLiteral("fajr_makkah"), QStringLiteral("heya_falah")},
        {QStringLiteral("fajr_mesir"), QStringLiteral("heya_falah")},
        {QStringLiteral("fajr_tvri"), QStringLiteral("fajr_alarm")},
        {QStringLiteral("before_prayer_sunrise"), QStringLiteral("short1")},
        {QStringLiteral("after_prayer_sunrise"), QStringLiteral("short_sound")},
        {QStringLiteral("on_prayer_sunrise"), QStringLiteral("short_sound")},
    };
    if (storedId.isEmpty()) return storedId;
    // One step only: "makkah" gives "adhan_1", and an id without a row comes back unchanged. The
    // results must therefore be current ids, since they are not looked up again.
    return table.value(storedId, storedId);
}

// ----- loading

PrayerAlertSettings::PrayerAlertSettings(QObject* parent) : QObject(parent) {}

PrayerAlertSettings::~PrayerAlertSettings() = default;

// Translated sound ids and corrected numbers go into the observables alone; the store is not
// rewritten, so the same corrections are needed at each loading.
void PrayerAlertSettings::load(Preferences& store) {
    const auto str = [&](const char* key, const QString& fallback) {
        return readString(store, QString::fromLatin1(key)).value_or(fallback);
    };
    const auto boolean = [&](const char* key, bool fallback) {
        return readBool(store, QString::fromLatin1(key)).value_or(fallback);
    };
    const auto integer = [&](const char* key, int fallback) {
        return readInt(store, QString::fromLatin1(key)).value_or(fallback);
    };

    // Built completely before it is set, so nobody sees a half-filled map. Only fajr starts with
    // its alarm on; shurouq gets no entry, and prayerAlarmEnabled answers false for it.
    QMap<PrayerName, bool> alarms;
    for (PrayerName p : kFivePrayerNames)
        alarms.insert(p, readBool(store, QStringLiteral("prayer_alarm_enabled_") + prayerNameKey(p))
                             .value_or(p == PrayerName::fajr));
    prayerAlarmEnabledByPrayer.set(alarms);

    prayerAlarmSnoozeMinutes.set(integer("prayer_alarm_snooze_minutes", 5));
    prayerAlarmRepeatCount.set(oneOf(readInt(store, QStringLiteral("prayer_alarm_repeat_count")), {1, 2, 3, 5, 0}, 0));
    adhanMuteByButtons.set(boolean(stored_preference_keys::kAdhanMuteByButtons, true));
    // The prayer-status bridge has no effect on the desktop, so a stored
    // "on" only shows in the observable.
    prayerStatusNotification.set(boolean("prayer_status_notification", false));
    prayerAlarmSoundSource.set(str("prayer_alarm_sound_source", QStringLiteral("dedicated")));
    prayerAlarmDedicatedTone.set(str("prayer_alarm_dedicated_tone_id", QStringLiteral("ring1")));
    adhanVolumeFollowDevice.set(boolean(stored_preference_keys::kAdhanVolumeFollowDevice, true));
    // Nothing stored gives 80, a stored 130 gives 100 and a stored -5 gives 0.
    adhanVolumePercent.set(std::clamp(integer(stored_preference_keys::kAdhanVolumePercent, 80), 0, 100));

    prayerSilenceEnabled.set(boolean("prayer_silence_enabled", false));
    prayerSilenceVibrate.set(boolean("prayer_silence_vibrate", false));
    QMap<PrayerName, int> silence;
    for (PrayerName p : kFivePrayerNames)
        silence.insert(p, readInt(store, QStringLiteral("prayer_silence_minutes_") + prayerNameKey(p)).value_or(20));
    prayerSilenceMinutes.set(silence);
    prayerSilenceJumuahMinutes.set(integer("prayer_silence_jumuah_minutes", 60));

    // Stays an optional on purpose: an absent key means that the user has not chosen, and
    // firstFajrEnabledFor then takes the city's rule. A default here would hide that case.
    firstFajrEnabled.set(readBool(store, QStringLiteral("first_fajr_enabled")));
    firstFajrMinutes.set(validFirstFajrMinutes(readInt(store, QStringLiteral("first_fajr_minutes"))));
    prayerAlertAutoHideMinutes.set(
        oneOf(readInt(store, QStringLiteral("prayer_alert_auto_hide_minutes")), {0, 5, 15, 30}, 0));
    // The planner gets the value by this call, so it has to be registered before loading to
    // receive it.
    if (auto* planner = service<SettingsNotificationPlanner>())
        planner->setPrayerAlertTimeoutMinutes(prayerAlertAutoHideMinutes.value());

    // The limits apply to the wide value before it is narrowed to int. An offset that cannot be
    // read counts as 0, which leaves the prayer time unshifted.
    for (PrayerName p : kAllPrayerNames)
        offsetFor(p).set(static_cast<int>(prefs::readIntInRange(store, QStringLiteral("offset_") + prayerNameKey(p),
                                                                -stored_preference_keys::kPrayerOffsetLimit,
                                                                stored_preference_keys::kPrayerOffsetLimit)
                                              .value_or(0)));
    notificationsEnabled.set(boolean("notifications_enabled", true));
    vibrationEnabled.set(boolean("vibration_enabled", true));
    fajrAdhanWithSubh.set(boolean(stored_preference_keys::kFajrAdhanWithSubh, true));
    adhanShort.set(boolean(stored_preference_keys::kAdhanShort, false));
    adhanVoiceServer.set(str(stored_preference_keys::kAdhanVoiceServer, QString()).trimmed());

    // Defaults are entered too, so after loading the maps have an entry for each prayer. The adhan
    // sound is the exception: shurouq is left out, as it is in setAdhanSoundForPrayer.
    for (PrayerName p : kAllPrayerNames) {
        setEntry(preAdhanMinutesByPrayer, p, readInt(store, preAdhanKey(p)).value_or(defaultPreAdhanMinutes(p)));
        setEntry(iqamahMinutesByPrayer, p, readInt(store, iqamahKey(p)).value_or(defaultIqamahMinutes(p)));
        setEntry(iqamaTimeMinutesByPrayer, p, readInt(store, iqamaTimeKey(p)).value_or(defaultIqamaTimeMinutes(p)));
        if (p != PrayerName::shurouq) {
            const QString id =
                readString(store, adhanSoundKey(p)).value_or(AdhanSounds::defaultAdhanSoundForPrayer(p).id);
            // Translated after the default is chosen, so a stored old id and a default take the
            // same path.
            setEntry(adhanSoundByPrayer, p, currentSoundId(id));
        }
        const QString before =
            readString(store, preAthanSoundKey(p)).value_or(AdhanSounds::beforeDefaultForPrayer(p).id);
        setEntry(preAthanSoundByPrayer, p, currentSoundId(before));
        const QString after = readString(store, iqamahSoundKey(p)).value_or(AdhanSounds::afterDefaultForPrayer(p).id);
        setEntry(iqamahSoundByPrayer, p, currentSoundId(after));
    }

    // Friday has its own keys beside those of dhuhr. The defaults 120, 10 and 20 appear again in
    // the applyCanonical methods and have to be changed together, or a reset would differ from a
    // fresh start.
    preAdhanMinutesJumuah.set(
        readInt(store, QLatin1String(stored_preference_keys::kPreAdhanMinutesJumuah)).value_or(120));
    iqamahMinutesJumuah.set(readInt(store, QStringLiteral("iqamah_minutes_jumuah")).value_or(10));
    iqamaTimeMinutesJumuah.set(readInt(store, QStringLiteral("iqama_time_minutes_jumuah")).value_or(20));
    for (PrayerName p : kAllPrayerNames)
        notifFor(p).set(readBool(store, QStringLiteral("notif_") + prayerNameKey(p)).value_or(true));
    notifJumuah.set(readBool(store, QStringLiteral("notif_jumuah")).value_or(true));
}

// ----- re-planning

void PrayerAlertSettings::startReplan() {
    // Not awaited: the setter can finish while the plan is still being made. Observable and store
    // must therefore hold the new value before this is called.
    if (auto* replanner = service<SettingsReplanner>()) startDetached(replanner->rescheduleNotifications());
}

QCoro::Task<void> PrayerAlertSettings::refreshControllerDays() {
    // Awaited, in contrast to startReplan, so a setter that ends with this call completes only
    // after the day data has been refreshed.
    if (auto* replanner = service<SettingsReplanner>()) co_await replanner->refreshAfterOffsetChange();
}

// ----- shared small helpers

Observable<bool>& PrayerAlertSettings::notifFor(PrayerName prayer) {
    // as_const selects the const overload below; without it this function would call itself
    // forever. Casting const away is allowed because the object itself is not const here.
    return const_cast<Observable<bool>&>(std::as_const(*this).notifFor(prayer));
}

const Observable<bool>& PrayerAlertSettings::notifFor(PrayerName prayer) const {
    // The order is fajr, shurouq, dhuhr, asr, maghrib, isha, the same as in offsetFor. Two
    // arguments swapped would tie a prayer to another prayer's switch.
    return slotOf(prayer, notifFajr, notifShurouq, notifDhuhr, notifAsr, notifMaghrib, notifIsha);
}

Observable<int>& PrayerAlertSettings::offsetFor(PrayerName prayer) {
    return const_cast<Observable<int>&>(std::as_const(*this).offsetFor(prayer));
}

const Observable<int>& PrayerAlertSettings::offsetFor(PrayerName prayer) const {
    return slotOf(prayer, offsetFajr, offsetShurouq, offsetDhuhr, offsetAsr, offsetMaghrib, offsetIsha);
}

int PrayerAlertSettings::preAdhanMinutesForPrayer(PrayerName prayer) const {
    // The default here serves a call made before load, when the map has no entries yet.
    return preAdhanMinutesByPrayer.value().value(prayer, defaultPreAdhanMinutes(prayer));
}

int PrayerAlertSettings::iqamahMinutesForPrayer(PrayerName prayer) const {
    return iqamahMinutesByPrayer.value().value(prayer, defaultIqamahMinutes(prayer));
}

int PrayerAlertSettings::iqamaTimeMinutesForPrayer(PrayerName prayer) const {
    // load does enter a value for shurouq, but it is not used: the answer is 0 whatever the map
    // holds.
    if (prayer == PrayerName::shurouq) return 0;
    return iqamaTimeMinutesByPrayer.value().value(prayer, defaultIqamaTimeMinutes(prayer));
}

// Lets a listener follow the six prayer switches and the Friday one together.
ObservableGroup PrayerAlertSettings::prayerAlertSwitches() {
    return ObservableGroup(notifFajr, notifShurouq, notifDhuhr, notifAsr, notifMaghrib, notifIsha, notifJumuah);
}

// Covers the minutes before the adhan and those of the iqamah reminder. The iqama times and the
// prayer offsets are not part of the group.
ObservableGroup PrayerAlertSettings::alertLeadTimes() {
    return ObservableGroup(preAdhanMinutesByPrayer, preAdhanMinutesJumuah, iqamahMinutesByPrayer, iqamahMinutesJumuah);
}

bool PrayerAlertSettings::prayerAlarmEnabled(PrayerName prayer) const {
    return prayerAlarmEnabledByPrayer.value().value(prayer, false);
}

// ----- queries

bool PrayerAlertSettings::prayerNotifEnabled(PrayerName prayer) const { return notifFor(prayer).value(); }

int PrayerAlertSettings::activeAtAdhanSlotCount() const {
    // Friday counts as a slot of its own, so with the six prayers all on the result is 7.
    int count = notifJumuah.value() ? 1 : 0;
    for (PrayerName p : kAllPrayerNames) count += notifFor(p).value() ? 1 : 0;
    return count;
}

QList<AdhanSoundOption> PrayerAlertSettings::adhanSoundOptionsForPrayer(PrayerName prayer) const {
    // The list depends on the fajr switch, so a sound chosen under one setting may be missing
    // under the other.
    return AdhanSounds::adhanSoundsForPrayer(prayer, fajrAdhanWithSubh.value());
}

AdhanSoundOption PrayerAlertSettings::adhanSoundForPrayer(PrayerName prayer) const {
    const auto stored = adhanSoundByPrayer.value().constFind(prayer);
    const AdhanSoundOption fallback = AdhanSounds::defaultAdhanSoundForPrayer(prayer, fajrAdhanWithSubh.value());
    if (stored == adhanSoundByPrayer.value().cend()) return fallback;
    // Looked up in the list as it is now. A choice that the fajr switch has taken off the list
    // gives the default, but the map keeps it, so it returns when the switch is turned back.
    return findOr(adhanSoundOptionsForPrayer(prayer), *stored, fallback);
}

AdhanSoundOption PrayerAlertSettings::playableAdhanSoundForPrayer(PrayerName prayer) const {
    // Stays empty when no installer is registered. The function captures the installer by pointer
    // and is used within this call only.
    AdhanVoiceLookup lookup;
    if (const auto* voices = service<AdhanVoiceInstaller>())
        lookup = [voices](const QString& id) { return voices->localFor(id); };
    return AdhanSounds::playableAdhanSound(adhanSoundForPrayer(prayer), lookup, prayer, adhanShort.value());
}

AdhanSoundOption PrayerAlertSettings::preAthanSoundForPrayer(PrayerName prayer) const {
    // A prayer without an entry and a stored id that is not offered end alike: at that prayer's
    // default.
    return findOr(AdhanSounds::reminderSoundsForPrayer(prayer), preAthanSoundByPrayer.value().value(prayer),
                  AdhanSounds::beforeDefaultForPrayer(prayer));
}

AdhanSoundOption PrayerAlertSettings::iqamahSoundForPrayer(PrayerName prayer) const {
    return findOr(AdhanSounds::iqamahReminderSounds(), iqamahSoundByPrayer.value().value(prayer),
                  AdhanSounds::afterDefaultForPrayer(prayer));
}

int PrayerAlertSettings::effectiveIqamaTimeMinutesForPrayer(PrayerName prayer, const QDate& date) const {
    if (prayer == PrayerName::shurouq) return 0;
    // On a Friday only dhuhr changes to the Friday value; asr on the same day keeps its own. An
    // invalid date has day 0 in Qt and so counts as an ordinary day.
    if (prayer == PrayerName::dhuhr && date.dayOfWeek() == Qt::Friday) return iqamaTimeMinutesForJumuah();
    return iqamaTimeMinutesForPrayer(prayer);
}

int PrayerAlertSettings::offsetForPrayer(PrayerName prayer) const { return offsetFor(prayer).value(); }

bool PrayerAlertSettings::firstFajrEnabledFor(bool cityRule) const {
    // The user's choice wins in both directions: a stored false holds even where the city rule
    // says true.
    return firstFajrEnabled.value().value_or(cityRule);
}

// ----- setters

QCoro::Task<void> PrayerAlertSettings::setPrayerNotifEnabled(PrayerName prayer, bool enabled) {
    auto& store = Preferences::instance();
    store.load();
    // The order matters: the observable, then the store, then the re-plan, so a plan started here
    // finds the new value in both places.
    notifFor(prayer).set(enabled);
    store.setBool(QStringLiteral("notif_") + prayerNameKey(prayer), enabled);
    startReplan();
    // Nothing is awaited in this body, so this statement is what makes it a coroutine; without it
    // the function would end without returning a task.
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setJumuahNotifEnabled(bool enabled) {
    notifJumuah.set(enabled);
    Preferences::instance().setBool(QStringLiteral("notif_jumuah"), enabled);
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setAdhanSoundForPrayer(PrayerName prayer, AdhanSoundOption option) {
    // Shurouq has no adhan, so the call ends before anything is stored.
    if (prayer == PrayerName::shurouq) co_return;
    setEntry(adhanSoundByPrayer, prayer, option.id);
    Preferences::instance().setString(adhanSoundKey(prayer), option.id);
    startReplan();
    if (option.isDownloadableVoice) {
        const auto* voices = service<AdhanVoiceInstaller>();
        // The voice is not on disk yet. The fetch runs detached, so the choice takes effect at
        // once, and force passes over the five-minute wait. When something was installed, that run
        // starts another plan.
        if (voices && !voices->localFor(option.id)) startDetached(ensureChosenAdhanVoices(true));
    }
}

QCoro::Task<void> PrayerAlertSettings::setPreAthanSoundForPrayer(PrayerName prayer, AdhanSoundOption option) {
    setEntry(preAthanSoundByPrayer, prayer, option.id);
    Preferences::instance().setString(preAthanSoundKey(prayer), option.id);
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setIqamahSoundForPrayer(PrayerName prayer, AdhanSoundOption option) {
    setEntry(iqamahSoundByPrayer, prayer, option.id);
    Preferences::instance().setString(iqamahSoundKey(prayer), option.id);
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setPreAdhanMinutesForPrayer(PrayerName prayer, int minutes) {
    // Limited to four hours: 300 becomes 240 and -10 becomes 0. The same limited number goes to
    // the observable and the store, so both agree after a restart.
    const int clamped = std::clamp(minutes, 0, 240);
    setEntry(preAdhanMinutesByPrayer, prayer, clamped);
    Preferences::instance().setInt(preAdhanKey(prayer), clamped);
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setIqamahMinutesForPrayer(PrayerName prayer, int minutes) {
    setEntry(iqamahMinutesByPrayer, prayer, minutes);
    Preferences::instance().setInt(iqamahKey(prayer), minutes);
    // The new plan runs on its own while the caller waits for the day data alone.
    startReplan();
    co_await refreshControllerDays();
}

QCoro::Task<void> PrayerAlertSettings::setIqamaTimeMinutesForPrayer(PrayerName prayer, int minutes) {
    if (prayer == PrayerName::shurouq) co_return;
    setEntry(iqamaTimeMinutesByPrayer, prayer, minutes);
    Preferences::instance().setInt(iqamaTimeKey(prayer), minutes);
    // Only the day data is refreshed. startReplan is not called from here, in contrast to the
    // setter for the iqamah minutes.
    co_await refreshControllerDays();
}

QCoro::Task<void> PrayerAlertSettings::setPreAdhanMinutesForJumuah(int minutes) {
    preAdhanMinutesJumuah.set(minutes);
    Preferences::instance().setInt(QLatin1String(stored_preference_keys::kPreAdhanMinutesJumuah), minutes);
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setIqamahMinutesForJumuah(int minutes) {
    iqamahMinutesJumuah.set(minutes);
    Preferences::instance().setInt(QStringLiteral("iqamah_minutes_jumuah"), minutes);
    startReplan();
    co_await refreshControllerDays();
}

QCoro::Task<void> PrayerAlertSettings::setIqamaTimeMinutesForJumuah(int minutes) {
    iqamaTimeMinutesJumuah.set(minutes);
    Preferences::instance().setInt(QStringLiteral("iqama_time_minutes_jumuah"), minutes);
    co_await refreshControllerDays();
}

QCoro::Task<void> PrayerAlertSettings::setPrayerOffset(PrayerName prayer, int minutes) {
    auto& store = Preferences::instance();
    store.load();
    offsetFor(prayer).set(minutes);
    store.setInt(QStringLiteral("offset_") + prayerNameKey(prayer), minutes);
    // As with the iqama times, the one follow-up started here is the refresh, and the caller waits
    // for it.
    co_await refreshControllerDays();
}

QCoro::Task<void> PrayerAlertSettings::setFirstFajrEnabled(bool enabled) {
    if (auto* badges = service<NewFeatureMarker>()) badges->markNewFeatureOpened(QStringLiteral("prayer.firstFajr"));
    // From here on the optional holds a value, so the city's rule no longer decides, even if the
    // user picked the same answer.
    firstFajrEnabled.set(enabled);
    Preferences::instance().setBool(QStringLiteral("first_fajr_enabled"), enabled);
    // Called ahead of startReplan, so that the new plan begins after the first fajr has been
    // brought up to date.
    if (auto* replanner = service<SettingsReplanner>()) replanner->refreshFirstFajr();
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setFirstFajrMinutes(int minutes) {
    // Passes through the same check as in load, so the stored number is one that the next loading
    // accepts.
    const int valid = validFirstFajrMinutes(minutes);
    firstFajrMinutes.set(valid);
    Preferences::instance().setInt(QStringLiteral("first_fajr_minutes"), valid);
    if (auto* replanner = service<SettingsReplanner>()) replanner->refreshFirstFajr();
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setAdhanShort(bool on) {
    adhanShort.set(on);
    Preferences::instance().setBool(QLatin1String(stored_preference_keys::kAdhanShort), on);
    startReplan();
    co_return;
}

void PrayerAlertSettings::setAdhanVoiceServer(const QString& address) {
    // Trimmed here and again in load, so spaces around a pasted address count in neither place.
    // Nothing is planned or fetched on the change.
    adhanVoiceServer.set(address.trimmed());
    Preferences::instance().setString(QLatin1String(stored_preference_keys::kAdhanVoiceServer), address.trimmed());
}

QCoro::Task<void> PrayerAlertSettings::setFajrAdhanWithSubh(bool on) {
    fajrAdhanWithSubh.set(on);
    Preferences::instance().setBool(QLatin1String(stored_preference_keys::kFajrAdhanWithSubh), on);
    // The switch can change which fajr sound adhanSoundForPrayer returns, even though no sound
    // choice was touched.
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setVibrationEnabled(bool on) {
    vibrationEnabled.set(on);
    Preferences::instance().setBool(QStringLiteral("vibration_enabled"), on);
    // The adhkar reminders are finished first; the prayer plan starts after them. An exception
    // from the reminders would leave the second step out.
    if (auto* reminders = service<ReminderSettings>()) co_await reminders->rescheduleAdhkarReminders();
    startReplan();
}

QCoro::Task<void> PrayerAlertSettings::setNotificationsEnabled(bool on) {
    notificationsEnabled.set(on);
    writePreference(QStringLiteral("notifications_enabled"), on);
    // The master switch has the reminder service reschedule all its categories and waits for it;
    // startReplan is not called directly.
    if (auto* reminders = service<ReminderSettings>()) co_await reminders->rescheduleAllCategories();
}

QCoro::Task<void> PrayerAlertSettings::setPrayerSilenceEnabled(bool on) {
    prayerSilenceEnabled.set(on);
    writePreference(QStringLiteral("prayer_silence_enabled"), on);
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setPrayerSilenceVibrate(bool on) {
    prayerSilenceVibrate.set(on);
    writePreference(QStringLiteral("prayer_silence_vibrate"), on);
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setPrayerSilenceMinutes(PrayerName prayer, int minutes) {
    // Changes this prayer's entry only. Friday's length is a separate value with its own setter
    // below.
    setEntry(prayerSilenceMinutes, prayer, minutes);
    writePreference(QStringLiteral("prayer_silence_minutes_") + prayerNameKey(prayer), minutes);
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setPrayerSilenceJumuahMinutes(int minutes) {
    prayerSilenceJumuahMinutes.set(minutes);
    writePreference(QStringLiteral("prayer_silence_jumuah_minutes"), minutes);
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setPrayerAlarmEnabled(PrayerName prayer, bool on) {
    // load fills the alarm map for the five prayers only, and this keeps shurouq out of it
    // afterwards too.
    if (prayer == PrayerName::shurouq) co_return;
    setEntry(prayerAlarmEnabledByPrayer, prayer, on);
    writePreference(QStringLiteral("prayer_alarm_enabled_") + prayerNameKey(prayer), on);
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setPrayerAlarmSnoozeMinutes(int minutes) {
    prayerAlarmSnoozeMinutes.set(minutes);
    writePreference(QStringLiteral("prayer_alarm_snooze_minutes"), minutes);
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setPrayerAlarmSoundSource(const QString& source) {
    // The parameter is a reference, and it is used before the coroutine could suspend. An await
    // placed ahead of these lines could outlast the caller's string; the same holds for the tone
    // below.
    prayerAlarmSoundSource.set(source);
    writePreference(QStringLiteral("prayer_alarm_sound_source"), source);
    startReplan();
    co_return;
}

QCoro::Task<void> PrayerAlertSettings::setPrayerAlarmDedicatedTone(const QString& tone) {
    prayerAlarmDedicatedTone.set(tone);
    writePreference(QStringLiteral("prayer_alarm_dedicated_tone_id"), tone);
    startReplan();
    co_return;
}

// ----- bulk operations: one setter per slot, each awaited in turn

QCoro::Task<void> PrayerAlertSettings::clearAllAtAdhanNotifications() {
    // Going through the setters keeps observable, store and plan in step. That makes seven writes,
    // each with its own re-plan: five prayers, shurouq and Friday.
    for (PrayerName p : kFivePrayerNames) co_await setPrayerNotifEnabled(p, false);
    co_await setPrayerNotifEnabled(PrayerName::shurouq, false);
    co_await setJumuahNotifEnabled(false);
}

QCoro::Task<void> PrayerAlertSettings::applyCanonicalAtAdhanDefaults() {
    // The same state that load gives for an empty store: all seven switches on.
    for (PrayerName p : kFivePrayerNames) co_await setPrayerNotifEnabled(p, true);
    co_await setPrayerNotifEnabled(PrayerName::shurouq, true);
    co_await setJumuahNotifEnabled(true);
}

QCoro::Task<void> PrayerAlertSettings::clearAllPreAdhanTimings() {
    // Takes in shurouq as well, which has a lead time of its own although it has no adhan.
    for (PrayerName p : kAllPrayerNames) co_await setPreAdhanMinutesForPrayer(p, 0);
    co_await setPreAdhanMinutesForJumuah(0);
}

QCoro::Task<void> PrayerAlertSettings::applyCanonicalPreAdhanDefaults() {
    for (PrayerName p : kAllPrayerNames) co_await setPreAdhanMinutesForPrayer(p, defaultPreAdhanMinutes(p));
    // Equal to the default in load, and within the limit of 240 that applies to the single
    // prayers.
    co_await setPreAdhanMinutesForJumuah(120);
}

QCoro::Task<void> PrayerAlertSettings::clearAllIqamahTimings() {
    // Each of these setters waits for a refresh of the day data, so the refreshes run one after
    // another and the method ends after the last.
    for (PrayerName p : kAllPrayerNames) co_await setIqamahMinutesForPrayer(p, 0);
    co_await setIqamahMinutesForJumuah(0);
}

QCoro::Task<void> PrayerAlertSettings::applyCanonicalIqamahDefaults() {
    for (PrayerName p : kAllPrayerNames) co_await setIqamahMinutesForPrayer(p, defaultIqamahMinutes(p));
    co_await setIqamahMinutesForJumuah(10);
}

QCoro::Task<void> PrayerAlertSettings::clearAllIqamaTimes() {
    // Five prayers suffice: the setter ignores shurouq, and its iqama time is read as 0 anyway.
    for (PrayerName p : kFivePrayerNames) co_await setIqamaTimeMinutesForPrayer(p, 0);
    co_await setIqamaTimeMinutesForJumuah(0);
}

QCoro::Task<void> PrayerAlertSettings::applyCanonicalIqamaTimeDefaults() {
    for (PrayerName p : kFivePrayerNames) co_await setIqamaTimeMinutesForPrayer(p, defaultIqamaTimeMinutes(p));
    // Has to match the default in load for the Friday iqama time.
    co_await setIqamaTimeMinutesForJumuah(20);
}

// ----- adhan voices on disk

QCoro::Task<void> PrayerAlertSettings::ensureChosenAdhanVoices(bool force) {
    const QDateTime now = Clock::get().now();
    if (!force && lastAdhanVoiceCheck) {
        // A check 299 seconds old ends the call; at exactly 300 seconds it goes on. A negative age
        // means that the clock was set back, and then the check runs too, as it might otherwise be
        // held off for a long time.
        const qint64 ageMs = lastAdhanVoiceCheck->msecsTo(now);
        if (ageMs >= 0 && ageMs < 300 * 1000) co_return;
    }
    // Counted before any work, so a failing run also waits its turn.
    lastAdhanVoiceCheck = now;
    // The method may run detached, with nobody waiting for its result, so a failure is caught and
    // logged here and the settings stay as they are.
    try {
        QStringList ids;
        // Takes the sound that is in effect now, defaults included, not the raw stored id. Prayers
        // that share a sound put the same id on the list more than once.
        for (PrayerName p : kFivePrayerNames) ids.append(adhanSoundForPrayer(p).id);
        auto* voices = service<AdhanVoiceInstaller>();
        if (!voices) co_return;
        const bool installed = co_await voices->ensureInstalled(ids);
        // A plan made earlier may have used a substitute for a voice that was not on disk, so a
        // new one is needed, but only when the installer reports success.
        if (installed) startReplan();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[PrayerAlertSettings] adhan voices: ") + errorText(e);
    }
}
