#pragma once

#include "features/adhan/windows_desktop_bridge.h"
#include "platform/channel/binary_messenger.h"
#include "platform/channel/method_channel.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>

// The host's end of the desktop channel: records every call it receives
// and answers each method as the test says (success with null by default).
// Installs the application's bridge on the other end for its lifetime.
class FakeDesktopHost {
public:
    FakeDesktopHost()
        : m_channel(std::make_unique<MethodChannel>(m_messenger.hostSide(), WindowsDesktopBridge::kChannelName)) {
        m_channel->setMethodCallHandler([this](const MethodCall& call) {
            calls.append(call);
            const auto it = answers.constFind(call.method);
            return it == answers.constEnd() ? MethodResult::success() : *it;
        });
        WindowsDesktopBridge::install(m_messenger.appSide());
    }
    ~FakeDesktopHost() { WindowsDesktopBridge::uninstall(); }

    QStringList methods() const {
        QStringList out;
        for (const auto& c : calls) out << c.method;
        return out;
    }

    // The host sending a call to the application.
    MethodChannel& channel() { return *m_channel; }

    QList<MethodCall> calls;
    QHash<QString, MethodResult> answers;

private:
    DuplexMessenger m_messenger;
    std::unique_ptr<MethodChannel> m_channel;
};
