#pragma once

#include "core/services/settings_collaborators.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class ReminderPlanner;

// One khatma reading reminder: when it comes and what it says about that
// day's portion.
struct KhatmaReminder {
    QDateTime at;
    QString title;
    QString body;
    bool operator==(const KhatmaReminder&) const = default;
};

// The reminders of one khatma for today and the next two days; a day is
// empty when it has none (today's, once today's portion is read).
using KhatmaReminderDays = std::array<std::optional<KhatmaReminder>, 3>;

// What the reading plans tell the reminders.
class KhatmaReminderSource {
public:
    virtual ~KhatmaReminderSource() = default;
    // The active khatmas that have a reminder mode, in plan order.
    virtual QCoro::Task<QList<KhatmaReminderDays>> reminderDays(QDate today) = 0;
};

// Re-plans the khatma reminders: cancels all of them, then, with the master
// switch and the khatma switch on, plans the coming reminders of the first
// 50 khatmas, khatma s and day k under id 240000 + 10·s + k.
class KhatmaReminderScheduler : public KhatmaReminderPlanner {
public:
    // `switchesOn` defaults to the registered settings store's master and
    // khatma switches (off while no store is registered).
    KhatmaReminderScheduler(ReminderPlanner& planner, std::shared_ptr<KhatmaReminderSource> source,
                            std::function<bool()> switchesOn = nullptr);

    QCoro::Task<void> rescheduleKhatmaReminders() override;
    int lastCount() const { return m_lastCount; }

private:
    ReminderPlanner& m_planner;
    std::shared_ptr<KhatmaReminderSource> m_source;
    std::function<bool()> m_switchesOn;
    int m_lastCount = 0;
};
