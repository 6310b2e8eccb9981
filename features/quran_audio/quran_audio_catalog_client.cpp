/*
 * Fetches the reciters list and, when an address for them is given, the timed reads as JSON over
 * HTTP, and turns the answers into one QuranAudioCatalog. The public client's loadCatalog starts
 * one getJson per address; getJson sends the request, checks the status and has parseAnswer read
 * the body on a named worker, and the conversion afterwards runs on a worker too. Transport
 * errors, refused statuses and unreadable bodies leave getJson as a QuranAudioException carrying
 * an Arabic text from the message functions. The self-hosted client has no request logic of its
 * own and delegates to the public one without a reads address.
 */
#include "features/quran_audio/quran_audio_catalog_client.h"

#include "core/content/named_worker.h"
#include "core/l10n/numerals.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "platform/http/http_client.h"
#include "platform/http/secure_address.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QUrlQuery>

#include <qcoro/qcorofuture.h>

#include <exception>

namespace {

// Decoded and parsed on a worker: even an answer at the limit must not
// hold the window still.
QJsonValue parseAnswer(const QByteArray& body) {
    // Stateless makes a character cut off at the end of the body an error instead of a remainder
    // kept for a next chunk.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() works lazily: the conversion to QString does the decoding, so hasError() means
    // something only after this line.
    const QString text = utf8.decode(body);
    if (utf8.hasError()) throw QuranAudioException(quranAudioCatalogDamagedMessage());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) throw QuranAudioException(quranAudioCatalogDamagedMessage());
    // Both top-level forms pass, since a reads answer may be a bare array such as [] while the
    // reciters come as an object; the shape inside is left to the conversion.
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// The parameters are taken by value, so the coroutine's frame owns them across every suspension,
// whatever becomes of the caller's address.
QCoro::Task<QJsonValue> getJson(QUrl uri, std::chrono::milliseconds timeout) {
    QByteArray body;
    try {
        HttpClient client(HttpTimeouts{timeout, timeout, timeout, timeout});
        HttpRequest request;
        request.url = uri;
        request.maxBodyBytes = kQuranAudioCatalogMaxBytes;
        const HttpResponse answer = co_await client.send(std::move(request));
        if (!answer.isSuccess()) {
            qDebug().noquote() << "[QuranAudioCatalog]" << uri.path() << "answered HTTP" << answer.status;
            throw QuranAudioException(quranAudioCatalogRefusedMessage(answer.status));
        }
        body = answer.body;
    } catch (const QuranAudioException&) {
        // Without this handler the refusal thrown above would fall into the std::exception one
        // below and be told as an unreachable service.
        throw;
    } catch (const HttpError& e) {
        if (e.kind() == HttpError::Kind::bodyTooLarge) throw QuranAudioException(quranAudioCatalogTooLargeMessage());
        // One error kind covers two cases: if the address asked was itself secure, the insecure
        // one can only have come from a redirect; otherwise the configured host is at fault and is
        // named.
        if (e.kind() == HttpError::Kind::insecure)
            throw QuranAudioException(isSecureAddress(uri) ? quranAudioInsecureRedirectMessage()
                                                           : quranAudioInsecureHostMessage(uri.host()));
        qDebug().noquote() << "[QuranAudioCatalog]" << uri.path() << "not reached:" << e.message();
        throw QuranAudioException(quranAudioCatalogUnreachableMessage());
    } catch (const std::exception& e) {
        qDebug().noquote() << "[QuranAudioCatalog]" << uri.path() << "not reached:" << QString::fromUtf8(e.what());
        throw QuranAudioException(quranAudioCatalogUnreachableMessage());
    }
    // Named first: temporaries inside a co_await expression are destroyed
    // twice by this compiler.
    QFuture<QJsonValue> parsed = runOnNamedWorker(QStringLiteral("recitation catalogue"),
                                                  [body = std::move(body)] { return parseAnswer(body); });
    // What parseAnswer throws on the worker comes out here, past the try block, so the damaged
    // message is not replaced by the unreachable one.
    co_return co_await parsed;
}

}  // namespace

QString quranAudioCatalogTooLargeMessage() {
    return QCoreApplication::translate(
               "QuranAudioCatalogClient",
               "قائمة القراء التي أرسلها الخادم أكبر من %1 م.ب، فلم تُقبل وبقيت القائمة السابقة.")
        .arg(formatNumerals(QString::number(kQuranAudioCatalogMaxBytes / (1024 * 1024))));
}

