/*
 * Supplies ayah timings from several kinds of source: a file on disk, the app's assets, a
 * recitation server and the MP3Quran service. A chain asks its sources in order until one has
 * something to give. Within a source, a single ayah is looked up by loading the whole surah and
 * picking from it, so both kinds of request share one cached load. Nullopt means there are no
 * timings; the server source also turns its errors into nullopt, while the file, asset and
 * MP3Quran sources can throw, which the chain takes as a reason to move on.
 */
#include "features/quran_audio/quran_audio_metadata_repository.h"
#include "features/quran_audio/recitation_failure.h"

#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/json_text.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_timing_updates.h"
#include "platform/assets/asset_bundle.h"
#include "platform/http/http_client.h"
#include "platform/http/url_join.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QUrlQuery>

#include <cmath>
#include <exception>

namespace {

using namespace std::chrono_literals;

// Timing files are small; a body far beyond one is not a timing file.
constexpr qint64 kMaxTimingBodyBytes = 4 * 1024 * 1024;

// The colon keeps keys apart that would otherwise run together: id "a1" with surah 2 gives "a1:2"
// and id "a" with surah 12 gives "a:12", where plain joining would give "a12" for both.
QString keyOf(const QString& id, int surah) { return id + QLatin1Char(':') + QString::number(surah); }

// Malformed JSON throws instead of reading as no timings, so a damaged file can be told from a
// missing one. The label only tells the message where the bytes came from.
QJsonObject timingObject(const QByteArray& bytes, const QString& label) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw QuranAudioException(
            QStringLiteral("Invalid Quran timing JSON at %1: %2").arg(label, error.errorString()));
    if (!doc.isObject())
        throw QuranAudioException(QStringLiteral("Invalid Quran timing JSON at %1: not an object").arg(label));
    return doc.object();
}

// A missing or empty timing file reads as no timings.
std::optional<QByteArray> readTimingFile(const QString& path) {
    QFile f(path);
    if (!f.exists() || f.size() == 0) return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot read file"), path);
    QByteArray bytes = f.readAll();
    // Checked again after reading, because the file may have been emptied since its size was
    // taken, and a failed read also gives no bytes.
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

}  // namespace

// Gives nullopt when the preference yields no usable server, and the published source then makes
// no request.
std::optional<QUrl> preferredTimingBase() {
    const std::optional<QUrl> server = recitationServerBase(recitationHostPreference(kQuranAudioServerHostKey));
    if (!server) return std::nullopt;
    return joinUrl(*server, QStringLiteral("/timings"));
}

// Built from the catalogue host preference, not from the audio server preference that
// preferredTimingBase uses.
std::optional<QUrl> preferredMp3QuranTimingEndpoint() {
    const std::optional<QUrl> host = recitationServerBase(recitationHostPreference(kQuranAudioCatalogHostKey));
    if (!host) return std::nullopt;
    return joinUrl(*host, QStringLiteral("/api/v3/ayat_timing"));
}

// ---- file source

FileQuranAudioMetadataRepository::FileQuranAudioMetadataRepository(std::shared_ptr<QuranAudioSourceProvider> provider)
    : m_provider(std::move(provider)) {}

