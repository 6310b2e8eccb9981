#pragma once

#include "core/notifications/notification_scheduler.h"

// This desktop build has no local-notification layer: every request fails
// (the adhan is raised by the running application instead), except the
// exactness question, which has nothing to restrict.
class DesktopNotificationScheduler : public NotificationScheduler {
public:
    static const QString& unavailableMessage();

    QCoro::Task<void> schedule(NotificationRequest request) override;
    QCoro::Task<void> cancel(int id) override;
    QCoro::Task<void> cancelAll() override;
    QCoro::Task<QSet<int>> pendingIds() override;
    QCoro::Task<bool> canScheduleExact() override;
};
