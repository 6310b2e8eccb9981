/*
 * Runs one GET to the voice server and streams the body of a 200 response into a device or a byte
 * array, under three time limits and a size limit. fetchFromVoiceServer() checks the address,
 * starts the request and hands the reply to a FetchWatch, whose timers and signal handlers work
 * while the coroutine is suspended. Whatever stops the request early is first recorded in the
 * watch, and the reply is then aborted from the event loop. The coroutine therefore resumes in one
 * place, where finish() turns the recorded state into a byte count or an exception.
 */
#include "features/adhan/adhan_voice_fetch.h"

#include "platform/http/http_client.h"
#include "platform/http/secure_address.h"

#include <QDebug>
#include <QFileDevice>
#include <QIODevice>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <optional>

using std::chrono::milliseconds;

// Named outside the anonymous namespace: the fetch's coroutine frame, a class
// of the program, holds them.
namespace adhan_voice_fetching {

// The client and its reply, released from the event loop: the fetch may
// resume inside the reply's own finished signal.
struct Release {
    QNetworkAccessManager* manager;
    QPointer<QNetworkReply> reply;
    ~Release() {
        if (reply) reply->deleteLater();
        manager->deleteLater();
    }
};

// The timers and the body of one request while it runs.
class FetchWatch : public QObject {
public:
    // The timers start here, so the watch has to be built right after the request is sent. The
    // sink and the body are borrowed and must outlive the watch.
    FetchWatch(QNetworkReply* reply, const AdhanFetchLimits& limits, QIODevice* sink, QByteArray* body,
               std::function<void(qint64)> onBytes)
        : m_reply(reply), m_limits(limits), m_sink(sink), m_body(body), m_onBytes(std::move(onBytes)) {
        for (QTimer* t : {&m_responseTimer, &m_chunkTimer, &m_totalTimer}) {
            t->setSingleShot(true);
            // Qt's default coarse timers may be off by about five percent; these keep to the
            // millisecond.
            t->setTimerType(Qt::PreciseTimer);
        }
        connect(&m_responseTimer, &QTimer::timeout, this, [this] {
            fail(HttpError::Kind::headerTimeout,
                 QStringLiteral("no response within %1 ms").arg(m_limits.response.count()));
        });
        connect(&m_chunkTimer, &QTimer::timeout, this, [this] {
            fail(HttpError::Kind::bodyIdleTimeout,
                 QStringLiteral("no data for %1 ms while reading the response").arg(m_limits.chunk.count()));
        });
        // Shares its error kind with the stalled body; only the message tells the two apart.
        connect(&m_totalTimer, &QTimer::timeout, this, [this] {
            fail(HttpError::Kind::bodyIdleTimeout,
                 QStringLiteral("the request took longer than %1 ms").arg(m_limits.total.count()));
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { onHeaders(); });
        connect(reply, &QNetworkReply::readyRead, this, [this] { onData(); });
        connect(reply, &QNetworkReply::redirected, this, [this](const QUrl&) { restart(); });
        arm(m_responseTimer, m_limits.response);
        arm(m_totalTimer, m_limits.total);
    }

    // Called once the reply has finished: the body count, or the failure.
    qint64 finish(const QUrl& url) {
        stopTimers();
        // Takes the bytes still buffered in the reply. This can itself set a failure or pass the
        // size limit, so the checks follow it.
        if (!m_failure && !m_overLimit) onData();
        // A failed write sets both errors. The file error goes first, so that the caller hears of
        // the disk and not of a stopped download.
        if (m_fileError) std::rethrow_exception(m_fileError);
        if (m_failure) throw *m_failure;
        // Has to come before the reply's error is read, because the abort leaves an error there as
        // well.
        if (m_overLimit) return m_received;

        const QNetworkReply::NetworkError error = m_reply->error();
        const int code = status();
        // Qt numbers connection and proxy errors below ContentAccessDenied. A 404 gives
        // ContentNotFoundError, which lies above it, so it passes on to the status check and
        // becomes an AdhanHttpStatusError.
        const bool networkFailure = (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
                                    error == QNetworkReply::ProtocolFailure ||
                                    error == QNetworkReply::ProtocolUnknownError;
        if (networkFailure || code <= 0)
            throw HttpError(HttpError::Kind::connection,
                            QStringLiteral("request failed: %1").arg(m_reply->errorString()));
        if (code != 200) throw AdhanHttpStatusError(code, url);
        return m_received;
    }

private:
    static void arm(QTimer& timer, milliseconds limit) {
        // A zero limit must not reach the timer, which would fire at once instead of not at all.
        if (limit.count() > 0) timer.start(limit);
    }

    void stopTimers() {
        m_responseTimer.stop();
        m_chunkTimer.stop();
        m_totalTimer.stop();
    }

    int status() const { return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

    // Ends the request. Aborting finishes the reply at once and the waiting
    // coroutine would resume inside the current signal; let it return first.
    void abortLater() {
        QPointer<QNetworkReply> reply = m_reply;
        QMetaObject::invokeMethod(
            this,
            [reply] {
                if (reply) reply->abort();
            },
            Qt::QueuedConnection);
    }

    void fail(HttpError::Kind kind, const QString& message) {
        // The first failure is the one reported; later ones are ignored.
        if (m_failure) return;
        m_failure.emplace(kind, message);
        stopTimers();
        abortLater();
    }

    void onHeaders() {
        if (m_failure || m_headers) return;
        m_headers = true;
        m_responseTimer.stop();
        arm(m_chunkTimer, m_limits.chunk);
    }

    void restart() {
        // A redirect: a new response follows, and nothing read so far is
        // its body.
        m_headers = false;
        // The total timer is left alone, so time spent on redirects counts towards the whole
        // request.
        m_chunkTimer.stop();
        arm(m_responseTimer, m_limits.response);
        m_received = 0;
        if (m_body) m_body->clear();
        if (m_sink) {
            m_sink->seek(0);
            // Seeking alone would leave old bytes behind a shorter new body.
            if (auto* file = qobject_cast<QFileDevice*>(m_sink)) file->resize(0);
        }
    }

    void onData() {
        if (m_failure || m_fileError || m_overLimit || !m_reply) return;
        const QByteArray chunk = m_reply->readAll();
        // Starting a running timer sets it back, so the limit measures the gap between chunks and
        // not the whole body.
        if (m_headers) arm(m_chunkTimer, m_limits.chunk);
        // The body of any other status is read but dropped, which keeps an error page out of the
        // sink.
        if (chunk.isEmpty() || status() != 200) return;
        if (m_sink) {
            if (m_sink->write(chunk) != chunk.size()) {
                m_fileError =
                    std::make_exception_ptr(FileSystemError(QStringLiteral("cannot write the downloaded file")));
                fail(HttpError::Kind::connection, QStringLiteral("download stopped"));
                return;
            }
        } else if (m_body) {
            m_body->append(chunk);
        }
        m_received += chunk.size();
        if (m_onBytes) m_onBytes(m_received);
        // The count may end above the limit: two chunks of 6 bytes against a limit of 10 answer
        // 12. That lets the caller tell a body that is too long from one that just fits.
        if (m_limits.maxBytes >= 0 && m_received > m_limits.maxBytes) {
            m_overLimit = true;
            stopTimers();
            abortLater();
        }
    }

    QPointer<QNetworkReply> m_reply;
    AdhanFetchLimits m_limits;
    QIODevice* m_sink;
    QByteArray* m_body;
    std::function<void(qint64)> m_onBytes;
    QTimer m_responseTimer;
    QTimer m_chunkTimer;
    QTimer m_totalTimer;
    bool m_headers = false;
    bool m_overLimit = false;
    qint64 m_received = 0;
    std::optional<HttpError> m_failure;
    std::exception_ptr m_fileError;
};

}  // namespace adhan_voice_fetching

using adhan_voice_fetching::FetchWatch;
using adhan_voice_fetching::Release;

// The address and limits are taken by value because they must survive the wait; the sink and the
// body stay the caller's and must live until the task ends.
QCoro::Task<qint64> fetchFromVoiceServer(QUrl url, AdhanFetchLimits limits, QIODevice* sink, QByteArray* body,
                                         std::function<void(qint64)> onBytes) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw HttpError(HttpError::Kind::invalidRequest, QStringLiteral("invalid address: %1").arg(url.toString()));
    if (const QString refusal = insecureAddressReason(url); !refusal.isEmpty()) {
        qDebug().noquote() << QStringLiteral("[AdhanVoiceStore] ") + refusal;
        throw HttpError(HttpError::Kind::insecure, refusal);
    }

    // The client and its reply are released from the event loop: this
    // coroutine may resume inside the reply's own finished signal.
    auto* manager = new QNetworkAccessManager();
    QNetworkRequest request(url);
    request.setTransferTimeout(0);  // the limits are timed by the watch
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = manager->get(request);
    // Declared before the watch and so destroyed after it: the timers and connections are gone
    // before the reply is handed over for deletion.
    const Release release{manager, reply};

    FetchWatch watch(reply, limits, sink, body, std::move(onBytes));
    co_await reply;
    co_return watch.finish(url);
}