// A cached answer is reused while path and file stamp are unchanged. A recent stamp is not enough
// by itself, since a second write shortly after the first may leave the same stamp, so such
// entries also carry a digest of the content and are compared by it.
QCoro::Task<std::optional<SurahAyahTimings>> FileQuranAudioMetadataRepository::getSurahTimings(QString reciterId,
                                                                                               int surah) {
    m_provider->getRecitation(reciterId);
    const QString key = keyOf(reciterId, surah);
    std::optional<QString> path = co_await m_provider->getLocalTimingPath(reciterId, surah);
    // A blank path counts as no path, so nothing below tries to open it.
    if (path && path->trimmed().isEmpty()) path.reset();
    const std::optional<FileStamp> stamp = path ? fileStampOf(*path) : std::nullopt;
    const auto now = std::chrono::system_clock::now();
    std::optional<QByteArray> bytes;
    const auto found = m_cache.find(key);
    // Two missing paths also match, so the answer "no timings" is cached until a path turns up.
    if (found != m_cache.end() && found->path == path && found->stamp == stamp) {
        // An empty digest means the stamp was already old enough to rely on, or there was no stamp
        // at all, so the file need not be read.
        if (found->digest.isEmpty()) {
            // The future is copied out before the await: other calls may change the cache during
            // the suspension and leave the iterator dangling.
            const QFuture<std::optional<SurahAyahTimings>> same = found->timings;
            co_return co_await same;
        }
        // A digest is stored only together with a stamp, and a stamp exists only with a path, so
        // both can be dereferenced here.
        bytes = readTimingFile(*path);
        if (contentDigest(bytes.value_or(QByteArray())) == found->digest) {
            // The content is unchanged and the stamp has aged, so the digest is dropped and later
            // hits skip reading the file.
            if (!stamp->isRecent(now)) found->digest.clear();
            const QFuture<std::optional<SurahAyahTimings>> same = found->timings;
            co_return co_await same;
        }
    } else if (path) {
        bytes = readTimingFile(*path);
    }
    // Parsing runs as a coroutine so that a parse error is carried by the task and reaches whoever
    // awaits it, instead of being thrown while the cache entry is being built.
    std::function parse = [](std::optional<QByteArray> body,
                             QString label) -> QCoro::Task<std::optional<SurahAyahTimings>> {
        if (!body) co_return std::nullopt;
        co_return SurahAyahTimings::fromJson(timingObject(*body, label));
    };
    // Has to be computed before the bytes are moved into the parser below.
    const QByteArray digest =
        stamp && stamp->isRecent(now) ? contentDigest(bytes.value_or(QByteArray())) : QByteArray();
    const QFuture<std::optional<SurahAyahTimings>> timings =
        shareTask(parse(std::move(bytes), path.value_or(QString())));
    // Stored before the await, so calls that arrive during parsing share this future and do not
    // parse again.
    m_cache.insert(key, Entry{path, stamp, digest, timings});
    co_return co_await timings;
}

// The ayah number is validated before any file is read. Nullopt means the surah has no timings, or
// none for this ayah.
QCoro::Task<std::optional<AyahTiming>> FileQuranAudioMetadataRepository::getAyahTiming(QString reciterId, int surah,
                                                                                       int ayah) {
    m_provider->validateAyah(reciterId, surah, ayah);
    const std::optional<SurahAyahTimings> timings = co_await getSurahTimings(reciterId, surah);
    if (!timings) co_return std::nullopt;
    co_return timings->timingForAyah(ayah);
}

// ---- asset source

AssetQuranAudioMetadataRepository::AssetQuranAudioMetadataRepository(std::shared_ptr<QuranAudioSourceProvider> provider,
                                                                     AssetBundle* bundle,
                                                                     QuranAudioTimingUpdates* updates)
    : m_provider(std::move(provider)), m_bundle(bundle),
      m_updates(updates ? updates : &QuranAudioTimingUpdates::instance()), m_generation(m_updates->generation()) {}

// Without a bundle given to the constructor, the root bundle is looked up at each call.
AssetBundle& AssetQuranAudioMetadataRepository::bundle() const { return m_bundle ? *m_bundle : AssetBundle::root(); }

// The generation of the update store tells whether downloaded timings may have changed since the
// caches were filled. m_shipped is left out because it depends on the app's assets alone, which a
// download does not alter.
void AssetQuranAudioMetadataRepository::forgetStaleCaches() {
    if (m_updates->generation() == m_generation) return;
    m_generation = m_updates->generation();
    m_surahs.clear();
    m_compact.clear();
    m_bundled.clear();
}

// Stale caches are dropped before the lookup; otherwise timings loaded before an update would
// still be served.
QCoro::Task<std::optional<SurahAyahTimings>> AssetQuranAudioMetadataRepository::getSurahTimings(QString reciterId,
                                                                                                int surah) {
    m_provider->getRecitation(reciterId);
    forgetStaleCaches();
    const auto load =
        m_surahs.get(keyOf(reciterId, surah), [this, reciterId, surah] { return loadSurah(reciterId, surah); });
    co_return co_await load.future;
}

// A file for the single surah takes precedence. Without one, the surah is picked from the
// reciter's compact file, which is loaded through its own cache so that the other surahs of the
// reciter can use it too.
QCoro::Task<std::optional<SurahAyahTimings>> AssetQuranAudioMetadataRepository::loadSurah(QString reciterId,
                                                                                          int surah) {
    const QString name =
        QString::fromLatin1(kAssetRoot) + QLatin1Char('/') + reciterId + QLatin1Char('/') + surahTimingFileName(surah);
    std::optional<QByteArray> bytes;
    // Only a missing asset leads on to the compact file; other load errors and malformed JSON go
    // to the caller.
    try {
        bytes = bundle().load(name);
    } catch (const AssetMissingError&) {}
    if (bytes) co_return SurahAyahTimings::fromJson(timingObject(*bytes, name));
    const auto compact = m_compact.get(reciterId, [this, reciterId] { return loadCompact(reciterId); });
    const Surahs surahs = co_await compact.future;
    const auto found = surahs.constFind(surah);
    if (found == surahs.constEnd()) co_return std::nullopt;
    co_return *found;
}

