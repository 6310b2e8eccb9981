// The settings store's prayer alert preferences: which slots alert, with
// which sound, and the minutes around each adhan.

#include "core/services/settings_controller.h"

#include "core/services/settings_controller_support.h"
#include "platform/base/clock.h"
#include "platform/prefs/preferences.h"
#include "core/services/stored_preference_keys.h"

#include <QDebug>

#include <algorithm>

using namespace settings_support;

namespace {

// Returns a copy of the first option with this id, or of the fallback. Callers pass temporary
// lists, so a reference or pointer into the list would outlive it.
AdhanSoundOption findOr(const QList<AdhanSoundOption>& options, const QString& id, const AdhanSoundOption& fallback) {
    const auto it = std::find_if(options.begin(), options.end(), [&](const AdhanSoundOption& o) { return o.id == id; });
    return it != options.end() ? *it : fallback;
}

}  // namespace

// ----- queries

bool SettingsController::prayerNotifEnabled(PrayerName prayer) const { return notifFor(prayer).value(); }

// Jumuah has a switch of its own outside kAllPrayerNames and is counted first: with Jumuah, fajr
// and isha on, the result is 3.
int SettingsController::activeAtAdhanSlotCount() const {
    int count = notifJumuah.value() ? 1 : 0;
    for (PrayerName p : kAllPrayerNames) count += notifFor(p).value() ? 1 : 0;
    return count;
}

QList<AdhanSoundOption> SettingsController::adhanSoundOptionsForPrayer(PrayerName prayer) const {
    return AdhanSounds::adhanSoundsForPrayer(prayer, fajrAdhanWithSubh.value());
}

// Gives the user's choice, whether or not its audio is on this device; playableAdhanSoundForPrayer
// builds on it to find what can be played.
AdhanSoundOption SettingsController::adhanSoundForPrayer(PrayerName prayer) const {
    const auto stored = adhanSoundByPrayer.value().constFind(prayer);
    const AdhanSoundOption fallback = AdhanSounds::defaultAdhanSoundForPrayer(prayer, fajrAdhanWithSubh.value());
    if (stored == adhanSoundByPrayer.value().cend()) return fallback;
    // A stored id missing from the current options also gives the default. The entry itself is not
    // rewritten, so the choice counts again once the options include it, for example after
    // fajrAdhanWithSubh is switched back.
    return findOr(adhanSoundOptionsForPrayer(prayer), *stored, fallback);
}

AdhanSoundOption SettingsController::playableAdhanSoundForPrayer(PrayerName prayer) const {
    AdhanVoiceLookup lookup;
    // The lookup lets AdhanSounds ask which voices are installed without knowing the installer. It
    // stays empty when no installer is registered.
    if (const auto* voices = service<AdhanVoiceInstaller>())
        lookup = [voices](const QString& id) { return voices->localFor(id); };
    return AdhanSounds::playableAdhanSound(adhanSoundForPrayer(prayer), lookup, prayer, adhanShort.value());
}

AdhanSoundOption SettingsController::preAthanSoundForPrayer(PrayerName prayer) const {
    // A missing entry needs no check of its own: value() then gives a default string, which findOr
    // looks up like any other id, ending at the fallback when no option carries it. The iqamah
    // sound below works the same way.
    return findOr(AdhanSounds::reminderSoundsForPrayer(prayer), preAthanSoundByPrayer.value().value(prayer),
                  AdhanSounds::beforeDefaultForPrayer(prayer));
}

AdhanSoundOption SettingsController::iqamahSoundForPrayer(PrayerName prayer) const {
    return findOr(AdhanSounds::iqamahReminderSounds(), iqamahSoundByPrayer.value().value(prayer),
                  AdhanSounds::afterDefaultForPrayer(prayer));
}

