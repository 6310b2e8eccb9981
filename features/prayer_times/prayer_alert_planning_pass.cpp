/*
 * Turns the prayer times and the user's preferences into one round of planned alerts. run() waits
 * for the stored settings and hands on to planDays(), which either clears everything or gathers
 * the days through the source callbacks. planDays() then fills the in-app plan it shares with the
 * caller, has planReminders() schedule the reminders, and gives the finished input to the
 * notification service last. Without a city, today's record is the one day planned.
 */
#include "features/prayer_times/prayer_alert_planning_pass.h"

#include "core/prayer/city_clock.h"

#include "core/notifications/alarm_service.h"
#include "core/prayer/city_display_formatter.h"
#include "core/prayer/first_fajr.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/reminder_settings.h"
#include "core/services/settings_controller.h"
#include "platform/base/clock.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/prayer_times/prayer_times_source.h"
#include "core/startup/detached_task.h"

#include <QPointer>

// The notification service is kept by reference, so it must outlive the pass.
PrayerAlertPlanningPass::PrayerAlertPlanningPass(NotificationService& notifications, PrayerPlanningSources sources,
                                                 std::shared_ptr<ReminderPlanner> reminders)
    : m_notifications(notifications), m_sources(std::move(sources)),
      m_reminders(reminders ? std::move(reminders) : std::make_shared<ReminderPlanner>(notifications)) {}

std::shared_ptr<PrayerAlertPlanningPass>
PrayerAlertPlanningPass::forController(PrayerTimesController& controller, std::shared_ptr<PrayerTimesSource> source,
                                       NotificationService& notifications, std::shared_ptr<ReminderPlanner> reminders) {
    // The pass may outlive the controller. The guard turns null when the controller is destroyed,
    // and the callbacks below then answer with no city and no first fajr.
    QPointer<PrayerTimesController> guard(&controller);
    PrayerPlanningSources sources;
    sources.selectedCity = [guard]() -> std::optional<CityModel> {
        if (!guard) return std::nullopt;
        return guard->selectedCity.value();
    };
    // The source, unlike the controller, is owned jointly, so it lives at least as long as this
    // callback.
    sources.dayFor = [source](CityModel city, QDate date) { return source->dayFor(city.id, date); };
    sources.firstFajrFor = [guard](const PrayerTimeModel& day, const QDate& date) -> std::optional<QDateTime> {
        if (!guard) return std::nullopt;
        return guard->firstFajrFor(day, date);
    };
    // A controller that is gone does not count as a hold, so the pass does not cancel the planned
    // alerts on that account.
    sources.alertsHeld = [guard] { return guard && guard->alertsWaitForCity.value(); };
    return std::make_shared<PrayerAlertPlanningPass>(notifications, std::move(sources), std::move(reminders));
}

QCoro::Task<bool> PrayerAlertPlanningPass::plannedAlertsIntact() {
    const bool intact = co_await m_notifications.plannedAlertsIntact();
    co_return intact;
}

// The arguments are taken by value because the coroutine goes on using them after its first wait,
// when the caller's own copies may be gone.
QCoro::Task<void> PrayerAlertPlanningPass::run(std::optional<PrayerTimeModel> today,
                                               std::shared_ptr<InAppAdhanPlan> plan) {
    auto* store = Registry::instance().tryFind<SettingsController>();
    if (!store) co_return;
    co_await store->ready();
    // Looked up after the wait: the program may have gone meanwhile.
    auto* settings = Registry::instance().tryFind<ReminderSettings>();
    auto* alerts = Registry::instance().tryFind<PrayerAlertSettings>();
    // Leaving here touches neither the in-app plan nor the alerts already scheduled; clearing them
    // is left to the switch in planDays().
    if (!today || !settings || !alerts) co_return;
    co_await planDays(*alerts, settings, *today, plan);
}

