#pragma once

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalSocket;

// One running program per user. The first start holds a lock and listens on
// a local socket; a later start hands its arguments to it and ends. The
// socket and the lock live where only this user can reach them, and a socket
// or lock left behind by a program that crashed is taken over.
//
// Where the socket is can differ from one start to the next (a temporary
// folder of a fresh name when every usual one is taken by others), so with a
// profile folder given a second lock lives there, and the holder writes its
// socket's address beside it: a later start on the same profile reads where
// to find the first instead of guessing.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        primary,     // this process is the one instance and now listens
        handedOver,  // a running instance took the arguments
        failed,      // another instance holds the lock but did not answer
    };

    static constexpr int kHandOverTimeoutMs = 5000;
    // A message longer than this is not a list of arguments.
    static constexpr qint64 kMaxMessageBytes = 64 * 1024;
    // A later start sends its message as soon as it is connected; a
    // connection still without one after this long is closed, so that idle
    // connections cannot use up the program's open files.
    static constexpr int kIdleConnectionMs = 3000;

    // The per-user address: a socket in the user's runtime folder (a
    // private folder under the temporary one when there is none); a pipe
    // named after the user on Windows.
    static QString userServerName();
#ifndef Q_OS_WIN
    // The first of "<parent>/<stem>", "<parent>/<stem>-1", ... that is a
    // real folder (not a link) of this user with mode 0700, made so when
    // absent. Every start of the user walks the same list, so all of them
    // meet in the same folder even when another user planted the first
    // names. Empty when none of the names can be had.
    static QString privateFolder(const QString& parent, const QString& stem);
    static constexpr int kPrivateFolderTries = 32;
#endif

    // `profileFolder`: where the program keeps its settings; none when empty.
    explicit SingleInstance(QString serverName, QString profileFolder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim(const QStringList& arguments, int timeoutMs = kHandOverTimeoutMs);
    // What a later start sends: the size of the arguments, then them.
    static QByteArray message(const QStringList& arguments);
    const QString& serverName() const { return m_name; }

signals:
    // A later start handed over its arguments.
    void anotherStart(const QStringList& arguments);

private:
    enum class HandOver { taken, noServer, unanswered };
    HandOver handOver(const QString& name, const QStringList& arguments, const QDeadlineTimer& deadline) const;
    // The address the holder of the profile lock wrote; ours when none.
    QString recordedName() const;
    bool listen();
    void onConnection();
    // Reads a later start's whole message from `socket` and answers it;
    // false while the message is not complete. A message that cannot be a
    // list of arguments closes the connection.
    bool takeMessage(QLocalSocket* socket);

    QString m_name;
    QLockFile m_lock;
    QString m_record;                          // "<profile>/instance.socket-path"; empty without a profile
    std::unique_ptr<QLockFile> m_profileLock;  // "<profile>/instance.lock"
    bool m_holdsProfile = false;
    std::unique_ptr<QLocalServer> m_server;
};
