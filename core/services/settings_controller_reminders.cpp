// The settings store's reminders beside the prayer alerts: adhkar, dhikr,
// fasting, hijama, khatma, the night and Friday reminders, occasions,
// the user's own reminders, and the notification
// upkeep that keeps planned alerts right across updates and permission
// changes.

#include "core/services/settings_controller.h"

#include "core/notifications/alarm_service.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/settings_controller_support.h"
#include "core/startup/app_version_info.h"
#include "platform/base/errors.h"
#include "platform/prefs/preferences.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

using namespace settings_support;

namespace {

// Holds the build number for which the planned alerts were last rebuilt. rescheduleIfAppUpdated
// compares it with the running build, so a missing or different value triggers a full upkeep pass.
const QString kScheduleBuildKey = QStringLiteral("notification_schedule_build");
const QString kIdSchemeKey = QStringLiteral("notification_id_scheme_version");
// Changing this value makes the next start run the upkeep again, including the sweep of legacy
// ids, on each device that stored another scheme.
const QString kCurrentIdScheme = QStringLiteral("v2");
// Marks the denial repair as done, so that it can turn notifications back on at most once and a
// later choice to switch them off stands.
const QString kDenialRepairKey = QStringLiteral("os_denial_repair_done_v1");
const QString kCustomNotificationsKey = QStringLiteral("custom_notifications");

QCoro::Task<QString> manifestBuildNumber() {
    const AppVersionInfo info = co_await AppVersionInfo::load();
    co_return info.buildNumber;
}

}  // namespace

// ----- queries

bool SettingsController::dhikrReminderEnabled(const QString& optionId) const {
    // An option without an entry counts as off.
    return dhikrReminderEnabledById.value().value(optionId, false);
}

// ----- setters

template <typename T>
QCoro::Task<void> SettingsController::storeThen(Observable<T>& observable, QString key, T value, Then then) {
    // The observable is set before follow runs because the planners are handed the controller and
    // read its current values. Key and value are taken by copy, so they outlive the caller's
    // temporaries while the coroutine is suspended. A QCoro task starts at once, so both the value
    // and the preference are written even if the caller never awaits the result.
    observable.set(value);
    writePreference(key, value);
    co_await follow(then);
}