// Both settings objects are used again after several waits, so they must live until this task has
// finished.
QCoro::Task<void> PrayerAlertPlanningPass::planDays(PrayerAlertSettings& alerts, ReminderSettings* settings,
                                                    PrayerTimeModel today, std::shared_ptr<InAppAdhanPlan> plan) {
    // The in-app plan is emptied before the wait, so no adhan can start from the old plan while
    // the cancelling is under way. The reminders are not planned on this path either.
    if (!alerts.notificationsEnabled.value() || (m_sources.alertsHeld && m_sources.alertsHeld())) {
        plan->firstFajr = false;
        plan->prayers.clear();
        co_await m_notifications.cancelAll();
        co_return;
    }

    // Native alarms ring instead of the adhan where a platform has them.
    const bool supported = co_await AlarmService::isSupported();
    bool authorized = false;
    // Permission is asked about only where alarms exist; elsewhere alarmPrayers stays empty and no
    // prayer is left to an alarm.
    if (supported) authorized = (co_await AlarmService::authorizationState()) == QStringLiteral("authorized");
    QList<PrayerName> alarmPrayers;
    if (authorized) {
        const auto enabled = alerts.prayerAlarmEnabledByPrayer.value();
        for (PrayerName p : kFivePrayerNames) {
            if (enabled.value(p, false)) alarmPrayers.append(p);
        }
    }

    PrayerDaysInput input;
    for (PrayerName p : kFivePrayerNames) input.atAdhan.insert(p, alerts.prayerNotifEnabled(p));
    for (PrayerName slot : kAllPrayerNames) {
        input.preMinutes.insert(slot, alerts.preAdhanMinutesForPrayer(slot));
        input.preSounds.insert(slot, alerts.preAthanSoundForPrayer(slot));
        input.iqamahSounds.insert(slot, alerts.iqamahSoundForPrayer(slot));
    }
    // Not awaited, so fetching a voice does not hold up the planning; the next line takes whatever
    // sound the settings call playable at this moment.
    startDetached(alerts.ensureChosenAdhanVoices());
    for (PrayerName p : kFivePrayerNames) input.adhanSounds.insert(p, alerts.playableAdhanSoundForPrayer(p));

    // Days step by calendar date, keeping the time of day, so that a
    // daylight-saving change can neither repeat nor skip a date.
    const QDateTime now = Clock::get().now();
    // Clock and city are read once, before the waits below, so that a change of city or a passing
    // midnight cannot mix two cities or two starting dates in one plan.
    const std::optional<CityModel> city = m_sources.selectedCity ? m_sources.selectedCity() : std::nullopt;
    // Yesterday's record still holds prayers ahead when its day straddles
    // midnight here (a city far from this computer's zone, or an isha after
    // midnight): the planning starts with it then, as the next prayer does.
    // The reminders keep starting from today, whose night is the one under way.
    if (city && m_sources.dayFor) {
        // For example, at 01:00 on Tuesday a Monday record whose isha falls at 07:50 on Tuesday is
        // still ahead and is added, while one whose isha was at 19:40 on Monday is left out.
        const QDate yesterday = now.date().addDays(-1);
        const std::optional<PrayerTimeModel> times = co_await m_sources.dayFor(*city, yesterday);
        if (times && times->timeForPrayer(PrayerName::isha, yesterday) > now)
            input.days.append(PrayerNotificationDay{QDateTime(yesterday, now.time()), *times});
    }
    // Either 0 or 1: the number of entries before today's. The reminders use it further down to
    // skip yesterday.
    const qsizetype fromToday = input.days.size();
    input.days.append(PrayerNotificationDay{now, today});
    if (city && m_sources.dayFor) {
        // With today this makes 14 dates: from 10 March it asks for 11 to 23 March. A date without
        // times is left out, so the list can be shorter, and each entry carries its own date.
        for (int i = 1; i < kPlanningDays; ++i) {
            const QDate date = now.date().addDays(i);
            const std::optional<PrayerTimeModel> times = co_await m_sources.dayFor(*city, date);
            if (times) input.days.append(PrayerNotificationDay{QDateTime(date, now.time()), *times});
        }
    }

    if (supported) {
        // Alarm records are built only where alarms exist; none do here.
        co_await AlarmService::cancelAllPrayerAlarms();
    }
    const bool todayAlarmed = input.alarmedDays.contains(0);

    const std::optional<QString> cityCode = city ? std::optional<QString>(city->cityCode) : std::nullopt;
    const bool firstFajrOn = FirstFajr::enabledFor(alerts.firstFajrEnabled.value(), cityCode);
    // From here to the end of the loop there is no wait, so nothing else on this thread sees the
    // plan half filled.
    plan->firstFajr = firstFajrOn;
    plan->prayers.clear();
    for (PrayerName p : kFivePrayerNames) {
        plan->prayers.insert(p, input.atAdhan.value(p) && !(todayAlarmed && alarmPrayers.contains(p)));
    }

    if (city) {
        input.cityLabel = CityDisplayFormatter::primaryLabel(*city);
        // The callback owns a copy of the city, since it travels with the input to the planner and
        // should not depend on a local variable here.
        input.cityClockDiffers = [city = *city](const QDateTime& at) {
            return CityClock::differsFromComputer(city, at);
        };
    }
    input.muteByButtons = alerts.adhanMuteByButtons.value();
    input.volumePayload =
        AdhanSounds::adhanVolumePayload(alerts.adhanVolumeFollowDevice.value(), alerts.adhanVolumePercent.value());
    input.alarmPrayers = alarmPrayers;
    // With first fajr off the callback stays empty, so the planner has nothing to look up.
    if (firstFajrOn && m_sources.firstFajrFor) {
        input.firstFajrFor = [lookup = m_sources.firstFajrFor](const PrayerNotificationDay& day) {
            return lookup(day.times, day.date.date());
        };
    }
    // This callback refers to the settings themselves, which must therefore stay alive until the
    // scheduling awaited at the end is done.
    input.iqamahFor = [&alerts](PrayerName prayer, const QDateTime& adhan) {
        return PrayerTimesController::iqamahTimeFor(&alerts, prayer, adhan);
    };
    // The Friday switch goes to the notification planner alone. The in-app plan above took dhuhr's
    // own switch, so with Friday off and dhuhr on the application still sounds its adhan on
    // Friday.
    input.jumuahEnabled = alerts.notifJumuah.value();
    // The old after-adhan minutes only switch the iqamah alert on or off now;
    // its instant is the iqamah time above. Shurouq keeps its minutes.
    for (PrayerName p : kFivePrayerNames) input.iqamahAlerts.insert(p, alerts.iqamahMinutesForPrayer(p) > 0);
    input.jumuahIqamahAlert = alerts.iqamahMinutesForJumuah() > 0;
    input.afterSunriseMinutes = alerts.iqamahMinutesForPrayer(PrayerName::shurouq);
    input.jumuahPreMinutes = alerts.preAdhanMinutesForJumuah();
    input.budget = NotificationService::kDefaultBudget;
    input.sunriseEnabled = alerts.notifShurouq.value();
    // This must come before the last call, which moves the input away together with its days and
    // label.
    co_await planReminders(alerts, settings, input.days.mid(fromToday), input.cityLabel);
    co_await m_notifications.schedulePrayerDays(std::move(input));
}