// Chooses between the shipped ayahs.json and a downloaded one by revision. The downloaded copy is
// used only when its revision is newer, so an app update that ships later timings wins over an
// older download.
QCoro::Task<AssetQuranAudioMetadataRepository::Surahs>
AssetQuranAudioMetadataRepository::loadCompact(QString reciterId) {
    const QString name = QString::fromLatin1(kAssetRoot) + QLatin1Char('/') + reciterId + QStringLiteral("/ayahs.json");
    std::optional<QByteArray> shipped;
    try {
        shipped = bundle().load(name);
    } catch (const AssetMissingError&) {}
    const std::optional<QString> downloaded = co_await m_updates->read(reciterId);
    const std::optional<QString> shippedStamp =
        shipped ? QuranAudioTimingUpdates::revisionOf(QString::fromUtf8(*shipped)) : std::nullopt;
    if (downloaded &&
        QuranAudioTimingUpdates::isNewerRevision(QuranAudioTimingUpdates::revisionOf(*downloaded), shippedStamp))
        co_return parseCompactAyahTimings(timingObject(downloaded->toUtf8(), QStringLiteral("downloaded ") + reciterId +
                                                                                 QStringLiteral("/ayahs.json")),
                                          reciterId);
    // An empty map stands for no compact timings, and loadSurah turns it into nullopt for each
    // surah.
    if (!shipped) co_return Surahs{};
    co_return parseCompactAyahTimings(timingObject(*shipped, name), reciterId);
}

QCoro::Task<std::optional<AyahTiming>> AssetQuranAudioMetadataRepository::getAyahTiming(QString reciterId, int surah,
                                                                                        int ayah) {
    m_provider->validateAyah(reciterId, surah, ayah);
    const std::optional<SurahAyahTimings> timings = co_await getSurahTimings(reciterId, surah);
    if (!timings) co_return std::nullopt;
    co_return timings->timingForAyah(ayah);
}

// The revision of the shipped file alone, whatever has been downloaded. Its cache is not cleared
// with the others.
QCoro::Task<std::optional<QString>> AssetQuranAudioMetadataRepository::shippedRevision(QString reciterId) {
    const auto load = m_shipped.get(reciterId, [this, reciterId] { return readShippedRevision(reciterId); });
    co_return co_await load.future;
}

