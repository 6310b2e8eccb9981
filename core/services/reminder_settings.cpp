/*
 * Holds the user's reminder choices as observables, loads them from the preferences and keeps the
 * planned notifications in step with them. A change takes one path: the observable is set, the
 * value is written under its key, and follow() starts the planning that the kind of reminder
 * needs. Planners are looked up as services when they are needed, and a missing one means that its
 * planning is skipped while the choice is still kept. Once the notification service is ready, an
 * upkeep pass cancels and re-plans everything if the build or the id scheme differs from the
 * stored one. Many waits here can outlast this object, so code after them checks a QPointer before
 * going on.
 */
#include "core/services/reminder_settings.h"

#include "core/notifications/alarm_service.h"
#include "core/constants/islamic_occasion_ids.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/settings_controller_support.h"
#include "core/startup/app_version_info.h"
#include "platform/base/errors.h"
#include "core/services/stored_preference_keys.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

using namespace settings_support;

namespace {

// The build whose upkeep last ran to its end; a different current build starts the upkeep again.
const QString kScheduleBuildKey = QStringLiteral("notification_schedule_build");
const QString kIdSchemeKey = QStringLiteral("notification_id_scheme_version");
// Changing this value makes the next start cancel all alerts, sweep the legacy ids and plan anew,
// even when the build is the same.
const QString kCurrentIdScheme = QStringLiteral("v2");
// Set once repairStickyNotificationDenial() has finished, so that it does not switch notifications
// on again after the user turns them off later.
const QString kDenialRepairKey = QStringLiteral("os_denial_repair_done_v1");
const QString kCustomNotificationsKey = QStringLiteral("custom_notifications");

// The source of the build number when none was given through setBuildNumberSource().
QCoro::Task<QString> manifestBuildNumber() {
    const AppVersionInfo info = co_await AppVersionInfo::load();
    co_return info.buildNumber;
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
        // The type was checked just above, so value() relies on the read of that same type
        // succeeding, here and in the numeric cases.
        return prefs::readBool(store, key).value() ? QStringLiteral("true") : QStringLiteral("false");
    case Preferences::Type::integer:
        return QString::number(prefs::readInt(store, key).value());
    case Preferences::Type::real:
        // 17 significant digits are enough for any double to be read back as the same number.
        return QString::number(prefs::readDouble(store, key).value(), 'g', 17);
    case Preferences::Type::string:
        return prefs::readString(store, key);
    case Preferences::Type::stringList:
        // A list is not a single entry; load() tries it as a list before it comes here.
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// Reads nothing from the preferences; the stored choices arrive with load().
ReminderSettings::ReminderSettings(QObject* parent) : QObject(parent) {}

ReminderSettings::~ReminderSettings() = default;

// ----- keys

QString ReminderSettings::dhikrReminderEnabledKey(const QString& id) {
    return QLatin1String(stored_preference_keys::kDhikrReminderEnabledPrefix) + id;
}
QString ReminderSettings::dhikrReminderFrequencyKey(const QString& id) {
    return QLatin1String(stored_preference_keys::kDhikrReminderFrequencyPrefix) + id;
}

// ----- loading

void ReminderSettings::load(Preferences& store) {
    // Both helpers give the fallback when the read yields no value.
    const auto str = [&](const char* key, const QString& fallback) {
        return readString(store, QString::fromLatin1(key)).value_or(fallback);
    };
    const auto boolean = [&](const char* key, bool fallback) {
        return readBool(store, QString::fromLatin1(key)).value_or(fallback);
    };

    // The observables are set directly here, not through the setters, so loading writes nothing
    // back and starts no planning.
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
    // These five default to on while the switch above them defaults to off, so a user who first
    // turns that one on has all five chosen.
    rawatibFajrBeforeEnabled.set(boolean("rawatib_fajr_before_enabled", true));
    rawatibDhuhrBeforeEnabled.set(boolean("rawatib_dhuhr_before_enabled", true));
    rawatibDhuhrAfterEnabled.set(boolean("rawatib_dhuhr_after_enabled", true));
    rawatibMaghribAfterEnabled.set(boolean("rawatib_maghrib_after_enabled", true));
    rawatibIshaAfterEnabled.set(boolean("rawatib_isha_after_enabled", true));
    occasionRemindersEnabled.set(boolean("occasion_reminders_enabled", true));

    QSet<QString> disabled;
    for (const QString& id : islamicOccasionIds()) {
        // Only a stored false disables an occasion. An absent key gives nullopt, which does not
        // equal false, so an id newly added to the list starts enabled.
        if (readBool(store, QStringLiteral("occasion_enabled_") + id) == false) disabled.insert(id);
    }
    disabledOccasionIds.set(disabled);

    // loadCustomNotifications() appends to this list, so without the clearing a second load would
    // keep each unreadable entry twice, and the next save would write both.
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

    // Each known option gets an entry in both maps, whether or not anything is stored for it. Keys
    // of ids outside the list are not read.
    for (const QString& id : dhikrReminderOptionIds()) {
        setEntry(dhikrReminderEnabledById, id, readBool(store, dhikrReminderEnabledKey(id)).value_or(false));
        const QString key = readString(store, dhikrReminderFrequencyKey(id)).value_or(QString());
        setEntry(dhikrReminderFrequencyById, id, dhikrReminderFrequencyFromKey(key));
    }
}

// ----- queries

bool ReminderSettings::dhikrReminderEnabled(const QString& optionId) const {
    // An id without an entry counts as off.
    return dhikrReminderEnabledById.value().value(optionId, false);
}

// ----- setters

template <typename T>
QCoro::Task<void> ReminderSettings::storeThen(Observable<T>& observable, QString key, T value, Then then) {
    // The order matters: the planners receive this object and read the choices from it, so the new
    // value must be in place before follow() runs. Key and value are taken by value, so the
    // coroutine owns them, even when a setter was handed a reference to a temporary.
    observable.set(value);
    writePreference(key, value);
    co_await follow(then);
}

// Maps the kind of change to its planning. The planner branches are awaited, so the setter's task
// ends after them; a replan is only started.
QCoro::Task<void> ReminderSettings::follow(Then then) {
    switch (then) {
    case Then::replan:
        // Runs detached, so a setter's task is finished before the replan may be.
        startReplan();
        break;
    case Then::adhkar:
        co_await rescheduleAdhkarReminders();
        break;
    case Then::fasting:
        // Looked up at the moment of use and called at once, so no pointer is kept from an earlier
        // wait.
        if (auto* planner = service<SettingsReminderPlanner>()) co_await planner->scheduleFastingReminders(*this);
        break;
    case Then::hijama:
        if (auto* planner = service<SettingsReminderPlanner>()) co_await planner->scheduleHijamaReminders(*this);
        break;
    case Then::khatma:
        if (auto* khatma = service<KhatmaReminderPlanner>()) co_await khatma->rescheduleKhatmaReminders();
        break;
    case Then::nothing:
        break;
    }
}

// Like most setters below, a plain function that hands back the task of storeThen(). QCoro tasks
// start at once, so the value is set and written before the call returns, even if the caller does
// not await the task.
QCoro::Task<void> ReminderSettings::setMorningAdhkarEnabled(bool on) {
    return storeThen(morningAdhkarEnabled, QStringLiteral("morning_adhkar_enabled"), on, Then::adhkar);
}

QCoro::Task<void> ReminderSettings::setEveningAdhkarEnabled(bool on) {
    return storeThen(eveningAdhkarEnabled, QStringLiteral("evening_adhkar_enabled"), on, Then::adhkar);
}

// The time is text in the form of the defaults in load(), such as 07:00, and is kept as given.
QCoro::Task<void> ReminderSettings::setMorningAdhkarTime(const QString& time) {
    return storeThen(morningAdhkarTime, QStringLiteral("morning_adhkar_time"), time, Then::adhkar);
}

QCoro::Task<void> ReminderSettings::setEveningAdhkarTime(const QString& time) {
    return storeThen(eveningAdhkarTime, QStringLiteral("evening_adhkar_time"), time, Then::adhkar);
}

// Leaves the two fixed times untouched. They are only overridden while planning, so turning this
// off brings them back.
QCoro::Task<void> ReminderSettings::setAdhkarRemindersFollowPrayers(bool on) {
    return storeThen(adhkarRemindersFollowPrayers, QStringLiteral("adhkar_reminders_follow_prayers"), on, Then::adhkar);
}

// The choice lives in a map by option id and not in an observable of its own, so it cannot go
// through storeThen(); the same order of set, write and follow is kept by hand.
QCoro::Task<void> ReminderSettings::setDhikrReminderEnabled(const QString& optionId, bool on) {
    setEntry(dhikrReminderEnabledById, optionId, on);
    writePreference(dhikrReminderEnabledKey(optionId), on);
    return follow(Then::adhkar);
}

QCoro::Task<void> ReminderSettings::setDhikrReminderFrequency(const QString& optionId,
                                                              DhikrReminderFrequency frequency) {
    setEntry(dhikrReminderFrequencyById, optionId, frequency);
    // The leading :: matters: the free function turns the frequency into its stored text, while
    // the member of the same name builds the preference key from the option id and would otherwise
    // hide it.
    writePreference(dhikrReminderFrequencyKey(optionId), ::dhikrReminderFrequencyKey(frequency));
    return follow(Then::adhkar);
}

// One planner call covers all fasting choices, so this switch, the one below and the time share a
// branch in follow().
QCoro::Task<void> ReminderSettings::setFastingMondayThursdayEnabled(bool on) {
    return storeThen(fastingMondayThursdayEnabled, QStringLiteral("fasting_monday_thursday"), on, Then::fasting);
}

QCoro::Task<void> ReminderSettings::setFastingWhiteDaysEnabled(bool on) {
    return storeThen(fastingWhiteDaysEnabled, QStringLiteral("fasting_white_days"), on, Then::fasting);
}

QCoro::Task<void> ReminderSettings::setFastingReminderTime(const QString& time) {
    return storeThen(fastingReminderTime, QStringLiteral("fasting_reminder_time"), time, Then::fasting);
}

QCoro::Task<void> ReminderSettings::setHijamaRemindersEnabled(bool on) {
    return storeThen(hijamaRemindersEnabled, QStringLiteral("hijama_reminders_enabled"), on, Then::hijama);
}

// Planned by a service of its own, KhatmaReminderPlanner, not by the one that handles fasting and
// hijama.
QCoro::Task<void> ReminderSettings::setKhatmaReminderEnabled(bool on) {
    return storeThen(khatmaReminderEnabled, QStringLiteral("khatma_reminder_enabled"), on, Then::khatma);
}

QCoro::Task<void> ReminderSettings::setTravelAdhkarPromptEnabled(bool on) {
    // The home screen reads the switch itself.
    return storeThen(travelAdhkarPromptEnabled, QStringLiteral("travel_adhkar_prompt_enabled"), on, Then::nothing);
}

QCoro::Task<void> ReminderSettings::setFridayPreMaghribReminderEnabled(bool on) {
    return storeThen(fridayPreMaghribReminderEnabled, QStringLiteral("friday_pre_maghrib_reminder_enabled"), on,
                     Then::replan);
}

QCoro::Task<void> ReminderSettings::setFridayPreMaghribMinutes(int minutes) {
    // Clamped before it is set, so the observable and the store agree: 0 becomes 1 and 200 becomes
    // 120.
    return storeThen(fridayPreMaghribMinutes, QStringLiteral("friday_pre_maghrib_minutes"), std::clamp(minutes, 1, 120),
                     Then::replan);
}

QCoro::Task<void> ReminderSettings::setMidnightReminderEnabled(bool on) {
    return storeThen(midnightReminderEnabled, QStringLiteral("midnight_reminder_enabled"), on, Then::replan);
}

QCoro::Task<void> ReminderSettings::setLastThirdOfNightReminderEnabled(bool on) {
    return storeThen(lastThirdOfNightReminderEnabled, QStringLiteral("last_third_of_night_reminder_enabled"), on,
                     Then::replan);
}

QCoro::Task<void> ReminderSettings::setDuhaReminderEnabled(bool on) {
    return storeThen(duhaReminderEnabled, QStringLiteral("duha_reminder_enabled"), on, Then::replan);
}

QCoro::Task<void> ReminderSettings::setSleepAdhkarReminderEnabled(bool on) {
    return storeThen(sleepAdhkarReminderEnabled, QStringLiteral("sleep_adhkar_reminder_enabled"), on, Then::replan);
}

// The switches of the single prayers below keep their values when this one changes.
QCoro::Task<void> ReminderSettings::setRawatibRemindersEnabled(bool on) {
    return storeThen(rawatibRemindersEnabled, QStringLiteral("rawatib_reminders_enabled"), on, Then::replan);
}

QCoro::Task<void> ReminderSettings::setRawatibFajrBeforeEnabled(bool on) {
    return storeThen(rawatibFajrBeforeEnabled, QStringLiteral("rawatib_fajr_before_enabled"), on, Then::replan);
}

QCoro::Task<void> ReminderSettings::setRawatibDhuhrBeforeEnabled(bool on) {
    return storeThen(rawatibDhuhrBeforeEnabled, QStringLiteral("rawatib_dhuhr_before_enabled"), on, Then::replan);
}

QCoro::Task<void> ReminderSettings::setRawatibDhuhrAfterEnabled(bool on) {
    return storeThen(rawatibDhuhrAfterEnabled, QStringLiteral("rawatib_dhuhr_after_enabled"), on, Then::replan);
}

QCoro::Task<void> ReminderSettings::setRawatibMaghribAfterEnabled(bool on) {
    return storeThen(rawatibMaghribAfterEnabled, QStringLiteral("rawatib_maghrib_after_enabled"), on, Then::replan);
}

QCoro::Task<void> ReminderSettings::setRawatibIshaAfterEnabled(bool on) {
    return storeThen(rawatibIshaAfterEnabled, QStringLiteral("rawatib_isha_after_enabled"), on, Then::replan);
}

// Does not touch disabledOccasionIds, so the choices per occasion are still there when this is
// turned on again.
QCoro::Task<void> ReminderSettings::setOccasionRemindersEnabled(bool on) {
    return storeThen(occasionRemindersEnabled, QStringLiteral("occasion_reminders_enabled"), on, Then::replan);
}

QCoro::Task<void> ReminderSettings::setOccasionEnabled(const QString& occasionId, bool on) {
    // The set holds the occasions that are off, hence removing on `on`. Repeating a choice leaves
    // the set as it was.
    disabledOccasionIds.update([&](QSet<QString>& ids) {
        if (on)
            ids.remove(occasionId);
        else
            ids.insert(occasionId);
    });
    // The store keeps one boolean per occasion, positive in sense and so the opposite of
    // membership in the set; load() turns it back.
    writePreference(QStringLiteral("occasion_enabled_") + occasionId, on);
    return follow(Then::replan);
}

// ----- the user's own reminders

void ReminderSettings::loadCustomNotifications(const QStringList& texts) {
    // An entry that cannot be read is set aside, not dropped: the next save
    // writes it back unchanged, so one bad entry never costs the others,
    // and never itself, a permanent loss.
    QList<CustomNotificationModel> list;
    // Readable entries keep their order and unreadable ones move behind them at the next save:
    // stored as A, bad, B, the list becomes A, B and is written as A, B, bad.
    for (const QString& text : texts) {
        try {
            list.append(CustomNotificationModel::fromJson(text));
        } catch (const StateError& e) {
            // Kept as the original text, since there is no model from which it could be written
            // again.
            m_unreadableCustomNotifications.append(text);
            qDebug().noquote() << QStringLiteral("[ReminderSettings] custom reminder skipped: ") + e.message();
        }
    }
    customNotifications.set(list);
}

QCoro::Task<void> ReminderSettings::addCustomNotification(CustomNotificationModel model) {
    // Later updates and removals find an entry by its id, so the model should bring one that is
    // not yet in the list.
    customNotifications.update([&](QList<CustomNotificationModel>& list) { list.append(model); });
    co_await saveCustomNotifications();
}

QCoro::Task<void> ReminderSettings::updateCustomNotification(CustomNotificationModel model) {
    const auto& list = customNotifications.value();
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const CustomNotificationModel& m) { return m.id == model.id; });
    // An unknown id ends here: nothing is added, saved or planned.
    if (it == list.end()) co_return;
    // A position is kept instead of the iterator, because writing to the list may detach its
    // shared data and leave the iterator pointing into the old copy.
    const auto index = std::distance(list.begin(), it);
    customNotifications.update([&](QList<CustomNotificationModel>& l) { l[index] = model; });
    co_await saveCustomNotifications();
}

