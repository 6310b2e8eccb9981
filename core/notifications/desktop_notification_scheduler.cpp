#include "core/notifications/desktop_notification_scheduler.h"

#include "platform/base/errors.h"

const QString& DesktopNotificationScheduler::unavailableMessage() {
    static const QString message = QStringLiteral("local notifications are not available on this platform");
    return message;
}

QCoro::Task<void> DesktopNotificationScheduler::schedule(NotificationRequest) {
    throw StateError(unavailableMessage());
    co_return;
}

QCoro::Task<void> DesktopNotificationScheduler::cancel(int) {
    throw StateError(unavailableMessage());
    co_return;
}

QCoro::Task<void> DesktopNotificationScheduler::cancelAll() {
    throw StateError(unavailableMessage());
    co_return;
}

QCoro::Task<QSet<int>> DesktopNotificationScheduler::pendingIds() {
    throw StateError(unavailableMessage());
    co_return QSet<int>{};
}

QCoro::Task<bool> DesktopNotificationScheduler::canScheduleExact() { co_return true; }
