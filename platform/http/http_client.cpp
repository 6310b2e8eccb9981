#include "platform/http/http_client.h"

#include "platform/base/atomic_file.h"
#include "platform/base/teardown.h"
#include "platform/http/secure_address.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <cerrno>
#include <coroutine>

#include <unistd.h>

namespace {

using std::chrono::milliseconds;

QString ms(milliseconds d) { return QString::number(d.count()); }

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Fixed wording: Qt's own texts may quote the full address, and with it
// tokens carried in the query.
QString describeNetworkError(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("connection closed before the response was complete");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("host not found");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("the connection timed out");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("secure connection failed");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("the network is not available");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("too many redirects");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("redirect not allowed");
    default:
        return QStringLiteral("network error %1").arg(int(error));
    }
}

}  // namespace

// Named outside the anonymous namespace: the request's coroutine frame, a
// class of the program, holds them.
namespace http_transfers {

// Resumes the awaiting coroutine from the event loop. A reply finishes
// inside whatever ended it (an abort from a timer, a read handler, the
// client's destructor); resuming there would let the caller tear down the
// client, and with it the reply and the transfer, while that code is still
// running on them. At the program's end no pass of the event loop comes:
// the end's own round of wakes stands in for it.
struct NextEventLoopPass {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) const {
        Teardown::resumeLater([waiter] { waiter.resume(); });
    }
    void await_resume() const noexcept {}
};