QCoro::Task<void> ReminderSettings::removeCustomNotification(QString id) {
    customNotifications.update([&](QList<CustomNotificationModel>& list) {
        // Removes every entry with this id. When none matches, the list is still saved and planned
        // again.
        list.removeIf([&](const CustomNotificationModel& m) { return m.id == id; });
    });
    co_await saveCustomNotifications();
}

// Replaces the whole stored list, then has the planner schedule from the current one. The write
// comes first, so the change is stored even if planning fails or no planner is registered.
QCoro::Task<void> ReminderSettings::saveCustomNotifications() {
    QStringList texts;
    for (const CustomNotificationModel& model : customNotifications.value()) texts.append(model.toJson());
    // Without this the new list would overwrite the entries that load() could not read.
    texts.append(m_unreadableCustomNotifications);
    Preferences::instance().setStringList(kCustomNotificationsKey, texts);
    if (auto* planner = service<SettingsReminderPlanner>()) co_await planner->scheduleCustomNotifications(*this);
}

// ----- re-planning

QCoro::Task<void> ReminderSettings::rescheduleAdhkarReminders() {
    // The only wait in this method is the planner call at its end, so the services looked up here
    // are used before anything can suspend it.
    auto* planner = service<SettingsNotificationPlanner>();
    if (!planner) co_return;
    const auto* alerts = service<PrayerAlertSettings>();
    // Without PrayerAlertSettings the main switch counts as on.
    const bool master = !alerts || alerts->notificationsEnabled.value();
    const bool followPrayers = adhkarRemindersFollowPrayers.value();

    // Anchored reminders come 30 minutes after today's fajr and asr.
    const std::function afterPrayer = [](PrayerName prayer) -> std::optional<QString> {
        const auto* replanner = service<SettingsReplanner>();
        // No replanner, or no instant for the prayer, gives nullopt, and the caller then keeps the
        // fixed time.
        if (!replanner) return std::nullopt;
        const auto instant = replanner->todayPrayerInstant(prayer);
        if (!instant) return std::nullopt;
        // Converted to local time because the planner expects clock text like the stored times:
        // fajr at 04:50 local time gives 05:20.
        return instant->addSecs(30 * 60).toLocalTime().toString(QStringLiteral("HH:mm"));
    };
    // Local copies, so anchoring to prayers never changes the times the user chose.
    QString morningTime = morningAdhkarTime.value();
    QString eveningTime = eveningAdhkarTime.value();
    if (followPrayers) {
        // Each time falls back on its own: if only asr is known, the morning keeps its fixed time.
        if (const auto t = afterPrayer(PrayerName::fajr)) morningTime = *t;
        if (const auto t = afterPrayer(PrayerName::asr)) eveningTime = *t;
    }

    QList<DhikrReminderSchedule> schedules;
    // With the main switch off the list stays empty and both flags below are false. The planner is
    // called all the same, so it learns that nothing is wanted.
    if (master) {
        for (const QString& id : dhikrReminderOptionIds()) {
            if (!dhikrReminderEnabled(id)) continue;
            schedules.append({id, dhikrReminderFrequencyById.value().value(id, DhikrReminderFrequency::hourly)});
        }
    }
    // The evening pair comes before the morning pair; swapped arguments would still compile.
    co_await planner->scheduleAdhkarReminders(schedules, master && eveningAdhkarEnabled.value(), eveningTime,
                                              master && morningAdhkarEnabled.value(), morningTime);
}

