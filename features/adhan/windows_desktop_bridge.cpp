/*
 * Carries calls between the application and the desktop host over one method channel kept in a
 * process-wide slot. install() fills the slot and uninstall() empties it; outgoing operations go
 * through call(), which turns a missing channel or a thrown exception into an empty result, while
 * handle() answers what the host sends.
 */
#include "features/adhan/windows_desktop_bridge.h"

#include "core/notifications/notification_copy.h"
#include "features/adhan/adhan_player.h"
#include "platform/channel/method_channel.h"

#include <QCoreApplication>

#include <memory>

namespace {

// Returned by reference so that install and uninstall can replace the shared pointer itself.
std::shared_ptr<MethodChannel>& channelSlot() {
    static std::shared_ptr<MethodChannel> channel;
    return channel;
}

QCoro::Task<MethodResult> handle(MethodCall call) {
    // The reply waits until the stop has completed. Other methods fall through to the same null
    // success, so the host gets no "not implemented" answer.
    if (call.method == QLatin1String(desktop_channel::kStopAdhan)) co_await AdhanPlayer::instance().stopAdhan();
    co_return MethodResult::success();
}

// Sends one call and waits for the reply; every failure becomes none.
QCoro::Task<std::optional<MethodResult>> call(QString method, QVariant arguments) {
    // The call keeps the channel alive while it waits, also when the
    // bridge is uninstalled meanwhile.
    const std::shared_ptr<MethodChannel> channel = channelSlot();
    if (!channel) co_return std::nullopt;
    try {
        co_return co_await channel->invokeMethod(method, arguments);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

}  // namespace

void WindowsDesktopBridge::install(BinaryMessenger& messenger) {
    auto channel = std::make_shared<MethodChannel>(messenger, kChannelName);
    channel->setMethodCallHandler(MethodChannel::AsyncHandler(&handle));
    // Published only once its handler is set. The earlier channel is released here unless a
    // waiting call still holds it.
    channelSlot() = std::move(channel);
}

void WindowsDesktopBridge::uninstall() { channelSlot().reset(); }

QVariantMap WindowsDesktopBridge::adhanStartedArguments(const QString& label, bool notified) {
    QVariantMap arguments;
    arguments = {{QStringLiteral("title"), QCoreApplication::translate("WindowsDesktopBridge", "أذان %1").arg(label)},
                 {QStringLiteral("body"), NotificationCopy::desktopAdhanBody()},
                 {QStringLiteral("stopLabel"), NotificationCopy::desktopStopAdhan()}};
    // The key is left out rather than sent as false, so an ordinary start carries exactly three
    // entries.
    if (notified) arguments.insert(QStringLiteral("notified"), true);
    return arguments;
}

QCoro::Task<void> WindowsDesktopBridge::adhanStarted(QString label, bool notified) {
    (void)co_await call(QLatin1String(desktop_channel::kAdhanStarted), adhanStartedArguments(label, notified));
}

QCoro::Task<void> WindowsDesktopBridge::adhanStopped() {
    (void)co_await call(QLatin1String(desktop_channel::kAdhanStopped), QVariant());
}

QCoro::Task<void> WindowsDesktopBridge::setTrayTip(QString text) {
    (void)co_await call(QLatin1String(desktop_channel::kSetTrayTip), text);
}

QCoro::Task<std::optional<bool>> WindowsDesktopBridge::launchAtSignIn() {
    const std::optional<MethodResult> reply =
        co_await call(QLatin1String(desktop_channel::kGetLaunchAtSignIn), QVariant());
    // The type is checked because QVariant converts loosely: the text "yes" would read as true,
    // but here it counts as no answer.
    if (!reply || !reply->isSuccess() || reply->value.typeId() != QMetaType::Bool) co_return std::nullopt;
    co_return reply->value.toBool();
}

QCoro::Task<bool> WindowsDesktopBridge::setLaunchAtSignIn(bool enabled) {
    const std::optional<MethodResult> reply =
        co_await call(QLatin1String(desktop_channel::kSetLaunchAtSignIn), QVariant(enabled));
    // False covers both a host that says no and one that gives no usable answer; the caller cannot
    // tell them apart.
    if (!reply || !reply->isSuccess() || reply->value.typeId() != QMetaType::Bool) co_return false;
    co_return reply->value.toBool();
}
