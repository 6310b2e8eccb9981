#pragma once

#include "platform/base/errors.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QNetworkAccessManager;
class QObject;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The three stages of a request, each with its own limit (zero: no limit).
//   connect:  from the start until the connection is up and the request has
//             been written (a slow upload that keeps moving restarts it);
//   header:   from the request being sent until the response headers arrive;
//   bodyIdle: while reading the body, the longest wait for the next bytes.
// An idle limit alone lets a server that sends a byte now and then hold a
// request for ever, so every body also has an end: a deadline for an answer
// kept in memory, a least rate for a large one (written to a file, handed
// on, or allowed more than kHttpDefaultMaxBodyBytes).
struct HttpTimeouts {
    std::chrono::milliseconds connect{8000};
    std::chrono::milliseconds header{8000};
    std::chrono::milliseconds bodyIdle{8000};
    // The whole body from the headers on. 0: `memoryBodyTotal` for an answer
    // kept in memory, no deadline for a large one (the time it needs grows
    // with its size; the rate below ends a stalled one).
    std::chrono::milliseconds bodyTotal{0};
    std::chrono::milliseconds memoryBodyTotal{30000};
    // A large body fails once fewer than minBytesPerSecond came over the
    // last `rateWindow`, counted from its first byte (0: no least rate).
    qint64 minBytesPerSecond = 1024;
    std::chrono::milliseconds rateWindow{10000};
};

enum class HttpRedirects {
    none,        // a 3xx response is returned as it is
    sameOrigin,  // follow only to the same scheme, host and port
    follow,      // follow anywhere except from https to http
};

struct HttpResponse;

// The body limit of a request that sets none: more than any answer the
// program keeps in memory (a catalogue, an index, a notice). A download to a
// file or a stream sets its own, from what it expects.
inline constexpr qint64 kHttpDefaultMaxBodyBytes = 8LL * 1024 * 1024;

struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    HttpHeaders headers;
    QByteArray body;
    std::optional<HttpTimeouts> timeouts;  // the client's defaults when unset
    // A body longer than this fails the request as soon as it is announced
    // or passed, before anything beyond it is kept (negative: no limit).
    qint64 maxBodyBytes = kHttpDefaultMaxBodyBytes;
    // When set, a 2xx body is streamed to "<saveTo>.part" and moved over
    // `saveTo` once complete; the file is untouched on any failure and for
    // other statuses, whose body is returned in memory instead.
    QString saveTo;
    HttpRedirects redirects = HttpRedirects::sameOrigin;
    // When `onBody` is set, the body of the final response (any status) is
    // handed over piece by piece as it arrives instead of being kept, so a
    // large file never sits in memory; `onHeaders` is told the status and
    // headers first. An exception thrown by either ends the request, and
    // send() rethrows it.
    std::function<void(const HttpResponse& head)> onHeaders;
    std::function<void(const QByteArray& piece)> onBody;
    // When set, the body is streamed from this open device instead of
    // `body` (give its length in a Content-Length header). It is read as the
    // connection takes it; bytes handed on keep the connect stage alive.
    std::shared_ptr<QIODevice> bodyDevice;
};

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;  // empty when it went to the file
    QUrl url;         // the address that answered, after any redirect
    QString savedTo;  // the file written, when the body went to one
    qint64 bodyBytes = 0;

    bool isSuccess() const { return status >= 200 && status < 300; }
    // First value of a header, matched without regard to case.
    QByteArray header(const QByteArray& name) const;
};

class HttpError : public AppError {
public:
    enum class Kind {
        invalidRequest,
        connectTimeout,
        headerTimeout,
        bodyIdleTimeout,
        bodyTimeout,  // past the body's deadline, or slower than its least rate
        bodyTooLarge,
        connection,  // refused, closed early, host unknown, ...
        redirect,    // too many, or to a place the policy does not allow
        cancelled,   // the client went away first
        insecure,    // plain http to a host other than this computer, refused unasked
    };

    HttpError(Kind kind, const QString& message) : AppError(message), m_kind(kind) {}
    Kind kind() const noexcept { return m_kind; }

private:
    Kind m_kind;
};

// An HTTP client whose stage limits are enforced by the client itself (one
// transfer timeout cannot tell a dead server from a slow body). Only https
// is fetched, plain http only from this computer (secure_address.h), also
// at every redirect; anything else fails with Kind::insecure before a
// connection is made, and says so in the log. Any status is a response; failures to get one throw HttpError, and a file that cannot
// be written throws FileSystemError. Destroying the client cancels what is
// still running: those requests end with HttpError::Kind::cancelled.
class HttpClient {
public:
    explicit HttpClient(HttpTimeouts defaults = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const HttpTimeouts& defaultTimeouts() const { return m_defaults; }
    void setDefaultTimeouts(HttpTimeouts timeouts) { m_defaults = timeouts; }

    QCoro::Task<HttpResponse> send(HttpRequest request);
    QCoro::Task<HttpResponse> get(const QUrl& url, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> post(const QUrl& url, QByteArray body, HttpHeaders headers = {});

private:
    HttpTimeouts m_defaults;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::unique_ptr<QObject> m_transfers;  // parent of the requests in flight
};
