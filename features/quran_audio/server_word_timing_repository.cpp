/*
 * Finds out when each word of a recited surah sounds, and derives the ayah times from those words.
 * Coverage comes first: a built-in table and the sets registered from the server's index tell
 * which slugs have alignments, so a slug outside the table must have been registered before a
 * request for it can succeed. A covered request reads the copy on disk, then the server, and a
 * body fetched from the server is handed over to be saved once it has parsed. Ayah requests go
 * through the surah's timings to the same alignment, with loads held by reciter and surah. Parsing
 * throws on members of the wrong type, and the callers here turn that into an empty answer.
 */
#include "features/quran_audio/server_word_timing_repository.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/json_text.h"
#include "features/quran_audio/quran_audio_catalog.h"
#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "platform/base/errors.h"
#include "platform/http/http_client.h"
#include "platform/http/url_join.h"
#include "core/constants/server_paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

using namespace std::chrono_literals;

// The word timings of the longest surah are some hundreds of kilobytes.
constexpr qint64 kMaxAlignmentBytes = 4 * 1024 * 1024;

// Both ends are included, and a first above last gives an empty set.
QSet<int> surahRange(int first, int last) {
    QSet<int> set;
    for (int s = first; s <= last; ++s) set.insert(s);
    return set;
}

// The self-hosted Qalun recitations have every surah aligned; other slugs
// learn their coverage from the server's index at each catalogue refresh.
const QHash<QString, QSet<int>>& builtInCoverage() {
    static const QHash<QString, QSet<int>> table{
        {QStringLiteral("talvorin_qaloon"), surahRange(1, 114)},
        {QStringLiteral("mesquell_qaloon"), surahRange(1, 114)},
        {QStringLiteral("orrinda_qaloon"), surahRange(1, 114)},
    };
    return table;
}

std::chrono::microseconds micros(double seconds) {
    // Rounds to the nearest microsecond instead of cutting off: 1.2345678 s becomes 1234568, not
    // 1234567.
    return std::chrono::microseconds(qint64(std::llround(seconds * 1e6)));
}

int partNumber(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    // Text that is not a number becomes 0, which the parser's check for values below 1 then drops.
    return ok ? n : 0;
}

}  // namespace

QJsonObject WordTiming::toJson() const {
    return {{QStringLiteral("word"), word},
            {QStringLiteral("ayah"), ayah},
            {QStringLiteral("position"), position},
            {QStringLiteral("start_ms"), startMs()},
            {QStringLiteral("end_ms"), endMs()}};
}

int SurahWordAlignment::wordIndexAt(std::chrono::microseconds position) const {
    return indexSoundingAt(words, position);
}

// A member of the wrong type throws and so rejects the whole alignment, while segments and words
// that merely lack something are skipped. The words come back ordered by start and the ayah spans
// by ayah number.
SurahWordAlignment parseSurahWordAlignment(const QJsonObject& json) {
    // Only the type is checked here; the number itself does not enter the result.
    for (const char* member : {"surah", "detected_surah"}) {
        const QJsonValue value = json.value(QLatin1String(member));
        if (value.isUndefined() || value.isNull()) continue;
        if (!value.isDouble())
            throw AppError(QStringLiteral("alignment member \"%1\" is not a number").arg(QLatin1String(member)));
        break;  // "detected_surah" only stands in for a missing "surah"
    }
    QList<WordTiming> words;
    const QJsonValue segments = json.value(QLatin1String("segments"));
    // A missing or non-array "segments" reads as an empty array and leads to an alignment without
    // words.
    for (const QJsonValue& item : segments.toArray()) {
        if (!item.isObject()) continue;
        const QJsonObject segment = item.toObject();
        // Segments carrying an error or a special type contribute no words.
        if (!segment.value(QLatin1String("error")).toString().isEmpty()) continue;
        if (!segment.value(QLatin1String("special_type")).toString().isEmpty()) continue;
        const QJsonValue from = segment.value(QLatin1String("time_from"));
        if (from.isUndefined() || from.isNull()) continue;
        if (!from.isDouble()) throw AppError(QStringLiteral("alignment member \"time_from\" is not a number"));
        const QJsonArray list = segment.value(QLatin1String("words")).toArray();
        for (const QJsonValue& w : list) {
            if (!w.isObject()) continue;
            const QJsonObject word = w.toObject();
            const QJsonValue written = word.value(QLatin1String("word"));
            // A missing "word" passes and leaves the text empty; anything else that is not a
            // string, null included, throws.
            if (!written.isUndefined() && !written.isString())
                throw AppError(QStringLiteral("alignment member \"word\" is not text"));
            const QJsonValue location = word.value(QLatin1String("location"));
            if (!location.isString()) continue;
            // The location has three parts: "2:255:3" gives ayah 255 and position 3.
            const QStringList parts = location.toString().split(QLatin1Char(':'));
            if (parts.size() != 3) continue;
            const int ayah = partNumber(parts[1]);
            const int position = partNumber(parts[2]);
            if (ayah < 1 || position < 1) continue;
            const QJsonValue start = word.value(QLatin1String("start"));
            const QJsonValue end = word.value(QLatin1String("end"));
            if (!start.isDouble() || !end.isDouble()) continue;
            // Word times count from the start of their segment, so "time_from" is added: 12.5 with
            // a word from 0.4 to 0.9 gives 12900000 to 13400000 microseconds in the recording.
            words.append({written.toString(), ayah, position, micros(from.toDouble() + start.toDouble()),
                          micros(from.toDouble() + end.toDouble())});
        }
    }
    // Words starting together are ordered by position, and those equal in both keep the order of
    // the file.
    std::stable_sort(words.begin(), words.end(), [](const WordTiming& a, const WordTiming& b) {
        return a.start != b.start ? a.start < b.start : a.position < b.position;
    });
    // The map is keyed by ayah, which puts the spans in ascending order when its values are taken.
    QMap<int, AyahTiming> spans;
    for (const WordTiming& w : words) {
        auto found = spans.find(w.ayah);
        if (found == spans.end()) {
            spans.insert(w.ayah, {w.ayah, w.start, w.end});
        } else {
            found->start = std::min(found->start, w.start);
            // A word that starts later can end earlier, so the larger end is kept: after an end at
            // 5.0 s, one at 4.8 s leaves the span at 5.0. An ayah recited twice gets one span over
            // both recitals.
            found->end = std::max(found->end, w.end);
        }
    }
    return {spans.values(), words};
}

