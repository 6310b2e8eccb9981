/*
 * Shows and closes desktop notices over D-Bus and passes on what the notification server reports
 * about them. A shared object, made on first use or replaced by useBus(), subscribes to the
 * server's signals in its constructor. show() sends the notice and suspends until the reply brings
 * its id, which close() and the signals then refer to; an id of 0 stands for no notice.
 */
#include "platform/desktop_notifications/desktop_notifications.h"

#include "platform/base/teardown.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDebug>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <qcoro/qcorosignal.h>

namespace {

// Owns the shared object, so references from instance() become invalid when the slot is reset or
// replaced.
std::unique_ptr<DesktopNotifications>& sharedSlot() {
    static std::unique_ptr<DesktopNotifications> service;
    return service;
}

// A non-empty name must belong to a connection opened elsewhere; this constructor looks it up and
// does not connect.
QDBusConnection busFor(const QString& name) {
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

constexpr uchar kUrgencyNormal = 1;
constexpr uchar kUrgencyCritical = 2;

}  // namespace

DesktopNotifications::DesktopNotifications(QString connectionName, QObject* parent)
    : QObject(parent), m_connectionName(std::move(connectionName)) {
    QDBusConnection bus = busFor(m_connectionName);
    // Without a bus the object still exists but receives no signals, and nothing here subscribes
    // later.
    if (!bus.isConnected()) return;
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

DesktopNotifications::~DesktopNotifications() = default;

DesktopNotifications& DesktopNotifications::instance() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<DesktopNotifications>();
    return *slot;
}

// The new object is built and subscribed before the old one is destroyed.
void DesktopNotifications::useBus(const QString& connectionName) {
    sharedSlot() = std::make_unique<DesktopNotifications>(connectionName);
}

// A later instance() call makes a new object.
void DesktopNotifications::release() { sharedSlot().reset(); }

bool DesktopNotifications::isAvailable() const {
    const QDBusConnection bus = busFor(m_connectionName);
    if (!bus.isConnected()) return false;
    QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon) return false;
    // Both questions go to the bus itself, which answers at once.
    if (daemon->isServiceRegistered(kService).value()) return true;
    // A server that is not running but that the bus can start also counts, since a call to it
    // starts it.
    const QDBusReply<QStringList> activatable = daemon->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kService);
}

// The notice is taken by value so that the coroutine owns its copy while suspended.
QCoro::Task<uint> DesktopNotifications::show(DesktopNotice notice) {
    QDBusConnection bus = busFor(m_connectionName);
    if (!bus.isConnected()) co_return 0u;
    QStringList actions;
    // Keys and labels alternate in one flat list: the action "open" labelled "Open" becomes two
    // entries.
    for (const auto& [key, label] : notice.actions) actions << key << label;
    QVariantMap hints;
    // The hint has to travel as a D-Bus byte, hence the explicit uchar.
    hints.insert(QStringLiteral("urgency"),
                 QVariant::fromValue<uchar>(notice.critical ? kUrgencyCritical : kUrgencyNormal));
    if (notice.resident) hints.insert(QStringLiteral("resident"), true);
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("sabelune"));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The order and types follow the Notify signature; the empty string is the icon. A timeout of
    // 0 means the notice does not expire, -1 leaves it to the server.
    call << kAppName << notice.replaces << QString() << notice.title << notice.body << actions << hints
         << (notice.resident ? 0 : -1);
    // This object may be destroyed while the coroutine waits, so it is tracked from before the
    // wait.
    QPointer<DesktopNotifications> self(this);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), this);
    if (!watcher->isFinished()) {
        // The watcher goes with this object: gone (or the program ended)
        // before the bus answered, there is no notice to tell of.
        const bool answered = co_await untilSignal(watcher, &QDBusPendingCallWatcher::finished);
        if (!answered) co_return 0u;
    }
    // Must come before the watcher is touched, because the watcher is a child of this object and
    // is deleted with it.
    if (!self) co_return 0u;
    const QDBusPendingReply<uint> reply = *watcher;
    // Deletion is deferred because the coroutine may be running inside the watcher's own finished
    // signal.
    watcher->deleteLater();
    if (reply.isError()) {
        qDebug().noquote() << QStringLiteral("[DesktopNotifications] the notice was not shown: ") +
                                  reply.error().message();
        co_return 0u;
    }
    co_return reply.value();
}

void DesktopNotifications::close(uint id) {
    QDBusConnection bus = busFor(m_connectionName);
    // An id of 0 is what show() returns on failure, so that result can be passed here without
    // effect.
    if (id == 0 || !bus.isConnected()) return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    // Nobody waits for the answer: a notice already gone is no failure.
    bus.asyncCall(call, kCallTimeoutMs);
}

// The id is not compared with those from show(), so receivers must check that the notice is
// theirs.
void DesktopNotifications::onActionInvoked(uint id, const QString& key) { emit actionInvoked(id, key); }

// The server's reason number is passed on unchanged.
void DesktopNotifications::onClosed(uint id, uint reason) { emit closed(id, reason); }