// The date matters only for dhuhr: on a Friday it takes Jumuah's minutes, on a Saturday its own.
// Shurouq gives 0 whatever is stored, in line with the setter, which ignores it.
int SettingsController::effectiveIqamaTimeMinutesForPrayer(PrayerName prayer, const QDate& date) const {
    if (prayer == PrayerName::shurouq) return 0;
    if (prayer == PrayerName::dhuhr && date.dayOfWeek() == Qt::Friday) return iqamaTimeMinutesForJumuah();
    return iqamaTimeMinutesForPrayer(prayer);
}

int SettingsController::offsetForPrayer(PrayerName prayer) const { return offsetFor(prayer).value(); }

bool SettingsController::firstFajrEnabledFor(bool cityRule) const {
    // Three states: without a choice the city's rule decides, while a stored false switches first
    // Fajr off even where the rule says true.
    return firstFajrEnabled.value().value_or(cityRule);
}

// ----- setters

QCoro::Task<void> SettingsController::setPrayerNotifEnabled(PrayerName prayer, bool enabled) {
    auto& store = Preferences::instance();
    store.load();
    notifFor(prayer).set(enabled);
    // The key is built from the prayer, so fajr is saved as "notif_fajr". A change to what
    // prayerNameKey returns would cut users off from their saved choices.
    store.setBool(QStringLiteral("notif_") + prayerNameKey(prayer), enabled);
    // Requested only after the field is set, so the planning pass finds the new value. The other
    // setters here keep this order too.
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setJumuahNotifEnabled(bool enabled) {
    notifJumuah.set(enabled);
    Preferences::instance().setBool(QStringLiteral("notif_jumuah"), enabled);
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setAdhanSoundForPrayer(PrayerName prayer, AdhanSoundOption option) {
    // Leaves before anything is stored, so a sound for shurouq has no effect.
    if (prayer == PrayerName::shurouq) co_return;
    setEntry(adhanSoundByPrayer, prayer, option.id);
    Preferences::instance().setString(adhanSoundKey(prayer), option.id);
    startReplan();
    if (option.isDownloadableVoice) {
        const auto* voices = service<AdhanVoiceInstaller>();
        // Forced, so a recent check does not hold back a voice the user has just picked. It runs
        // detached, letting the setter finish without waiting for the installation, and asks for
        // another planning pass if a voice was installed. The entry must be set before this, since
        // the ids are read from the fields.
        if (voices && !voices->localFor(option.id)) startDetached(ensureChosenAdhanVoices(true));
    }
}

QCoro::Task<void> SettingsController::setPreAthanSoundForPrayer(PrayerName prayer, AdhanSoundOption option) {
    setEntry(preAthanSoundByPrayer, prayer, option.id);
    Preferences::instance().setString(preAthanSoundKey(prayer), option.id);
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setIqamahSoundForPrayer(PrayerName prayer, AdhanSoundOption option) {
    setEntry(iqamahSoundByPrayer, prayer, option.id);
    Preferences::instance().setString(iqamahSoundKey(prayer), option.id);
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setPreAdhanMinutesForPrayer(PrayerName prayer, int minutes) {
    // The field and the store both get the clamped value, so they agree after a restart: -5
    // becomes 0 and 300 becomes 240.
    const int clamped = std::clamp(minutes, 0, 240);
    setEntry(preAdhanMinutesByPrayer, prayer, clamped);
    Preferences::instance().setInt(preAdhanKey(prayer), clamped);
    startReplan();
    co_return;
}

// Not to be confused with setIqamaTimeMinutesForPrayer below: the two keep separate fields and
// keys. This one requests a planning pass itself as well as refreshing the controller's days.
QCoro::Task<void> SettingsController::setIqamahMinutesForPrayer(PrayerName prayer, int minutes) {
    setEntry(iqamahMinutesByPrayer, prayer, minutes);
    Preferences::instance().setInt(iqamahKey(prayer), minutes);
    startReplan();
    co_await refreshControllerDays();
}

QCoro::Task<void> SettingsController::setIqamaTimeMinutesForPrayer(PrayerName prayer, int minutes) {
    if (prayer == PrayerName::shurouq) co_return;
    setEntry(iqamaTimeMinutesByPrayer, prayer, minutes);
    Preferences::instance().setInt(iqamaTimeKey(prayer), minutes);
    co_await refreshControllerDays();
}

QCoro::Task<void> SettingsController::setPreAdhanMinutesForJumuah(int minutes) {
    preAdhanMinutesJumuah.set(minutes);
    Preferences::instance().setInt(QLatin1String(stored_preference_keys::kPreAdhanMinutesJumuah), minutes);
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setIqamahMinutesForJumuah(int minutes) {
    iqamahMinutesJumuah.set(minutes);
    Preferences::instance().setInt(QStringLiteral("iqamah_minutes_jumuah"), minutes);
    startReplan();
    co_await refreshControllerDays();
}

QCoro::Task<void> SettingsController::setIqamaTimeMinutesForJumuah(int minutes) {
    iqamaTimeMinutesJumuah.set(minutes);
    Preferences::instance().setInt(QStringLiteral("iqama_time_minutes_jumuah"), minutes);
    co_await refreshControllerDays();
}

QCoro::Task<void> SettingsController::setPrayerOffset(PrayerName prayer, int minutes) {
    auto& store = Preferences::instance();
    store.load();
    offsetFor(prayer).set(minutes);
    store.setInt(QStringLiteral("offset_") + prayerNameKey(prayer), minutes);
    co_await refreshControllerDays();
}

QCoro::Task<void> SettingsController::setFirstFajrEnabled(bool enabled) {
    markFeatureOpened(QStringLiteral("prayer.firstFajr"));
    // From here on the user's choice, even false, takes the place of the city's rule in
    // firstFajrEnabledFor.
    firstFajrEnabled.set(enabled);
    Preferences::instance().setBool(QStringLiteral("first_fajr_enabled"), enabled);
    // First Fajr is refreshed before the planning pass is requested, so the pass does not start
    // from the old state.
    if (auto* replanner = service<SettingsReplanner>()) replanner->refreshFirstFajr();
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setFirstFajrMinutes(int minutes) {
    // The validated number, not the argument, goes to both the field and the store.
    const int valid = validFirstFajrMinutes(minutes);
    firstFajrMinutes.set(valid);
    Preferences::instance().setInt(QStringLiteral("first_fajr_minutes"), valid);
    if (auto* replanner = service<SettingsReplanner>()) replanner->refreshFirstFajr();
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setAdhanShort(bool on) {
    adhanShort.set(on);
    Preferences::instance().setBool(QLatin1String(stored_preference_keys::kAdhanShort), on);
    // playableAdhanSoundForPrayer reads this flag, so alerts already planned may carry the other
    // length of sound.
    startReplan();
    co_return;
}

void SettingsController::setAdhanVoiceServer(const QString& address) {
    // Spaces at either end, as a pasted address may have, are dropped from both the field and the
    // stored copy.
    adhanVoiceServer.set(address.trimmed());
    Preferences::instance().setString(QLatin1String(stored_preference_keys::kAdhanVoiceServer), address.trimmed());
}

QCoro::Task<void> SettingsController::setFajrAdhanWithSubh(bool on) {
    fajrAdhanWithSubh.set(on);
    Preferences::instance().setBool(QLatin1String(stored_preference_keys::kFajrAdhanWithSubh), on);
    // The switch changes which options and which default adhanSoundForPrayer works with, so the
    // planned sound may differ although no stored choice changed.
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setVibrationEnabled(bool on) {
    vibrationEnabled.set(on);
    Preferences::instance().setBool(QStringLiteral("vibration_enabled"), on);
    // The adhkar reminders are planned apart from the prayer alerts, so both need a new plan. The
    // prayer pass is requested once this one has ended.
    co_await rescheduleAdhkarReminders();
    startReplan();
}

// ----- bulk operations: one setter per slot, each awaited in turn

QCoro::Task<void> SettingsController::clearAllAtAdhanNotifications() {
    // Going through the setters keeps field, store and plan in step for each slot. Every call
    // requests a planning pass, and the controller merges requests that come close together.
    for (PrayerName p : kFivePrayerNames) co_await setPrayerNotifEnabled(p, false);
    co_await setPrayerNotifEnabled(PrayerName::shurouq, false);
    co_await setJumuahNotifEnabled(false);
}

QCoro::Task<void> SettingsController::applyCanonicalAtAdhanDefaults() {
    for (PrayerName p : kFivePrayerNames) co_await setPrayerNotifEnabled(p, true);
    co_await setPrayerNotifEnabled(PrayerName::shurouq, true);
    co_await setJumuahNotifEnabled(true);
}

QCoro::Task<void> SettingsController::clearAllPreAdhanTimings() {
    // Clearing writes 0 and keeps the key, so the zero is what the store holds afterwards.
    for (PrayerName p : kAllPrayerNames) co_await setPreAdhanMinutesForPrayer(p, 0);
    co_await setPreAdhanMinutesForJumuah(0);
}

QCoro::Task<void> SettingsController::applyCanonicalPreAdhanDefaults() {
    for (PrayerName p : kAllPrayerNames) co_await setPreAdhanMinutesForPrayer(p, defaultPreAdhanMinutes(p));
    // Two hours. Jumuah is not a PrayerName, so defaultPreAdhanMinutes cannot supply its value and
    // it is given here.
    co_await setPreAdhanMinutesForJumuah(120);
}

QCoro::Task<void> SettingsController::clearAllIqamahTimings() {
    // Each setter also awaits a refresh of the controller's days, so the slots change one after
    // another and other code may run in between, seeing some cleared and some not.
    for (PrayerName p : kAllPrayerNames) co_await setIqamahMinutesForPrayer(p, 0);
    co_await setIqamahMinutesForJumuah(0);
}

QCoro::Task<void> SettingsController::applyCanonicalIqamahDefaults() {
    for (PrayerName p : kAllPrayerNames) co_await setIqamahMinutesForPrayer(p, defaultIqamahMinutes(p));
    co_await setIqamahMinutesForJumuah(10);
}

QCoro::Task<void> SettingsController::clearAllIqamaTimes() {
    // Shurouq is left out because its setter ignores it.
    for (PrayerName p : kFivePrayerNames) co_await setIqamaTimeMinutesForPrayer(p, 0);
    co_await setIqamaTimeMinutesForJumuah(0);
}

QCoro::Task<void> SettingsController::applyCanonicalIqamaTimeDefaults() {
    for (PrayerName p : kFivePrayerNames) co_await setIqamaTimeMinutesForPrayer(p, defaultIqamaTimeMinutes(p));
    co_await setIqamaTimeMinutesForJumuah(20);
}

// ----- adhan voices on disk

QCoro::Task<void> SettingsController::ensureChosenAdhanVoices(bool force) {
    const QDateTime now = Clock::get().now();
    if (!force && lastAdhanVoiceCheck) {
        const qint64 ageMs = lastAdhanVoiceCheck->msecsTo(now);
        // A check less than five minutes old is enough: at 299999 ms this returns, at 300000 ms it
        // goes on. A negative age means the clock was set back; without that test, checks could
        // stay blocked until the clock caught up.
        if (ageMs >= 0 && ageMs < 300 * 1000) co_return;
    }
    // Counted before any work, so a failing run also waits its turn.
    lastAdhanVoiceCheck = now;
    try {
        QStringList ids;
        for (PrayerName p : kFivePrayerNames) ids.append(adhanSoundForPrayer(p).id);
        auto* voices = service<AdhanVoiceInstaller>();
        // The time has been noted by now, so an unforced call within five minutes returns early
        // even if an installer is registered meanwhile.
        if (!voices) co_return;
        const bool installed = co_await voices->ensureInstalled(ids);
        // Alerts planned earlier may use another sound in place of a voice that was not there yet;
        // when nothing was installed, the plan can stay.
        if (installed) startReplan();
    } catch (const std::exception& e) {
        // Logged and not passed on, so a failed installation does not reach the caller; the chosen
        // sounds stay stored for a later check.
        qDebug().noquote() << QStringLiteral("[SettingsController] adhan voices: ") + errorText(e);
    }
}
