#include "features/adhan/in_app_adhan.h"

#include "features/adhan/adhan_banner.h"
#include "features/adhan/adhan_player.h"
#include "core/startup/detached_task.h"
#include "platform/base/error_text.h"
#include "features/adhan/windows_desktop_bridge.h"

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

void InAppAdhan::startInAppAdhan(const InAppAdhanRequest& request) { start(request.label, request.sound); }

bool InAppAdhan::start(const QString& label, const AdhanSoundOption& sound) {
    if (m_active || player().isPlaying()) {
        qDebug().noquote() << QStringLiteral("[AdhanPlayer] an adhan is already playing; ") + label +
                                  QStringLiteral(" is not started");
        return false;
    }
    m_active = true;
    startDetached(run(label, sound));
    return true;
}

QCoro::Task<void> InAppAdhan::run(QString label, AdhanSoundOption sound) {
    QPointer<InAppAdhan> self(this);
    QPointer<AdhanPlayer> target(&player());
    AdhanForegroundBanner::show(stopAction(target), label);
    startDetached(WindowsDesktopBridge::adhanStarted(label));
    try {
        co_await target->playAdhan(sound);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[AdhanPlayer] the adhan ended with an error: ") +
                                  errorText(std::current_exception());
    }
    AdhanForegroundBanner::dismiss();
    if (self) self->m_active = false;
    co_await WindowsDesktopBridge::adhanStopped();
}