// Malformed JSON, a member of the wrong type and an alignment without words all give the same
// empty answer, so load() can go on to its next source or give up without handling exceptions.
std::optional<SurahWordAlignment> parseSurahWordAlignmentText(const QByteArray& text) {
    try {
        const QJsonDocument doc = QJsonDocument::fromJson(text);
        if (!doc.isObject()) return std::nullopt;
        SurahWordAlignment alignment = parseSurahWordAlignment(doc.object());
        if (alignment.words.isEmpty()) return std::nullopt;
        return alignment;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Either source of coverage is enough; a slug in the built-in table needs no index to have been
// loaded.
bool hasWordTimingFor(const QString& slug, int surah) {
    const auto builtIn = builtInCoverage().constFind(slug);
    if (builtIn != builtInCoverage().constEnd() && builtIn->contains(surah)) return true;
    return serverWordTimingCoverage(slug).contains(surah);
}

// Holds the built-in slugs only; those learned from the index do not appear here. The set is built
// at the first call and shared afterwards.
const QSet<QString>& wordTimingSlugs() {
    static const QSet<QString> slugs = [] {
        QSet<QString> keys;
        for (auto it = builtInCoverage().begin(); it != builtInCoverage().end(); ++it) keys.insert(it.key());
        return keys;
    }();
    return slugs;
}

// Returns how many reciters were registered. A malformed entry is passed over without affecting
// the others, and 0 is returned when the index is not an object or has no "reciters" object.
int registerServerWordTimingIndex(const QJsonValue& json) {
    const QJsonValue reciters = json.toObject().value(QLatin1String("reciters"));
    if (!json.isObject() || !reciters.isObject()) return 0;
    int count = 0;
    const QJsonObject table = reciters.toObject();
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QJsonValue surahs = it.value().toObject().value(QLatin1String("surahs"));
        if (!it.value().isObject() || !surahs.isArray()) continue;
        QSet<int> set;
        for (const QJsonValue& n : surahs.toArray()) {
            if (!n.isDouble()) continue;
            const double v = n.toDouble();
            // The range is checked before the fraction is cut off: 1.9 counts as surah 1, while
            // 0.5 and 114.5 are refused.
            if (v >= 1 && v <= 114) set.insert(int(std::trunc(v)));
        }
        // A reciter left without a valid surah is neither registered nor counted.
        if (set.isEmpty()) continue;
        registerServerWordTimingCoverage(it.key(), set);
        ++count;
    }
    return count;
}

// No base address, a failed request and an unreadable index all end in 0, the same as an index
// that registers nobody.
QCoro::Task<int> loadServerWordTimingIndex(ServerUrlLookup timingBase) {
    // An empty lookup falls back to the preferred base.
    const std::optional<QUrl> base = timingBase ? timingBase() : preferredTimingBase();
    if (!base) co_return 0;
    try {
        HttpClient client(HttpTimeouts{10s, 10s, 10s, 10s});
        HttpRequest request;
        request.url = joinUrl(*base, QStringLiteral("/index.json"));
        request.maxBodyBytes = kMaxAlignmentBytes;
        const HttpResponse answer = co_await client.send(std::move(request));
        if (!answer.isSuccess()) co_return 0;
        const std::optional<QString> text = strictUtf8Text(answer.body);
        if (!text) co_return 0;
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
        co_return registerServerWordTimingIndex(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue());
    } catch (const std::exception&) {
        co_return 0;
    }
}

std::optional<QUrl> preferredWordTimingBase() {
    const std::optional<QUrl> server = recitationServerBase(recitationHostPreference(kQuranWordTimingHostKey));
    if (!server) return std::nullopt;
    return joinUrl(*server, QLatin1String(server_paths::kServerWordTimings));
}

// An empty lookup is replaced by the preferred base. The lookup is kept, not its result, and is
// called again for each question, so a changed answer applies without a new repository.
ServerWordTimingRepository::ServerWordTimingRepository(std::shared_ptr<QuranAudioSourceProvider> provider,
                                                       ServerUrlLookup base)
    : m_provider(std::move(provider)), m_base(base ? std::move(base) : ServerUrlLookup(&preferredWordTimingBase)) {}

namespace {

bool slugCovers(const std::optional<Recitation>& recitation, int surah) {
    return recitation && recitation->wordTimingSlug && hasWordTimingFor(*recitation->wordTimingSlug, surah);
}

}  // namespace

// Tells whether asking the server makes sense, without sending a request. A copy on disk is not
// considered, so getAlignment() may still answer when this is false for lack of a base.
bool ServerWordTimingRepository::serverCouldAnswer(const QString& reciterId, int surah) const {
    return slugCovers(m_provider->recitationOrNull(reciterId), surah) && m_base().has_value();
}

QCoro::Task<std::optional<SurahWordAlignment>> ServerWordTimingRepository::getAlignment(QString reciterId, int surah) {
    const std::optional<Recitation> recitation = m_provider->recitationOrNull(reciterId);
    if (!slugCovers(recitation, surah)) co_return std::nullopt;
    // The slug can be dereferenced because slugCovers() has confirmed both the recitation and its
    // slug.
    const QString slug = *recitation->wordTimingSlug;
    const QString key = reciterId + QLatin1Char(':') + QString::number(surah);
    // Loads are requested by reciter and surah, and the factory captures its values by copy
    // because load() goes on past this statement.
    const auto running = m_loads.get(key, [this, reciterId, slug, surah] { return load(reciterId, slug, surah); });
    std::optional<SurahWordAlignment> answer;
    try {
        answer = co_await running.future;
    } catch (const std::exception&) {}
    // A load that brought nothing is dropped by its key and id, so a later request can try again
    // instead of meeting the old failure.
    if (!answer) m_loads.forget(key, running.id);
    co_return answer;
}

// The disk is tried before the base is looked up, so a kept copy works without a server.
QCoro::Task<std::optional<SurahWordAlignment>> ServerWordTimingRepository::load(QString reciterId, QString slug,
                                                                                int surah) {
    try {
        const std::optional<QString> path = co_await m_provider->getLocalWordTimingPath(reciterId, surah);
        if (path) {
            QFile file(*path);
            if (file.open(QIODevice::ReadOnly)) {
                std::optional<SurahWordAlignment> local = parseSurahWordAlignmentText(file.readAll());
                // A file that does not parse or has no words falls through to the server.
                if (local) co_return local;
            }
        }
    } catch (const std::exception&) {
        // No usable copy on disk; the server is asked.
    }
    const std::optional<QUrl> base = m_base();
    if (!base) co_return std::nullopt;
    QByteArray body;
    try {
        HttpClient client(HttpTimeouts{20s, 20s, 20s, 20s});
        HttpRequest request;
        request.url = joinUrl(*base, QLatin1Char('/') + slug + QLatin1Char('/') + surahTimingFileName(surah));
        request.maxBodyBytes = kMaxAlignmentBytes;
        const HttpResponse answer = co_await client.send(std::move(request));
        // Strict UTF-8 is required because the body is later turned into a QString for saving, and
        // that conversion would replace malformed bytes silently.
        if (!answer.isSuccess() || !strictUtf8Text(answer.body)) co_return std::nullopt;
        body = answer.body;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    // Parsing comes before saving, so only a body that yields words is kept.
    std::optional<SurahWordAlignment> alignment = parseSurahWordAlignmentText(body);
    if (!alignment) co_return std::nullopt;
    // Kept beside the audio for the next time; a failed save costs only a
    // fetch then.
    startDetachedLogging(m_provider->saveWordTiming(reciterId, surah, QString::fromUtf8(body)),
                         QStringLiteral("[QuranAudio] word timings not kept: "));
    // The answer does not wait for the save to finish.
    co_return alignment;
}

// The ayah times are the spans built from the words, so a surah without word timings has none here
// either.
QCoro::Task<std::optional<SurahAyahTimings>> ServerWordTimingRepository::getSurahTimings(QString reciterId, int surah) {
    const std::optional<SurahWordAlignment> alignment = co_await getAlignment(reciterId, surah);
    if (!alignment || alignment->words.isEmpty()) co_return std::nullopt;
    co_return SurahAyahTimings{reciterId, surah, alignment->ayahs};
}

// One ayah costs the whole surah's alignment, since the times are looked up in its full list.
QCoro::Task<std::optional<AyahTiming>> ServerWordTimingRepository::getAyahTiming(QString reciterId, int surah,
                                                                                 int ayah) {
    const std::optional<SurahAyahTimings> timings = co_await getSurahTimings(reciterId, surah);
    if (!timings) co_return std::nullopt;
    co_return timings->timingForAyah(ayah);
}