// One request in flight: its stage timers, where its body goes and how it
// failed. It lives until the coroutine that started it is done with it.
class Transfer : public QObject {
public:
    Transfer(QObject* parent, QNetworkReply* reply, const HttpRequest& request, const HttpTimeouts& timeouts)
        : QObject(parent), m_reply(reply), m_timeouts(timeouts), m_maxBody(request.maxBodyBytes),
          m_saveTo(request.saveTo), m_followsRedirects(request.redirects != HttpRedirects::none),
          m_redirects(request.redirects), m_at(request.url), m_onHeaders(request.onHeaders), m_onBody(request.onBody) {
        for (QTimer* t : {&m_connectTimer, &m_headerTimer, &m_bodyTimer, &m_bodyTotalTimer, &m_rateTimer}) {
            t->setSingleShot(true);
            t->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5% early
        }
        QObject::connect(&m_connectTimer, &QTimer::timeout, this, [this] {
            fail(HttpError::Kind::connectTimeout,
                 QStringLiteral("could not connect and send the request within %1 ms").arg(ms(m_timeouts.connect)));
        });
        QObject::connect(&m_headerTimer, &QTimer::timeout, this, [this] {
            fail(HttpError::Kind::headerTimeout,
                 QStringLiteral("no response within %1 ms of sending the request").arg(ms(m_timeouts.header)));
        });
        QObject::connect(&m_bodyTimer, &QTimer::timeout, this, [this] {
            fail(HttpError::Kind::bodyIdleTimeout,
                 QStringLiteral("no data for %1 ms while reading the response").arg(ms(m_timeouts.bodyIdle)));
        });
        QObject::connect(&m_bodyTotalTimer, &QTimer::timeout, this, [this] {
            fail(HttpError::Kind::bodyTimeout,
                 QStringLiteral("the response was not read within %1 ms").arg(ms(m_bodyDeadline)));
        });
        m_rateTimer.setSingleShot(false);
        QObject::connect(&m_rateTimer, &QTimer::timeout, this, [this] { checkRate(); });

        QObject::connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
            if (sent > 0 && m_stage == Stage::connecting) arm(m_connectTimer, m_timeouts.connect);
        });
        QObject::connect(reply, &QNetworkReply::requestSent, this, [this] {
            if (m_stage != Stage::connecting) return;
            m_stage = Stage::awaitingHeaders;
            m_connectTimer.stop();
            arm(m_headerTimer, m_timeouts.header);
        });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, this, [this] { onHeaders(); });
        QObject::connect(reply, &QNetworkReply::readyRead, this, [this] { onData(); });
        QObject::connect(reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
            if (const std::optional<HttpError> refusal = refusedRedirect(target)) {
                // Not allowed: the reply waits for a word that never comes
                // and is aborted, so nothing is asked of the target.
                fail(refusal->kind(), QStringLiteral("redirect not followed: ") + refusal->message());
                return;
            }
            m_at = target;
            // A new request goes out: its stages start over, and what the
            // redirect response carried is not the body.
            m_stage = Stage::connecting;
            m_headerTimer.stop();
            m_bodyTimer.stop();
            m_bodyTotalTimer.stop();
            m_rateTimer.stop();
            m_rateSamples.clear();
            m_body.clear();
            m_received = 0;
            arm(m_connectTimer, m_timeouts.connect);
            emit m_reply->redirectAllowed();
        });

        arm(m_connectTimer, m_timeouts.connect);
    }

    ~Transfer() override { discardFile(); }

    // Ends the request at once (the client is going away).
    void cancel() {
        if (!m_failure) m_failure.emplace(HttpError::Kind::cancelled, QStringLiteral("request cancelled"));
        stopTimers();
        if (m_reply) m_reply->abort();
    }

    // Called once the reply has finished.
    HttpResponse finish() {
        if (!m_failure && m_reply) onData();  // anything not yet read
        stopTimers();
        if (m_fileError) {
            discardFile();
            std::rethrow_exception(m_fileError);
        }
        if (m_failure) {
            discardFile();
            throw *m_failure;
        }
        if (!m_reply) {
            discardFile();
            throw HttpError(HttpError::Kind::cancelled, QStringLiteral("request cancelled"));
        }

        const QNetworkReply::NetworkError error = m_reply->error();
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool networkFailure = (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
                                    error == QNetworkReply::ProtocolFailure ||
                                    error == QNetworkReply::ProtocolUnknownError;
        if (networkFailure || status <= 0) {
            discardFile();
            const bool redirect =
                error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError;
            throw HttpError(redirect ? HttpError::Kind::redirect : HttpError::Kind::connection,
                            QStringLiteral("request failed: ") + describeNetworkError(error));
        }

        // A connection that closes short of the announced length is not
        // always reported as an error: a truncated body must never be
        // handed on (or saved) as a whole one. With a content encoding the
        // length counts the encoded bytes, not those received here.
        const QByteArray announced = m_reply->rawHeader("Content-Length");
        bool lengthKnown = false;
        const qint64 expected = announced.trimmed().toLongLong(&lengthKnown);
        if (lengthKnown && m_reply->rawHeader("Content-Encoding").isEmpty() && m_received < expected &&
            m_reply->operation() != QNetworkAccessManager::HeadOperation && status != 204 && status != 304) {
            discardFile();
            throw HttpError(HttpError::Kind::connection,
                            QStringLiteral("request failed: ") +
                                describeNetworkError(QNetworkReply::RemoteHostClosedError));
        }

        HttpResponse response;
        response.status = status;
        response.headers = m_reply->rawHeaderPairs();
        response.url = m_reply->url();
        response.bodyBytes = m_received;
        if (writesToFile(status)) {
            if (!m_file) openFile();
            commitFile();
            response.savedTo = m_saveTo;
        } else {
            response.body = std::move(m_body);
        }
        return response;
    }

private:
    enum class Stage { connecting, awaitingHeaders, body };

    static void arm(QTimer& timer, milliseconds limit) {
        if (limit.count() > 0) timer.start(limit);
    }

    void stopTimers() {
        m_connectTimer.stop();
        m_headerTimer.stop();
        m_bodyTimer.stop();
        m_bodyTotalTimer.stop();
        m_rateTimer.stop();
    }

    // A body that goes on to a file or a sink, or that may be larger than
    // the usual answer kept in memory, takes as long as its size needs: it
    // has no deadline of its own unless asked, the least rate ends it. Any
    // other body is small and always has one.
    bool largeBody(int status) const {
        return m_onBody || writesToFile(status) || m_maxBody < 0 || m_maxBody > kHttpDefaultMaxBodyBytes;
    }

    // Samples the bytes received so far a few times per window; the oldest
    // sample at least a window old tells what came over the last window.
    void checkRate() {
        const qint64 now = m_clock.elapsed();
        m_rateSamples.append({now, m_received});
        const qint64 window = m_timeouts.rateWindow.count();
        while (m_rateSamples.size() > 1 && m_rateSamples[1].first <= now - window) m_rateSamples.removeFirst();
        const auto [since, before] = m_rateSamples.first();
        if (since > now - window) return;
        if ((m_received - before) * 1000 >= m_timeouts.minBytesPerSecond * window) return;
        fail(HttpError::Kind::bodyTimeout, QStringLiteral("the response came slower than %1 bytes a second for %2 ms")
                                               .arg(m_timeouts.minBytesPerSecond)
                                               .arg(window));
    }

    void startRateWatch(qint64 receivedBefore) {
        if (!m_rateSamples.isEmpty() || m_timeouts.minBytesPerSecond <= 0 || m_timeouts.rateWindow.count() <= 0 ||
            !largeBody(status()))
            return;
        m_clock.start();
        m_rateSamples.append({0, receivedBefore});
        m_rateTimer.start(std::max<qint64>(1, m_timeouts.rateWindow.count() / 5));
    }

    int status() const { return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

    // Why a redirect from the current address to `target` is not followed;
    // none when it is. Qt's own policies are not used: they would let a
    // plain http address elsewhere be asked before anyone could object.
    std::optional<HttpError> refusedRedirect(const QUrl& target) const {
        if (const QString reason = insecureAddressReason(target); !reason.isEmpty()) {
            qDebug().noquote() << QStringLiteral("[Http] ") + reason;
            return HttpError(HttpError::Kind::insecure, reason);
        }
        const QString from = m_at.scheme().toLower();
        const QString to = target.scheme().toLower();
        const auto port = [](const QUrl& url, const QString& scheme) {
            return url.port(scheme == QLatin1String("https") ? 443 : 80);
        };
        if (m_redirects == HttpRedirects::sameOrigin &&
            (from != to || m_at.host().compare(target.host(), Qt::CaseInsensitive) != 0 ||
             port(m_at, from) != port(target, to)))
            return HttpError(HttpError::Kind::redirect, QStringLiteral("to another origin"));
        if (from == QLatin1String("https") && to != QLatin1String("https"))
            return HttpError(HttpError::Kind::redirect, QStringLiteral("from https to http"));
        return std::nullopt;
    }

    bool writesToFile(int status) const { return !m_saveTo.isEmpty() && status >= 200 && status < 300; }

    void fail(HttpError::Kind kind, const QString& message) {
        if (m_failure) return;
        m_failure.emplace(kind, message);
        stopTimers();
        // Aborting finishes the reply at once; let the signal being handled
        // (a read, a timer) return first.
        QPointer<QNetworkReply> reply = m_reply;
        QMetaObject::invokeMethod(
            this,
            [reply] {
                if (reply) reply->abort();
            },
            Qt::QueuedConnection);
    }

    void onHeaders() {
        if (m_failure || m_stage == Stage::body) return;
        m_stage = Stage::body;
        m_connectTimer.stop();
        m_headerTimer.stop();
        const int code = status();
        if (m_maxBody >= 0 && !(m_followsRedirects && isRedirectStatus(code))) {
            bool known = false;
            const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && announced > m_maxBody) {
                failTooLarge();
                return;
            }
        }
        arm(m_bodyTimer, m_timeouts.bodyIdle);
        m_bodyDeadline =
            m_timeouts.bodyTotal.count() > 0 || largeBody(code) ? m_timeouts.bodyTotal : m_timeouts.memoryBodyTotal;
        arm(m_bodyTotalTimer, m_bodyDeadline);
        if (m_onHeaders && !(m_followsRedirects && isRedirectStatus(code))) {
            HttpResponse head;
            head.status = code;
            head.headers = m_reply->rawHeaderPairs();
            head.url = m_reply->url();
            try {
                m_onHeaders(head);
            } catch (...) {
                m_fileError = std::current_exception();
                fail(HttpError::Kind::connection, QStringLiteral("download stopped"));
            }
        }
    }

    void onData() {
        if (m_failure || m_fileError) return;
        const QByteArray chunk = m_reply->readAll();
        if (m_stage == Stage::body) arm(m_bodyTimer, m_timeouts.bodyIdle);
        if (chunk.isEmpty()) return;
        if (m_maxBody >= 0 && m_received + chunk.size() > m_maxBody) {
            failTooLarge();
            return;
        }
        startRateWatch(m_received);
        m_received += chunk.size();
        if (m_onBody) {
            try {
                m_onBody(chunk);
            } catch (...) {
                m_fileError = std::current_exception();
                fail(HttpError::Kind::connection, QStringLiteral("download stopped"));
            }
            return;
        }
        if (!writesToFile(status())) {
            m_body.append(chunk);
            return;
        }
        try {
            if (!m_file) openFile();
            errno = 0;
            if (m_file->write(chunk) != chunk.size()) throw writeError(m_file->fileName(), errno);
        } catch (...) {
            m_fileError = std::current_exception();
            fail(HttpError::Kind::connection, QStringLiteral("download stopped"));
        }
    }

    // A full disk is told apart: the caller reports it in its own words.
    static FileSystemError writeError(const QString& path, int err) {
        if (err == ENOSPC)
            return FileSystemError(QStringLiteral("disk full"), path, FileSystemError::Kind::diskFull, err);
        return FileSystemError(QStringLiteral("cannot write file"), path, FileSystemError::Kind::other, err);
    }

    void failTooLarge() {
        fail(HttpError::Kind::bodyTooLarge, QStringLiteral("response larger than %1 bytes").arg(m_maxBody));
    }

    void openFile() {
        const QString part = m_saveTo + QStringLiteral(".part");
        QDir().mkpath(QFileInfo(m_saveTo).absolutePath());
        m_file = std::make_unique<QFile>(part);
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_file.reset();
            throw FileSystemError(QStringLiteral("cannot create file"), part);
        }
    }

    void commitFile() {
        const QString part = m_file->fileName();
        errno = 0;
        const bool flushed = m_file->flush() && ::fsync(m_file->handle()) == 0;
        const int err = errno;
        m_file->close();
        m_file.reset();
        if (!flushed) {
            QFile::remove(part);
            throw writeError(part, err);
        }
        replaceFile(part, m_saveTo);
    }

    void discardFile() {
        if (!m_file) return;
        const QString part = m_file->fileName();
        m_file->close();
        m_file.reset();
        QFile::remove(part);
    }

    QPointer<QNetworkReply> m_reply;
    HttpTimeouts m_timeouts;
    qint64 m_maxBody;
    QString m_saveTo;
    bool m_followsRedirects;
    HttpRedirects m_redirects;
    QUrl m_at;  // the address asked last, after the redirects followed so far
    std::function<void(const HttpResponse&)> m_onHeaders;
    std::function<void(const QByteArray&)> m_onBody;
    Stage m_stage = Stage::connecting;
    QTimer m_connectTimer;
    QTimer m_headerTimer;
    QTimer m_bodyTimer;
    QTimer m_bodyTotalTimer;
    QTimer m_rateTimer;
    milliseconds m_bodyDeadline{0};
    QElapsedTimer m_clock;                       // from the first byte of the body
    QList<QPair<qint64, qint64>> m_rateSamples;  // (ms since the first byte, bytes received)
    QByteArray m_body;
    qint64 m_received = 0;
    std::unique_ptr<QFile> m_file;
    std::optional<HttpError> m_failure;
    std::exception_ptr m_fileError;
};

}  // namespace http_transfers

