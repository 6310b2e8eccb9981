/*
 * Downloads a file over HTTP into a part file and moves it to its target once it is complete and
 * accepted. A small JSON record kept with the part file names the address and the server's
 * validators, so that a later attempt can ask for just the missing bytes. `run` repeats attempts
 * with pauses between them; every attempt makes a new client, whose callbacks write the data to
 * disk as it arrives. Errors are sorted into kinds, and the kind decides whether another attempt
 * follows. `cancel` sets a flag that the coroutines check after they resume, drops the client and
 * ends a pause early.
 */
#include "platform/http/resumable_download.h"

#include "platform/base/atomic_file.h"
#include "platform/http/http_client.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Turns an errno value into a FileSystemError. A full disk gets its own kind, so that callers can
// tell it from missing permission or a read-only file system.
FileSystemError fileError(const QString& what, const QString& path, int err) {
    if (err == ENOSPC) return FileSystemError(QStringLiteral("disk full"), path, FileSystemError::Kind::diskFull, err);
    const auto kind = err == EACCES || err == EPERM || err == EROFS ? FileSystemError::Kind::permission
                                                                    : FileSystemError::Kind::other;
    return FileSystemError(what + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(err)) + QLatin1Char(')'),
                           path, kind, err);
}

// Finds the size of the whole file, not of this body. The number after the slash in Content-Range
// comes first: `bytes 4-11/12` gives 12. Otherwise Content-Length is added to the bytes already
// held: 8 held and a length of 4 also give 12. If neither header helps, the total stays unknown.
std::optional<qint64> totalOf(const HttpResponse& head, qint64 received) {
    static const QRegularExpression slashDigits(QStringLiteral("/([0-9]+)\\z"));
    const QRegularExpressionMatch m = slashDigits.match(QString::fromLatin1(head.header("content-range").trimmed()));
    if (m.hasMatch()) return m.captured(1).toLongLong();
    bool ok = false;
    const qint64 length = head.header("content-length").trimmed().toLongLong(&ok);
    if (ok && length >= 0) return received + length;
    return std::nullopt;
}

QString headerText(const HttpResponse& head, const char* name) { return QString::fromLatin1(head.header(name)); }

}  // namespace

// Named outside the anonymous namespace: the attempt's coroutine frame, a
// class of the program, holds them.
namespace resumable_download_attempt {

// The part file, written straight through so that a full disk shows at the
// write that hit it, with the system's own error code.
class PartWriter {
public:
    PartWriter() = default;
    // Two copies would hold the same descriptor and close it twice.
    PartWriter(const PartWriter&) = delete;
    PartWriter& operator=(const PartWriter&) = delete;
    ~PartWriter() {
        // A failure to close is ignored here because a destructor should not throw. Code that
        // needs to hear of it calls `close` first.
        if (m_fd >= 0) ::close(m_fd);
    }

    void open(const QString& path, bool append) {
        m_path = path;
        // Appending keeps the bytes already held and continues after them; truncating drops them
        // for a body that starts at the beginning. O_CLOEXEC keeps the descriptor from programs
        // started by this process.
        m_fd = ::open(QFile::encodeName(path).constData(),
                      O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
        if (m_fd < 0) throw fileError(QStringLiteral("cannot open file"), path, errno);
    }
    bool isOpen() const { return m_fd >= 0; }

    void write(const QByteArray& piece) {
        const char* p = piece.constData();
        qsizetype left = piece.size();
        // The system may take fewer bytes than offered, so the loop goes on from where the last
        // write ended. EINTR means that a signal came before anything was written, and the same
        // bytes are offered again.
        while (left > 0) {
            const ssize_t n = ::write(m_fd, p, size_t(left));
            if (n < 0) {
                if (errno == EINTR) continue;
                throw fileError(QStringLiteral("cannot write file"), m_path, errno);
            }
            p += n;
            left -= n;
        }
    }

    void close() {
        if (m_fd < 0) return;
        // The member is cleared before the descriptor is closed. If closing fails and this throws,
        // the destructor finds nothing to close a second time.
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0) throw fileError(QStringLiteral("cannot close file"), m_path, errno);
    }

private:
    QString m_path;
    int m_fd = -1;
};

// What one attempt learns from the answer as it streams in.
struct AttemptState {
    int status = 0;
    bool append = false;
    // Counts the bytes in the part file, including those from earlier attempts when appending, so
    // it can be compared with the total.
    qint64 received = 0;
    std::optional<qint64> total;
    PartWriter file;
};

}  // namespace resumable_download_attempt

using resumable_download_attempt::AttemptState;
using resumable_download_attempt::PartWriter;

