#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>

// How urgently the system should present an alert.
enum class InterruptionLevel { platformDefault, timeSensitive };

// One alert handed to the operating system: when, what it says, and the
// channel and sound it goes out on.
struct NotificationRequest {
    int id = 0;
    QString title;
    QString body;
    QDateTime at;  // local time
    QString channelId;
    QString channelName;
    std::optional<QString> channelDescription;
    std::optional<QString> soundResource;
    std::optional<QString> androidSound;  // the resource + ".mp3"
    std::optional<QString> iosSound;      // ".caf" name
    bool playSound = true;
    bool alarmClass = false;
    InterruptionLevel interruption = InterruptionLevel::platformDefault;
    std::optional<QString> iosAdhanShortSound;
    bool iosSilentInForeground = false;
    std::optional<qint64> timeoutMs;
    bool exact = true;
    // The running application raises this alert itself (the desktop's
    // adhan, with its voice); the system only counts it as planned.
    bool raisedInApp = false;

    bool operator==(const NotificationRequest&) const = default;
};

// The operating system's local-notification layer. Every request may fail
// by throwing; the planner counts and logs failures and goes on.
class NotificationScheduler {
public:
    virtual ~NotificationScheduler() = default;
    virtual QCoro::Task<void> schedule(NotificationRequest request) = 0;
    virtual QCoro::Task<void> cancel(int id) = 0;
    virtual QCoro::Task<void> cancelAll() = 0;
    // Ids scheduled and not yet shown.
    virtual QCoro::Task<QSet<int>> pendingIds() = 0;
    virtual QCoro::Task<bool> canScheduleExact() = 0;
    // Whether alerts reach the user on this system now.
    virtual bool canShow() const = 0;
};