// Maps a changed setting to the planning work it needs. A planner that is not registered is
// skipped without an error; the setting itself has been stored by then and is used by the next
// planning pass.
QCoro::Task<void> SettingsController::follow(Then then) {
    switch (then) {
    case Then::replan:
        // This only starts the re-plan, so the returned task finishes without waiting for it. The
        // adhkar, fasting, hijama and khatma branches do wait for their planner.
        startReplan();
        break;
    case Then::adhkar:
        co_await rescheduleAdhkarReminders();
        break;
    case Then::fasting:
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

QCoro::Task<void> SettingsController::setMorningAdhkarEnabled(bool on) {
    return storeThen(morningAdhkarEnabled, QStringLiteral("morning_adhkar_enabled"), on, Then::adhkar);
}

QCoro::Task<void> SettingsController::setEveningAdhkarEnabled(bool on) {
    return storeThen(eveningAdhkarEnabled, QStringLiteral("evening_adhkar_enabled"), on, Then::adhkar);
}

// This is a plain function that returns storeThen's task, not a coroutine. The time is copied into
// that task, so the reference need not outlive the call.
QCoro::Task<void> SettingsController::setMorningAdhkarTime(const QString& time) {
    return storeThen(morningAdhkarTime, QStringLiteral("morning_adhkar_time"), time, Then::adhkar);
}

QCoro::Task<void> SettingsController::setEveningAdhkarTime(const QString& time) {
    return storeThen(eveningAdhkarTime, QStringLiteral("evening_adhkar_time"), time, Then::adhkar);
}

QCoro::Task<void> SettingsController::setAdhkarRemindersFollowPrayers(bool on) {
    return storeThen(adhkarRemindersFollowPrayers, QStringLiteral("adhkar_reminders_follow_prayers"), on, Then::adhkar);
}

QCoro::Task<void> SettingsController::setDhikrReminderEnabled(const QString& optionId, bool on) {
    // The map entry must be in place before follow, since rescheduleAdhkarReminders reads it back
    // through dhikrReminderEnabled.
    setEntry(dhikrReminderEnabledById, optionId, on);
    writePreference(dhikrReminderEnabledKey(optionId), on);
    return follow(Then::adhkar);
}

QCoro::Task<void> SettingsController::setDhikrReminderFrequency(const QString& optionId,
                                                                DhikrReminderFrequency frequency) {
    setEntry(dhikrReminderFrequencyById, optionId, frequency);
    // Two functions share this name: the unqualified call turns the option id into the preference
    // key, while the one with the leading :: turns the frequency into the value stored under it.
    writePreference(dhikrReminderFrequencyKey(optionId), ::dhikrReminderFrequencyKey(frequency));
    return follow(Then::adhkar);
}

QCoro::Task<void> SettingsController::setFastingMondayThursdayEnabled(bool on) {
    return storeThen(fastingMondayThursdayEnabled, QStringLiteral("fasting_monday_thursday"), on, Then::fasting);
}

QCoro::Task<void> SettingsController::setFastingWhiteDaysEnabled(bool on) {
    return storeThen(fastingWhiteDaysEnabled, QStringLiteral("fasting_white_days"), on, Then::fasting);
}

QCoro::Task<void> SettingsController::setFastingReminderTime(const QString& time) {
    return storeThen(fastingReminderTime, QStringLiteral("fasting_reminder_time"), time, Then::fasting);
}

QCoro::Task<void> SettingsController::setHijamaRemindersEnabled(bool on) {
    return storeThen(hijamaRemindersEnabled, QStringLiteral("hijama_reminders_enabled"), on, Then::hijama);
}

QCoro::Task<void> SettingsController::setKhatmaReminderEnabled(bool on) {
    return storeThen(khatmaReminderEnabled, QStringLiteral("khatma_reminder_enabled"), on, Then::khatma);
}

QCoro::Task<void> SettingsController::setTravelAdhkarPromptEnabled(bool on) {
    // The home screen reads the switch itself.
    return storeThen(travelAdhkarPromptEnabled, QStringLiteral("travel_adhkar_prompt_enabled"), on, Then::nothing);
}

QCoro::Task<void> SettingsController::setFridayPreMaghribReminderEnabled(bool on) {
    return storeThen(fridayPreMaghribReminderEnabled, QStringLiteral("friday_pre_maghrib_reminder_enabled"), on,
                     Then::replan);
}

QCoro::Task<void> SettingsController::setFridayPreMaghribMinutes(int minutes) {
    // The clamped value is what gets shown, stored and planned: 0 becomes 1 and 200 becomes 120.
    return storeThen(fridayPreMaghribMinutes, QStringLiteral("friday_pre_maghrib_minutes"), std::clamp(minutes, 1, 120),
                     Then::replan);
}

QCoro::Task<void> SettingsController::setMidnightReminderEnabled(bool on) {
    return storeThen(midnightReminderEnabled, QStringLiteral("midnight_reminder_enabled"), on, Then::replan);
}

QCoro::Task<void> SettingsController::setLastThirdOfNightReminderEnabled(bool on) {
    return storeThen(lastThirdOfNightReminderEnabled, QStringLiteral("last_third_of_night_reminder_enabled"), on,
                     Then::replan);
}

QCoro::Task<void> SettingsController::setDuhaReminderEnabled(bool on) {
    return storeThen(duhaReminderEnabled, QStringLiteral("duha_reminder_enabled"), on, Then::replan);
}

QCoro::Task<void> SettingsController::setSleepAdhkarReminderEnabled(bool on) {
    return storeThen(sleepAdhkarReminderEnabled, QStringLiteral("sleep_adhkar_reminder_enabled"), on, Then::replan);
}

QCoro::Task<void> SettingsController::setRawatibRemindersEnabled(bool on) {
    return storeThen(rawatibRemindersEnabled, QStringLiteral("rawatib_reminders_enabled"), on, Then::replan);
}

QCoro::Task<void> SettingsController::setRawatibFajrBeforeEnabled(bool on) {
    return storeThen(rawatibFajrBeforeEnabled, QStringLiteral("rawatib_fajr_before_enabled"), on, Then::replan);
}

QCoro::Task<void> SettingsController::setRawatibDhuhrBeforeEnabled(bool on) {
    return storeThen(rawatibDhuhrBeforeEnabled, QStringLiteral("rawatib_dhuhr_before_enabled"), on, Then::replan);
}

QCoro::Task<void> SettingsController::setRawatibDhuhrAfterEnabled(bool on) {
    return storeThen(rawatibDhuhrAfterEnabled, QStringLiteral("rawatib_dhuhr_after_enabled"), on, Then::replan);
}

QCoro::Task<void> SettingsController::setRawatibMaghribAfterEnabled(bool on) {
    return storeThen(rawatibMaghribAfterEnabled, QStringLiteral("rawatib_maghrib_after_enabled"), on, Then::replan);
}

QCoro::Task<void> SettingsController::setRawatibIshaAfterEnabled(bool on) {
    return storeThen(rawatibIshaAfterEnabled, QStringLiteral("rawatib_isha_after_enabled"), on, Then::replan);
}

QCoro::Task<void> SettingsController::setOccasionRemindersEnabled(bool on) {
    return storeThen(occasionRemindersEnabled, QStringLiteral("occasion_reminders_enabled"), on, Then::replan);
}

QCoro::Task<void> SettingsController::setOccasionEnabled(const QString& occasionId, bool on) {
    // The set keeps the occasions that are off, so an occasion it does not list counts as on. The
    // preference below stores the opposite sense: switching an occasion off inserts its id here
    // and writes false under its key.
    disabledOccasionIds.update([&](QSet<QString>& ids) {
        if (on)
            ids.remove(occasionId);
        else
            ids.insert(occasionId);
    });
    writePreference(QStringLiteral("occasion_enabled_") + occasionId, on);
    return follow(Then::replan);
}

// ----- the user's own reminders

void SettingsController::loadCustomNotifications(const QStringList& texts) {
    // An entry that cannot be read is set aside, not dropped: the next save
    // writes it back unchanged, so one bad entry never costs the others,
    // and never itself, a permanent loss.
    QList<CustomNotificationModel> list;
    for (const QString& text : texts) {
        try {
            list.append(CustomNotificationModel::fromJson(text));
        } catch (const StateError& e) {
            m_unreadableCustomNotifications.append(text);
            qDebug().noquote() << QStringLiteral("[SettingsController] custom reminder skipped: ") + e.message();
        }
    }
    // Published once after the loop, so observers see the complete list and not one change per
    // entry.
    customNotifications.set(list);
}

QCoro::Task<void> SettingsController::addCustomNotification(CustomNotificationModel model) {
    customNotifications.update([&](QList<CustomNotificationModel>& list) { list.append(model); });
    co_await saveCustomNotifications();
}

QCoro::Task<void> SettingsController::updateCustomNotification(CustomNotificationModel model) {
    const auto& list = customNotifications.value();
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const CustomNotificationModel& m) { return m.id == model.id; });
    // An unknown id changes nothing: there is no save and no planning, and the model is not added.
    if (it == list.end()) co_return;
    // The position is kept instead of the iterator, because changing a shared QList may move its
    // elements to new storage, which would leave the iterator pointing at the old one.
    const auto index = std::distance(list.begin(), it);
    customNotifications.update([&](QList<CustomNotificationModel>& l) { l[index] = model; });
    co_await saveCustomNotifications();
}