QString downloadFailureKindName(DownloadFailureKind kind) {
    switch (kind) {
    case DownloadFailureKind::network:
        return QStringLiteral("network");
    case DownloadFailureKind::server:
        return QStringLiteral("server");
    case DownloadFailureKind::storage:
        return QStringLiteral("storage");
    case DownloadFailureKind::invalid:
        return QStringLiteral("invalid");
    case DownloadFailureKind::tooLarge:
        return QStringLiteral("too large");
    case DownloadFailureKind::insecure:
        return QStringLiteral("insecure");
    }
    return {};
}

DownloadFailure downloadStorageFailure(const FileSystemError& error) {
    if (error.kind() == FileSystemError::Kind::diskFull || error.osError() == 28 || error.osError() == 112)
        return DownloadFailure(DownloadFailureKind::storage, QStringLiteral("no space left on the device"));
    return DownloadFailure(DownloadFailureKind::storage, error.message());
}

std::vector<std::chrono::milliseconds> ResumableDownload::defaultRetryDelays() { return {2s, 5s, 15s, 30s}; }

ResumableDownload::ResumableDownload(QUrl url, QString partFile, QString target, Progress onProgress, Validate validate)
    : ResumableDownload(std::move(url), std::move(partFile), std::move(target), std::move(onProgress),
                        std::move(validate), Options{}) {}

ResumableDownload::ResumableDownload(QUrl url, QString partFile, QString target, Progress onProgress, Validate validate,
                                     Options options)
    : m_url(std::move(url)), m_partFile(std::move(partFile)), m_target(std::move(target)),
      m_onProgress(std::move(onProgress)), m_validate(std::move(validate)), m_options(std::move(options)) {
    m_pauseTimer.setSingleShot(true);
    // The timer and `cancel` both end a pause through `wake`, which makes sure that the coroutine
    // is resumed only once.
    QObject::connect(&m_pauseTimer, &QTimer::timeout, [this] { wake(); });
}

ResumableDownload::~ResumableDownload() = default;

// An awaitable that always suspends and leaves the coroutine's handle in `m_sleeper` for `wake` to
// resume. There is a single slot, so only one pause can be under way at a time.
struct ResumableDownload::Pause {
    ResumableDownload* download;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { download->m_sleeper = waiter; }
    void await_resume() const noexcept {}
};

// Every delay is used once: with the default four delays there are at most five attempts, and the
// failure of the fifth is thrown. A DownloadFailure of any kind but network ends the loop at once,
// as do storage errors. Once cancelled, the caller gets DownloadCancelled whatever the attempt
// itself failed with.
QCoro::Task<void> ResumableDownload::run() {
    size_t retries = 0;
    while (!m_cancelled) {
        try {
            co_await attempt();
            co_return;
        } catch (const DownloadCancelled&) {
            throw;
        } catch (const DownloadFailure& failure) {
            if (m_cancelled) throw DownloadCancelled();
            if (failure.kind() != DownloadFailureKind::network || retries >= m_options.retryDelays.size()) throw;
        } catch (const FileSystemError& error) {
            if (m_cancelled) throw DownloadCancelled();
            throw downloadStorageFailure(error);
        } catch (const std::exception& error) {
            if (m_cancelled) throw DownloadCancelled();
            if (retries >= m_options.retryDelays.size())
                throw DownloadFailure(DownloadFailureKind::network, QString::fromUtf8(error.what()));
        }
        // The pause stands after the handlers because C++ does not allow `co_await` inside a catch
        // block.
        co_await sleep(m_options.retryDelays[retries]);
        ++retries;
    }
    // Reached when `cancel` was called before the first attempt; a later one is reported from
    // within the loop.
    throw DownloadCancelled();
}

QCoro::Task<void> ResumableDownload::attempt() {
    const HttpTimeouts timeouts{m_options.stageTimeout, m_options.stageTimeout, m_options.idleTimeout, 0ms};
    m_client = m_options.clientFactory ? m_options.clientFactory(timeouts) : std::make_unique<HttpClient>(timeouts);
    HttpClient* client = m_client.get();
    // The client is dropped only if the member still holds the one made here. After `cancel` the
    // member is empty, and the deletion is already queued.
    const std::function release = [this, client] {
        if (m_client.get() == client) m_client.reset();
    };
    try {
        co_await attemptBody();
    } catch (const HttpError& error) {
        release();
        // Must come before the kinds are sorted: losing its client also ends the request with an
        // HttpError, which the default branch would report as a network failure.
        if (m_cancelled) throw DownloadCancelled();
        switch (error.kind()) {
        case HttpError::Kind::connectTimeout:
        case HttpError::Kind::headerTimeout:
        case HttpError::Kind::bodyIdleTimeout:
        case HttpError::Kind::bodyTimeout:
            throw DownloadFailure(DownloadFailureKind::network, QStringLiteral("timed out"));
        case HttpError::Kind::bodyTooLarge:
            throw DownloadFailure(DownloadFailureKind::tooLarge, error.message());
        case HttpError::Kind::insecure:
            throw DownloadFailure(DownloadFailureKind::insecure, error.message());
        case HttpError::Kind::invalidRequest:
            throw DownloadFailure(DownloadFailureKind::invalid, error.message());
        default:
            throw DownloadFailure(DownloadFailureKind::network, error.message());
        }
    } catch (...) {
        release();
        if (m_cancelled) throw DownloadCancelled();
        throw;
    }
    release();
}

