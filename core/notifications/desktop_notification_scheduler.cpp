/*
 * Holds the waiting alerts in memory by id and raises each one when its instant comes. Scheduling
 * goes through add(), and arm() sets a single timer for the earliest alert or for an earlier
 * re-check. The timer runs deliverDue(), which consults the ledger, moves repeating alerts on,
 * drops finished ones, arms the timer again and only then shows. Code that changes m_pending must
 * call arm() afterwards, or the timer keeps waiting for the old earliest alert.
 */
#include "core/notifications/desktop_notification_scheduler.h"

#include "core/constants/adhan_sounds.h"
#include "core/notifications/notification_channel_ids.h"
#include "core/notifications/wall_clock_second.h"
#include "core/startup/detached_task.h"
#include "platform/audio/session_safe_audio_player.h"
#include "platform/base/clock.h"
#include "platform/desktop_notifications/desktop_notifications.h"

#include <QDebug>
#include <algorithm>
#include <QPointer>

namespace {

// The player may be destroyed while this waits, so the pointer is tested again after each step.
// Stopping first ends a sound still playing from an earlier alert.
QCoro::Task<void> playOnce(QPointer<AudioPlayer> player, AudioSource source) {
    if (!player) co_return;
    co_await player->stop();
    if (!player) co_return;
    co_await player->load(source);
    if (!player) co_return;
    co_await player->play();
}

}  // namespace

DesktopNotificationScheduler::DesktopNotificationScheduler(DesktopNotifications* service, Preferences* preferences,
                                                           QObject* parent)
    : QObject(parent), m_service(service), m_ledger(preferences) {
    // Precise: it is armed for an alert's instant, and for a turn of the
    // second that the countdown wakes on too.
    m_tick.setSingleShot(true);
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &DesktopNotificationScheduler::deliverDue);
}

DesktopNotificationScheduler::~DesktopNotificationScheduler() = default;

DesktopNotifications& DesktopNotificationScheduler::service() const {
    // Without a service of its own the scheduler uses the shared one, looked up at each use.
    return m_service ? *m_service : DesktopNotifications::instance();
}

bool DesktopNotificationScheduler::canShow() const { return service().isAvailable(); }

QCoro::Task<void> DesktopNotificationScheduler::schedule(NotificationRequest request) {
    Entry entry;
    entry.due = request.at;
    entry.request = std::move(request);
    add(std::move(entry));
    co_return;
}

QCoro::Task<void> DesktopNotificationScheduler::scheduleRepeating(RepeatingNotificationRequest request) {
    Entry entry;
    entry.due = request.request.at;
    entry.repeat = request.repeat;
    entry.intervalMinutes = request.intervalMinutes;
    entry.request = std::move(request.request);
    // following() divides by the interval, so zero must not get in. The request is dropped before
    // add(), which leaves an alert already waiting under the same id in place.
    if (entry.repeat == ReminderRepeat::periodic && entry.intervalMinutes < 1) co_return;
    add(std::move(entry));
}

// The planner hands a changed alert over under its old id: it takes the
// place of the one waiting.
void DesktopNotificationScheduler::add(Entry entry) {
    const int id = entry.request.id;
    m_pending.insert(id, std::move(entry));
    arm();
}

void DesktopNotificationScheduler::arm() {
    if (m_pending.isEmpty()) {
        m_tick.stop();
        return;
    }
    const QDateTime now = Clock::get().now();
    QDateTime first = m_pending.first().due;
    // The map is ordered by id, not by time, so finding the earliest alert takes a pass over all
    // of them.
    for (const Entry& entry : std::as_const(m_pending)) first = std::min(first, entry.due);
    const qint64 untilDue = now.msecsTo(first);
    // A wait within kRecheckMs is armed in full, which also keeps it small enough for the timer's
    // int. An overdue alert gives a negative wait, raised to 0 so that the timer fires as soon as
    // the event loop runs.
    if (untilDue <= kRecheckMs) {
        m_tick.start(int(std::max<qint64>(0, untilDue)));
        return;
    }
    // Far off: a re-check on a turn of the second, shared with the countdown.
    armOnWallSecond(m_tick, now, kRecheckMs);
}

std::optional<int> DesktopNotificationScheduler::msUntilNextCheck() const {
    if (!m_tick.isActive()) return std::nullopt;
    return m_tick.remainingTime();
}

QCoro::Task<void> DesktopNotificationScheduler::cancel(int id) {
    m_pending.remove(id);
    // The alert removed may have been the one the timer was set for.
    arm();
    co_return;
}

QCoro::Task<void> DesktopNotificationScheduler::cancelAll() {
    m_pending.clear();
    arm();
    co_return;
}

QCoro::Task<QSet<int>> DesktopNotificationScheduler::pendingIds() {
    QSet<int> ids;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) ids.insert(it.key());
    co_return ids;
}

QCoro::Task<bool> DesktopNotificationScheduler::canScheduleExact() { co_return true; }

