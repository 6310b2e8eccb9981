#pragma once

#include "core/notifications/notification_scheduler.h"
#include "core/notifications/reminders/repeating_notification_scheduler.h"
#include "core/notifications/shown_notification_ledger.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class AudioPlayer;
class DesktopNotifications;
class Preferences;

// The local notifications of this desktop while the program runs: each
// request waits here and, at its instant, is shown through the desktop's
// notification service with its sound played by the program. A request
// shows once per planned instant, also when the clock jumps back, the zone
// changes, the repeated hour of a daylight-saving change comes round or the
// planner hands the same alert over again; one whose instant passed long
// ago (the computer slept) is not shown late. The adhan itself is raised by
// the running application, so its alerts wait here only to be counted.
class DesktopNotificationScheduler : public QObject,
                                     public NotificationScheduler,
                                     public RepeatingNotificationScheduler {
    Q_OBJECT

public:
    // The longest the scheduler sleeps while alerts wait. It sleeps until
    // the first one is due, but a timer counts the machine's running time,
    // which stops while it sleeps, and the wall clock may be set: this
    // re-check bounds how late an alert can come after either. It falls on
    // a turn of the second, where the countdown wakes the program anyway.
    static constexpr int kRecheckMs = 2000;
    // How late an alert may still be shown, as with the adhan.
    static constexpr int kMaxLatenessMinutes = 10;

    // Without a service or preferences, the process-wide ones.
    explicit DesktopNotificationScheduler(DesktopNotifications* service = nullptr, Preferences* preferences = nullptr,
                                          QObject* parent = nullptr);
    ~DesktopNotificationScheduler() override;

    QCoro::Task<void> schedule(NotificationRequest request) override;
    QCoro::Task<void> scheduleRepeating(RepeatingNotificationRequest request) override;
    QCoro::Task<void> cancel(int id) override;
    QCoro::Task<void> cancelAll() override;
    QCoro::Task<QSet<int>> pendingIds() override;
    QCoro::Task<bool> canScheduleExact() override;

    // Whether the desktop's notification service is there.
    bool canShow() const override;
    // Shows what is due now; the timer calls it when the first alert is due
    // and at each re-check.
    void deliverDue();
    // How long until the scheduler looks again, none while nothing waits.
    std::optional<int> msUntilNextCheck() const;

    // Plays a request's sound; by default through the program's own player.
    using SoundPlayer = std::function<void(const NotificationRequest&)>;
    void setSoundPlayer(SoundPlayer player) { m_playSound = std::move(player); }
    // The asset a request's sound plays from, none for the desktop's own sound.
    static std::optional<QString> soundAsset(const NotificationRequest& request);

private:
    struct Entry {
        NotificationRequest request;
        std::optional<ReminderRepeat> repeat;
        int intervalMinutes = 0;
        QDateTime due;
    };
    DesktopNotifications& service() const;
    void add(Entry entry);
    void arm();
    void show(const NotificationRequest& request);
    void playSound(const NotificationRequest& request);
    static std::optional<QDateTime> following(const Entry& entry, const QDateTime& after);

    DesktopNotifications* m_service;
    ShownNotificationLedger m_ledger;
    QMap<int, Entry> m_pending;
    QHash<int, uint> m_noticeIds;  // request id to the notice last shown for it
    QTimer m_tick;
    SoundPlayer m_playSound;
    std::unique_ptr<AudioPlayer> m_player;
};
