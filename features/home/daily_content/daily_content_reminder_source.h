#pragma once

#include "core/notifications/reminders/reminder_content.h"

// The reminder planner reads the day's texts from the daily content pool.
class DailyContentReminderSource : public ReminderContentSource {
public:
    QCoro::Task<void> load() override;
    QStringList texts(const QString& collection) const override;
    int dayIndex() const override;
};