// The next instant of a repeating alert strictly later than `after`, or none for a single alert,
// which deliverDue() then removes. Instants missed in between are skipped, not made up for.
std::optional<QDateTime> DesktopNotificationScheduler::following(const Entry& entry, const QDateTime& after) {
    if (!entry.repeat) return std::nullopt;
    const QDateTime first = entry.request.at.toLocalTime();
    QDateTime next = entry.due.toLocalTime();
    switch (*entry.repeat) {
    case ReminderRepeat::periodic: {
        // Counted from the first instant, so a sleep does not shift the beat.
        const qint64 period = qint64(entry.intervalMinutes) * 60;
        const qint64 passed = first.secsTo(after);
        // With a first instant of 10:00, a period of 30 minutes and now 11:10, 4200 s have passed;
        // 4200 / 1800 is 2, so 3 steps give 11:30. Exactly on a beat, at 11:00, the result is also
        // 11:30, never the same instant again.
        const qint64 steps = passed < 0 ? 1 : passed / period + 1;
        return first.addSecs(steps * period);
    }
    case ReminderRepeat::daily:
    case ReminderRepeat::weekly: {
        // Day by day in the calendar, at the first instant's time of day:
        // the same local time across a daylight-saving change.
        const int step = *entry.repeat == ReminderRepeat::daily ? 1 : 7;
        QDate date = next.date();
        // Takes at least one step, then goes on past the present. A daily 08:00 alert due on
        // Monday and handled on Thursday at 09:00 moves to Friday 08:00; steps of 7 days keep a
        // weekly alert on its weekday.
        do {
            date = date.addDays(step);
            next = QDateTime(date, first.time());
        } while (next <= after);
        return next;
    }
    }
    return std::nullopt;
}

void DesktopNotificationScheduler::deliverDue() {
    const QDateTime now = Clock::get().now();
    QList<int> done;
    QList<NotificationRequest> toShow;
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        Entry& entry = it.value();
        if (entry.due > now) continue;
        // An alert overdue by more than kMaxLatenessMinutes, after a long sleep for instance, is
        // not shown, but it is still moved on or removed below.
        const bool fresh = entry.due.secsTo(now) <= qint64(kMaxLatenessMinutes) * 60;
        // The adhan's own alerts are raised by the running application.
        const bool byInstant = entry.repeat == ReminderRepeat::periodic;
        if (fresh && !entry.request.raisedInApp && !m_ledger.hasShown(entry.request, entry.due, byInstant)) {
            NotificationRequest shown = entry.request;
            // Set on the copy only: the entry's own request.at must stay the first instant, from
            // which following() counts.
            shown.at = entry.due;
            // Noted before the notice goes out, so an alert whose showing fails is still on record
            // as shown.
            m_ledger.noteShown(shown, entry.due, byInstant);
            toShow.append(shown);
        }
        if (const auto next = following(entry, now)) {
            entry.due = *next;
        } else {
            // Collected and removed after the loop, because removing here would invalidate the
            // iterator.
            done.append(it.key());
        }
    }
    for (int id : done) m_pending.remove(id);
    arm();
    // Done last and from copies, with the map settled and the timer armed, so whatever showing
    // sets off cannot disturb the loop above.
    for (const NotificationRequest& request : toShow) show(request);
}

void DesktopNotificationScheduler::show(const NotificationRequest& request) {
    // Comes before the service test, so a desktop without notifications still gives the sound.
    if (request.playSound) playSound(request);
    if (!service().isAvailable()) {
        qDebug().noquote() << QStringLiteral("[NotificationService] no notification service on this desktop; only "
                                             "the sound of \"") +
                                  request.title + QStringLiteral("\" was given");
        return;
    }
    DesktopNotice notice;
    notice.title = request.title;
    notice.body = request.body;
    notice.critical = request.interruption == InterruptionLevel::timeSensitive;
    // The notice last shown under this id, so a repeat takes its place; 0 when none is recorded.
    notice.replaces = m_noticeIds.value(request.id);
    const int id = request.id;
    QPointer<DesktopNotificationScheduler> self(this);
    // The lambda captures nothing and takes its values as parameters: those are kept in the
    // coroutine's frame, while captures would be gone with the temporary lambda at the first
    // suspension.
    startDetachedLogging(
        [](QPointer<DesktopNotificationScheduler> scheduler, QPointer<DesktopNotifications> target, DesktopNotice n,
           int requestId) -> QCoro::Task<void> {
            if (!target) co_return;
            const uint shown = co_await target->show(n);
            // The scheduler may be gone by the time the answer comes. An answer of 0 is not
            // recorded, so the earlier notice id stays.
            if (scheduler && shown != 0) scheduler->m_noticeIds.insert(requestId, shown);
        }(self, &service(), notice, id),
        QStringLiteral("[NotificationService] showing an alert failed: "));
}

std::optional<QString> DesktopNotificationScheduler::soundAsset(const NotificationRequest& request) {
    // No asset when the sound is off or when its name is missing or empty; playSound() then stays
    // silent.
    if (!request.playSound || !request.soundResource || request.soundResource->isEmpty()) return std::nullopt;
    return AdhanSounds::kAssetFolder + u'/' + *request.soundResource + QStringLiteral(".mp3");
}

void DesktopNotificationScheduler::playSound(const NotificationRequest& request) {
    // When set, this function takes over entirely, and no player is created.
    if (m_playSound) {
        m_playSound(request);
        return;
    }
    const std::optional<QString> asset = soundAsset(request);
    if (!asset) return;
    // Made at the first sound and kept as a member, since playback goes on after this call
    // returns. All alerts share it, so a new sound cuts off the one before.
    if (!m_player) m_player = std::make_unique<SessionSafeAudioPlayer>(AudioLoadConfiguration{});
    startDetachedLogging(playOnce(QPointer<AudioPlayer>(m_player.get()), AudioSource::asset(*asset)),
                         QStringLiteral("[NotificationService] the alert's sound did not play: "));
}