// Runs the reminder planners one after another, each awaited before the next begins.
QCoro::Task<void> PrayerAlertPlanningPass::planReminders(const PrayerAlertSettings& alerts, ReminderSettings* settings,
                                                         QList<PrayerNotificationDay> days,
                                                         std::optional<QString> cityLabel) {
    SpecialRemindersInput special;
    // Copied rather than moved, because the rawatib input below needs the same days.
    special.days = days;
    special.cityLabel = cityLabel;
    special.duha = settings->duhaReminderEnabled.value();
    special.fridayHour = settings->fridayPreMaghribReminderEnabled.value();
    special.fridayHourMinutes = settings->fridayPreMaghribMinutes.value();
    special.lastThird = settings->lastThirdOfNightReminderEnabled.value();
    special.midnight = settings->midnightReminderEnabled.value();
    special.sleepAdhkar = settings->sleepAdhkarReminderEnabled.value();
    co_await m_reminders->scheduleSpecialPrayerReminders(std::move(special));

    co_await settings->refreshPrayerAnchoredAdhkarReminders();

    RawatibInput rawatib;
    rawatib.days = days;
    rawatib.enabled = settings->rawatibRemindersEnabled.value();
    rawatib.fajrBefore = settings->rawatibFajrBeforeEnabled.value();
    rawatib.dhuhrBefore = settings->rawatibDhuhrBeforeEnabled.value();
    rawatib.dhuhrAfter = settings->rawatibDhuhrAfterEnabled.value();
    rawatib.maghribAfter = settings->rawatibMaghribAfterEnabled.value();
    rawatib.ishaAfter = settings->rawatibIshaAfterEnabled.value();
    rawatib.iqamaTimeMinutes = [&alerts](PrayerName prayer) { return alerts.iqamaTimeMinutesForPrayer(prayer); };
    co_await m_reminders->scheduleRawatibReminders(std::move(rawatib));

    // The khatma planner is optional: where none is registered, this step is skipped and the rest
    // goes on.
    if (auto* khatma = Registry::instance().tryFind<KhatmaReminderPlanner>())
        co_await khatma->rescheduleKhatmaReminders();

    const auto* appearance = Registry::instance().tryFind<AppearanceSettings>();
    // Called even when occasion reminders are switched off, so that the planner can withdraw those
    // it scheduled earlier. Without appearance settings the Hijri correction counts as 0.
    co_await m_reminders->scheduleIslamicOccasionReminders(
        settings->disabledOccasionIds.value(), settings->occasionRemindersEnabled.value(),
        appearance ? appearance->hijriCorrection.value() : 0, std::nullopt);
}
