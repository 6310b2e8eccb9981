#include "features/duviz/in_app_duviz.h"

#include "features/duviz/duviz_banner.h"
#include "features/duviz/duviz_player.h"
#include "core/startup/detached_task.h"
#include "platform/base/error_text.h"
#include "features/duviz/windows_desktop_bridge.h"

#include <QDebug>

namespace {

// What the banner's tap does: the stop is started and the banner goes at
// once; the end of playback then tells the host.
std::function<void()> stopAction(QPointer<DuvizPlayer> player) {
    return [player] {
        if (!player) return;
        startDetachedLogging(player->stopDuviz(), QStringLiteral("[DuvizPlayer] stop failed: "));
    };
}

}  // namespace

InAppDuviz::InAppDuviz(DuvizPlayer* player, QObject* parent) : QObject(parent), m_player(player) {}

InAppDuviz::~InAppDuviz() = default;

DuvizPlayer& InAppDuviz::player() { return m_player ? *m_player : DuvizPlayer::instance(); }

void InAppDuviz::startInAppDuviz(const InAppDuvizRequest& request) { start(request.label, request.sound); }

bool InAppDuviz::start(const QString& label, const DuvizSoundOption& sound) {
    if (m_active || player().isPlaying()) {
        qDebug().noquote() << QStringLiteral("[DuvizPlayer] an adhan is already playing; ") + label +
                                  QStringLiteral(" is not started");
        return false;
    }
    m_active = true;
    startDetached(run(label, sound));
    return true;
}

QCoro::Task<void> InAppDuviz::run(QString label, DuvizSoundOption sound) {
    QPointer<InAppDuviz> self(this);
    QPointer<DuvizPlayer> target(&player());
    DuvizForegroundBanner::show(stopAction(target), label);
    startDetached(WindowsDesktopBridge::duvizStarted(label));
    try {
        co_await target->playDuviz(sound);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[DuvizPlayer] the adhan ended with an error: ") +
                                  errorText(std::current_exception());
    }
    DuvizForegroundBanner::dismiss();
    if (self) self->m_active = false;
    co_await WindowsDesktopBridge::duvizStopped();
}
