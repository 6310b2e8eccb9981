/*
 * Talks to the support service over HTTP and turns its JSON answers into records. The JSON
 * operations build an ordered body and go through send, which adds the headers and makes transport
 * failures and statuses from 400 up into SupportApiException; an answer of the wrong shape becomes
 * SupportFormatError instead. Opening a thread yields the id and token that the other thread
 * operations need. File bytes take a second path: put sends a slice to an address obtained from
 * reserveUpload or uploadStatus, with its own timeouts and without the token.
 */
#include "features/support/support_api.h"

#include "platform/base/json_fields.h"
#include "platform/http/file_slice_device.h"
#include "core/constants/server_app_key.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

namespace {

using namespace std::chrono_literals;

// Never fails: bytes the decoder rejects, text that is not JSON and JSON that is not an object all
// give an empty object. Whether that matters is left to the caller, since reading a required field
// from it raises the format error.
QJsonObject decodeObject(const QByteArray& body) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    if (utf8.hasError()) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject{};
}

[[noreturn]] void malformed(const char* what) {
    throw SupportFormatError(QStringLiteral("support answer: ") + QLatin1String(what));
}

// An answer's record: a field that is missing or of another type is a
// malformed answer.
JsonFields fieldsOf(const QJsonObject& json) {
    return JsonFields(json, [](const QString& key, const char* expected) {
        throw SupportFormatError(QStringLiteral("support answer: \"%1\" is not %2").arg(key, QLatin1String(expected)));
    });
}

// The service's own words when "error" is a string, else the fallback. A 500 with {"error":7}
// therefore reads "HTTP 500".
QString errorOr(const QJsonObject& json, const QString& fallback) {
    const QJsonValue e = json.value(QStringLiteral("error"));
    return e.isString() ? e.toString() : fallback;
}

// The three timeouts that mean no progress was made. put reports them all as "stalled", since it
// sets each of them to the stall limit.
bool isStall(const HttpError& e) {
    return e.kind() == HttpError::Kind::connectTimeout || e.kind() == HttpError::Kind::headerTimeout ||
           e.kind() == HttpError::Kind::bodyIdleTimeout;
}

}  // namespace

// what() holds the whole formatted text, while the bare message is kept beside it for callers that
// show or compare it.
SupportApiException::SupportApiException(int status, const QString& message)
    : std::runtime_error(QStringLiteral("SupportApiException(%1, %2)").arg(status).arg(message).toStdString()),
      m_status(status), m_message(message) {}

QString SupportApiException::text() const { return QString::fromStdString(what()); }

SupportApi::SupportApi(QString baseUrl, Limits limits) : m_baseUrl(std::move(baseUrl)), m_limits(limits) {
    while (m_baseUrl.endsWith(u'/')) m_baseUrl.chop(1);
    // These limits serve the JSON operations and fileUrl. put replaces them for its own request,
    // since an upload may rightly take far longer.
    m_client = std::make_unique<HttpClient>(HttpTimeouts{m_limits.headers, m_limits.headers, 0ms, 0ms});
}

SupportApi::~SupportApi() = default;

// An id held from the former provider is dropped, so the next request asks the new one.
void SupportApi::setInstallId(InstallIdProvider provider) {
    m_installId = std::move(provider);
    m_heldInstallId.reset();
}

