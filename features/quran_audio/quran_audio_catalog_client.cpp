#include "features/quran_audio/quran_audio_catalog_client.h"

#include "features/quran_audio/quran_audio_exception.h"
#include "platform/http/http_client.h"

#include <QJsonDocument>
#include <QStringDecoder>
#include <QUrlQuery>

#include <exception>

namespace {

QCoro::Task<QJsonValue> getJson(QUrl uri, std::chrono::milliseconds timeout) {
    try {
        HttpClient client(HttpTimeouts{timeout, timeout, timeout, timeout});
        const HttpResponse answer = co_await client.get(uri);
        if (!answer.isSuccess())
            throw QuranAudioException(QStringLiteral("MP3Quran request failed: HTTP %1").arg(answer.status));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(answer.body);
        if (utf8.hasError()) throw AppError(QStringLiteral("the answer is not UTF-8 text"));
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            throw AppError(QStringLiteral("the answer is not JSON: ") + error.errorString());
        co_return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    } catch (const QuranAudioException&) {
        throw;
    } catch (const std::exception& e) {
        throw QuranAudioException(QStringLiteral("تعذر الاتصال بواجهة MP3Quran: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace

Mp3QuranCatalogClient::Mp3QuranCatalogClient(QUrl recitersUrl, std::optional<QUrl> readsUrl,
                                             std::chrono::milliseconds timeout)
    : m_recitersUrl(std::move(recitersUrl)), m_readsUrl(std::move(readsUrl)), m_timeout(timeout) {}

QCoro::Task<QuranAudioCatalog> Mp3QuranCatalogClient::loadCatalog(std::optional<int> rewaya) const {
    QUrl reciters = m_recitersUrl;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("language"), QStringLiteral("ar"));
    if (rewaya) query.addQueryItem(QStringLiteral("rewaya"), QString::number(*rewaya));
    reciters.setQuery(query);

    // Both requests run at once; the load waits for both before it fails.
    auto first = getJson(reciters, m_timeout);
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
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    co_return quranAudioCatalogFromEnvelopes(*recitersAnswer, readsAnswer);
}

SelfHostedQuranCatalogClient::SelfHostedQuranCatalogClient(QUrl recitersUrl, std::chrono::milliseconds timeout)
    : m_recitersUrl(std::move(recitersUrl)), m_timeout(timeout) {}

QCoro::Task<QuranAudioCatalog> SelfHostedQuranCatalogClient::loadCatalog() const {
    const Mp3QuranCatalogClient client(m_recitersUrl, std::nullopt, m_timeout);
    co_return co_await client.loadCatalog();
}
