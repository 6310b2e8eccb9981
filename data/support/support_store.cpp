/*
 * Keeps a support conversation in memory and on disk: a state file for messages and counters, an
 * outbox folder for copies of files to send, and the credential vault for the access token. load
 * fills the fields; save lines up writes one behind another through m_tail, and write stores the
 * token before it replaces the state file. merge folds received messages in by `seq`. keep and
 * forgetFiles work on one outbox folder per message, named after its id, so both check the id
 * first.
 */
#include "data/support/support_store.h"

#include "data/support/ordered_json.h"
#include "platform/base/atomic_file.h"
#include "platform/base/clock.h"
#include "platform/base/error_text.h"
#include "platform/base/json_text.h"
#include "platform/credential_vault/credential_vault.h"

#include <QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPromise>
#include <QRegularExpression>
#include <QtConcurrent>

#include <exception>

namespace {

// Missing and null both mean "not set"; any other type throws, which makes load drop the stored
// conversation.
std::optional<QString> storedText(const QJsonObject& json, const QString& key) {
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString()) throw SupportFormatError(QStringLiteral("support state: \"%1\" is not a text").arg(key));
    return v.toString();
}

qint64 intOrZero(const QJsonObject& json, const QString& key) {
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull()) return 0;
    if (!v.isDouble()) throw SupportFormatError(QStringLiteral("support state: \"%1\" is not a number").arg(key));
    // A number Qt holds as an integer is taken without passing through double, which is exact only
    // up to 2^53. Other numbers lose their fraction: 3.9 gives 3.
    const QVariant raw = v.toVariant();
    return raw.typeId() == QMetaType::LongLong ? raw.toLongLong() : static_cast<qint64>(v.toDouble());
}

QJsonArray listOf(const QJsonObject& json, const QString& key) {
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull()) return {};
    if (!v.isArray()) throw SupportFormatError(QStringLiteral("support state: \"%1\" is not a list").arg(key));
    return v.toArray();
}

QJsonObject element(const QJsonValue& v) {
    if (!v.isObject()) throw SupportFormatError(QStringLiteral("support state: a list element is not an object"));
    return v.toObject();
}

// Only the part before the first dot counts, without its trailing spaces, so "Nul .txt" is tested
// as "Nul" and matches.
bool isWindowsReservedName(const QString& name) {
    static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // "nul.txt" is the device as much as "nul" is.
    QString stem = name.section(u'.', 0, 0);
    while (stem.endsWith(u' ')) stem.chop(1);
    return reserved.match(stem).hasMatch();
}

}  // namespace

// Reads nothing yet; load does that. The vault may be null, which load and write both check for.
SupportStore::SupportStore(QString directory, std::shared_ptr<CredentialVault> vault)
    : m_directory(std::move(directory)), m_vault(std::move(vault)) {}

QString SupportStore::stateFile() const { return QDir(m_directory).filePath(QStringLiteral("state.json")); }

QString SupportStore::outbox() const { return QDir(m_directory).filePath(QStringLiteral("outbox")); }

// The cleaned absolute path gives each folder its own token, and "a/../b" the same name as "b".
// Moving the folder changes the name, so a token stored before the move is no longer found.
QString SupportStore::tokenName() const {
    return QStringLiteral("support-token:") + QDir::cleanPath(QFileInfo(m_directory).absoluteFilePath());
}

void SupportStore::load() {
    QFile file(stateFile());
    // With no state file the fields keep their present values, and the vault is not asked for a
    // token.
    if (!file.exists()) return;
    try {
        if (!file.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot read"), file.fileName());
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !doc.isObject())
            throw SupportFormatError(QStringLiteral("support state: not a JSON object"));
        const QJsonObject json = doc.object();

        threadId = storedText(json, QStringLiteral("threadId"));
        pushed = storedText(json, QStringLiteral("pushed"));
        // A token left in the file by an older version is taken from it; the
        // next save moves it into the vault and writes null in its place.
        token = storedText(json, QStringLiteral("token"));
        // A vault error is caught here so that it costs only the token; in the outer catch it
        // would empty the whole conversation.
        if (!token && m_vault) {
            try {
                token = m_vault->read(tokenName());
            } catch (const CredentialVaultError& e) {
                qDebug().noquote() << QStringLiteral("support: access token unreadable — ") + e.message();
            }
        }
        seq = intOrZero(json, QStringLiteral("seq"));
        readSeq = intOrZero(json, QStringLiteral("readSeq"));
        status = storedText(json, QStringLiteral("status")).value_or(QStringLiteral("open"));
        blocked = json.value(QStringLiteral("blocked")) == QJsonValue(true);
        // Both lists are read in full before either is assigned, since any single bad record
        // throws.
        QList<SupportMessage> loadedMessages;
        for (const QJsonValue& v : listOf(json, QStringLiteral("messages")))
            loadedMessages.append(SupportMessage::fromJson(element(v)));
        QList<OutboxMessage> loadedPending;
        for (const QJsonValue& v : listOf(json, QStringLiteral("pending")))
            loadedPending.append(OutboxMessage::fromJson(element(v)));
        messages = std::move(loadedMessages);
        pending = std::move(loadedPending);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("support: stored conversation unreadable, starting empty — ") +
                                  errorText(std::current_exception());
        // A failure on a later key comes after earlier fields were already assigned, so what was
        // taken from the file is emptied here.
        token.reset();
        threadId.reset();
        pushed.reset();
        seq = 0;
        readSeq = 0;
        messages.clear();
        pending.clear();
    }
}