// The id is a copy, so a caller may pass the id held by the very entry that is about to be
// removed. When no entry matches, the list is still saved and planned again.
QCoro::Task<void> SettingsController::removeCustomNotification(QString id) {
    customNotifications.update([&](QList<CustomNotificationModel>& list) {
        list.removeIf([&](const CustomNotificationModel& m) { return m.id == id; });
    });
    co_await saveCustomNotifications();
}

QCoro::Task<void> SettingsController::saveCustomNotifications() {
    QStringList texts;
    for (const CustomNotificationModel& model : customNotifications.value()) texts.append(model.toJson());
    // Unreadable texts go after the readable ones, so their place in the stored list can change:
    // A, bad, C is saved as A, C, bad. Leaving this line out would erase them from the preferences
    // at the next save.
    texts.append(m_unreadableCustomNotifications);
    // Stored before the planner is looked up, so the reminders are kept even when no planner is
    // registered.
    Preferences::instance().setStringList(kCustomNotificationsKey, texts);
    if (auto* planner = service<SettingsReminderPlanner>()) co_await planner->scheduleCustomNotifications(*this);
}

// ----- re-planning

QCoro::Task<void> SettingsController::rescheduleAdhkarReminders() {
    auto* planner = service<SettingsNotificationPlanner>();
    if (!planner) co_return;
    const auto* alerts = service<PrayerAlertSettings>();
    // Without registered alert settings the master switch counts as on.
    const bool master = !alerts || alerts->notificationsEnabled.value();
    const bool followPrayers = adhkarRemindersFollowPrayers.value();

    // Anchored reminders come 30 minutes after today's fajr and asr.
    const std::function afterPrayer = [](PrayerName prayer) -> std::optional<QString> {
        const auto* replanner = service<SettingsReplanner>();
        if (!replanner) return std::nullopt;
        const auto instant = replanner->todayPrayerInstant(prayer);
        // With no instant for today the caller keeps the time the user set, so following the
        // prayers never leaves a reminder without a time.
        if (!instant) return std::nullopt;
        // Only the local clock time is passed on, without a date: a fajr at 05:10 gives "05:40".
        // That value is good for the day it was computed from, which is why
        // refreshPrayerAnchoredAdhkarReminders exists.
        return instant->addSecs(30 * 60).toLocalTime().toString(QStringLiteral("HH:mm"));
    };
    QString morningTime = morningAdhkarTime.value();
    QString eveningTime = eveningAdhkarTime.value();
    if (followPrayers) {
        // The anchored time replaces only the local copy. The user's own time stays in the setting
        // and applies again once following is switched off.
        if (const auto t = afterPrayer(PrayerName::fajr)) morningTime = *t;
        if (const auto t = afterPrayer(PrayerName::asr)) eveningTime = *t;
    }

    QList<DhikrReminderSchedule> schedules;
    // With the master switch off the planner is still called, with an empty list and both flags
    // false, so it learns that nothing is wanted. Returning early here would leave it with the
    // previous request.
    if (master) {
        for (const QString& id : dhikrReminderOptionIds()) {
            if (!dhikrReminderEnabled(id)) continue;
            // An enabled option for which no frequency was chosen runs hourly.
            schedules.append({id, dhikrReminderFrequencyById.value().value(id, DhikrReminderFrequency::hourly)});
        }
    }
    co_await planner->scheduleAdhkarReminders(schedules, master && eveningAdhkarEnabled.value(), eveningTime,
                                              master && morningAdhkarEnabled.value(), morningTime);
}

