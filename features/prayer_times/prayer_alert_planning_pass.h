#pragma once

#include "core/notifications/notification_service.h"
#include "core/notifications/reminders/reminder_planner.h"
#include "core/prayer/city_model.h"
#include "core/prayer/prayer_time_model.h"
#include "features/prayer_times/prayer_times_collaborators.h"

#include <QCoroTask>
#include <QDate>

#include <functional>
#include <memory>
#include <optional>

class PrayerTimesController;
class PrayerTimesSource;
class PrayerAlertSettings;
class ReminderSettings;

// Where a planning pass reads the city and the coming days.
struct PrayerPlanningSources {
    std::function<std::optional<CityModel>()> selectedCity;
    // The times of a date for the city, or none when the table has none.
    std::function<QCoro::Task<std::optional<PrayerTimeModel>>(CityModel city, QDate date)> dayFor;
    // The first fajr of a day, or none when first fajr is off for the city.
    std::function<std::optional<QDateTime>(const PrayerTimeModel& day, const QDate& date)> firstFajrFor;
    // True while no alert may be planned yet (no city from the user).
    std::function<bool()> alertsHeld;
};

// One planning pass of every prayer alert: gathers the next 14 days and the
// alert preferences, decides which of today's prayers get the in-app adhan,
// and hands the rest to the notification planner; the reminders that hang on
// the prayer times (special prayer reminders, rawatib, adhkar that follow the
// prayers, khatma and Islamic occasions) are planned in the same pass.
class PrayerAlertPlanningPass : public PrayerPlanningPass {
public:
    static constexpr int kPlanningDays = 14;

    // Without `reminders`, the pass plans them with its own planner over
    // `notifications`.
    PrayerAlertPlanningPass(NotificationService& notifications, PrayerPlanningSources sources,
                            std::shared_ptr<ReminderPlanner> reminders = nullptr);

    // A pass over the controller's city and first fajr and the source's days.
    static std::shared_ptr<PrayerAlertPlanningPass> forController(PrayerTimesController& controller,
                                                                  std::shared_ptr<PrayerTimesSource> source,
                                                                  NotificationService& notifications,
                                                                  std::shared_ptr<ReminderPlanner> reminders = nullptr);

    QCoro::Task<void> run(std::optional<PrayerTimeModel> today, std::shared_ptr<InAppAdhanPlan> plan) override;
    QCoro::Task<bool> plannedAlertsIntact() override;

private:
    QCoro::Task<void> planDays(PrayerAlertSettings& alerts, ReminderSettings* settings, PrayerTimeModel today,
                               std::shared_ptr<InAppAdhanPlan> plan);
    QCoro::Task<void> planReminders(const PrayerAlertSettings& alerts, ReminderSettings* settings,
                                    QList<PrayerNotificationDay> days, std::optional<QString> cityLabel);

    NotificationService& m_notifications;
    PrayerPlanningSources m_sources;
    std::shared_ptr<ReminderPlanner> m_reminders;
};
