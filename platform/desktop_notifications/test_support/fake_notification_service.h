#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// A session bus of the test's own: a dbus-daemon started for it and ended
// with it, reading a configuration of its own with no service folder, so no
// service installed on the machine is ever started on it. `address` stays
// empty when dbus-daemon is not installed.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The name of a new connection to this bus.
    QString connect();
    // The names the bus would start a program for, as it lists them.
    QStringList activatableNames();

    QString address;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// A notification service on a bus connection that records what it is asked
// and answers as a desktop's would. Tests invoke actions through it.
class FakeNotificationService {
public:
    struct Notice {
        uint id = 0;
        uint replaces = 0;
        QString appName;
        QString title;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = -1;
        bool open = true;
    };

    explicit FakeNotificationService(const QString& connectionName);
    ~FakeNotificationService();
    FakeNotificationService(const FakeNotificationService&) = delete;
    FakeNotificationService& operator=(const FakeNotificationService&) = delete;

    bool registered() const;
    const QList<Notice>& notices() const;
    QList<Notice> openNotices() const;
    int closeCalls() const;
    // Sends the service's ActionInvoked signal, as a click on the notice does.
    void invokeAction(uint id, const QString& key);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
