/*
 * Runs one adhan from its trigger to its end as a detached coroutine. start() refuses the request
 * or claims the active flag, then run() shows the banner and, where possible, the desktop notice,
 * reports the start to the host and waits on the player. A stop action only ends playback; that
 * resumes run(), whose last steps take the banner and notice down, free the flag and report the
 * stop.
 */
#include "features/adhan/in_app_adhan.h"

#include "features/adhan/adhan_banner.h"
#include "features/adhan/adhan_player.h"
#include "core/startup/detached_task.h"
#include "platform/base/error_text.h"
#include "platform/base/teardown.h"
#include "features/adhan/windows_desktop_bridge.h"
#include "core/notifications/notification_service.h"
#include "core/services/registry.h"

#include <QDebug>

namespace {

// What the banner's tap does: the stop is started and the banner goes at
// once; the end of playback then tells the host.
std::function<void()> stopAction(QPointer<AdhanPlayer> player) {
    return [player] {
        if (!player) return;
        startDetachedLogging(player->stopAdhan(), QStringLiteral("[AdhanPlayer] stop failed: "));
    };
}

}  // namespace

InAppAdhan::InAppAdhan(AdhanPlayer* player, QObject* parent) : QObject(parent), m_player(player) {}

InAppAdhan::~InAppAdhan() = default;

AdhanPlayer& InAppAdhan::player() { return m_player ? *m_player : AdhanPlayer::instance(); }

void InAppAdhan::startInAppAdhan(const InAppAdhanRequest& request) {
    start(request.label, request.sound, request.instant);
}

bool InAppAdhan::start(const QString& label, const AdhanSoundOption& sound, const QDateTime& instant) {
    // The flag covers this object's own run, also before the voice is heard; isPlaying() covers
    // another starter that shares the player.
    if (m_active || player().isPlaying()) {
        qDebug().noquote() << QStringLiteral("[AdhanPlayer] an adhan is already playing; ") + label +
                                  QStringLiteral(" is not started");
        return false;
    }
    m_active = true;
    startDetached(run(label, sound, instant));
    return true;
}

QCoro::Task<void> InAppAdhan::run(QString label, AdhanSoundOption sound, QDateTime instant) {
    // Once playback has been awaited this object may be gone, so later member access goes through
    // this guard.
    QPointer<InAppAdhan> self(this);
    QPointer<AdhanPlayer> target(&player());
    AdhanForegroundBanner::show(stopAction(target), label);
    // The desktop's own notice where its service runs; the host's balloon
    // stands in for it only where none does.
    const bool notified = m_notice.available();
    if (notified) {
        const QVariantMap texts = WindowsDesktopBridge::adhanStartedArguments(label);
        auto* alerts = Registry::instance().tryFind<NotificationService>();
        // An instant without a planned alert gives an empty copy: the title then falls back to the
        // bridge's, such as "أذان العصر", and the body stays empty.
        const AdhanCopy planned = alerts ? alerts->adhanCopies().value(instant) : AdhanCopy{};
        const QString title = planned.title.isEmpty() ? texts.value(QStringLiteral("title")).toString() : planned.title;
        startDetachedLogging(
            m_notice.show(title, planned.body, texts.value(QStringLiteral("stopLabel")).toString(), stopAction(target)),
            QStringLiteral("[AdhanPlayer] the desktop notice failed: "));
    }
    // Detached, so the voice does not wait for the host's reply.
    startDetached(WindowsDesktopBridge::adhanStarted(label, notified));
    try {
        co_await target->playAdhan(sound);
    } catch (const WaitCancelled&) {
        // The program ended with the voice playing: nothing went wrong.
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[AdhanPlayer] the adhan ended with an error: ") +
                                  errorText(std::current_exception());
    }
    AdhanForegroundBanner::dismiss();
    if (self) {
        self->m_notice.close();
        // Cleared before the host's reply is awaited, so a slow host does not hold up the next
        // adhan.
        self->m_active = false;
    }
    co_await WindowsDesktopBridge::adhanStopped();
}