QCoro::Task<void> ReminderSettings::refreshPrayerAnchoredAdhkarReminders() {
    // Fixed times do not depend on the day's prayers, so there is nothing to refresh unless the
    // reminders follow them.
    if (adhkarRemindersFollowPrayers.value()) co_await rescheduleAdhkarReminders();
}

QCoro::Task<void> ReminderSettings::rescheduleAllCategories() {
    // Without this service nothing at all is planned, not even the categories that use another
    // planner.
    if (!service<SettingsNotificationPlanner>()) co_return;
    co_await rescheduleAdhkarReminders();
    if (auto* planner = service<SettingsReminderPlanner>()) {
        co_await planner->scheduleFastingReminders(*this);
        co_await planner->scheduleHijamaReminders(*this);
        co_await planner->scheduleCustomNotifications(*this);
    }
    // Awaited here, unlike in startReplan(), so a caller such as the upkeep goes on only after the
    // replan call has finished.
    co_await rescheduleNotifications();
}

// ----- notification upkeep

void ReminderSettings::setBuildNumberSource(std::function<QCoro::Task<QString>()> source) {
    // An empty function brings back the default source, since buildNumber() tests whether one is
    // set.
    m_buildNumber = std::move(source);
}

QCoro::Task<QString> ReminderSettings::buildNumber() const {
    if (m_buildNumber) co_return co_await m_buildNumber();
    co_return co_await manifestBuildNumber();
}