QCoro::Task<void> SettingsController::refreshPrayerAnchoredAdhkarReminders() {
    // Fixed times do not move with the prayer times, so there is nothing to plan again unless the
    // reminders follow them.
    if (adhkarRemindersFollowPrayers.value()) co_await rescheduleAdhkarReminders();
}

QCoro::Task<void> SettingsController::rescheduleAllCategories() {
    // This check guards the whole pass: without the notification planner the fasting, hijama and
    // custom reminders are not planned either, even if their own planner is registered.
    if (!service<SettingsNotificationPlanner>()) co_return;
    co_await rescheduleAdhkarReminders();
    if (auto* planner = service<SettingsReminderPlanner>()) {
        co_await planner->scheduleFastingReminders(*this);
        co_await planner->scheduleHijamaReminders(*this);
        co_await planner->scheduleCustomNotifications(*this);
    }
    co_await rescheduleNotifications();
}

// ----- notification upkeep

void SettingsController::setBuildNumberSource(std::function<QCoro::Task<QString>()> source) {
    // Replaces where buildNumber gets its answer; an empty function brings back the number from
    // AppVersionInfo.
    m_buildNumber = std::move(source);
}

QCoro::Task<QString> SettingsController::buildNumber() const {
    if (m_buildNumber) co_return co_await m_buildNumber();
    co_return co_await manifestBuildNumber();
}

QCoro::Task<void> SettingsController::onNotificationServiceReady() {
    // The controller may be destroyed while this coroutine is suspended. The pointer then reads
    // null, and each check after a wait must come before any use of a member.
    QPointer<SettingsController> self(this);
    try {
        co_await rescheduleAdhkarReminders();
        if (!self) co_return;
        co_await rescheduleIfAppUpdated();
        if (!self) co_return;
        // Started detached, so readiness does not wait for the voices and their failure does not
        // reach the catch below.
        if (auto* alerts = service<PrayerAlertSettings>()) startDetached(alerts->ensureChosenAdhanVoices());
    } catch (...) {
        // The upkeep keys stay as they were, so the upkeep runs again at the
        // next start.
    }
}