QCoro::Task<void> ResumableDownload::attemptBody() {
    HttpClient* client = m_client.get();
    if (!client || m_cancelled) throw DownloadCancelled();
    const qint64 held = resumableLength();
    // An empty part file has nothing to continue from, so the whole file is asked for.
    const bool resuming = held >= 1;
    const std::optional<QJsonObject> meta = resuming ? readMeta() : std::nullopt;

    HttpRequest request;
    request.url = m_url;
    request.redirects = HttpRedirects::follow;
    // Ranges count bytes of the file itself, never of a compressed form.
    request.headers.append({QByteArray("Accept-Encoding"), QByteArray("identity")});
    if (resuming) {
        // The range has no end: with 8 bytes held it is `bytes=8-`, everything from the ninth byte
        // on.
        request.headers.append({QByteArray("Range"), "bytes=" + QByteArray::number(held) + '-'});
        QString validator;
        if (meta) {
            const QJsonValue etag = meta->value(QLatin1String("etag"));
            validator = etag.isNull() || etag.isUndefined() ? meta->value(QLatin1String("lastModified")).toString()
                                                            : etag.toString();
        }
        // With If-Range the server sends the rest only if the file is still the one described, and
        // otherwise the whole new file with status 200. The ETag is preferred, and the
        // modification date stands in when none was recorded.
        if (!validator.isEmpty()) request.headers.append({QByteArray("If-Range"), validator.toUtf8()});
    }

    // The body alone may be the whole file (a 200 to a range), so the
    // client's own limit is the whole file's; a resumed body is held to the
    // rest of it below.
    const qint64 maxBytes = m_options.maxBytes;
    request.maxBodyBytes = maxBytes;
    const std::function tooLarge = [maxBytes] {
        return DownloadFailure(DownloadFailureKind::tooLarge, QStringLiteral("larger than %1 bytes").arg(maxBytes));
    };

    // Shared between this coroutine and both callbacks, which move into the client together with
    // the request.
    auto state = std::make_shared<AttemptState>();
    request.onHeaders = [this, state, resuming, held, maxBytes, tooLarge](const HttpResponse& head) {
        state->status = head.status;
        if (head.status < 200 || head.status > 299) return;  // the body is read and dropped
        if (m_cancelled) throw DownloadCancelled();
        // Only a 206 to a range that was asked for continues the part file. A 200 brings the whole
        // file, so the part is truncated and counting starts at zero.
        state->append = head.status == 206 && resuming;
        state->received = state->append ? held : 0;
        state->total = totalOf(head, state->received);
        if (maxBytes >= 0 && state->total && *state->total > maxBytes) throw tooLarge();
        const QJsonValue etag = head.header("etag").isEmpty() ? QJsonValue() : QJsonValue(headerText(head, "etag"));
        const QJsonValue modified =
            head.header("last-modified").isEmpty() ? QJsonValue() : QJsonValue(headerText(head, "last-modified"));
        QJsonObject written{{QStringLiteral("url"), m_url.toString()},
                            {QStringLiteral("etag"), etag},
                            {QStringLiteral("lastModified"), modified},
                            {QStringLiteral("total"), state->total ? QJsonValue(*state->total) : QJsonValue()}};
        // The record is written before the body arrives, because `resumableLength` throws away a
        // part file that has no record for the same address.
        writeFileAtomically(metaPath(), QJsonDocument(written).toJson(QJsonDocument::Compact), QStringLiteral(".tmp"));
        state->file.open(m_partFile, state->append);
        if (m_onProgress) m_onProgress(state->received, state->total);
    };
    request.onBody = [this, state, maxBytes, tooLarge](const QByteArray& piece) {
        if (state->status < 200 || state->status > 299) return;
        if (m_cancelled) throw DownloadCancelled();
        // Counts the held bytes too: with a limit of 10 and 8 held, a piece of 3 is refused,
        // although the body alone is within the limit.
        if (maxBytes >= 0 && state->received + piece.size() > maxBytes) throw tooLarge();
        state->file.write(piece);
        state->received += piece.size();
        if (m_onProgress) m_onProgress(state->received, state->total);
    };

    std::optional<HttpResponse> answered;
    try {
        answered = co_await client->send(std::move(request));
    } catch (const DownloadFailure& failure) {
        state->file.close();
        // What was kept is not the start of the file wanted.
        if (failure.kind() == DownloadFailureKind::tooLarge) discard();
        throw;
    } catch (const HttpError& error) {
        state->file.close();
        if (error.kind() == HttpError::Kind::bodyTooLarge) discard();
        throw;
    }
    const HttpResponse answer = std::move(*answered);
    state->file.close();
    if (m_cancelled) throw DownloadCancelled();

    // A 416 says that the range starts past the end of the file. If the recorded total equals the
    // bytes held, say 12 and 12, nothing is missing and only the finishing is left. Otherwise the
    // part is thrown away, and the network kind lets `run` start again from zero.
    if (answer.status == 416 && resuming) {
        const QString total = meta ? meta->value(QLatin1String("total")).toVariant().toString() : QString();
        bool ok = false;
        if (total.toLongLong(&ok) == held && ok) {
            co_await finish(held);
            co_return;
        }
        discard();
        throw DownloadFailure(DownloadFailureKind::network, QStringLiteral("range refused, restarting"));
    }
    // Statuses from 500 up count as network failures, and so are retried, if the options ask for
    // it. Others, such as 404, end the download at once.
    if (answer.status < 200 || answer.status > 299)
        throw DownloadFailure(answer.status < 500 || !m_options.retryServerErrors ? DownloadFailureKind::server
                                                                                  : DownloadFailureKind::network,
                              QStringLiteral("HTTP %1").arg(answer.status), answer.status);
    // The part file and its record stay in place here, so the next attempt continues where this
    // one stopped.
    if (state->total && state->received < *state->total)
        throw DownloadFailure(DownloadFailureKind::network,
                              QStringLiteral("connection closed at %1 of %2").arg(state->received).arg(*state->total));
    co_await finish(state->received);
}

