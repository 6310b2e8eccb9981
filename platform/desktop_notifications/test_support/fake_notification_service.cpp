/*
 * Starts a throwaway dbus-daemon and answers notification calls on it as a desktop would, keeping
 * a record of each notice. The bus hands out named connections; the fake takes one, registers its
 * object there and claims the service name. Incoming calls reach that object, which writes to
 * lists held by the fake, and tests read them back from there. The bus has to outlive its clients
 * and fakes, since its destructor drops their connections and then stops the daemon.
 */
#include "platform/desktop_notifications/test_support/fake_notification_service.h"

#include "platform/desktop_notifications/desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

// Members are destroyed last to first, so the folder with the configuration and the socket goes
// only after the process object.
struct PrivateSessionBus::Impl {
    QTemporaryDir folder;
    QProcess daemon;
    QStringList names;
};

namespace {

// The bus reads only this: the system's session configuration would bring
// its service folders, and with them any notification daemon installed on
// the machine, started by activation the moment a test asks for the service
// its fake has not yet taken. No service folder here, so nothing is ever
// started but the fakes the tests make.
QByteArray busConfiguration(const QString& socket) {
    // The allow rules are needed because a bus refuses owning a name and sending a call unless a
    // rule permits it: the fake could not claim its name, nor a client reach it.
    return QByteArrayLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:path=") +
           socket.toUtf8() +
           QByteArrayLiteral("</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n");
}

}  // namespace

