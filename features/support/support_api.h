#pragma once

#include "data/support/ordered_json.h"
#include "data/support/support_records.h"
#include "platform/http/http_client.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// The one failure of the support service: the response status (0 when no
// response came) and a message. Its text is "SupportApiException(<status>,
// <message>)".
class SupportApiException : public std::runtime_error {
public:
    SupportApiException(int status, const QString& message);
    int status() const noexcept { return m_status; }
    const QString& message() const noexcept { return m_message; }
    QString text() const;

private:
    int m_status;
    QString m_message;
};

struct SupportApiLimits {
    // Until the status and headers of a JSON operation have arrived.
    std::chrono::milliseconds headers{std::chrono::seconds(25)};
    // An upload that hands no block on for this long is given up.
    std::chrono::milliseconds stall{std::chrono::seconds(180)};
};

// The client of the maker's support service: JSON operations under
// "<base>/v1/support/threads" and resumable uploads to the addresses the
// service hands out. It keeps no per-request state.
class SupportApi {
public:
    using InstallIdProvider = std::function<QCoro::Task<std::optional<QString>>()>;

    using Limits = SupportApiLimits;

    struct Opened {
        QString threadId;
        QString token;
    };
    struct Fetched {
        bool blocked = false;
        QList<SupportMessage> messages;
        qint64 seq = 0;
        QString status;
    };
    struct Reserved {
        std::optional<qint64> chunk;
        QString id;
        qint64 received = 0;
        QUrl url;
    };
    struct UploadState {
        std::optional<qint64> chunk;
        qint64 received = 0;
        bool uploaded = false;
        std::optional<QUrl> url;
    };
    struct Piece {
        bool complete = false;
        qint64 received = 0;
    };
    using Progress = std::function<void(qint64 sent)>;

    explicit SupportApi(QString baseUrl, Limits limits = {});
    ~SupportApi();

    const QString& baseUrl() const { return m_baseUrl; }
    bool hasInstallId() const { return static_cast<bool>(m_installId); }
    void setInstallId(InstallIdProvider provider);

    QCoro::Task<Opened> open(OrderedJsonFields meta);
    QCoro::Task<Fetched> fetch(QString threadId, QString token, qint64 after);
    QCoro::Task<void> markRead(QString threadId, QString token, qint64 seq);
    QCoro::Task<SupportMessage> post(QString threadId, QString token, QStringList attachments, QString clientId,
                                     OrderedJsonFields meta, QString text);
    QCoro::Task<Reserved> reserveUpload(QString threadId, QString token, SupportFileKind kind, QString name,
                                        qint64 size, QString type);
    QCoro::Task<UploadState> uploadStatus(QString threadId, QString token, QString uploadId);
    QCoro::Task<void> registerPush(QString threadId, QString token, QString platform, QString pushToken, bool sandbox);
    QCoro::Task<QUrl> fileUrl(QString threadId, QString token, QString fileId, bool poster = false);

    // One piece: bytes [start, start + length) of the file.
    QCoro::Task<Piece> putPiece(QUrl url, QString file, qint64 length, qint64 start, Progress onProgress, QString type);
    // The whole file in one request; `onProgress` gets the fraction sent.
    QCoro::Task<void> upload(QUrl url, QString file, QString type, std::function<void(double)> onProgress);

    // One path segment for a server id: every character outside the
    // unreserved set percent-encoded. Ids that are empty or dot segments are
    // refused (SupportFormatError): no encoding keeps them one segment.
    static QString pathSegment(const QString& id);

private:
    struct PutResult {
        QByteArray body;
        int status = 0;
    };
    QCoro::Task<QJsonObject> send(QByteArray method, QString path, std::optional<QByteArray> body,
                                  std::optional<QString> token);
    QCoro::Task<HttpHeaders> headers(std::optional<QString> token);
    QCoro::Task<PutResult> put(QUrl url, QString file, qint64 end, Progress onProgress, qint64 start, QString type,
                               std::optional<qint64> offset);
    QUrl address(const QString& path) const;
    QString threadPath(const QString& threadId) const;

    QString m_baseUrl;
    Limits m_limits;
    std::unique_ptr<HttpClient> m_client;
    InstallIdProvider m_installId;
    std::optional<std::optional<QString>> m_heldInstallId;
};
