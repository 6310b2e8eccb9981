#pragma once

#include "core/notifications/reminders/khatma_reminder_scheduler.h"
#include "core/prayer/prayer_time_model.h"
#include "data/khatma/khatma_model.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class KhatmaPlanService;
class KhatmaRepository;

// When a plan's reminder comes on `day`: at its fixed "HH:mm" (an unreadable
// hour reads as 20, an unreadable or missing minute as 0), or at its prayer
// shifted by its offset; none without a time, without that day's prayer
// times, or for a plan that asks for no reminder.
std::optional<QDateTime> khatmaReminderFireTime(QDate day, const KhatmaModel& plan,
                                                const std::optional<PrayerTimeModel>& prayerTimes);

// The reminders the reading plans ask for: every active plan with a reminder
// mode, newest first, for today and the two days after. Today's reminder
// names the current ward; it is dropped once a ward is done today.
class KhatmaReminderPlans : public KhatmaReminderSource {
public:
    // The selected city's prayer times of a date, none without a city or
    // without an entry for that date.
    using PrayerDay = std::function<QCoro::Task<std::optional<PrayerTimeModel>>(QDate)>;

    KhatmaReminderPlans(std::shared_ptr<KhatmaRepository> store, std::shared_ptr<KhatmaPlanService> plans,
                        PrayerDay prayerDay, std::function<bool()> english);

    QCoro::Task<QList<KhatmaReminderDays>> reminderDays(QDate today) override;

    static QString text(bool english, const QString& title, const std::optional<QString>& wardLabel);

private:
    std::shared_ptr<KhatmaRepository> m_store;
    std::shared_ptr<KhatmaPlanService> m_plans;
    PrayerDay m_prayerDay;
    std::function<bool()> m_english;
};