// Each early return leaves the address empty, which is what tests look at to skip themselves.
PrivateSessionBus::PrivateSessionBus() : m(std::make_unique<Impl>()) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty() || !m->folder.isValid()) return;
    const QString config = m->folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    // A write may only fill QFile's buffer, so the flush is checked too: a full disk shows up
    // here, not as a cut configuration read by the daemon.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(busConfiguration(m->folder.filePath(QStringLiteral("bus")))) < 0 || !file.flush())
        return;
    file.close();
    m->daemon.setProgram(program);
    // Without forking the daemon stays this QProcess's own child, so terminate reaches it. It
    // prints its address to standard output, which is read below.
    m->daemon.setArguments(
        {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    m->daemon.start();
    if (!m->daemon.waitForStarted(5000)) return;
    QByteArray line;
    QElapsedTimer waited;
    waited.start();
    // The line can come in pieces, so reading goes on until its newline. Short waits let the
    // five-second limit be looked at between them.
    while (!line.contains('\n') && waited.elapsed() < 5000) {
        m->daemon.waitForReadyRead(200);
        line += m->daemon.readAllStandardOutput();
    }
    address = QString::fromUtf8(line).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
    for (const QString& name : m->names) QDBusConnection::disconnectFromBus(name);
    // Asks the daemon to end and gives it three seconds; the QProcess destructor kills one that is
    // still running.
    if (m->daemon.state() != QProcess::NotRunning) {
        m->daemon.terminate();
        m->daemon.waitForFinished(3000);
    }
}

QString PrivateSessionBus::connect() {
    // The name must be unique: connectToBus gives back the existing connection for a name already
    // in use, and client and fake would then share one.
    const QString name = QStringLiteral("test-bus-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m->names << name;
    QDBusConnection::connectToBus(address, name);
    return name;
}

QStringList PrivateSessionBus::activatableNames() {
    const QDBusConnection bus(connect());
    if (!bus.interface()) return {};
    return bus.interface()->activatableServiceNames().value();
}

namespace {

// A virtual object receives whole messages, not calls on slots, so the arguments can be recorded
// just as they came. Returning false leaves a message unhandled, and Qt answers the caller with an
// error.
class ServiceObject : public QDBusVirtualObject {
public:
    explicit ServiceObject(QList<FakeNotificationService::Notice>& notices, int& closeCalls)
        : m_notices(notices), m_closeCalls(closeCalls) {}

    QString introspect(const QString&) const override { return QString(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != DesktopNotifications::kInterface) return false;
        const QList<QVariant> a = message.arguments();
        // Notify carries app name, replaced id, icon, title, body, actions, hints and timeout, in
        // that order. The icon, a[2], is not recorded.
        if (message.member() == QLatin1String("Notify") && a.size() == 8) {
            FakeNotificationService::Notice notice;
            notice.appName = a[0].toString();
            notice.replaces = a[1].toUInt();
            notice.title = a[3].toString();
            notice.body = a[4].toString();
            notice.actions = a[5].toStringList();
            // A map arrives still marshalled in a QDBusArgument, so it needs the cast; a plain
            // toMap would come back empty.
            notice.hints = qdbus_cast<QVariantMap>(a[6]);
            notice.timeout = a[7].toInt();
            // A known id is kept and an unknown one gets a new number: after a first notice with
            // id 1, replacing 1 gives 1 again, while replacing 9 gives 2. The pointer leads into
            // the list, so the old record must be marked closed before the append, which may move
            // the storage.
            FakeNotificationService::Notice* old = notice.replaces != 0 ? find(notice.replaces) : nullptr;
            notice.id = old ? notice.replaces : ++m_lastId;
            if (old) old->open = false;
            m_notices << notice;
            connection.send(message.createReply(QVariant::fromValue(notice.id)));
            return true;
        }
        if (message.member() == QLatin1String("CloseNotification") && a.size() == 1) {
            // Counted before the lookup, so a call for an unknown or already closed id counts as
            // well.
            ++m_closeCalls;
            const uint id = a[0].toUInt();
            if (FakeNotificationService::Notice* n = find(id); n && n->open) {
                n->open = false;
                QDBusMessage closed =
                    QDBusMessage::createSignal(DesktopNotifications::kPath, DesktopNotifications::kInterface,
                                               QStringLiteral("NotificationClosed"));
                // Reason 3 means closed by a CloseNotification call. An id that is unknown or
                // closed gets the reply but no signal.
                closed << id << uint(3);
                connection.send(closed);
            }
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    // The newest notice with the id.
    FakeNotificationService::Notice* find(uint id) {
        // Searched from the end because a replaced record keeps its id: from the front, a close
        // would find the old closed record and leave the open one as it is.
        for (qsizetype i = m_notices.size() - 1; i >= 0; --i)
            if (m_notices[i].id == id) return &m_notices[i];
        return nullptr;
    }

    QList<FakeNotificationService::Notice>& m_notices;
    int& m_closeCalls;
    // Raised before use, so the first id is 1 and 0 stays free to mean no notice.
    uint m_lastId = 0;
};

}  // namespace

struct FakeNotificationService::Impl {
    // Looks up the connection already opened under this name. The object keeps references to the
    // list and the counter, which are declared before it and so outlive it.
    explicit Impl(const QString& name) : bus(QDBusConnection(name)), object(notices, closeCalls) {}
    QDBusConnection bus;
    QList<Notice> notices;
    int closeCalls = 0;
    ServiceObject object;
    bool registered = false;
};

FakeNotificationService::FakeNotificationService(const QString& connectionName)
    : m(std::make_unique<Impl>(connectionName)) {
    // The object is registered before the name is claimed, so a client that sees the service also
    // finds something answering at its path.
    m->bus.registerVirtualObject(DesktopNotifications::kPath, &m->object);
    m->registered = m->bus.registerService(DesktopNotifications::kService);
}

FakeNotificationService::~FakeNotificationService() {
    m->bus.unregisterService(DesktopNotifications::kService);
    m->bus.unregisterObject(DesktopNotifications::kPath);
}

bool FakeNotificationService::registered() const { return m->registered; }
const QList<FakeNotificationService::Notice>& FakeNotificationService::notices() const { return m->notices; }
int FakeNotificationService::closeCalls() const { return m->closeCalls; }

// A copy, unlike notices(), so it does not follow later calls.
QList<FakeNotificationService::Notice> FakeNotificationService::openNotices() const {
    QList<Notice> open;
    for (const Notice& n : m->notices)
        if (n.open) open << n;
    return open;
}

void FakeNotificationService::invokeAction(uint id, const QString& key) {
    // The id is not checked against the records, so a test can send a signal for any id.
    QDBusMessage signal = QDBusMessage::createSignal(DesktopNotifications::kPath, DesktopNotifications::kInterface,
                                                     QStringLiteral("ActionInvoked"));
    signal << id << key;
    m->bus.send(signal);
}