QCoro::Task<void> ReminderSettings::onNotificationServiceReady() {
    QPointer<ReminderSettings> self(this);
    try {
        // Done at each call, even when the upkeep below finds nothing to do.
        co_await rescheduleAdhkarReminders();
        if (!self) co_return;
        co_await rescheduleIfAppUpdated();
        if (!self) co_return;
        // Started on its own; this task does not wait for it.
        if (auto* alerts = service<PrayerAlertSettings>()) startDetached(alerts->ensureChosenAdhanVoices());
    } catch (...) {
        // The upkeep keys stay as they were, so the upkeep runs again at the
        // next start.
    }
}

QCoro::Task<void> ReminderSettings::rescheduleIfAppUpdated() {
    // Every wait below can outlast the program's services (a window closed
    // at start-up, a test's program torn down): after each one the
    // controller, the upkeep and the store are looked up again, never kept.
    QPointer<ReminderSettings> self(this);
    // Returns before the keys are written, so a later start with the service present still does
    // the work.
    if (!service<SettingsNotificationUpkeep>()) co_return;
    const QString build = co_await buildNumber();
    if (!self) co_return;
    const std::optional<QString> storedBuild = readString(Preferences::instance(), kScheduleBuildKey);
    const std::optional<QString> storedScheme = readString(Preferences::instance(), kIdSchemeKey);
    // Both must match. A first run has neither value and goes through the whole pass. With build
    // 41 stored and 42 running under the current scheme, everything but the sweep of legacy ids is
    // done.
    if (storedBuild == build && storedScheme == kCurrentIdScheme) co_return;

    // A pass that is writing alerts must finish before everything is cancelled.
    if (auto* replanner = service<SettingsReplanner>()) co_await replanner->untilPlanningIdle();
    if (!self) co_return;
    qDebug().noquote() << QStringLiteral(
                              "[ReminderSettings] notification upkeep for build %1: cancelling every planned alert")
                              .arg(build);
    // Looks the service up at each call, so no pointer to it is carried across a wait.
    const std::function upkeep = [this] { return service<SettingsNotificationUpkeep>(); };
    if (!upkeep()) co_return;
    // Must come before the planning below, which it would otherwise wipe out.
    co_await upkeep()->cancelAll();
    if (!self || !upkeep()) co_return;
    // Needed only when the ids were made under another scheme or none was recorded; a new build
    // alone does not bring it about.
    if (storedScheme != kCurrentIdScheme) {
        co_await upkeep()->sweepLegacyNotificationIds();
        if (!self || !upkeep()) co_return;
    }
    // Comes before the re-planning because it may turn notifications on, and
    // rescheduleAdhkarReminders() reads that switch to decide whether anything is planned.
    co_await repairStickyNotificationDenial(Preferences::instance());
    if (!self) co_return;
    co_await rescheduleAllCategories();
    if (!self || !upkeep()) co_return;
    co_await upkeep()->deleteSupersededChannels();
    if (!self) co_return;
    // Written last: an upkeep that fails on the way repeats at the next start.
    Preferences& store = Preferences::instance();
    store.setString(kScheduleBuildKey, build);
    store.setString(kIdSchemeKey, kCurrentIdScheme);
}

