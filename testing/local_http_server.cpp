/*
 * Answers loopback HTTP requests with responses a test has scripted, driven by Qt events, so the
 * test has to keep the event loop running. accept() gives each connection a buffer, onReadable()
 * gathers bytes until a request is complete, records it and picks the answer, and respond() and
 * sendBody() write that answer and close the connection. How far a socket has come is kept in
 * m_buffers and in two dynamic properties on the socket itself.
 */
#include "testing/local_http_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <stdexcept>

namespace {

// Property names set on a socket, so these marks disappear together with it.
const char* kHandled = "sabeluneRequestHandled";
const char* kStalled = "sabeluneRequestStalled";

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 416:
        return "Range Not Satisfiable";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

bool hasHeader(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

QByteArray LocalHttpRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    // An absent header and one with an empty value look the same to the caller.
    return {};
}

LocalHttpServer::LocalHttpServer(Mode mode) : m_server(std::make_unique<QTcpServer>()) {
    // The backlog has to be set before listen(), which hands it to the system.
    if (mode == Mode::neverConnect) m_server->setListenBacklogSize(0);
    // Port 0 lets the system pick a free port, so tests running side by side do not collide.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("local HTTP server cannot listen: " + m_server->errorString().toStdString());
    if (mode == Mode::neverConnect) {
        m_server->pauseAccepting();
        m_filler = std::make_unique<QTcpSocket>();
        m_filler->connectToHost(QHostAddress::LocalHost, m_server->serverPort());
        // This succeeds although nothing accepts the connection: the kernel completes the
        // handshake itself and leaves the connection waiting in the queue.
        if (!m_filler->waitForConnected(2000))
            throw std::runtime_error("local HTTP server cannot fill its accept queue");
    } else {
        QObject::connect(m_server.get(), &QTcpServer::newConnection, this, [this] { accept(); });
    }
}

LocalHttpServer::~LocalHttpServer() {
    // Sockets are the server's children: end them while the buffers they
    // refer to still exist.
    m_server.reset();
    m_filler.reset();
}

quint16 LocalHttpServer::port() const { return m_server->serverPort(); }

QUrl LocalHttpServer::url(const QString& pathAndQuery) const {
    // The argument has to bring its own leading slash, since it is joined straight to the port
    // number.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
}

void LocalHttpServer::on(const QString& path, LocalHttpResponse response) {
    // A path sits in at most one of the two tables, so the latest call decides its answer.
    m_handlers.remove(path);
    m_routes.insert(path, std::move(response));
}

void LocalHttpServer::on(const QString& path, Handler handler) {
    m_routes.remove(path);
    m_handlers.insert(path, std::move(handler));
}

void LocalHttpServer::on(const QString& path, int status, const QByteArray& body,
                         QList<QPair<QByteArray, QByteArray>> headers) {
    LocalHttpResponse r;
    r.status = status;
    r.body = body;
    r.headers = std::move(headers);
    on(path, std::move(r));
}

void LocalHttpServer::accept() {
    // One signal can stand for several waiting connections, so the queue is emptied here.
    while (m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        ++m_connections;
        m_buffers.insert(socket, {});
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            // Deleted later because the signal being handled comes from this very socket.
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadable(QTcpSocket* socket) {
    // Checked before readAll(), so that a stalled connection keeps its bytes unread.
    if (socket->property(kStalled).toBool()) return;
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (socket->property(kHandled).toBool()) return;

    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // Headers may come in pieces; the buffer is kept, and the next readyRead parses it again from
    // the start.
    if (headerEnd < 0) return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes off.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 3) {
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }

    LocalHttpRequest request;
    request.method = requestLine[0];
    request.target = requestLine[1];
    // The query is cut off before decoding, so an encoded question mark stays in the path:
    // "/a%3Fb?c=1" becomes "/a?b".
    request.path = QUrl::fromPercentEncoding(
        request.target.left(request.target.indexOf('?') < 0 ? request.target.size() : request.target.indexOf('?')));
    // A request without a Content-Length header is taken to have no body.
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) contentLength = value.toLongLong();
    }
    // Skips the four bytes of the blank-line marker. If it is found at 50, the body starts at 54,
    // and with a Content-Length of 10 the request is complete once 64 bytes are buffered.
    const qsizetype bodyStart = headerEnd + 4;
    if (m_stalledPaths.contains(request.path)) {
        // Read nothing more: the socket's own buffer and the kernel's fill
        // up, and the sender can hand on no more bytes.
        socket->setProperty(kStalled, true);
        socket->setReadBufferSize(1);
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        // Recorded with an empty body and left unanswered, so a test can see that the request
        // arrived.
        m_requests.append(request);
        return;
    }
    if (buffer.size() - bodyStart < contentLength) return;  // the rest is still on its way
    request.body = buffer.mid(bodyStart, contentLength);

    // The buffer still holds the request, so without this mark bytes arriving during a delayed
    // answer would have it parsed and answered a second time.
    socket->setProperty(kHandled, true);
    m_requests.append(request);

    LocalHttpResponse response;
    const auto route = m_routes.constFind(request.path);
    const auto handler = m_handlers.constFind(request.path);
    // The handler for all paths is asked first, then the path's own handler, then its fixed
    // response, and 404 is left for the rest.
    std::optional<LocalHttpResponse> scripted = m_handler ? m_handler(request) : std::nullopt;
    if (scripted) {
        response = *scripted;
    } else if (handler != m_handlers.constEnd()) {
        response = (*handler)(request);
    } else if (route != m_routes.constEnd()) {
        response = *route;
    } else {
        response.status = 404;
        response.body = "not found";
    }
    // A HEAD answer carries the headers of the GET answer, never its body.
    const bool withBody = request.method != "HEAD";
    // With the socket as its context, the timer is dropped if the socket is deleted first. The
    // lambda holds its own copy of the response, because the local one is gone by then.
    if (response.delayBeforeHeadersMs > 0)
        QTimer::singleShot(response.delayBeforeHeadersMs, socket,
                           [this, socket, response, withBody] { respond(socket, response, withBody); });
    else
        respond(socket, response, withBody);
}

void LocalHttpServer::respond(QTcpSocket* socket, const LocalHttpResponse& response, bool withBody) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    // A scripted Content-Length is sent as given, even when it differs from the body's size.
    if (response.sendContentLength && !hasHeader(response.headers, "Content-Length"))
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (!withBody) {
        socket->flush();
        // Closing waits until the written bytes have gone out.
        socket->disconnectFromHost();
        return;
    }
    sendBody(socket, response, 0);
}

// Sends the piece that starts at offset, then schedules itself for the rest. Ten bytes with a
// chunkSize of 4 go out as 4, 4 and 2. With dropAfterBodyBytes at 6, the second piece is cut to 2
// bytes and the connection closes.
void LocalHttpServer::sendBody(QTcpSocket* socket, const LocalHttpResponse& response, qsizetype offset) {
    qsizetype end =
        response.chunkSize > 0 ? qMin(response.body.size(), offset + response.chunkSize) : response.body.size();
    // A limit of 0 closes right after the headers, and one beyond the body's size has no effect.
    const bool drop = response.dropAfterBodyBytes >= 0 && end >= response.dropAfterBodyBytes;
    if (drop) end = qMax(offset, response.dropAfterBodyBytes);
    if (end > offset) socket->write(response.body.mid(offset, end - offset));
    socket->flush();
    if (drop || end >= response.body.size()) {
        socket->disconnectFromHost();
        return;
    }
    QTimer::singleShot(response.pauseBetweenChunksMs, socket,
                       [this, socket, response, end] { sendBody(socket, response, end); });
}
