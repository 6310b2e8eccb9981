#include "host/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const char kAck = '\x06';

QByteArray encode(const QStringList& arguments) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << arguments;
    QByteArray message;
    QDataStream framed(&message, QIODevice::WriteOnly);
    framed.setVersion(QDataStream::Qt_6_0);
    framed << quint32(body.size());
    return message + body;
}

}  // namespace

QString SingleInstance::userServerName() {
#ifdef Q_OS_WIN
    const QString user = qEnvironmentVariable("USERDOMAIN") + u'\\' + qEnvironmentVariable("USERNAME");
    const QByteArray hash = QCryptographicHash::hash(user.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("Sabelune-") + QString::fromLatin1(hash);
#else
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::temp().filePath(QStringLiteral("sabelune-%1").arg(uint(getuid())));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return QDir(folder).filePath(QStringLiteral("sabelune.socket"));
#endif
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent),
      m_name(std::move(serverName)),
#ifdef Q_OS_WIN
      m_lock(QDir::temp().filePath(m_name + QStringLiteral(".lock")))
#else
      m_lock(m_name + QStringLiteral(".lock"))
#endif
{
    // A lock is stale only when its process is gone, never merely because
    // the program has been running for a while.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (m_server) m_server->close();
    m_lock.unlock();
}

SingleInstance::Claim SingleInstance::claim(const QStringList& arguments, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // The lock first: of two starts at the same moment only one listens.
        if (m_lock.tryLock(0)) return listen() ? Claim::primary : Claim::failed;
        if (m_lock.error() != QLockFile::LockFailedError) {
            // No lock can be written (a read-only folder): run alone rather
            // than not at all.
            return listen() ? Claim::primary : Claim::failed;
        }
        // The running instance may still be starting: try until the limit.
        switch (handOver(arguments, deadline)) {
        case HandOver::taken:
            return Claim::handedOver;
        case HandOver::unanswered:
            // Connected but not confirmed: trying again could deliver the
            // arguments twice.
            return Claim::failed;
        case HandOver::noServer:
            break;
        }
        if (deadline.hasExpired()) return Claim::failed;
        QThread::msleep(50);
    }
}

SingleInstance::HandOver SingleInstance::handOver(const QStringList& arguments, const QDeadlineTimer& deadline) const {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(int(std::clamp<qint64>(deadline.remainingTime(), 0, 500)))) return HandOver::noServer;
    // Connected: the running instance reads the message once its event loop
    // runs, which may take the rest of the limit while it starts.
    const auto left = [&deadline] { return int(std::max<qint64>(deadline.remainingTime(), 1)); };
    socket.write(encode(arguments));
    socket.waitForBytesWritten(left());  // false only when nothing was left to write
    // Taken only when the running instance confirms it read everything.
    if (!socket.waitForReadyRead(left())) return HandOver::unanswered;
    return socket.read(1) == QByteArray(1, kAck) ? HandOver::taken : HandOver::unanswered;
}

bool SingleInstance::listen() {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket still there was left by a crash.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name)) {
        qWarning().noquote() << "Sabelune: cannot listen for later starts:" << m_server->errorString();
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return true;
}

void SingleInstance::onConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QPointer<QLocalSocket> guard(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, guard] {
            if (!guard) return;
            QLocalSocket* s = guard.data();
            if (s->bytesAvailable() < qint64(sizeof(quint32))) return;
            QDataStream peek(s->peek(sizeof(quint32)));
            peek.setVersion(QDataStream::Qt_6_0);
            quint32 size = 0;
            peek >> size;
            if (qint64(size) > kMaxMessageBytes) {
                s->abort();
                return;
            }
            if (s->bytesAvailable() < qint64(sizeof(quint32)) + size) return;
            s->read(sizeof(quint32));
            QDataStream in(s->read(size));
            in.setVersion(QDataStream::Qt_6_0);
            QStringList arguments;
            in >> arguments;
            if (in.status() != QDataStream::Ok) {
                s->abort();
                return;
            }
            s->write(QByteArray(1, kAck));
            s->flush();
            s->disconnectFromServer();
            emit anotherStart(arguments);
        });
    }
}