// Runs once per store: if notifications are stored as off while the system allows them, they are
// switched on. The flag is set whatever the answer was; only a failing probe or a destroyed
// controller leaves it unset, and the repair is then tried again with the next upkeep.
QCoro::Task<void> ReminderSettings::repairStickyNotificationDenial(Preferences& store) {
    if (readBool(store, kDenialRepairKey) == true) co_return;
    // Only a stored false counts; an absent value needs no repair.
    if (readBool(store, QStringLiteral("notifications_enabled")) == false) {
        if (auto* upkeep = service<SettingsNotificationUpkeep>()) {
            QPointer<ReminderSettings> self(this);
            const std::optional<bool> allowed = co_await upkeep->osNotificationsEnabled();
            // The store of the program that asked may be gone by now.
            if (!self) co_return;
            // No answer from the system is not taken as permission, so the switch then stays off.
            if (allowed == true) {
                // The live value and the stored one are changed together; planning is left to the
                // caller, which does it next.
                if (auto* alerts = service<PrayerAlertSettings>()) alerts->notificationsEnabled.set(true);
                Preferences::instance().setBool(QStringLiteral("notifications_enabled"), true);
            }
            Preferences::instance().setBool(kDenialRepairKey, true);
            co_return;
        }
    }
    // No wait has happened on this path, so the store passed in can still be used.
    store.setBool(kDenialRepairKey, true);
}

