/*
 * Replaces the planned khatma reminders with a fresh set drawn from the reading plans. The old
 * ones are cancelled before the switches are looked at, so switching off also clears what was
 * planned earlier. The source supplies the moments and texts, and ReminderPlanner turns each into
 * an alert.
 */
#include "core/notifications/reminders/khatma_reminder_scheduler.h"

#include "core/notifications/reminders/reminder_planner.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/registry.h"
#include "core/services/reminder_settings.h"
#include "platform/base/clock.h"

#include <QDebug>

#include <algorithm>

namespace {

// Off when either store is missing, unlike the planner's alertsSwitchedOn, which counts a missing
// alert store as on.
bool settingsSwitchesOn() {
    auto* settings = Registry::instance().tryFind<ReminderSettings>();
    auto* alerts = Registry::instance().tryFind<PrayerAlertSettings>();
    return settings && alerts && alerts->notificationsEnabled.value() && settings->khatmaReminderEnabled.value();
}

}  // namespace

KhatmaReminderScheduler::KhatmaReminderScheduler(ReminderPlanner& planner, std::shared_ptr<KhatmaReminderSource> source,
                                                 std::function<bool()> switchesOn)
    : m_planner(planner), m_source(std::move(source)),
      m_switchesOn(switchesOn ? std::move(switchesOn) : std::function<bool()>(settingsSwitchesOn)) {}

QCoro::Task<void> KhatmaReminderScheduler::rescheduleKhatmaReminders() {
    co_await m_planner.cancelAllKhatmaReminders();
    int count = 0;
    if (m_source && m_switchesOn()) {
        const QDateTime now = Clock::get().now().toLocalTime();
        const QList<KhatmaReminderDays> plans = co_await m_source->reminderDays(now.date());
        for (int s = 0; s < std::min<int>(ReminderPlanner::kKhatmaMaxPlans, plans.size()); ++s) {
            for (int k = 0; k < ReminderPlanner::kKhatmaDays; ++k) {
                const std::optional<KhatmaReminder>& reminder = plans.at(s).at(k);
                // A skipped day leaves its id unused, so the ids of the other days do not shift.
                if (!reminder || reminder->at <= now) continue;
                // Must match the formula in ReminderPlanner::cancelAllKhatmaReminders: plan 2, day
                // 1 is the first id + 21.
                co_await m_planner.scheduleKhatmaReminderSlot(ReminderPlanner::kKhatmaFirstId + 10 * s + k,
                                                              reminder->at, reminder->title, reminder->body);
                ++count;
            }
        }
    }
    m_lastCount = count;
    qDebug().noquote() << QStringLiteral("[KhatmaNotificationScheduler] scheduled %1 reminders").arg(count);
}
