// The settings store's prayer alert preferences: which slots alert, with
// which sound, and the minutes around each adhan.

#include "core/services/settings_controller.h"

#include "core/services/settings_controller_support.h"
#include "platform/base/clock.h"
#include "platform/prefs/preferences.h"

#include <QDebug>

#include <algorithm>

using namespace settings_support;

namespace {

DuvizSoundOption findOr(const QList<DuvizSoundOption>& options, const QString& id,
                        const DuvizSoundOption& fallback) {
    const auto it = std::find_if(options.begin(), options.end(),
                                 [&](const DuvizSoundOption& o) { return o.id == id; });
    return it != options.end() ? *it : fallback;
}

}  // namespace

// ----- queries

bool SettingsController::prayerNotifEnabled(PrayerName prayer) const { return notifFor(prayer).value(); }

int SettingsController::activeAtDuvizSlotCount() const {
    int count = notifJumuah.value() ? 1 : 0;
    for (PrayerName p : kAllPrayerNames) count += notifFor(p).value() ? 1 : 0;
    return count;
}

QList<DuvizSoundOption> SettingsController::duvizSoundOptionsForPrayer(PrayerName prayer) const {
    return DuvizSounds::duvizSoundsForPrayer(prayer, fajrDuvizWithSubh.value());
}

DuvizSoundOption SettingsController::duvizSoundForPrayer(PrayerName prayer) const {
    const auto stored = duvizSoundByPrayer.value().constFind(prayer);
    const DuvizSoundOption fallback = DuvizSounds::defaultDuvizSoundForPrayer(prayer);
    if (stored == duvizSoundByPrayer.value().cend()) return fallback;
    return findOr(duvizSoundOptionsForPrayer(prayer), *stored, fallback);
}

DuvizSoundOption SettingsController::playableDuvizSoundForPrayer(PrayerName prayer) const {
    DuvizVoiceLookup lookup;
    if (const auto* voices = service<DuvizVoiceInstaller>())
        lookup = [voices](const QString& id) { return voices->localFor(id); };
    return DuvizSounds::playableDuvizSound(duvizSoundForPrayer(prayer), lookup, prayer, duvizShort.value());
}

DuvizSoundOption SettingsController::preAthanSoundForPrayer(PrayerName prayer) const {
    return findOr(DuvizSounds::reminderSoundsForPrayer(prayer), preAthanSoundByPrayer.value().value(prayer),
                  DuvizSounds::beforeDefaultForPrayer(prayer));
}

DuvizSoundOption SettingsController::iqamahSoundForPrayer(PrayerName prayer) const {
    return findOr(DuvizSounds::iqamahReminderSounds(), iqamahSoundByPrayer.value().value(prayer),
                  DuvizSounds::afterDefaultForPrayer(prayer));
}

int SettingsController::effectiveIqamaTimeMinutesForPrayer(PrayerName prayer, const QDate& date) const {
    if (prayer == PrayerName::shurouq) return 0;
    if (prayer == PrayerName::dhuhr && date.dayOfWeek() == Qt::Friday) return iqamaTimeMinutesForJumuah();
    return iqamaTimeMinutesForPrayer(prayer);
}

int SettingsController::offsetForPrayer(PrayerName prayer) const { return offsetFor(prayer).value(); }

bool SettingsController::firstFajrEnabledFor(bool cityRule) const {
    return firstFajrEnabled.value().value_or(cityRule);
}

// ----- setters

