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

std::optional<int> readInt(Preferences& store, const QString& key) {
    if (const auto value = prefs::readInt(store, key))
        return static_cast<int>(
            std::clamp<qint64>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return std::nullopt;
}

int oneOf(std::optional<int> value, std::initializer_list<int> allowed, int fallback) {
    if (value && std::find(allowed.begin(), allowed.end(), *value) != allowed.end()) return *value;
    return fallback;
}

void writePreference(const QString& key, bool value) { Preferences::instance().setBool(key, value); }
void writePreference(const QString& key, int value) { Preferences::instance().setInt(key, value); }
void writePreference(const QString& key, const QString& value) { Preferences::instance().setString(key, value); }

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

}  // namespace

// ----- keys and small readers

QString SettingsController::dhikrReminderEnabledKey(const QString& id) {
    return QLatin1String(stored_preference_keys::kDhikrReminderEnabledPrefix) + id;
}
QString SettingsController::dhikrReminderFrequencyKey(const QString& id) {
    return QLatin1String(stored_preference_keys::kDhikrReminderFrequencyPrefix) + id;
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

    StudyTextScale::load();

    fridayPreMaghribReminderEnabled.set(
        readBool(store, QStringLiteral("friday_pre_maghrib_reminder_enabled")).value_or(true));
    fridayPreMaghribMinutes.set(readInt(store, QStringLiteral("friday_pre_maghrib_minutes")).value_or(60));
    lastThirdOfNightReminderEnabled.set(
        readBool(store, QStringLiteral("last_third_of_night_reminder_enabled")).value_or(true));
    duhaReminderEnabled.set(readBool(store, QStringLiteral("duha_reminder_enabled")).value_or(false));
    sleepAdhkarReminderEnabled.set(readBool(store, QStringLiteral("sleep_adhkar_reminder_enabled")).value_or(false));
    travelAdhkarPromptEnabled.set(readBool(store, QStringLiteral("travel_adhkar_prompt_enabled")).value_or(true));
    midnightReminderEnabled.set(readBool(store, QStringLiteral("midnight_reminder_enabled")).value_or(false));
    adhkarRemindersFollowPrayers.set(
        readBool(store, QStringLiteral("adhkar_reminders_follow_prayers")).value_or(false));
    khatmaReminderEnabled.set(readBool(store, QStringLiteral("khatma_reminder_enabled")).value_or(true));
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

ObservableGroup SettingsController::reminderChoices() {
    return ObservableGroup(morningAdhkarEnabled, eveningAdhkarEnabled, dhikrReminderEnabledById,
                           fastingMondayThursdayEnabled, fastingWhiteDaysEnabled, lastThirdOfNightReminderEnabled,
                           duhaReminderEnabled, sleepAdhkarReminderEnabled, midnightReminderEnabled,
                           fridayPreMaghribReminderEnabled, khatmaReminderEnabled, hijamaRemindersEnabled,
                           customNotifications, rawatibRemindersEnabled, rawatibFajrBeforeEnabled,
                           rawatibDhuhrBeforeEnabled, rawatibDhuhrAfterEnabled, rawatibMaghribAfterEnabled,
                           rawatibIshaAfterEnabled, occasionRemindersEnabled, disabledOccasionIds);
}
