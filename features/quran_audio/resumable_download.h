#pragma once

#include "platform/base/errors.h"

#include <QJsonObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HttpClient;
struct HttpTimeouts;

class DownloadCancelled : public AppError {
public:
    DownloadCancelled() : AppError(QStringLiteral("download cancelled")) {}
};

enum class DownloadFailureKind { network, server, storage, invalid };

QString downloadFailureKindName(DownloadFailureKind kind);

class DownloadFailure : public AppError {
public:
    DownloadFailure(DownloadFailureKind kind, const QString& message) : AppError(message), m_kind(kind) {}
    DownloadFailureKind kind() const noexcept { return m_kind; }
    QString toString() const {
        return QStringLiteral("DownloadFailure(") + downloadFailureKindName(m_kind) + QStringLiteral(", ") + message() +
               QLatin1Char(')');
    }

private:
    DownloadFailureKind m_kind;
};

// Fetches one file into "<target>.part" beside it (with a ".meta" side file
// naming the address and validators), resumes with a byte range after a
// dropped connection, retries network failures after growing pauses, and
// moves the part file into place only once `validate` accepts it. The
// object serves one run() and must outlive it.
class ResumableDownload {
public:
    using Progress = std::function<void(qint64 received, std::optional<qint64> total)>;
    using Validate = std::function<QCoro::Task<bool>(QString file)>;
    using ClientFactory = std::function<std::unique_ptr<HttpClient>(const HttpTimeouts&)>;

    static std::vector<std::chrono::milliseconds> defaultRetryDelays();

    struct Options {
        std::vector<std::chrono::milliseconds> retryDelays = defaultRetryDelays();
        std::chrono::milliseconds idleTimeout = std::chrono::seconds(45);
        // Limit of connecting, opening and waiting for the headers, each.
        std::chrono::milliseconds stageTimeout = std::chrono::seconds(20);
        ClientFactory clientFactory;
    };

    ResumableDownload(QUrl url, QString partFile, QString target, Progress onProgress, Validate validate);
    ResumableDownload(QUrl url, QString partFile, QString target, Progress onProgress, Validate validate,
                      Options options);
    ~ResumableDownload();

    // Completes once the target is in place; fails with DownloadCancelled or
    // DownloadFailure.
    QCoro::Task<void> run();
    // Ends the download as soon as possible; any time, any number of times.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

private:
    QCoro::Task<void> attempt();
    QCoro::Task<void> attemptBody();
    qint64 resumableLength();
    std::optional<QJsonObject> readMeta() const;
    void writeMeta(const QString& etag, const QString& lastModified, std::optional<qint64> total) const;
    QCoro::Task<void> finish(qint64 received);
    void discard() const;
    QCoro::Task<void> sleep(std::chrono::milliseconds delay);
    void wake();
    QString metaPath() const { return m_partFile + QStringLiteral(".meta"); }

    struct Pause;

    QUrl m_url;
    QString m_partFile;
    QString m_target;
    Progress m_onProgress;
    Validate m_validate;
    Options m_options;
    std::unique_ptr<HttpClient> m_client;
    bool m_cancelled = false;
    QTimer m_pauseTimer;
    std::coroutine_handle<> m_sleeper;
};

// A file-system failure as the download reports it: "no space left on the
// device" when the disk is full, else its own message.
DownloadFailure downloadStorageFailure(const FileSystemError& error);
