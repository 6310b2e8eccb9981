#include "core/services/settings_controller.h"

#include "core/constants/islamic_occasion_ids.h"
#include "core/services/settings_controller_support.h"
#include "core/services/study_text_scale.h"
#include "platform/base/error_text.h"
#include "platform/base/errors.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "core/services/stored_preference_keys.h"

#include <QCoroSignal>
#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace settings_support {

// A stored value of another type than the one asked for is treated as
// missing, so one bad entry cannot hold back every setting after it.
std::optional<bool> readBool(Preferences& store, const QString& key) { return prefs::readBool(store, key); }

std::optional<QString> readString(Preferences& store, const QString& key) { return prefs::readString(store, key); }

namespace {

QCoro::Task<void> awaitIgnoring(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (...) {}
}

}  // namespace

void startIgnoringFailure(QCoro::Task<void> task) { awaitIgnoring(std::move(task)); }

}  // namespace settings_support

using namespace settings_support;

namespace {

int toInt(qint64 value) {
    return static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<qint64> readInt64(Preferences& store, const QString& key) { return prefs::readInt(store, key); }

std::optional<int> readInt(Preferences& store, const QString& key) {
    if (const auto value = readInt64(store, key)) return toInt(*value);
    return std::nullopt;
}

std::optional<QStringList> readStringList(Preferences& store, const QString& key) {
    return prefs::readStringList(store, key);
}

// The stored value of `key` as text, whatever its type; nullopt when absent.
std::optional<QString> wholeValueAsText(Preferences& store, const QString& key) {
    const auto type = store.typeOf(key);
    if (!type) return std::nullopt;
    switch (*type) {
    case Preferences::Type::boolean:
        return prefs::readBool(store, key).value() ? QStringLiteral("true") : QStringLiteral("false");
    case Preferences::Type::integer:
        return QString::number(prefs::readInt(store, key).value());
    case Preferences::Type::real:
        return QString::number(prefs::readDouble(store, key).value(), 'g', 17);
    case Preferences::Type::string:
        return prefs::readString(store, key);
    case Preferences::Type::stringList:
        return std::nullopt;
    }
    return std::nullopt;
}

int oneOf(std::optional<int> value, std::initializer_list<int> allowed, int fallback) {
    if (value && std::find(allowed.begin(), allowed.end(), *value) != allowed.end()) return *value;
    return fallback;
}

}  // namespace

// ----- keys and small readers

QString SettingsController::adhanSoundKey(PrayerName p) {
    return QLatin1String(stored_preference_keys::kAdhanSoundPrefix) + prayerNameKey(p);
}
QString SettingsController::preAthanSoundKey(PrayerName p) {
    return QStringLiteral("pre_athan_sound_") + prayerNameKey(p);
}
QString SettingsController::iqamahSoundKey(PrayerName p) { return QStringLiteral("iqamah_sound_") + prayerNameKey(p); }
QString SettingsController::preAdhanKey(PrayerName p) {
    return QLatin1String(stored_preference_keys::kPreAdhanMinutesPrefix) + prayerNameKey(p);
}
QString SettingsController::iqamahKey(PrayerName p) { return QStringLiteral("iqamah_minutes_") + prayerNameKey(p); }
QString SettingsController::iqamaTimeKey(PrayerName p) {
    return QStringLiteral("iqama_time_minutes_") + prayerNameKey(p);
}
QString SettingsController::dhikrReminderEnabledKey(const QString& id) {
    return QLatin1String(stored_preference_keys::kDhikrReminderEnabledPrefix) + id;
}
QString SettingsController::dhikrReminderFrequencyKey(const QString& id) {
    return QLatin1String(stored_preference_keys::kDhikrReminderFrequencyPrefix) + id;
}

bool SettingsController::readBoolPref(Preferences& store, const QString& key, bool fallback) {
    return readBool(store, key).value_or(fallback);
}

int SettingsController::readTimingMinutes(Preferences& store, const QString& key, int fallback) {
    return readInt(store, key).value_or(fallback);
}

QString SettingsController::currentSoundId(const QString& storedId) {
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
    return table.value(storedId, storedId);
}

// ----- lifecycle

SettingsController::SettingsController(QObject* parent) : QObject(parent) {}

SettingsController::~SettingsController() = default;

void SettingsController::onInit() {
    if (m_initialised) return;
    m_initialised = true;
    startDetached(load());
}

QCoro::Task<void> SettingsController::ready() {
    if (m_ready) co_return;
    co_await qCoro(this, &SettingsController::readyCompleted);
}

void SettingsController::completeReady() {
    if (m_ready) return;
    m_ready = true;
    emit readyCompleted();
}

QCoro::Task<void> SettingsController::load() {
    QPointer<SettingsController> self(this);
    try {
        loadValues(Preferences::instance());
    } catch (const std::exception& e) {
        // Values read so far stay; the rest keep their initial values.
        m_loadError = errorText(e);
        completeReady();
        throw;
    }
    try {
        co_await rescheduleAdhkarReminders();
    } catch (...) {}
    if (self) completeReady();
}

void SettingsController::loadValues(Preferences& store) {
    const auto str = [&](const char* key, const QString& fallback) {
        return readString(store, QString::fromLatin1(key)).value_or(fallback);
    };
    const auto boolean = [&](const char* key, bool fallback) {
        return readBool(store, QString::fromLatin1(key)).value_or(fallback);
    };
    const auto integer = [&](const char* key, int fallback) {
        return readInt(store, QString::fromLatin1(key)).value_or(fallback);
    };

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
    adhanVolumePercent.set(std::clamp(integer(stored_preference_keys::kAdhanVolumePercent, 80), 0, 100));

    prayerSilenceEnabled.set(boolean("prayer_silence_enabled", false));
    prayerSilenceVibrate.set(boolean("prayer_silence_vibrate", false));
    QMap<PrayerName, int> silence;
    for (PrayerName p : kFivePrayerNames)
        silence.insert(p, readInt(store, QStringLiteral("prayer_silence_minutes_") + prayerNameKey(p)).value_or(20));
    prayerSilenceMinutes.set(silence);
    prayerSilenceJumuahMinutes.set(integer("prayer_silence_jumuah_minutes", 60));

    firstFajrEnabled.set(readBool(store, QStringLiteral("first_fajr_enabled")));
    firstFajrMinutes.set(validFirstFajrMinutes(readInt(store, QStringLiteral("first_fajr_minutes"))));
    prayerAlertAutoHideMinutes.set(
        oneOf(readInt(store, QStringLiteral("prayer_alert_auto_hide_minutes")), {0, 5, 15, 30}, 0));
    if (auto* planner = service<SettingsNotificationPlanner>())
        planner->setPrayerAlertTimeoutMinutes(prayerAlertAutoHideMinutes.value());

    StudyTextScale::load();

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

    for (PrayerName p : kAllPrayerNames) {
        setEntry(preAdhanMinutesByPrayer, p, readInt(store, preAdhanKey(p)).value_or(defaultPreAdhanMinutes(p)));
        setEntry(iqamahMinutesByPrayer, p, readInt(store, iqamahKey(p)).value_or(defaultIqamahMinutes(p)));
        setEntry(iqamaTimeMinutesByPrayer, p, readInt(store, iqamaTimeKey(p)).value_or(defaultIqamaTimeMinutes(p)));
        if (p != PrayerName::shurouq) {
            const QString id =
                readString(store, adhanSoundKey(p)).value_or(AdhanSounds::defaultAdhanSoundForPrayer(p).id);
            setEntry(adhanSoundByPrayer, p, currentSoundId(id));
        }
        const QString before =
            readString(store, preAthanSoundKey(p)).value_or(AdhanSounds::beforeDefaultForPrayer(p).id);
        setEntry(preAthanSoundByPrayer, p, currentSoundId(before));
        const QString after = readString(store, iqamahSoundKey(p)).value_or(AdhanSounds::afterDefaultForPrayer(p).id);
        setEntry(iqamahSoundByPrayer, p, currentSoundId(after));
    }

    preAdhanMinutesJumuah.set(
        readTimingMinutes(store, QLatin1String(stored_preference_keys::kPreAdhanMinutesJumuah), 120));
    iqamahMinutesJumuah.set(readTimingMinutes(store, QStringLiteral("iqamah_minutes_jumuah"), 10));
    iqamaTimeMinutesJumuah.set(readTimingMinutes(store, QStringLiteral("iqama_time_minutes_jumuah"), 20));
    for (PrayerName p : kAllPrayerNames)
        notifFor(p).set(readBoolPref(store, QStringLiteral("notif_") + prayerNameKey(p), true));
    notifJumuah.set(readBoolPref(store, QStringLiteral("notif_jumuah"), true));

    fridayPreMaghribReminderEnabled.set(
        readBoolPref(store, QStringLiteral("friday_pre_maghrib_reminder_enabled"), true));
    fridayPreMaghribMinutes.set(readTimingMinutes(store, QStringLiteral("friday_pre_maghrib_minutes"), 60));
    lastThirdOfNightReminderEnabled.set(
        readBoolPref(store, QStringLiteral("last_third_of_night_reminder_enabled"), true));
    duhaReminderEnabled.set(readBoolPref(store, QStringLiteral("duha_reminder_enabled"), false));
    sleepAdhkarReminderEnabled.set(readBoolPref(store, QStringLiteral("sleep_adhkar_reminder_enabled"), false));
    travelAdhkarPromptEnabled.set(readBoolPref(store, QStringLiteral("travel_adhkar_prompt_enabled"), true));
    midnightReminderEnabled.set(readBoolPref(store, QStringLiteral("midnight_reminder_enabled"), false));
    adhkarRemindersFollowPrayers.set(readBoolPref(store, QStringLiteral("adhkar_reminders_follow_prayers"), false));
    khatmaReminderEnabled.set(readBoolPref(store, QStringLiteral("khatma_reminder_enabled"), true));
    morningAdhkarEnabled.set(boolean("morning_adhkar_enabled", false));
    eveningAdhkarEnabled.set(boolean("evening_adhkar_enabled", false));
    morningAdhkarTime.set(str("morning_adhkar_time", QStringLiteral("07:00")));
    eveningAdhkarTime.set(str("evening_adhkar_time", QStringLiteral("17:00")));
    fastingMondayThursdayEnabled.set(boolean("fasting_monday_thursday", false));
    fastingWhiteDaysEnabled.set(boolean("fasting_white_days", false));
    fastingReminderTime.set(str("fasting_reminder_time", QStringLiteral("20:00")));
    hijamaRemindersEnabled.set(boolean("hijama_reminders_enabled", false));
    rawatibRemindersEnabled.set(boolean("rawatib_reminders_enabled", false));
    rawatibFajrBeforeEnabled.set(boolean("rawatib_fajr_before_enabled", true));
    rawatibDhuhrBeforeEnabled.set(boolean("rawatib_dhuhr_before_enabled", true));
    rawatibDhuhrAfterEnabled.set(boolean("rawatib_dhuhr_after_enabled", true));
    rawatibMaghribAfterEnabled.set(boolean("rawatib_maghrib_after_enabled", true));
    rawatibIshaAfterEnabled.set(boolean("rawatib_isha_after_enabled", true));
    occasionRemindersEnabled.set(boolean("occasion_reminders_enabled", true));

    QSet<QString> disabled;
    for (const QString& id : islamicOccasionIds()) {
        if (readBool(store, QStringLiteral("occasion_enabled_") + id) == false) disabled.insert(id);
    }
    disabledOccasionIds.set(disabled);

    m_unreadableCustomNotifications.clear();
    const QString customKey = QStringLiteral("custom_notifications");
    if (const auto texts = readStringList(store, customKey)) {
        loadCustomNotifications(*texts);
    } else if (const auto raw = wholeValueAsText(store, customKey)) {
        // The whole value has another type (a single text, a number): it is
        // read as one entry, so the next save writes it back instead of
        // replacing it with the new list alone.
        loadCustomNotifications({*raw});
    }

    for (const QString& id : dhikrReminderOptionIds()) {
        setEntry(dhikrReminderEnabledById, id, readBool(store, dhikrReminderEnabledKey(id)).value_or(false));
        const QString key = readString(store, dhikrReminderFrequencyKey(id)).value_or(QString());
        setEntry(dhikrReminderFrequencyById, id, dhikrReminderFrequencyFromKey(key));
    }
}

// ----- re-planning

void SettingsController::markFeatureOpened(const QString& featureId) {
    if (auto* badges = service<NewFeatureMarker>()) badges->markNewFeatureOpened(featureId);
}

void SettingsController::startReplan() { startDetached(rescheduleNotifications()); }

QCoro::Task<void> SettingsController::rescheduleNotifications() {
    if (auto* replanner = service<SettingsReplanner>()) co_await replanner->rescheduleNotifications();
}

QCoro::Task<void> SettingsController::refreshControllerDays() {
    if (auto* replanner = service<SettingsReplanner>()) co_await replanner->refreshAfterOffsetChange();
}

// ----- shared small helpers

Observable<bool>& SettingsController::notifFor(PrayerName prayer) {
    return const_cast<Observable<bool>&>(std::as_const(*this).notifFor(prayer));
}

const Observable<bool>& SettingsController::notifFor(PrayerName prayer) const {
    switch (prayer) {
    case PrayerName::fajr:
        return notifFajr;
    case PrayerName::shurouq:
        return notifShurouq;
    case PrayerName::dhuhr:
        return notifDhuhr;
    case PrayerName::asr:
        return notifAsr;
    case PrayerName::maghrib:
        return notifMaghrib;
    case PrayerName::isha:
        return notifIsha;
    }
    return notifFajr;
}

Observable<int>& SettingsController::offsetFor(PrayerName prayer) {
    return const_cast<Observable<int>&>(std::as_const(*this).offsetFor(prayer));
}

const Observable<int>& SettingsController::offsetFor(PrayerName prayer) const {
    switch (prayer) {
    case PrayerName::fajr:
        return offsetFajr;
    case PrayerName::shurouq:
        return offsetShurouq;
    case PrayerName::dhuhr:
        return offsetDhuhr;
    case PrayerName::asr:
        return offsetAsr;
    case PrayerName::maghrib:
        return offsetMaghrib;
    case PrayerName::isha:
        return offsetIsha;
    }
    return offsetFajr;
}

int SettingsController::preAdhanMinutesForPrayer(PrayerName prayer) const {
    return preAdhanMinutesByPrayer.value().value(prayer, defaultPreAdhanMinutes(prayer));
}

int SettingsController::iqamahMinutesForPrayer(PrayerName prayer) const {
    return iqamahMinutesByPrayer.value().value(prayer, defaultIqamahMinutes(prayer));
}

int SettingsController::iqamaTimeMinutesForPrayer(PrayerName prayer) const {
    if (prayer == PrayerName::shurouq) return 0;
    return iqamaTimeMinutesByPrayer.value().value(prayer, defaultIqamaTimeMinutes(prayer));
}

ObservableGroup SettingsController::prayerAlertSwitches() {
    return ObservableGroup(notifFajr, notifShurouq, notifDhuhr, notifAsr, notifMaghrib, notifIsha, notifJumuah);
}

ObservableGroup SettingsController::alertLeadTimes() {
    return ObservableGroup(preAdhanMinutesByPrayer, preAdhanMinutesJumuah, iqamahMinutesByPrayer, iqamahMinutesJumuah);
}

ObservableGroup SettingsController::reminderChoices() {
    return ObservableGroup(morningAdhkarEnabled, eveningAdhkarEnabled, dhikrReminderEnabledById,
                           fastingMondayThursdayEnabled, fastingWhiteDaysEnabled, lastThirdOfNightReminderEnabled,
                           duhaReminderEnabled, sleepAdhkarReminderEnabled, midnightReminderEnabled,
                           fridayPreMaghribReminderEnabled, khatmaReminderEnabled, hijamaRemindersEnabled,
                           customNotifications, rawatibRemindersEnabled, rawatibFajrBeforeEnabled,
                           rawatibDhuhrBeforeEnabled, rawatibDhuhrAfterEnabled, rawatibMaghribAfterEnabled,
                           rawatibIshaAfterEnabled, occasionRemindersEnabled, disabledOccasionIds);
}