QCoro::Task<void> SupportStore::save() {
    // The old tail is taken and the new one set before the first co_await, so a save started while
    // this one waits queues behind it: with A writing, B waits for A and C for B.
    QFuture<void> previous = m_tail;
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_tail = done->future();
    // The chain itself never fails: each save waits for the one before to
    // end, however it ended.
    if (previous.isValid() && !previous.isFinished()) co_await previous;
    // The error is held until the promise is finished, so the next save can go on and only this
    // save's caller sees the failure.
    std::exception_ptr error;
    try {
        co_await write();
    } catch (...) {
        error = std::current_exception();
    }
    done->finish();
    if (error) std::rethrow_exception(error);
}

QCoro::Task<void> SupportStore::write() {
    if (!QDir().mkpath(m_directory)) throw FileSystemError(QStringLiteral("cannot create folder"), m_directory);
    // The vault comes before the file: if it throws, the state file stays as it was, and a token
    // still held there is not overwritten with null. An unset token removes the stored one.
    if (m_vault) {
        if (token)
            m_vault->write(tokenName(), *token);
        else
            m_vault->remove(tokenName());
    }
    // The fields are encoded when this save's turn comes, so changes made while it waited are
    // included. The worker below gets only finished bytes and never touches the live lists.
    QByteArrayList messageJson;
    for (const SupportMessage& m : messages) messageJson.append(m.toJson());
    QByteArrayList pendingJson;
    for (const OutboxMessage& m : pending) pendingJson.append(m.toJson());
    const QByteArray bytes = OrderedJsonObject()
                                 .add(QStringLiteral("token"), QJsonValue())
                                 .add(QStringLiteral("threadId"), textOrNull(threadId))
                                 .add(QStringLiteral("seq"), seq)
                                 .add(QStringLiteral("readSeq"), readSeq)
                                 .add(QStringLiteral("status"), status)
                                 .add(QStringLiteral("blocked"), blocked)
                                 .add(QStringLiteral("pushed"), textOrNull(pushed))
                                 .addRaw(QStringLiteral("messages"), orderedJsonArray(messageJson))
                                 .addRaw(QStringLiteral("pending"), orderedJsonArray(pendingJson))
                                 .bytes();
    const QString path = stateFile();
    // Derived from the clock, so it differs between milliseconds: a time of 5 ms gives
    // ".5000.tmp".
    const QString suffix =
        QStringLiteral(".") + QString::number(Clock::get().now().toMSecsSinceEpoch() * 1000) + QStringLiteral(".tmp");
    // The flush to disk waits on the device: off the UI thread.
    QFuture<std::exception_ptr> written = QtConcurrent::run([path, bytes, suffix]() -> std::exception_ptr {
        try {
            writeFileAtomically(path, bytes, suffix);
            return nullptr;
        } catch (...) {
            // Handed back as a value because a QFuture does not carry exceptions outside Qt's own
            // QException family with their type; the rethrow after the wait restores the original
            // one.
            return std::current_exception();
        }
    });
    co_await written;
    const std::exception_ptr failure = written.result();
    if (failure) std::rethrow_exception(failure);
}

// The map drops duplicates and sorts by `seq`, and a received message replaces the stored one with
// the same number. Stored 1, 2 and received 2, 4 give 1, the new 2, and 4. The `seq` field only
// moves up, so an older batch cannot set it back.
void SupportStore::merge(const QList<SupportMessage>& received) {
    QMap<qint64, SupportMessage> bySeq;
    for (const SupportMessage& m : messages) bySeq.insert(m.seq, m);
    for (const SupportMessage& m : received) {
        bySeq.insert(m.seq, m);
        if (m.seq > seq) seq = m.seq;
    }
    messages = bySeq.values();
}

// Exactly 20 lower-case letters or digits, so an id used as a folder name holds no dot or
// separator. \z is used because $ would also accept a newline at the end.
bool SupportStore::isClientId(const QString& clientId) {
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]{20}\\z"));
    return pattern.match(clientId).hasMatch();
}

// Each forbidden character becomes one underscore, so "a/b:c.txt" turns into "a_b_c.txt".
QString SupportStore::safeFileName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const bool forbidden = c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c);
        out.append(forbidden ? QChar(u'_') : c);
    }
    // These names would not give an ordinary file: "." and ".." are folders and "con.txt" is a
    // Windows device.
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String("..") || isWindowsReservedName(out))
        return QStringLiteral("file");
    return out;
}

// Returns the path of the copy. The id is checked before any path is built from it.
QString SupportStore::keep(const QString& file, const QString& clientId, const QString& name) {
    if (!isClientId(clientId)) throw StateError(QStringLiteral("support: not a message id: ") + clientId);
    const QString folder = QDir(outbox()).filePath(clientId);
    if (!QDir().mkpath(folder)) throw FileSystemError(QStringLiteral("cannot create folder"), folder);
    const QString copy = QDir(folder).filePath(safeFileName(name));
    // QFile::copy refuses to overwrite, so an earlier copy of the same name has to go first.
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        throw FileSystemError(QStringLiteral("cannot replace file"), copy);
    if (!QFile::copy(file, copy)) throw FileSystemError(QStringLiteral("cannot copy file"), file);
    return copy;
}

// A malformed id is only logged here, where keep throws. A folder that is already gone counts as
// done, so a repeated call does no harm.
void SupportStore::forgetFiles(const QString& clientId) {
    if (!isClientId(clientId)) {
        qDebug().noquote() << QStringLiteral("support: not deleting the files of a message with a malformed id");
        return;
    }
    const QString folder = QDir(outbox()).filePath(clientId);
    if (!QFileInfo::exists(folder)) return;
    if (!QDir(folder).removeRecursively()) throw FileSystemError(QStringLiteral("cannot delete folder"), folder);
}