QString SupportApi::pathSegment(const QString& id) {
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw SupportFormatError(QStringLiteral("support: an id that cannot be a path segment"));
    // A slash inside an id is encoded too, so it cannot add a level to the path: "t/1 x" becomes
    // "t%2F1%20x".
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// The path must already be percent-encoded. The strict mode makes a malformed address an invalid
// URL where the tolerant one would try to mend it.
QUrl SupportApi::address(const QString& path) const { return QUrl(m_baseUrl + path, QUrl::StrictMode); }

QString SupportApi::threadPath(const QString& threadId) const {
    return QStringLiteral("/v1/support/threads/") + pathSegment(threadId);
}

// The held id has three states: not asked yet (outer optional empty), asked and there is none
// (inner empty), and known. Only the first asks the provider, and only the last adds the install
// header.
QCoro::Task<HttpHeaders> SupportApi::headers(std::optional<QString> token) {
    HttpHeaders out{{"content-type", "application/json"}};
    if (token) out.append({"x-support-token", token->toUtf8()});
    if (m_installId && !m_heldInstallId) {
        try {
            // The copy lives in this coroutine's frame, so a setInstallId during the wait cannot
            // destroy the callable that is still running.
            InstallIdProvider provider = m_installId;
            std::optional<QString> id = co_await provider();
            // Reached only when the provider did not throw. After a failure nothing is held, and
            // this request goes out without the header.
            m_heldInstallId = id;
        } catch (...) {
            // Asked again by the next request.
        }
    }
    if (m_heldInstallId && *m_heldInstallId) out.append({"x-support-install", (*m_heldInstallId)->toUtf8()});
    co_return out;
}

// The common path of the JSON operations. Arguments are taken by value because the coroutine
// suspends, and references to a caller's temporaries could dangle by the time it resumes.
QCoro::Task<QJsonObject> SupportApi::send(QByteArray method, QString path, std::optional<QByteArray> body,
                                          std::optional<QString> token) {
    HttpRequest request;
    request.url = address(path);
    request.method = method;
    request.headers = co_await headers(token);
    if (body) request.body = *body;
    // The token and body are meant for this one address, so a redirect is not followed with them.
    request.redirects = HttpRedirects::none;
    HttpResponse response;
    try {
        response = co_await m_client->send(std::move(request));
    } catch (const HttpError& e) {
        // Status 0 tells callers that no response came, as opposed to a refusal by the service.
        throw SupportApiException(0, e.message());
    } catch (const std::exception& e) {
        throw SupportApiException(0, QString::fromUtf8(e.what()));
    }
    // Decoded before the status is looked at, because a refusal carries its reason in the body:
    // 404 with {"error":"no thread"} gives that message, and 404 with an HTML page gives "HTTP
    // 404".
    const QJsonObject object = decodeObject(response.body);
    if (response.status >= 400)
        throw SupportApiException(response.status,
                                  errorOr(object, QStringLiteral("HTTP ") + QString::number(response.status)));
    co_return object;
}

// Sent without a token, since the answer is what first provides one. The metadata is added as
// ready-made JSON, which keeps its fields in the order given.
QCoro::Task<SupportApi::Opened> SupportApi::open(OrderedJsonFields meta) {
    const QByteArray body = OrderedJsonObject()
                                .add(QStringLiteral("app"), QLatin1String(kServerAppKey))
                                .addRaw(QStringLiteral("meta"), orderedJsonObject(meta))
                                .bytes();
    const QJsonObject r = co_await send("POST", QStringLiteral("/v1/support/threads"), body, std::nullopt);
    Opened out;
    out.threadId = fieldsOf(fieldsOf(r).requiredObject(QStringLiteral("thread"))).requiredText(QStringLiteral("id"));
    out.token = fieldsOf(r).requiredText(QStringLiteral("token"));
    co_return out;
}

// Asks for the thread with "after" as the caller's position. A message that is not an object fails
// the whole fetch, so no partly read list is returned.
QCoro::Task<SupportApi::Fetched> SupportApi::fetch(QString threadId, QString token, qint64 after) {
    const QJsonObject r = co_await send(
        "GET", threadPath(threadId) + QStringLiteral("?after=") + QString::number(after), std::nullopt, token);
    const QJsonObject thread = fieldsOf(r).requiredObject(QStringLiteral("thread"));
    Fetched out;
    for (const QJsonValue& v : fieldsOf(thread).optionalArray(QStringLiteral("messages"))) {
        if (!v.isObject()) malformed("a message is not an object");
        out.messages.append(SupportMessage::fromJson(v.toObject()));
    }
    // An answer without "seq" gives 0 even if it holds messages, so 0 does not mean that the list
    // is empty.
    out.seq = fieldsOf(thread).optionalInteger(QStringLiteral("seq")).value_or(0);
    out.status = fieldsOf(thread).optionalText(QStringLiteral("status")).value_or(QStringLiteral("open"));
    // Only a JSON true blocks. A missing field or another type reads as false here and raises no
    // format error, unlike the fields read above.
    out.blocked = thread.value(QStringLiteral("blocked")) == QJsonValue(true);
    co_return out;
}

// The answer's content is dropped, so a successful status is enough even when the body is not
// JSON.
QCoro::Task<void> SupportApi::markRead(QString threadId, QString token, qint64 seq) {
    co_await send("POST", threadPath(threadId) + QStringLiteral("/read"),
                  OrderedJsonObject().add(QStringLiteral("seq"), seq).bytes(), token);
}

QCoro::Task<SupportMessage> SupportApi::post(QString threadId, QString token, QStringList attachments, QString clientId,
                                             OrderedJsonFields meta, QString text) {
    QByteArrayList ids;
    // Each id is encoded as a JSON string of its own before the array is put together, so quotes
    // or backslashes in an id are escaped.
    for (const QString& id : attachments) ids.append(encodeJsonValue(id));
    const QByteArray body = OrderedJsonObject()
                                .add(QStringLiteral("clientId"), clientId)
                                .add(QStringLiteral("text"), text)
                                .addRaw(QStringLiteral("attachments"), orderedJsonArray(ids))
                                .addRaw(QStringLiteral("meta"), orderedJsonObject(meta))
                                .bytes();
    const QJsonObject r = co_await send("POST", threadPath(threadId) + QStringLiteral("/messages"), body, token);
    co_return SupportMessage::fromJson(fieldsOf(r).requiredObject(QStringLiteral("message")));
}

// Announces a file and gets back its id and the address for its bytes. Both are required; a
// missing "chunk" stays empty, so the caller can tell that no piece size was given, and a missing
// "received" means that sending starts at 0.
QCoro::Task<SupportApi::Reserved> SupportApi::reserveUpload(QString threadId, QString token, SupportFileKind kind,
                                                            QString name, qint64 size, QString type) {
    const QByteArray body = OrderedJsonObject()
                                .add(QStringLiteral("name"), name)
                                .add(QStringLiteral("type"), type)
                                .add(QStringLiteral("size"), size)
                                .add(QStringLiteral("kind"), supportFileKindName(kind))
                                .bytes();
    const QJsonObject r = co_await send("POST", threadPath(threadId) + QStringLiteral("/uploads"), body, token);
    Reserved out;
    out.id = fieldsOf(fieldsOf(r).requiredObject(QStringLiteral("attachment"))).requiredText(QStringLiteral("id"));
    out.url = QUrl(fieldsOf(r).requiredText(QStringLiteral("url")));
    out.chunk = fieldsOf(r).optionalInteger(QStringLiteral("chunk"));
    out.received = fieldsOf(r).optionalInteger(QStringLiteral("received")).value_or(0);
    co_return out;
}

QCoro::Task<SupportApi::UploadState> SupportApi::uploadStatus(QString threadId, QString token, QString uploadId) {
    const QJsonObject r = co_await send(
        "GET", threadPath(threadId) + QStringLiteral("/uploads/") + pathSegment(uploadId), std::nullopt, token);
    UploadState out;
    // Here the address is optional, unlike in reserveUpload, and stays unset when the answer has
    // none.
    if (const auto url = fieldsOf(r).optionalText(QStringLiteral("url"))) out.url = QUrl(*url);
    out.uploaded = r.value(QStringLiteral("uploaded")) == QJsonValue(true);
    out.received = fieldsOf(r).optionalInteger(QStringLiteral("received")).value_or(0);
    out.chunk = fieldsOf(r).optionalInteger(QStringLiteral("chunk"));
    co_return out;
}

// Two tokens are in play: the thread's goes into the header as usual, and the push token travels
// in the body under "token".
QCoro::Task<void> SupportApi::registerPush(QString threadId, QString token, QString platform, QString pushToken,
                                           bool sandbox) {
    const QByteArray body = OrderedJsonObject()
                                .add(QStringLiteral("platform"), platform)
                                .add(QStringLiteral("token"), pushToken)
                                .add(QStringLiteral("sandbox"), sandbox)
                                .bytes();
    co_await send("POST", threadPath(threadId) + QStringLiteral("/push"), body, token);
}

// Does not use send, because success here is a redirect: its target is the result, and send would
// drop the response headers.
QCoro::Task<QUrl> SupportApi::fileUrl(QString threadId, QString token, QString fileId, bool poster) {
    HttpRequest request;
    request.url = address(threadPath(threadId) + QStringLiteral("/files/") + pathSegment(fileId) +
                          (poster ? QStringLiteral("/poster") : QString()));
    request.headers = co_await headers(token);
    // Essential here, as following the redirect would fetch the file itself and lose the address.
    request.redirects = HttpRedirects::none;
    HttpResponse response;
    try {
        response = co_await m_client->send(std::move(request));
    } catch (const std::exception& e) {
        throw SupportApiException(0, QString::fromUtf8(e.what()));
    }
    const QByteArray location = response.header("location");
    // An answer outside 300 to 399, even a 200 with content, or one without a Location ends in the
    // "no file" exception with the status received.
    if (response.status >= 300 && response.status <= 399 && !location.isEmpty())
        co_return QUrl(QString::fromUtf8(location));
    throw SupportApiException(response.status, QStringLiteral("no file"));
}

// Sends bytes [start, end) of the file in one PUT. With an offset the response is handed back
// whatever its status, for putPiece to judge; without one a status of 300 or more is an error.
// Neither the token nor the installation id is sent along.
QCoro::Task<SupportApi::PutResult> SupportApi::put(QUrl url, QString file, qint64 end, Progress onProgress,
                                                   qint64 start, QString type, std::optional<qint64> offset) {
    // Shared with the request, which reads the body from it. Progress counts from the start of the
    // slice, not of the file.
    auto device = std::make_shared<FileSliceDevice>(file, start, end, [onProgress](qint64 handed) {
        if (onProgress) onProgress(handed);
    });
    // An unreadable file fails before anything is sent, again with status 0.
    if (!device->openSlice()) throw SupportApiException(0, QStringLiteral("cannot read ") + QFileInfo(file).fileName());
    HttpRequest request;
    request.url = url;
    request.method = "PUT";
    // The length is that of the slice: start 200 and end 600 give 400.
    request.headers = {{"content-type", type.toUtf8()}, {"content-length", QByteArray::number(end - start)}};
    if (offset) request.headers.append({"x-upload-offset", QByteArray::number(*offset)});
    request.bodyDevice = device;
    request.redirects = HttpRedirects::none;
    // Every stage is held to the stall limit: while sending, each block
    // handed on starts it again.
    request.timeouts = HttpTimeouts{m_limits.stall, m_limits.stall, m_limits.stall, 0ms};
    HttpResponse response;
    try {
        response = co_await m_client->send(std::move(request));
    } catch (const HttpError& e) {
        throw SupportApiException(0, isStall(e) ? QStringLiteral("stalled") : e.message());
    } catch (const std::exception& e) {
        throw SupportApiException(0, QString::fromUtf8(e.what()));
    }
    // A refused piece passes through here, since a 409 can carry the position from which to go on.
    if (!offset && response.status >= 300) throw SupportApiException(response.status, QStringLiteral("upload refused"));
    co_return PutResult{response.body, response.status};
}

QCoro::Task<SupportApi::Piece> SupportApi::putPiece(QUrl url, QString file, qint64 length, qint64 start,
                                                    Progress onProgress, QString type) {
    // put takes the end of the slice, not its length, and the start is sent once more as the
    // offset header.
    const PutResult r = co_await put(url, file, start + length, onProgress, start, type, start);
    const QJsonObject body = decodeObject(r.body);
    const std::optional<qint64> received = [&]() -> std::optional<qint64> {
        const QJsonValue v = body.value(QStringLiteral("received"));
        // Anything but a JSON number counts as not given, and the cases below then decide what
        // that means.
        if (!v.isDouble()) return std::nullopt;
        return static_cast<qint64>(v.toDouble());
    }();
    // A conflict that names a position is an answer, not a failure. "offset mismatch" with
    // received 300 gives an unfinished piece at 300, from which the caller can resume, and
    // "already uploaded" gives a complete one.
    if (r.status == 409 && received)
        co_return Piece{body.value(QStringLiteral("error")) == QJsonValue(QStringLiteral("already uploaded")),
                        *received};
    // Without "received" the whole piece is taken as stored: start 200 and length 400 give 600.
    // What is left after this, including redirects and a 409 without a position, is thrown.
    if (r.status < 300)
        co_return Piece{body.value(QStringLiteral("complete")) == QJsonValue(true), received.value_or(start + length)};
    throw SupportApiException(r.status, errorOr(body, QStringLiteral("upload refused")));
}

QCoro::Task<void> SupportApi::upload(QUrl url, QString file, QString type, std::function<void(double)> onProgress) {
    // Read once, so the end of the slice and the base of the fraction agree even if the file
    // changes meanwhile.
    const qint64 n = QFileInfo(file).size();
    Progress onSent = [n, onProgress](qint64 sent) {
        // An empty file counts as fully sent, which also avoids dividing zero by zero.
        if (onProgress) onProgress(n == 0 ? 1.0 : double(sent) / double(n));
    };
    co_await put(url, file, n, onSent, 0, type, std::nullopt);
    // An empty file has no bytes whose sending could report progress, so its completion is
    // reported here, after the request has succeeded.
    if (n == 0 && onProgress) onProgress(1.0);
}