QCoro::Task<std::optional<QString>> AssetQuranAudioMetadataRepository::readShippedRevision(QString reciterId) {
    QByteArray bytes;
    try {
        bytes = bundle().load(QString::fromLatin1(kAssetRoot) + QLatin1Char('/') + reciterId +
                              QStringLiteral("/ayahs.json"));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    // The stamp sits at the head of the file; the whole file is read only
    // when the head does not carry it.
    if (bytes.size() > 512) {
        // Cutting at 512 bytes may split a multi-byte character, but fromUtf8 puts a replacement
        // character there and does not fail, so a stamp before the cut can still be found. Files
        // of 512 bytes or less go straight to the full read.
        const std::optional<QString> head = QuranAudioTimingUpdates::revisionOf(QString::fromUtf8(bytes.left(512)));
        if (head) co_return head;
    }
    co_return QuranAudioTimingUpdates::revisionOf(QString::fromUtf8(bytes));
}

// The newer of the shipped and the downloaded revision. reconcileBundledTimings compares it with
// the revision stored for a reciter to decide whether local files need work.
QCoro::Task<std::optional<QString>> AssetQuranAudioMetadataRepository::bundledRevision(QString reciterId) {
    forgetStaleCaches();
    const auto load = m_bundled.get(reciterId, [this, reciterId] { return readBundledRevision(reciterId); });
    co_return co_await load.future;
}

// Goes through the cached shippedRevision, so a new generation reads the downloaded revision again
// but not the asset.
QCoro::Task<std::optional<QString>> AssetQuranAudioMetadataRepository::readBundledRevision(QString reciterId) {
    const std::optional<QString> shipped = co_await shippedRevision(reciterId);
    const std::optional<QString> stored = co_await m_updates->revision(reciterId);
    co_return QuranAudioTimingUpdates::newerRevision(shipped, stored);
}

// ---- published source

PublishedAyahTimingsRepository::PublishedAyahTimingsRepository(ServerUrlLookup timingBase)
    : m_base(timingBase ? std::move(timingBase) : ServerUrlLookup(&preferredTimingBase)) {}

// Calls for the same surah share one request. Only real answers stay cached: fetch reports errors
// as nullopt, and forgetting those lets the next call ask the server again.
QCoro::Task<std::optional<SurahAyahTimings>> PublishedAyahTimingsRepository::getSurahTimings(QString reciterId,
                                                                                             int surah) {
    const QString key = keyOf(reciterId, surah);
    const auto load = m_loads.get(key, [this, reciterId, surah] { return fetch(reciterId, surah); });
    const std::optional<SurahAyahTimings> answer = co_await load.future;
    // The load's id is passed along with the key, so that it is this load that is dropped and not
    // another one started under the same key.
    if (!answer) m_loads.forget(key, load.id);
    co_return answer;
}

// Having no server, an error status, a body that cannot be used and an exception all end as
// nullopt, so this source never tells its caller what went wrong.
QCoro::Task<std::optional<SurahAyahTimings>> PublishedAyahTimingsRepository::fetch(QString reciterId, int surah) {
    // The base is looked up for each fetch, so a changed preference takes effect with the next
    // request.
    const std::optional<QUrl> base = m_base();
    if (!base) co_return std::nullopt;
    try {
        HttpClient client(HttpTimeouts{15s, 15s, 15s, 15s});
        HttpRequest request;
        request.url = joinUrl(*base, QLatin1Char('/') + reciterId + QLatin1Char('/') + surahTimingFileName(surah));
        request.maxBodyBytes = kMaxTimingBodyBytes;
        const HttpResponse answer = co_await client.send(std::move(request));
        if (!answer.isSuccess()) co_return std::nullopt;
        // Bytes that are not valid UTF-8 are refused as a whole, where a lenient decoder would let
        // replacement characters through.
        const std::optional<QString> text = strictUtf8Text(answer.body);
        if (!text) co_return std::nullopt;
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
        if (!doc.isObject()) co_return std::nullopt;
        SurahAyahTimings timings = SurahAyahTimings::fromJson(doc.object());
        // A list without ayahs counts as no answer, and getSurahTimings then does not keep it.
        if (timings.ayahs.isEmpty()) co_return std::nullopt;
        co_return timings;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// No ayah check comes first, unlike in the other sources, because this one is built without a
// provider to ask.
QCoro::Task<std::optional<AyahTiming>> PublishedAyahTimingsRepository::getAyahTiming(QString reciterId, int surah,
                                                                                     int ayah) {
    const std::optional<SurahAyahTimings> timings = co_await getSurahTimings(reciterId, surah);
    if (!timings) co_return std::nullopt;
    co_return timings->timingForAyah(ayah);
}

// ---- public service source

Mp3QuranTimingRepository::Mp3QuranTimingRepository(std::shared_ptr<QuranAudioSourceProvider> provider,
                                                   ServerUrlLookup endpoint)
    : m_provider(std::move(provider)),
      m_endpoint(endpoint ? std::move(endpoint) : ServerUrlLookup(&preferredMp3QuranTimingEndpoint)) {}

// A recitation without a read id is unknown to this service, so the answer is nullopt and no
// request is made.
QCoro::Task<std::optional<SurahAyahTimings>> Mp3QuranTimingRepository::getSurahTimings(QString reciterId, int surah) {
    const Recitation recitation = m_provider->getRecitation(reciterId);
    if (!recitation.timingReadId) co_return std::nullopt;
    const qint64 readId = *recitation.timingReadId;
    const QString key = keyOf(reciterId, surah);
    const auto load = m_loads.get(key, [this, reciterId, surah, readId] { return fetch(reciterId, surah, readId); });
    try {
        co_return co_await load.future;
    } catch (...) {
        // A failed load is forgotten before the error goes on; kept, it would repeat the same
        // failure for every later call.
        m_loads.forget(key, load.id);
        throw;
    }
}

// Unlike the published source, this one reports failure by throwing. A refused request names its
// HTTP status, and other errors are replaced by the offline text.
QCoro::Task<std::optional<SurahAyahTimings>> Mp3QuranTimingRepository::fetch(QString reciterId, int surah,
                                                                             qint64 readId) {
    const std::optional<QUrl> endpoint = m_endpoint();
    if (!endpoint) co_return std::nullopt;
    QUrl url = *endpoint;
    // Starting from the endpoint's own query keeps any items it already has. Surah 2 with read id
    // 5 adds surah=2&read=5.
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("surah"), QString::number(surah));
    query.addQueryItem(QStringLiteral("read"), QString::number(readId));
    url.setQuery(query);
    const QString offline = ayahTimingsOfflineText();
    try {
        HttpClient client(HttpTimeouts{20s, 20s, 0ms, 0ms});
        HttpRequest request;
        request.url = url;
        request.maxBodyBytes = kMaxTimingBodyBytes;
        const HttpResponse answer = co_await client.send(std::move(request));
        if (!answer.isSuccess())
            throw QuranAudioException(QStringLiteral("MP3Quran timing request failed: HTTP %1").arg(answer.status));
        const std::optional<QString> text = strictUtf8Text(answer.body);
        if (!text) throw QuranAudioException(offline);
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
        // The service answers with an array at the top level, so anything else, including text
        // that is not JSON, is treated as a failed request.
        if (!doc.isArray()) throw QuranAudioException(offline);
        SurahAyahTimings timings{reciterId, surah, {}};
        for (const QJsonValue& item : doc.array()) {
            const QJsonObject entry = item.toObject();
            const QJsonValue ayah = entry.value(QLatin1String("ayah"));
            // Entries without a numeric ayah, or with one below 1, are skipped; an entry for ayah
            // 0 does not reach the list.
            if (!ayah.isDouble() || ayah.toDouble() < 1) continue;
            // Fractions are cut off, not rounded: ayah 3 with start_time 1500.7 becomes ayah 3
            // from 1500 ms. A missing time reads as 0.
            timings.ayahs.append(
                {int(std::trunc(ayah.toDouble())),
                 std::chrono::milliseconds(qint64(std::trunc(entry.value(QLatin1String("start_time")).toDouble()))),
                 std::chrono::milliseconds(qint64(std::trunc(entry.value(QLatin1String("end_time")).toDouble())))});
        }
        // The list may be empty and is still returned as a value, not as nullopt; the chain checks
        // for that and moves on.
        co_return timings;
    } catch (const QuranAudioException&) {
        // This handler keeps the messages thrown above from being replaced by the offline text in
        // the broader handler below.
        throw;
    } catch (const std::exception&) {
        throw QuranAudioException(offline);
    }
}

// Validation comes first, so a wrong ayah number costs no request.
QCoro::Task<std::optional<AyahTiming>> Mp3QuranTimingRepository::getAyahTiming(QString reciterId, int surah, int ayah) {
    m_provider->validateAyah(reciterId, surah, ayah);
    const std::optional<SurahAyahTimings> timings = co_await getSurahTimings(reciterId, surah);
    if (!timings) co_return std::nullopt;
    co_return timings->timingForAyah(ayah);
}

// ---- chain

FallbackQuranAudioMetadataRepository::FallbackQuranAudioMetadataRepository(
    QList<std::shared_ptr<QuranAudioMetadataRepository>> sources)
    : m_sources(std::move(sources)) {}

// The order of the list is the order of preference, and a source is asked only after the earlier
// ones gave nothing, so an early answer spares the later requests. An empty list of ayahs counts
// as nothing. When all sources fail the result is nullopt and their errors are not passed on.
QCoro::Task<std::optional<SurahAyahTimings>> FallbackQuranAudioMetadataRepository::getSurahTimings(QString reciterId,
                                                                                                   int surah) {
    for (const auto& source : m_sources) {
        try {
            std::optional<SurahAyahTimings> answer = co_await source->getSurahTimings(reciterId, surah);
            if (answer && !answer->ayahs.isEmpty()) co_return answer;
        } catch (const std::exception&) {
            // This source cannot say; the next one may.
        }
    }
    co_return std::nullopt;
}

// Each source is asked for the ayah itself, not for the surah. When the first source has timings
// for the surah but not for this ayah, the next one can still supply it, which picking from
// getSurahTimings would not allow.
QCoro::Task<std::optional<AyahTiming>> FallbackQuranAudioMetadataRepository::getAyahTiming(QString reciterId, int surah,
                                                                                           int ayah) {
    for (const auto& source : m_sources) {
        try {
            std::optional<AyahTiming> answer = co_await source->getAyahTiming(reciterId, surah, ayah);
            // A source that throws, for instance because it rejects the ayah number, is passed
            // over just like one without an answer.
            if (answer) co_return answer;
        } catch (const std::exception&) {}
    }
    co_return std::nullopt;
}
