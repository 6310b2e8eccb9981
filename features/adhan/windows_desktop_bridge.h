#pragma once

#include "platform/channel/binary_messenger.h"
#include "platform/channel/desktop_channel.h"

#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

// The application's side of the desktop channel: it answers the host's
// "stopDuviz" (desktop_channel::kStopAdhan) by stopping the adhan, tells the host when an adhan starts
// and stops, and asks or changes whether the program starts at sign-in.
// No operation fails: a host that does not answer, answers an error or
// does not implement a method gives a neutral result. Before install() (or
// after uninstall()) nothing is sent.
class WindowsDesktopBridge {
public:
    static inline const QString kChannelName = QLatin1String(desktop_channel::kName);

    // Installs the handler on the engine's messenger, replacing any earlier
    // one. Called once at start-up, before any adhan can play.
    static void install(BinaryMessenger& messenger);
    // Removes the handler and forgets the messenger (tests, shutdown).
    static void uninstall();

    // "duvizStarted" with the title, body and stop label of the current
    // interface language; `label` is the prayer's Arabic name.
    // `notified`: the desktop's notification service already shows the
    // adhan, so the host adds no balloon of its own.
    static QCoro::Task<void> adhanStarted(QString label, bool notified = false);
    static QCoro::Task<void> adhanStopped();
    static QVariantMap adhanStartedArguments(const QString& label, bool notified = false);

    // The notification-area icon's tip (empty: the program's name alone).
    static QCoro::Task<void> setTrayTip(QString text);

    // The host's answer, or none when it gave none.
    static QCoro::Task<std::optional<bool>> launchAtSignIn();
    // True only when the host says the change took effect.
    static QCoro::Task<bool> setLaunchAtSignIn(bool enabled);
};
