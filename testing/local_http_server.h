#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

// What the server answers on one path.
struct LocalHttpResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Content-Length is added unless given in `headers` or turned off here
    // (the body then ends when the connection closes).
    bool sendContentLength = true;
    // Waits this long after the whole request arrived before sending the
    // status line and headers.
    int delayBeforeHeadersMs = 0;
    // With chunkSize > 0 the body goes out in pieces of that many bytes,
    // pausing pauseBetweenChunksMs before every piece after the first.
    int chunkSize = 0;
    int pauseBetweenChunksMs = 0;
    // When >= 0, the connection is closed after this many body bytes, while
    // Content-Length still announces the whole body.
    qsizetype dropAfterBodyBytes = -1;
};

// A request as the server received it.
struct LocalHttpRequest {
    QByteArray method;
    QByteArray target;  // path and query, as sent
    QString path;       // decoded path without the query
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // First value of a header, matched without regard to case.
    QByteArray header(const QByteArray& name) const;
};

// A tiny scriptable HTTP/1.1 server on 127.0.0.1 with an ephemeral port,
// for tests. Each connection carries one request and is closed after the
// answer. Unscripted paths answer 404.
//
// Mode::neverConnect makes the connect stage of a client hang for real on
// loopback: the server listens with the smallest backlog, never accepts, and
// fills its accept queue with its own idle connection, so the kernel drops
// every further connection attempt (the client keeps retrying its SYN) and
// no request can be written.
class LocalHttpServer : public QObject {
public:
    enum class Mode { normal, neverConnect };

    explicit LocalHttpServer(Mode mode = Mode::normal);
    ~LocalHttpServer() override;

    quint16 port() const;
    // "http://127.0.0.1:<port>" followed by `pathAndQuery`.
    QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const;

    void on(const QString& path, LocalHttpResponse response);
    void on(const QString& path, int status, const QByteArray& body, QList<QPair<QByteArray, QByteArray>> headers = {});
    // Answers from what the request asked (a range, a validator, the n-th
    // attempt); replaces a fixed answer on the same path.
    using Handler = std::function<LocalHttpResponse(const LocalHttpRequest&)>;
    void on(const QString& path, Handler handler);

    // Answers every request before the fixed routes: a response, or none to
    // fall through to them. Lets a test script answers by method or in
    // sequence.
    using AnyPathHandler = std::function<std::optional<LocalHttpResponse>(const LocalHttpRequest&)>;
    void onRequest(AnyPathHandler handler) { m_handler = std::move(handler); }
    // Once the headers of a request for `path` arrive, the server stops
    // taking its body off the connection, so the sender's buffers fill and
    // its writes stop (an upload that makes no progress).
    void stopReadingBodiesOn(const QString& path) { m_stalledPaths.append(path); }

    QList<LocalHttpRequest> requests() const { return m_requests; }
    // Connections accepted so far (also those that never sent a full request).
    int connectionCount() const { return m_connections; }

private:
    void accept();
    void onReadable(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const LocalHttpResponse& response, bool withBody);
    void sendBody(QTcpSocket* socket, const LocalHttpResponse& response, qsizetype offset);

    std::unique_ptr<QTcpServer> m_server;
    std::unique_ptr<QTcpSocket> m_filler;
    QHash<QString, LocalHttpResponse> m_routes;
    QHash<QString, Handler> m_handlers;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<LocalHttpRequest> m_requests;
    AnyPathHandler m_handler;
    QStringList m_stalledPaths;
    int m_connections = 0;
};
