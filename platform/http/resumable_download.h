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

// network: the connection failed or dropped (tried again); server: it
// answered with an error status; storage: the file could not be written;
// invalid: what arrived is not the expected file; tooLarge: it grew past the
// limit and was stopped there; insecure: the address is not https (and not
// this computer), so nothing was asked.
enum class DownloadFailureKind { network, server, storage, invalid, tooLarge, insecure };

QString downloadFailureKindName(DownloadFailureKind kind);

class DownloadFailure : public AppError {
public:
    DownloadFailure(DownloadFailureKind kind, const QString& message, int status = 0)
        : AppError(message), m_kind(kind), m_status(status) {}
    DownloadFailureKind kind() const noexcept { return m_kind; }
    // The HTTP status of an answer that was not a success; 0 otherwise.
    int status() const noexcept { return m_status; }
    QString toString() const {
        return QStringLiteral("DownloadFailure(") + downloadFailureKindName(m_kind) + QStringLiteral(", ") + message() +
               QLatin1Char(')');
    }

private:
    DownloadFailureKind m_kind;
    int m_status;
};

// Fetches one file into "<target>.part" beside it (with a ".meta" side file
// naming the address and validators), resumes with a byte range after a
// dropped connection (from zero when the server ignores the range), retries
// network failures after growing pauses, stops as soon as the file passes
// its size limit, and moves the part file into place only once `validate`
// accepts it. The object serves one run() and must outlive it.
class ResumableDownload {
public:
    using Progress = std::function<void(qint64 received, std::optional<qint64> total)>;
    using Validate = std::function<QCoro::Task<bool>(QString file)>;
    using ClientFactory = std::function<std::unique_ptr<HttpClient>(const HttpTimeouts&)>;

    static std::vector<std::chrono::milliseconds> defaultRetryDelays();
    // Larger than any single file the program downloads (a long surah's
    // recording at a high rate is some 250 MB).
    static constexpr qint64 kDefaultMaxBytes = 512LL * 1024 * 1024;

    struct Options {
        std::vector<std::chrono::milliseconds> retryDelays = defaultRetryDelays();
        std::chrono::milliseconds idleTimeout = std::chrono::seconds(45);
        // Limit of connecting, opening and waiting for the headers, each.
        std::chrono::milliseconds stageTimeout = std::chrono::seconds(20);
        // The whole file, the bytes already held included; an answer that
        // announces more, or grows past it, fails as tooLarge at once.
        qint64 maxBytes = kDefaultMaxBytes;
        // Whether a 5xx answer is tried again like a dropped connection
        // (otherwise it fails at once, as a server failure).
        bool retryServerErrors = true;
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