using http_transfers::NextEventLoopPass;
using http_transfers::Transfer;

QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

HttpClient::HttpClient(HttpTimeouts defaults)
    : m_defaults(defaults), m_manager(std::make_unique<QNetworkAccessManager>()),
      m_transfers(std::make_unique<QObject>()) {}

HttpClient::~HttpClient() {
    // Abort what is still running so its callers get an answer; they get it
    // from the event loop, once the client is gone.
    const auto running = m_transfers->findChildren<Transfer*>(QString(), Qt::FindDirectChildrenOnly);
    for (Transfer* t : running) t->cancel();
}

QCoro::Task<HttpResponse> HttpClient::get(const QUrl& url, HttpHeaders headers) {
    HttpRequest request;
    request.url = url;
    request.headers = std::move(headers);
    return send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::post(const QUrl& url, QByteArray body, HttpHeaders headers) {
    HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body = std::move(body);
    request.headers = std::move(headers);
    return send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
    const QString scheme = request.url.scheme().toLower();
    if (!request.url.isValid() || request.url.host().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        throw HttpError(HttpError::Kind::invalidRequest, QStringLiteral("invalid request address"));
    if (const QString refusal = insecureAddressReason(request.url); !refusal.isEmpty()) {
        qDebug().noquote() << QStringLiteral("[Http] ") + refusal;
        throw HttpError(HttpError::Kind::insecure, refusal);
    }

    QNetworkRequest req(request.url);
    for (const auto& [name, value] : request.headers) req.setRawHeader(name, value);
    req.setTransferTimeout(0);  // the stages below are timed here instead
    switch (request.redirects) {
    case HttpRedirects::none:
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        break;
    case HttpRedirects::sameOrigin:
    case HttpRedirects::follow:
        // Each redirect is weighed by the transfer (refusedRedirect).
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        break;
    }
    req.setMaximumRedirectsAllowed(10);

    QNetworkReply* reply = nullptr;
    if (request.bodyDevice) {
        reply = m_manager->sendCustomRequest(req, request.method, request.bodyDevice.get());
        // The reply reads the device until it is destroyed itself.
        QObject::connect(reply, &QObject::destroyed, [device = request.bodyDevice] {});
    } else if (request.method == "GET" && request.body.isEmpty()) {
        reply = m_manager->get(req);
    } else if (request.method == "HEAD") {
        reply = m_manager->head(req);
    } else {
        reply = m_manager->sendCustomRequest(req, request.method, request.body);
    }
    QPointer<Transfer> transfer =
        new Transfer(m_transfers.get(), reply, request, request.timeouts.value_or(m_defaults));
    // Guarded from the start: by the time this coroutine resumes, the client
    // (and with it the reply and the transfer) may be gone.
    const auto cleanup = qScopeGuard([transfer, reply = QPointer<QNetworkReply>(reply)] {
        if (transfer) transfer->deleteLater();
        if (reply) reply->deleteLater();
    });

    // A reply still running at the program's end is aborted then: nothing
    // would finish it once the event loop is gone, and the waiting
    // coroutine would keep the client, the reply and itself for good.
    const Teardown::WaiterId abortAtEnd = Teardown::add([reply = QPointer<QNetworkReply>(reply)] {
        if (reply) reply->abort();
    });
    co_await reply;
    Teardown::remove(abortAtEnd);
    co_await NextEventLoopPass{};
    // At the end the aborted reply has nothing left to read.
    if (Teardown::running()) throw HttpError(HttpError::Kind::cancelled, QStringLiteral("request cancelled"));
    // From here on only the transfer and the reply are used: the client may
    // be gone.
    if (!transfer) throw HttpError(HttpError::Kind::cancelled, QStringLiteral("request cancelled"));
    co_return transfer->finish();
}
