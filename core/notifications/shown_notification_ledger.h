#pragma once

#include "core/notifications/notification_scheduler.h"

#include <QString>

class Preferences;

// Which planned alerts have been shown. An alert is known by what it stands
// for, not by its instant: an alert of the prayer block by its kind (which
// prayer, before or after the adhan) and the calendar date, any other by
// its id and the local date and time of day it was planned for (a reminder
// that comes back every few minutes: by its id and its instant). A planner
// that hands over the same alert again after a clock jump back, a zone
// change or a reload, and the repeated hour of a daylight-saving change,
// then find it shown already. Kept in the preferences, so a restart does
// not show it twice.
class ShownNotificationLedger {
public:
    static inline const QString kPreferenceKey = QStringLiteral("local_notifications_shown");
    static constexpr int kKeepDays = 2;

    // Without preferences, the process-wide store.
    explicit ShownNotificationLedger(Preferences* preferences = nullptr);

    // `byInstant`: the alert comes back every few minutes, so each of its
    // instants, also within a repeated hour, is an alert of its own.
    static QString keyOf(const NotificationRequest& request, const QDateTime& instant, bool byInstant = false);
    bool hasShown(const NotificationRequest& request, const QDateTime& instant, bool byInstant = false) const;
    void noteShown(const NotificationRequest& request, const QDateTime& instant, bool byInstant = false);

private:
    Preferences& store() const;

    Preferences* m_preferences;
};