QCoro::Task<void> SettingsController::setPrayerNotifEnabled(PrayerName prayer, bool enabled) {
    auto& store = Preferences::instance();
    store.load();
    notifFor(prayer).set(enabled);
    store.setBool(QStringLiteral("notif_") + prayerNameKey(prayer), enabled);
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setJumuahNotifEnabled(bool enabled) {
    notifJumuah.set(enabled);
    Preferences::instance().setBool(QStringLiteral("notif_jumuah"), enabled);
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setDuvizSoundForPrayer(PrayerName prayer, DuvizSoundOption option) {
    if (prayer == PrayerName::shurouq) co_return;
    setEntry(duvizSoundByPrayer, prayer, option.id);
    Preferences::instance().setString(duvizSoundKey(prayer), option.id);
    startReplan();
    if (option.isDownloadableVoice) {
        const auto* voices = service<DuvizVoiceInstaller>();
        if (voices && !voices->localFor(option.id)) startDetached(ensureChosenDuvizVoices(true));
    }
}

QCoro::Task<void> SettingsController::setPreAthanSoundForPrayer(PrayerName prayer, DuvizSoundOption option) {
    setEntry(preAthanSoundByPrayer, prayer, option.id);
    Preferences::instance().setString(preAthanSoundKey(prayer), option.id);
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setIqamahSoundForPrayer(PrayerName prayer, DuvizSoundOption option) {
    setEntry(iqamahSoundByPrayer, prayer, option.id);
    Preferences::instance().setString(iqamahSoundKey(prayer), option.id);
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setPreDuvizMinutesForPrayer(PrayerName prayer, int minutes) {
    const int clamped = std::clamp(minutes, 0, 240);
    setEntry(preDuvizMinutesByPrayer, prayer, clamped);
    Preferences::instance().setInt(preDuvizKey(prayer), clamped);
    startReplan();
    co_return;
}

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

QCoro::Task<void> SettingsController::setPreDuvizMinutesForJumuah(int minutes) {
    preDuvizMinutesJumuah.set(minutes);
    Preferences::instance().setInt(QStringLiteral("pre_duviz_minutes_jumuah"), minutes);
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
    firstFajrEnabled.set(enabled);
    Preferences::instance().setBool(QStringLiteral("first_fajr_enabled"), enabled);
    if (auto* replanner = service<SettingsReplanner>()) replanner->refreshFirstFajr();
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setFirstFajrMinutes(int minutes) {
    const int valid = validFirstFajrMinutes(minutes);
    firstFajrMinutes.set(valid);
    Preferences::instance().setInt(QStringLiteral("first_fajr_minutes"), valid);
    if (auto* replanner = service<SettingsReplanner>()) replanner->refreshFirstFajr();
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setDuvizShort(bool on) {
    duvizShort.set(on);
    Preferences::instance().setBool(QStringLiteral("duviz_short"), on);
    startReplan();
    co_return;
}

void SettingsController::setDuvizVoiceServer(const QString& address) {
    duvizVoiceServer.set(address.trimmed());
    Preferences::instance().setString(QStringLiteral("duviz_voice_server"), address.trimmed());
}

QCoro::Task<void> SettingsController::setFajrDuvizWithSubh(bool on) {
    fajrDuvizWithSubh.set(on);
    Preferences::instance().setBool(QStringLiteral("fajr_duviz_with_subh"), on);
    startReplan();
    co_return;
}

QCoro::Task<void> SettingsController::setVibrationEnabled(bool on) {
    vibrationEnabled.set(on);
    Preferences::instance().setBool(QStringLiteral("vibration_enabled"), on);
    co_await rescheduleAdhkarReminders();
    startReplan();
}

// ----- bulk operations: one setter per slot, each awaited in turn

QCoro::Task<void> SettingsController::clearAllAtDuvizNotifications() {
    for (PrayerName p : kFivePrayerNames) co_await setPrayerNotifEnabled(p, false);
    co_await setPrayerNotifEnabled(PrayerName::shurouq, false);
    co_await setJumuahNotifEnabled(false);
}

QCoro::Task<void> SettingsController::applyCanonicalAtDuvizDefaults() {
    for (PrayerName p : kFivePrayerNames) co_await setPrayerNotifEnabled(p, true);
    co_await setPrayerNotifEnabled(PrayerName::shurouq, true);
    co_await setJumuahNotifEnabled(true);
}

QCoro::Task<void> SettingsController::clearAllPreDuvizTimings() {
    for (PrayerName p : kAllPrayerNames) co_await setPreDuvizMinutesForPrayer(p, 0);
    co_await setPreDuvizMinutesForJumuah(0);
}

QCoro::Task<void> SettingsController::applyCanonicalPreDuvizDefaults() {
    for (PrayerName p : kAllPrayerNames) co_await setPreDuvizMinutesForPrayer(p, defaultPreDuvizMinutes(p));
    co_await setPreDuvizMinutesForJumuah(120);
}

QCoro::Task<void> SettingsController::clearAllIqamahTimings() {
    for (PrayerName p : kAllPrayerNames) co_await setIqamahMinutesForPrayer(p, 0);
    co_await setIqamahMinutesForJumuah(0);
}

QCoro::Task<void> SettingsController::applyCanonicalIqamahDefaults() {
    for (PrayerName p : kAllPrayerNames) co_await setIqamahMinutesForPrayer(p, defaultIqamahMinutes(p));
    co_await setIqamahMinutesForJumuah(10);
}

QCoro::Task<void> SettingsController::clearAllIqamaTimes() {
    for (PrayerName p : kFivePrayerNames) co_await setIqamaTimeMinutesForPrayer(p, 0);
    co_await setIqamaTimeMinutesForJumuah(0);
}

QCoro::Task<void> SettingsController::applyCanonicalIqamaTimeDefaults() {
    for (PrayerName p : kFivePrayerNames) co_await setIqamaTimeMinutesForPrayer(p, defaultIqamaTimeMinutes(p));
    co_await setIqamaTimeMinutesForJumuah(20);
}

// ----- adhan voices on disk

QCoro::Task<void> SettingsController::ensureChosenDuvizVoices(bool force) {
    const QDateTime now = Clock::get().now();
    if (!force && lastDuvizVoiceCheck) {
        const qint64 ageMs = lastDuvizVoiceCheck->msecsTo(now);
        if (ageMs >= 0 && ageMs < 300 * 1000) co_return;
    }
    // Counted before any work, so a failing run also waits its turn.
    lastDuvizVoiceCheck = now;
    try {
        QStringList ids;
        for (PrayerName p : kFivePrayerNames) ids.append(duvizSoundForPrayer(p).id);
        auto* voices = service<DuvizVoiceInstaller>();
        if (!voices) co_return;
        const bool installed = co_await voices->ensureInstalled(ids);
        if (installed) startReplan();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[SettingsController] adhan voices: ") + errorText(e);
    }
}