QCoro::Task<void> SettingsController::rescheduleIfAppUpdated() {
    // Every wait below can outlast the program's services (a window closed
    // at start-up, a test's program torn down): after each one the
    // controller, the upkeep and the store are looked up again, never kept.
    QPointer<SettingsController> self(this);
    // Leaving here writes no key, so the upkeep is still due at a later start.
    if (!service<SettingsNotificationUpkeep>()) co_return;
    const QString build = co_await buildNumber();
    if (!self) co_return;
    const std::optional<QString> storedBuild = readString(Preferences::instance(), kScheduleBuildKey);
    const std::optional<QString> storedScheme = readString(Preferences::instance(), kIdSchemeKey);
    // A missing value never equals a present one, so a first start takes the full path. With build
    // 41 stored and 42 running, the upkeep runs even though the id scheme matches.
    if (storedBuild == build && storedScheme == kCurrentIdScheme) co_return;

    // A pass that is writing alerts must finish before everything is cancelled.
    if (auto* replanner = service<SettingsReplanner>()) co_await replanner->untilPlanningIdle();
    if (!self) co_return;
    qDebug().noquote() << QStringLiteral(
                              "[SettingsController] notification upkeep for build %1: cancelling every planned alert")
                              .arg(build);
    // Looks the service up on each call, so the checks after the waits see whether it is still
    // registered.
    const std::function upkeep = [this] { return service<SettingsNotificationUpkeep>(); };
    if (!upkeep()) co_return;
    co_await upkeep()->cancelAll();
    if (!self || !upkeep()) co_return;
    // The sweep depends on the scheme alone: an update from build 41 to 42 with "v2" already
    // stored cancels and plans again but skips it.
    if (storedScheme != kCurrentIdScheme) {
        co_await upkeep()->sweepLegacyNotificationIds();
        if (!self || !upkeep()) co_return;
    }
    // Must come before the planning below, because it may switch notificationsEnabled on, and the
    // adhkar planning reads that switch as its master.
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

QCoro::Task<void> SettingsController::repairStickyNotificationDenial(Preferences& store) {
    // Compares an optional, so a missing flag counts as not done.
    if (readBool(store, kDenialRepairKey) == true) co_return;
    // Only a stored false leads to the system being asked. A missing or true setting needs no
    // repair and just gets the flag.
    if (readBool(store, QStringLiteral("notifications_enabled")) == false) {
        if (auto* upkeep = service<SettingsNotificationUpkeep>()) {
            QPointer<SettingsController> self(this);
            const std::optional<bool> allowed = co_await upkeep->osNotificationsEnabled();
            // The store of the program that asked may be gone by now.
            if (!self) co_return;
            if (allowed == true) {
                // Sets the switch and its preference without starting a re-plan, since
                // rescheduleIfAppUpdated plans every category right after this returns.
                if (auto* alerts = service<PrayerAlertSettings>()) alerts->notificationsEnabled.set(true);
                Preferences::instance().setBool(QStringLiteral("notifications_enabled"), true);
            }
            // Written whatever the system answered, so the question is asked once and not at each
            // update.
            Preferences::instance().setBool(kDenialRepairKey, true);
            co_return;
        }
    }
    // No wait happens on the way here, so the reference passed in is still the caller's store.
    store.setBool(kDenialRepairKey, true);
}

QCoro::Task<void> SettingsController::refreshOsNotificationStatus() {
    auto* upkeep = service<SettingsNotificationUpkeep>();
    if (!upkeep) co_return;
    QPointer<SettingsController> self(this);
    std::optional<bool> allowed;
    // Separates a probe that threw from one that returned no answer. After a failure the last
    // known status stays, while an empty answer is stored as not denied.
    bool probed = false;
    try {
        allowed = co_await upkeep->osNotificationsEnabled();
        probed = true;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[SettingsController] OS notification probe failed: ") + errorText(e);
    }
    if (!probed || !self) co_return;

    // Read before the new status overwrites it, since the change from denied to allowed decides
    // below whether to plan again.
    const std::optional<bool> previous = osNotificationsDenied.value();
    const bool denied = allowed == false;  // no answer counts as not denied
    osNotificationsDenied.set(denied);
    startDetached(refreshBatteryOptimizationStatus());
    // Alerts left unplanned while denied are planned now.
    const auto* alerts = service<PrayerAlertSettings>();
    // Only a change from denied to allowed plans again, and only with the app's own switch on. Two
    // allowed probes in a row do nothing, so this can be called often.
    if (previous == true && !denied && alerts && alerts->notificationsEnabled.value())
        co_await rescheduleAllCategories();
}

QCoro::Task<void> SettingsController::refreshBatteryOptimizationStatus() {
    QPointer<SettingsController> self(this);
    std::optional<bool> ignoring;
    try {
        ignoring = co_await AlarmService::isIgnoringBatteryOptimizations();
    } catch (...) {
        // A failed query is published as an empty value, meaning unknown, and replaces any earlier
        // answer.
        ignoring.reset();
    }
    if (self) ignoringBatteryOptimizations.set(ignoring);
}

QCoro::Task<void> SettingsController::requestBatteryOptimizationExemption() {
    // The stored status is not touched here; it changes when refreshBatteryOptimizationStatus next
    // runs. A failure of the request reaches the caller.
    co_await AlarmService::requestIgnoreBatteryOptimizations();
}
