#pragma once

#include "core/notifications/notification_scheduler.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// How a reminder comes back after its first instant.
enum class ReminderRepeat {
    daily,     // every day at the first instant's local time
    weekly,    // every week on the first instant's weekday and local time
    periodic,  // every `intervalMinutes`, counted from the first instant
};

// One repeating reminder: the alert of its first instant and how it repeats.
struct RepeatingNotificationRequest {
    NotificationRequest request;
    ReminderRepeat repeat = ReminderRepeat::daily;
    int intervalMinutes = 0;  // periodic only
    std::optional<QString> payload;

    bool operator==(const RepeatingNotificationRequest&) const = default;
};

// The part of a local-notification layer that repeats alerts. A scheduler
// that does not offer it refuses every repeating reminder, which the planner
// counts and logs like any other refused request.
class RepeatingNotificationScheduler {
public:
    virtual ~RepeatingNotificationScheduler() = default;
    virtual QCoro::Task<void> scheduleRepeating(RepeatingNotificationRequest request) = 0;
};