QString quranAudioCatalogDamagedMessage() {
    return QCoreApplication::translate("QuranAudioCatalogClient",
                                       "ما وصل من خدمة التلاوات ليس قائمة قراء صالحة، فبقيت القائمة السابقة.");
}

QString quranAudioCatalogUnreachableMessage() {
    return QCoreApplication::translate("QuranAudioCatalogClient",
                                       "تعذر الوصول إلى خدمة التلاوات. تحقق من الاتصال بالإنترنت ثم أعد المحاولة.");
}

QString quranAudioCatalogRefusedMessage(int status) {
    // The server was reached: the connection is not to blame.
    return QCoreApplication::translate("QuranAudioCatalogClient",
                                       "ردّت خدمة التلاوات بالخطأ %1 ولم ترسل قائمة القراء، فبقيت القائمة السابقة.")
        .arg(formatNumerals(QString::number(status)));
}

QString quranAudioInsecureRedirectMessage() {
    return QCoreApplication::translate(
        "QuranAudioCatalogClient", "حوّل خادم التلاوات الطلب إلى عنوان غير آمن (http)، فلم يُتبع وبقيت القائمة السابقة.");
}

QString quranAudioInsecureHostMessage(const QString& host) {
    return QCoreApplication::translate("QuranAudioCatalogClient",
                                       "عنوان خادم التلاوات غير آمن (http)، ولا تُقبل إلا العناوين الآمنة (https): %1")
        .arg(host);
}

Mp3QuranCatalogClient::Mp3QuranCatalogClient(QUrl recitersUrl, std::optional<QUrl> readsUrl,
                                             std::chrono::milliseconds timeout)
    : m_recitersUrl(std::move(recitersUrl)), m_readsUrl(std::move(readsUrl)), m_timeout(timeout) {}

QCoro::Task<QuranAudioCatalog> Mp3QuranCatalogClient::loadCatalog(std::optional<int> rewaya) const {
    // The members are read before the first co_await and not after it, so a task already started
    // does not depend on the client staying alive.
    QUrl reciters = m_recitersUrl;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("language"), QStringLiteral("ar"));
    if (rewaya) query.addQueryItem(QStringLiteral("rewaya"), QString::number(*rewaya));
    // setQuery replaces the whole query: an address ending in ?language=en&page=2, loaded with
    // rewaya 5, is asked with ?language=ar&rewaya=5.
    reciters.setQuery(query);

    // Both requests run at once; the load waits for both before it fails.
    auto first = getJson(reciters, m_timeout);
    // A QCoro task runs from the moment it is called, so the reads are already under way when the
    // first answer is awaited.
    std::optional<QCoro::Task<QJsonValue>> second;
    if (m_readsUrl) second.emplace(getJson(*m_readsUrl, m_timeout));
    std::optional<QJsonValue> recitersAnswer, readsAnswer;
    std::exception_ptr failure;
    try {
        recitersAnswer = co_await std::move(first);
    } catch (...) {
        failure = std::current_exception();
    }
    if (second) {
        try {
            readsAnswer = co_await std::move(*second);
        } catch (...) {
            // When both requests fail, the reciters' failure is the one reported.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    // recitersAnswer holds a value from here on, because its absence would have set failure;
    // readsAnswer is still empty when there is no reads address.
    QFuture<QuranAudioCatalog> converted =
        runOnNamedWorker(QStringLiteral("recitation catalogue"), [reciters = *recitersAnswer, reads = readsAnswer] {
            return quranAudioCatalogFromEnvelopes(reciters, reads);
        });
    co_return co_await converted;
}

SelfHostedQuranCatalogClient::SelfHostedQuranCatalogClient(QUrl recitersUrl, std::chrono::milliseconds timeout)
    : m_recitersUrl(std::move(recitersUrl)), m_timeout(timeout) {}

QCoro::Task<QuranAudioCatalog> SelfHostedQuranCatalogClient::loadCatalog() const {
    const Mp3QuranCatalogClient client(m_recitersUrl, std::nullopt, m_timeout);
    co_return co_await client.loadCatalog();
}
