#pragma once

#include "data/support/support_records.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class CredentialVault;

// The installation's support conversation on disk: "state.json" in its
// folder (the thread, sequence numbers, messages and outbox) and "outbox/"
// with a private copy of each queued message's files. The access token is
// kept in the credential vault, never in the file. One writer: the support
// controller.
class SupportStore {
public:
    SupportStore(QString directory, std::shared_ptr<CredentialVault> vault);

    std::optional<QString> token;
    std::optional<QString> threadId;
    qint64 seq = 0;
    qint64 readSeq = 0;
    QString status = QStringLiteral("open");
    bool blocked = false;
    std::optional<QString> pushed;
    QList<SupportMessage> messages;  // by seq, ascending
    QList<OutboxMessage> pending;    // in the order queued

    const QString& directory() const { return m_directory; }
    QString stateFile() const;
    QString outbox() const;
    // The vault entry that holds this folder's token.
    QString tokenName() const;

    // Reads the state file; a missing one keeps the defaults, a damaged one
    // loads as an empty conversation and is left for the next save.
    void load();
    // Writes the fields as they are when the write starts, after every
    // earlier save has ended. The awaiting caller sees this write's error;
    // later saves run regardless.
    QCoro::Task<void> save();
    // Takes received messages in, one per sequence number, and raises `seq`.
    void merge(const QList<SupportMessage>& received);
    // Copies a file the user attached into the message's outbox folder and
    // returns the copy's path. Throws FileSystemError.
    QString keep(const QString& file, const QString& clientId, const QString& name);
    // Deletes the message's outbox folder; an id that could not have been
    // made here is refused (nothing is deleted).
    void forgetFiles(const QString& clientId);

    // The name a file is stored under: no path separators or characters
    // that cannot be in a file name, and no name with a meaning of its own.
    static QString safeFileName(const QString& name);
    static bool isClientId(const QString& clientId);

private:
    QCoro::Task<void> write();

    QString m_directory;
    std::shared_ptr<CredentialVault> m_vault;
    QFuture<void> m_tail;  // the last save requested
};
