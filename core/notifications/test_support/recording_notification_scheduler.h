/*
 * Stands in for a real scheduler in tests: its coroutines do their work at once and finish without
 * waiting for anything. Each request goes both into a log that only grows and into the pending
 * map, from which cancels take it out again, so a test can check what was asked for as well as
 * what is left. The public flags choose what the probes answer.
 */
#pragma once

#include "core/notifications/notification_scheduler.h"
#include "core/notifications/reminders/repeating_notification_scheduler.h"

#include <QList>
#include <QMap>

#include <stdexcept>

// Keeps what the planner asked for: every request in order (repeating ones
// apart), the pending set as a real scheduler would hold it, and the cancels.
class RecordingNotificationScheduler : public NotificationScheduler, public RepeatingNotificationScheduler {
public:
    QList<NotificationRequest> scheduled;
    QList<RepeatingNotificationRequest> repeating;
    QMap<int, NotificationRequest> pending;
    QList<int> cancelled;
    int cancelAllCalls = 0;
    bool failPendingProbe = false;
    bool exact = true;

    QCoro::Task<void> schedule(NotificationRequest request) override {
        scheduled.append(request);
        pending.insert(request.id, request);
        co_return;
    }
    QCoro::Task<void> scheduleRepeating(RepeatingNotificationRequest request) override {
        repeating.append(request);
        pending.insert(request.request.id, request.request);
        co_return;
    }
    QCoro::Task<void> cancel(int id) override {
        cancelled.append(id);
        pending.remove(id);
        co_return;
    }
    QCoro::Task<void> cancelAll() override {
        ++cancelAllCalls;
        pending.clear();
        co_return;
    }
    QCoro::Task<QSet<int>> pendingIds() override {
        // Thrown inside the coroutine, so the caller meets it on awaiting the task, not on making
        // the call.
        if (failPendingProbe) throw std::runtime_error("probe down");
        QSet<int> ids;
        for (auto it = pending.cbegin(); it != pending.cend(); ++it) ids.insert(it.key());
        co_return ids;
    }
    QCoro::Task<bool> canScheduleExact() override { co_return exact; }
    bool canShow() const override { return showing; }
    bool showing = true;

    // Leaves the pending alerts and the flags as they are, so a test can plan a second round on
    // top of the first.
    void clear() {
        scheduled.clear();
        repeating.clear();
        cancelled.clear();
        cancelAllCalls = 0;
    }
};