QCoro::Task<void> ReminderSettings::refreshOsNotificationStatus() {
    auto* upkeep = service<SettingsNotificationUpkeep>();
    if (!upkeep) co_return;
    QPointer<ReminderSettings> self(this);
    std::optional<bool> allowed;
    // Tells a probe that threw from one that answered without a value, as `allowed` is empty in
    // both cases.
    bool probed = false;
    try {
        allowed = co_await upkeep->osNotificationsEnabled();
        probed = true;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[ReminderSettings] OS notification probe failed: ") + errorText(e);
    }
    // After a failed probe the last known status stays.
    if (!probed || !self) co_return;

    // Read before the new status is set, or the change from denied to allowed could not be seen
    // below.
    const std::optional<bool> previous = osNotificationsDenied.value();
    const bool denied = allowed == false;  // no answer counts as not denied
    osNotificationsDenied.set(denied);
    startDetached(refreshBatteryOptimizationStatus());
    // Alerts left unplanned while denied are planned now.
    const auto* alerts = service<PrayerAlertSettings>();
    // Only a change from denied to allowed plans again. On the first probe `previous` is empty, so
    // an allowed answer alone starts nothing.
    if (previous == true && !denied && alerts && alerts->notificationsEnabled.value())
        co_await rescheduleAllCategories();
}

