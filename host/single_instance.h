#pragma once

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// One running program per user. The first start holds a lock and listens on
// a local socket; a later start hands its arguments to it and ends. The
// socket and the lock live where only this user can reach them, and a socket
// or lock left behind by a program that crashed is taken over.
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

    // The per-user address: a socket in the user's runtime folder (a
    // private folder under the temporary one when there is none); a pipe
    // named after the user on Windows.
    static QString userServerName();

    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim(const QStringList& arguments, int timeoutMs = kHandOverTimeoutMs);
    const QString& serverName() const { return m_name; }

signals:
    // A later start handed over its arguments.
    void anotherStart(const QStringList& arguments);

private:
    enum class HandOver { taken, noServer, unanswered };
    HandOver handOver(const QStringList& arguments, const QDeadlineTimer& deadline) const;
    bool listen();
    void onConnection();

    QString m_name;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
