#include "host/single_instance.h"

#include "platform/base/atomic_file.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const char kAck = '\x06';

}  // namespace

QByteArray SingleInstance::message(const QStringList& arguments) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << arguments;
    QByteArray framed;
    QDataStream head(&framed, QIODevice::WriteOnly);
    head.setVersion(QDataStream::Qt_6_0);
    head << quint32(body.size());
    return framed + body;
}

QString SingleInstance::userServerName() {
#ifdef Q_OS_WIN
    const QString user = qEnvironmentVariable("USERDOMAIN") + u'\\' + qEnvironmentVariable("USERNAME");
    const QByteArray hash = QCryptographicHash::hash(user.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("Sabelune-") + QString::fromLatin1(hash);
#else
    // The runtime folder is checked by Qt (this user's, 0700). Without one,
    // the folder under the temporary one is chosen by a rule every start
    // follows alike; the temporary folder is shared with every other user.
    QString folder;
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = privateFolder(QDir::tempPath(), QStringLiteral("sabelune-%1").arg(uint(getuid())));
    if (folder.isEmpty()) {
        // Every name taken by someone else: a folder of a fresh name, so the
        // program still runs, though a later start cannot find this one.
        QByteArray pattern =
            QFile::encodeName(QDir::temp().filePath(QStringLiteral("sabelune-%1-XXXXXX").arg(uint(getuid()))));
        if (::mkdtemp(pattern.data()))
            folder = QFile::decodeName(pattern);
        else
            folder = QDir::tempPath();
    }
    return QDir(folder).filePath(QStringLiteral("sabelune.socket"));
#endif
}

#ifndef Q_OS_WIN
QString SingleInstance::privateFolder(const QString& parent, const QString& stem) {
    const auto ours = [](const struct stat& st) {
        return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 07777) == 0700;
    };
    for (int i = 0; i < kPrivateFolderTries; ++i) {
        const QString path = QDir(parent).filePath(i == 0 ? stem : stem + QLatin1Char('-') + QString::number(i));
        const QByteArray native = QFile::encodeName(path);
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0) {
            if (errno != ENOENT) continue;
            // Another start may make it at the same moment: whoever made
            // it, it is looked at again below.
            if (::mkdir(native.constData(), 0700) == 0) ::chmod(native.constData(), 0700);
            if (::lstat(native.constData(), &st) != 0) continue;
        }
        if (ours(st)) return path;
        qWarning().noquote() << "Sabelune: not using" << path
                             << "for the instance socket: it is not a private folder of this user";
    }
    return {};
}
#endif

SingleInstance::SingleInstance(QString serverName, QString profileFolder, QObject* parent)
    : QObject(parent), m_name(std::move(serverName)),
#ifdef Q_OS_WIN
      m_lock(QDir::temp().filePath(m_name + QStringLiteral(".lock")))
#else
      m_lock(m_name + QStringLiteral(".lock"))
#endif
{
    // A lock is stale only when its process is gone, never merely because
    // the program has been running for a while.
    m_lock.setStaleLockTime(0);
    if (!profileFolder.isEmpty()) {
        const QDir profile(profileFolder);
        m_record = profile.filePath(QStringLiteral("instance.socket-path"));
        m_profileLock = std::make_unique<QLockFile>(profile.filePath(QStringLiteral("instance.lock")));
        m_profileLock->setStaleLockTime(0);
    }
}

SingleInstance::~SingleInstance() {
    if (m_server) m_server->close();
    m_lock.unlock();
    if (m_holdsProfile) m_profileLock->unlock();
}

QString SingleInstance::recordedName() const {
    QFile record(m_record);
    if (m_record.isEmpty() || !record.open(QIODevice::ReadOnly)) return m_name;
    const QString name = QString::fromUtf8(record.read(4096)).trimmed();
    return name.isEmpty() ? m_name : name;
}

SingleInstance::Claim SingleInstance::claim(const QStringList& arguments, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // The profile's lock first: another start on this profile may listen
        // at another address, which it wrote down. One that cannot be written
        // (a read-only or full folder) leaves the socket's lock to decide.
        if (m_profileLock && !m_holdsProfile) {
            m_holdsProfile = m_profileLock->tryLock(0);
            if (!m_holdsProfile && m_profileLock->error() != QLockFile::LockFailedError) m_profileLock.reset();
        }
        QString target = m_name;
        if (m_profileLock && !m_holdsProfile) {
            target = recordedName();
        } else if (m_lock.tryLock(0) || m_lock.error() != QLockFile::LockFailedError) {
            // Of two starts at the same moment only one listens. No lock can
            // be written (a read-only folder): run alone rather than not at all.
            if (!listen()) return Claim::failed;
            if (m_holdsProfile) {
                try {
                    writeFileAtomically(m_record, m_name.toUtf8(), QStringLiteral(".tmp"));
                } catch (const std::exception& e) {
                    qWarning().noquote() << "Sabelune: a later start may not find this one:" << e.what();
                }
            }
            return Claim::primary;
        }
        // The running instance may still be starting: try until the limit.
        switch (handOver(target, arguments, deadline)) {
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

SingleInstance::HandOver SingleInstance::handOver(const QString& name, const QStringList& arguments,
                                                  const QDeadlineTimer& deadline) const {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(std::clamp<qint64>(deadline.remainingTime(), 0, 500)))) return HandOver::noServer;
    // Connected: the running instance reads the message once its event loop
    // runs, which may take the rest of the limit while it starts.
    const auto left = [&deadline] { return int(std::max<qint64>(deadline.remainingTime(), 1)); };
    socket.write(message(arguments));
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
            if (guard) takeMessage(guard.data());
        });
        // The timer belongs to the socket: it goes with it.
        QTimer::singleShot(kIdleConnectionMs, socket, [this, guard] {
            if (!guard || guard->state() != QLocalSocket::ConnectedState) return;
            // A message that came while the loop was busy is still taken.
            if (takeMessage(guard.data())) return;
            guard->abort();
            guard->deleteLater();
        });
    }
}

bool SingleInstance::takeMessage(QLocalSocket* s) {
    if (s->bytesAvailable() < qint64(sizeof(quint32))) return false;
    QDataStream peek(s->peek(sizeof(quint32)));
    peek.setVersion(QDataStream::Qt_6_0);
    quint32 size = 0;
    peek >> size;
    if (qint64(size) > kMaxMessageBytes) {
        s->abort();
        return false;
    }
    if (s->bytesAvailable() < qint64(sizeof(quint32)) + size) return false;
    s->read(sizeof(quint32));
    QDataStream in(s->read(size));
    in.setVersion(QDataStream::Qt_6_0);
    QStringList arguments;
    in >> arguments;
    if (in.status() != QDataStream::Ok) {
        s->abort();
        return false;
    }
    s->write(QByteArray(1, kAck));
    s->flush();
    s->disconnectFromServer();
    emit anotherStart(arguments);
    return true;
}