QCoro::Task<void> ReminderSettings::refreshBatteryOptimizationStatus() {
    QPointer<ReminderSettings> self(this);
    std::optional<bool> ignoring;
    try {
        ignoring = co_await AlarmService::isIgnoringBatteryOptimizations();
    } catch (...) {
        // A failure is stored as unknown and replaces the earlier answer, unlike the notification
        // probe above, which keeps it.
        ignoring.reset();
    }
    if (self) ignoringBatteryOptimizations.set(ignoring);
}

QCoro::Task<void> ReminderSettings::requestBatteryOptimizationExemption() {
    // Only makes the request; ignoringBatteryOptimizations changes when
    // refreshBatteryOptimizationStatus() runs next.
    co_await AlarmService::requestIgnoreBatteryOptimizations();
}

// For callers that must not wait; rescheduleNotifications() is the form to await.
void ReminderSettings::startReplan() { startDetached(rescheduleNotifications()); }

QCoro::Task<void> ReminderSettings::rescheduleNotifications() {
    if (auto* replanner = service<SettingsReplanner>()) co_await replanner->rescheduleNotifications();
}

ObservableGroup ReminderSettings::reminderChoices() {
    // Groups the on/off choices with the custom reminders and the disabled occasions. Times,
    // frequencies and the Friday minutes are not in it, nor are the travel prompt and the switch
    // to follow prayers. A new reminder switch has to be added here by hand.
    return ObservableGroup(morningAdhkarEnabled, eveningAdhkarEnabled, dhikrReminderEnabledById,
                           fastingMondayThursdayEnabled, fastingWhiteDaysEnabled, lastThirdOfNightReminderEnabled,
                           duhaReminderEnabled, sleepAdhkarReminderEnabled, midnightReminderEnabled,
                           fridayPreMaghribReminderEnabled, khatmaReminderEnabled, hijamaRemindersEnabled,
                           customNotifications, rawatibRemindersEnabled, rawatibFajrBeforeEnabled,
                           rawatibDhuhrBeforeEnabled, rawatibDhuhrAfterEnabled, rawatibMaghribAfterEnabled,
                           rawatibIshaAfterEnabled, occasionRemindersEnabled, disabledOccasionIds);
}