// Returns how many bytes can be continued from, and tidies up on the way. A part file whose record
// is missing, unreadable or for another address is removed with the record, and a record without a
// part file goes as well.
qint64 ResumableDownload::resumableLength() {
    const QFileInfo part(m_partFile);
    if (part.exists()) {
        const std::optional<QJsonObject> meta = readMeta();
        if (meta && meta->value(QLatin1String("url")).toString() == m_url.toString()) return part.size();
        discard();
        return 0;
    }
    QFile::remove(metaPath());
    return 0;
}

std::optional<QJsonObject> ResumableDownload::readMeta() const {
    QFile f(metaPath());
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

QCoro::Task<void> ResumableDownload::finish(qint64 received) {
    const QFileInfo part(m_partFile);
    if (received == 0 || !part.exists() || part.size() == 0) {
        discard();
        throw DownloadFailure(DownloadFailureKind::invalid, QStringLiteral("empty file"));
    }
    bool accepted = true;
    // The check reads the part file before it is moved, so rejected content does not replace the
    // target.
    if (m_validate) accepted = co_await m_validate(m_partFile);
    if (!accepted) {
        discard();
        throw DownloadFailure(DownloadFailureKind::invalid, QStringLiteral("not the expected file"));
    }
    // The record goes last. Should the process stop between the two steps, the target is complete
    // and the leftover record is removed by the next `resumableLength`.
    replaceFile(m_partFile, m_target);
    QFile::remove(metaPath());
}

void ResumableDownload::discard() const {
    QFile::remove(m_partFile);
    QFile::remove(metaPath());
}

QCoro::Task<void> ResumableDownload::sleep(std::chrono::milliseconds delay) {
    // A cancellation that came earlier found no sleeper to wake, so without this check the full
    // delay would still be waited out.
    if (m_cancelled) throw DownloadCancelled();
    m_pauseTimer.start(delay);
    Pause pause{this};
    co_await pause;
    m_pauseTimer.stop();
    if (m_cancelled) throw DownloadCancelled();
}

void ResumableDownload::wake() {
    if (!m_sleeper) return;
    // Emptying the slot before resuming keeps the timer and `cancel` from resuming the same
    // coroutine twice.
    const std::coroutine_handle<> sleeper = std::exchange(m_sleeper, {});
    m_pauseTimer.stop();
    // Resumed from the event loop, never inside the caller of cancel().
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [sleeper] { sleeper.resume(); }, Qt::QueuedConnection);
}

void ResumableDownload::cancel() {
    if (m_cancelled) return;
    // Set before the sleeper is woken, so that `sleep` sees it on resuming and throws instead of
    // starting another attempt.
    m_cancelled = true;
    // The client goes on the next pass of the event loop: cancel() may be
    // called from inside one of its own callbacks (a progress report).
    if (HttpClient* client = m_client.release())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [client] { delete client; }, Qt::QueuedConnection);
    wake();
}
