#pragma once

#include "platform/base/errors.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A record read from the wire or the state file that has a missing required
// key, a value of the wrong type or a list element that is not an object.
class SupportFormatError : public AppError {
public:
    using AppError::AppError;
};

enum class SupportFileKind { image, video, audio, voice, file };

QString supportFileKindName(SupportFileKind kind);
// The kind whose name equals `text` exactly; anything else is `file`.
SupportFileKind supportFileKindOf(const QString& text);
qint64 supportMaxBytes(SupportFileKind kind);
// Mebibytes rounded up, as digits: "20" for 20,971,520, "1" for 1 byte.
QString supportMegabytes(qint64 bytes);
// The notice for a file over its kind's limit; the size in brackets only
// when given.
QString supportTooLargeText(SupportFileKind kind, std::optional<qint64> size = std::nullopt);
// The user's explanation of a refusal of a file, or none.
std::optional<QString> supportFailureText(const QString& error, std::optional<SupportFileKind> kind = std::nullopt);

struct SupportAttachment {
    QString id;
    QString name;
    QString type;
    qint64 size = 0;
    SupportFileKind kind = SupportFileKind::file;
    std::optional<qint64> duration;  // milliseconds
    std::optional<qint64> width;
    std::optional<qint64> height;
    bool poster = false;

    static SupportAttachment fromJson(const QJsonObject& json);
    QByteArray toJson() const;
    bool operator==(const SupportAttachment&) const = default;
};

struct SupportMessage {
    qint64 seq = 0;
    QString id;
    std::optional<QString> clientId;
    bool fromStaff = false;
    std::optional<QString> via;
    QString text;
    QDateTime at;  // local time
    QList<SupportAttachment> attachments;

    static SupportMessage fromJson(const QJsonObject& json);
    QByteArray toJson() const;
    bool operator==(const SupportMessage&) const = default;
};

enum class OutboxState { waiting, failed };

struct OutboxFile {
    QString path;  // the copy in the outbox folder
    QString name = QStringLiteral("file");
    QString type = QStringLiteral("application/octet-stream");
    qint64 size = 0;
    SupportFileKind kind = SupportFileKind::file;
    std::optional<QString> uploadedId;
    std::optional<QString> slotId;

    static OutboxFile fromJson(const QJsonObject& json);
    QByteArray toJson() const;
    bool operator==(const OutboxFile&) const = default;
};

struct OutboxMessage {
    QString clientId;
    QString text;
    QList<OutboxFile> files;
    QDateTime createdAt;
    int attempts = 0;
    OutboxState state = OutboxState::waiting;
    std::optional<QString> error;

    struct Change {
        std::optional<int> attempts{};
        std::optional<QString> error{};
        bool clearError = false;
        std::optional<QList<OutboxFile>> files{};
        std::optional<OutboxState> state{};
    };
    // A copy with the given fields replaced; id, text and creation time stay.
    OutboxMessage copyWith(const Change& change) const;

    static OutboxMessage fromJson(const QJsonObject& json);
    QByteArray toJson() const;
    bool operator==(const OutboxMessage&) const = default;
};

// One file attached to the next message.
struct SupportDraftFile {
    QString file;  // where the bytes are
    QString name;
    QString mime;
    SupportFileKind kind = SupportFileKind::file;
    bool temporary = false;
};

// Milliseconds since the epoch as a local date and time, and back.
QDateTime supportTimeFromMs(qint64 ms);
qint64 supportTimeToMs(const QDateTime& time);
