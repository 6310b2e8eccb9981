/*
 * Turns catalogue JSON into the flat list of recitations and holds small helpers for reciter order
 * and layout. Envelopes are read into reciters with their recordings, timed reads, and an optional
 * ranking and portraits; broken structure throws CatalogFormatError, while stray values inside
 * lists are often just dropped. toRecitations then makes one entry per recording, choosing its id
 * and its timing source. It also writes to a coverage map shared by the whole program, so the
 * order in which catalogues are converted can affect the result.
 */
#include "features/quran_audio/quran_audio_catalog.h"

#include "features/quran_audio/json_text.h"
#include "platform/assets/asset_bundle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cmath>

namespace {

// Strict because recordings and reads are matched by id: a missing, textual or non-finite id
// throws, which ends the parsing of the whole envelope. A fraction is cut off, so 12.7 gives 12.
qint64 requiredId(const QJsonObject& o, const char* what) {
    const QJsonValue id = o.value(QLatin1String("id"));
    if (!id.isDouble() || !std::isfinite(id.toDouble()))
        throw CatalogFormatError(QStringLiteral("catalogue %1 without a numeric id").arg(QLatin1String(what)));
    return qint64(std::trunc(id.toDouble()));
}

// Absent and null both mean an empty list; any other value that is not an array throws.
QJsonArray arrayOrEmpty(const QJsonValue& value, const char* what) {
    if (value.isUndefined() || value.isNull()) return {};
    if (!value.isArray())
        throw CatalogFormatError(QStringLiteral("catalogue member %1 is not an array").arg(QLatin1String(what)));
    return value.toArray();
}

QJsonObject objectElement(const QJsonValue& value) {
    if (!value.isObject()) throw CatalogFormatError(QStringLiteral("catalogue element is not an object"));
    return value.toObject();
}

// Pieces that are not whole numbers from 1 to 114 are dropped and repeats merge: "1, 2,x,115,2"
// gives the set of 1 and 2.
QSet<int> surahSet(const QJsonValue& value) {
    QSet<int> out;
    for (const QString& piece : jsonTextOf(value).split(QLatin1Char(','))) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= 114) out.insert(n);
    }
    return out;
}

// A static local, built on first use and handed out by reference, so one map serves every
// catalogue converted during the run.
QHash<QString, QSet<int>>& coverage() {
    static QHash<QString, QSet<int>> map;
    return map;
}

// An accepted slug becomes the recitation's id, so it has to be a single path segment. A refused
// one is no error: toRecitations falls back to another id.
bool isPlainSegment(const QString& slug) {
    return !slug.isEmpty() && slug != QLatin1String(".") && slug != QLatin1String("..") &&
           !slug.contains(QLatin1Char('/')) && !slug.contains(QLatin1Char('\\'));
}

// Recordings the program knows by name rather than by number.
std::optional<QString> knownRecordingId(qint64 recordingId) {
    switch (recordingId) {
    case 270:
        return QStringLiteral("talvorin_qaloon");
    case 75:
        return QStringLiteral("mesquell_qaloon");
    case 208:
        return QStringLiteral("orrinda_qaloon");
    default:
        return std::nullopt;
    }
}

// Three outcomes to keep apart: no portraits object gives none for the whole map, null or blank
// text gives a key with no address, and other text gives a key with the trimmed address.
std::optional<QMap<QString, std::optional<QString>>> portraitsFromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    QMap<QString, std::optional<QString>> out;
    const QJsonObject o = value.toObject();
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        // Only text or null say something; a stray number must not withdraw
        // a reciter's picture.
        if (!it.value().isString() && !it.value().isNull()) continue;
        const QString address = it.value().isString() ? it.value().toString().trimmed() : QString();
        out.insert(it.key(), address.isEmpty() ? std::nullopt : std::optional<QString>(address));
    }
    return out;
}

}  // namespace

Mp3QuranMoshaf Mp3QuranMoshaf::fromJson(const QJsonObject& o) {
    Mp3QuranMoshaf m;
    m.id = requiredId(o, "recording");
    m.name = jsonTextOf(o.value(QLatin1String("name")));
    m.server = jsonTextOf(o.value(QLatin1String("server")));
    m.surahs = surahSet(o.value(QLatin1String("surah_list")));
    m.timingSurahs = surahSet(o.value(QLatin1String("timing_surahs")));
    m.surahAudio = SurahAudioIdentity::parseList(o.value(QLatin1String("surah_audio")));
    m.slug = jsonOptionalText(o.value(QLatin1String("slug")));
    m.image = jsonOptionalText(o.value(QLatin1String("image")));
    return m;
}

// One malformed recording throws out of here and so fails the whole catalogue, not just this
// reciter.
Mp3QuranCatalogReciter Mp3QuranCatalogReciter::fromJson(const QJsonObject& o) {
    Mp3QuranCatalogReciter r;
    r.id = requiredId(o, "reciter");
    r.name = jsonTextOf(o.value(QLatin1String("name")));
    for (const QJsonValue& m : arrayOrEmpty(o.value(QLatin1String("moshaf")), "moshaf"))
        r.moshaf.append(Mp3QuranMoshaf::fromJson(objectElement(m)));
    return r;
}

// Looks for the word anywhere in the text, so a longer description containing it counts too.
bool Mp3QuranReadTiming::isQaloon() const { return riwayah.contains(QStringLiteral("قالون")); }

Mp3QuranReadTiming Mp3QuranReadTiming::fromJson(const QJsonObject& o) {
    // Presence decides, not content: an empty "rewaya" still wins over a filled "moshaf".
    const auto firstPresent = [&o](std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            if (o.contains(QLatin1String(key))) return jsonTextOf(o.value(QLatin1String(key)));
        return QString();
    };
    Mp3QuranReadTiming t;
    t.id = requiredId(o, "read");
    t.riwayah = firstPresent({"rewaya", "riwayah", "moshaf"});
    t.server = firstPresent({"server", "folder_url"});
    return t;
}

// The mark still holds at the very moment of its end date; an id without a mark is not new.
bool ReciterRanking::isNew(const QString& id, const QDateTime& now) const {
    for (const auto& [key, until] : newUntil)
        if (key == id) return now <= until;
    return false;
}

int ReciterRanking::newIndexOf(const QString& id) const {
    for (int i = 0; i < newUntil.size(); ++i)
        if (newUntil[i].first == id) return i;
    return -1;
}

// Lenient about entries, strict about lists: a bad entry is skipped, but a "popular", "new" or
// "hidden" member that is not an array throws. A value that is no object gives none, which differs
// from an empty ranking.
std::optional<ReciterRanking> ReciterRanking::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    ReciterRanking ranking;
    for (const QJsonValue& v : arrayOrEmpty(o.value(QLatin1String("popular")), "popular"))
        if (v.isString()) ranking.popular.append(v.toString());
    for (const QJsonValue& v : arrayOrEmpty(o.value(QLatin1String("new")), "new")) {
        if (!v.isObject()) continue;
        const QJsonObject entry = v.toObject();
        const QJsonValue id = entry.value(QLatin1String("id"));
        if (!id.isString()) continue;
        const QDateTime until =
            QDateTime::fromString(jsonTextOf(entry.value(QLatin1String("until"))), Qt::ISODateWithMs);
        if (!until.isValid()) continue;
        // A later entry for the same id replaces the earlier one in place.
        const int at = ranking.newIndexOf(id.toString());
        // Ids a, b, a keep the order a, b, with a taking the later entry's date.
        if (at >= 0)
            ranking.newUntil[at].second = until;
        else
            ranking.newUntil.append({id.toString(), until});
    }
    for (const QJsonValue& v : arrayOrEmpty(o.value(QLatin1String("hidden")), "hidden"))
        if (v.isString()) ranking.hidden.insert(v.toString());
    return ranking;
}

// A reciters value that is no object yields an empty list without an error, yet inside the
// envelope each element must be an object.
QuranAudioCatalog quranAudioCatalogFromEnvelopes(const QJsonValue& reciters, const std::optional<QJsonValue>& reads) {
    QuranAudioCatalog catalog;
    if (reciters.isObject()) {
        const QJsonObject envelope = reciters.toObject();
        for (const QJsonValue& r : arrayOrEmpty(envelope.value(QLatin1String("reciters")), "reciters"))
            catalog.reciters.append(Mp3QuranCatalogReciter::fromJson(objectElement(r)));
        catalog.ranking = ReciterRanking::fromJson(envelope.value(QLatin1String("ranking")));
        catalog.portraits = portraitsFromJson(envelope.value(QLatin1String("portraits")));
    }
    if (reads) {
        // The reads may come wrapped in an object or as a bare array.
        const QJsonValue list = reads->isObject() ? reads->toObject().value(QLatin1String("reads")) : *reads;
        for (const QJsonValue& r : arrayOrEmpty(list, "reads"))
            catalog.reads.append(Mp3QuranReadTiming::fromJson(objectElement(r)));
    }
    return catalog;
}

namespace {

// A file that cannot be loaded and one that does not parse look the same to the caller: none.
std::optional<QJsonValue> shippedJson(const AssetBundle& bundle, const char* file) {
    QByteArray bytes;
    try {
        bytes = bundle.load(QStringLiteral("assets/data/quran_audio/catalog/") + QLatin1String(file));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

}  // namespace

BundledQuranAudioCatalogs loadBundledQuranAudioCatalogs(const AssetBundle& bundle) {
    const std::optional<QJsonValue> reciters = shippedJson(bundle, "mp3quran_reciters.json");
    const std::optional<QJsonValue> reads = shippedJson(bundle, "mp3quran_timing_reads.json");
    const std::optional<QJsonValue> maker = shippedJson(bundle, "self_hosted_reciters.json");
    BundledQuranAudioCatalogs out;
    // Reads only matter beside reciters, so without the reciters file they are ignored. A format
    // error in either catalogue leaves the function at once, and neither is returned.
    if (reciters) out.mp3quran = quranAudioCatalogFromEnvelopes(*reciters, reads);
    if (maker) out.selfHosted = quranAudioCatalogFromEnvelopes(*maker, std::nullopt);
    return out;
}

QString normalizeMp3QuranServer(const QString& address) {
    QString text = address.trimmed();
    if (text.isEmpty()) return text;
    const QUrl url(text, QUrl::StrictMode);
    // An address that strict parsing refuses is still compared, as plain text. For a valid one, a
    // path such as /a/./b/ ends up as /a/b.
    if (url.isValid()) text = url.adjusted(QUrl::NormalizePathSegments).toString();
    if (text.endsWith(QLatin1Char('/'))) text.chop(1);
    return text;
}

// Replaces the set stored for the id, it does not add to it.
void registerServerWordTimingCoverage(const QString& id, const QSet<int>& surahs) { coverage().insert(id, surahs); }

// An unknown id gives an empty set, which toRecitations reads as no word timings.
QSet<int> serverWordTimingCoverage(const QString& id) { return coverage().value(id); }

QList<Recitation> QuranAudioCatalog::toRecitations(const QSet<QString>& wordTimedIds, const QString& source) const {
    // Keyed by read id, which is compared with the recording's id below; of two reads with the
    // same id the later one stays.
    QHash<qint64, Mp3QuranReadTiming> qaloonReads;
    for (const Mp3QuranReadTiming& read : reads)
        if (read.isQaloon()) qaloonReads.insert(read.id, read);

    QList<Recitation> out;
    for (const Mp3QuranCatalogReciter& reciter : reciters) {
        for (const Mp3QuranMoshaf& m : reciter.moshaf) {
            const auto read = qaloonReads.constFind(m.id);
            // An equal id is not enough: the read must also name the same server folder, or its
            // timings could belong to another recording.
            const bool timedByRead = read != qaloonReads.constEnd() &&
                                     normalizeMp3QuranServer(read->server) == normalizeMp3QuranServer(m.server);
            // The slug comes first, then the known name, then one built from both numbers: reciter
            // 5 with recording 12 gives mp3quran_5_12, so a reciter's recordings stay apart.
            QString id;
            if (m.slug && isPlainSegment(*m.slug))
                id = *m.slug;
            else if (const auto known = knownRecordingId(m.id))
                id = *known;
            else
                id = QStringLiteral("mp3quran_%1_%2").arg(reciter.id).arg(m.id);
            // Only a non-empty set is registered, so a catalogue that lists no timings does not
            // wipe what an earlier one taught. The last test below then finds that earlier
            // coverage under the same id.
            if (!m.timingSurahs.isEmpty()) registerServerWordTimingCoverage(id, m.timingSurahs);
            const bool wordTimed =
                wordTimedIds.contains(id) || !m.timingSurahs.isEmpty() || !serverWordTimingCoverage(id).isEmpty();

            Recitation r;
            r.id = id;
            r.reciterId = id;
            r.riwayah = m.name;
            // Either timing source is enough for ayah timestamps. Both can apply at once, and
            // timingReadId and wordTimingSlug record which ones do.
            r.audioType =
                timedByRead || wordTimed ? QuranAudioType::surahWithAyahTimestamps : QuranAudioType::surahOnly;
            r.source = source;
            r.server = m.server;
            r.arabicName = reciter.name;
            r.englishName = reciter.name;
            r.mp3quranReciterId = reciter.id;
            if (timedByRead) r.timingReadId = read->id;
            if (wordTimed) r.wordTimingSlug = id;
            r.availableSurahs = m.surahs;
            r.imageUrl = m.image;
            r.surahAudio = m.surahAudio;
            out.append(r);
        }
    }
    return out;
}

// The target counts positions after the item is taken out: moving 0 to 2 in a, b, c, d gives b, c,
// a, d. A target beyond the ends is clamped, while a source outside the list returns the order
// unchanged.
QStringList moveReciter(const QStringList& order, int from, int to) {
    QStringList copy = order;
    if (from < 0 || from >= copy.size()) return copy;
    const QString id = copy.takeAt(from);
    copy.insert(std::clamp(to, 0, int(copy.size())), id);
    return copy;
}

// These words are what reciterLayoutFromWire recognises, so changing one makes text written with
// the old word unreadable.
QString reciterLayoutWire(ReciterLayout layout) {
    switch (layout) {
    case ReciterLayout::twoColumns:
        return QStringLiteral("two");
    case ReciterLayout::threeColumns:
        return QStringLiteral("three");
    case ReciterLayout::list:
        return QStringLiteral("list");
    case ReciterLayout::names:
        return QStringLiteral("names");
    }
    return {};
}

// Compares against reciterLayoutWire, so each word is spelled in one place only. A new layout has
// to join this list as well, or its text reads back as none, like any unknown text.
std::optional<ReciterLayout> reciterLayoutFromWire(const QString& text) {
    for (ReciterLayout l :
         {ReciterLayout::twoColumns, ReciterLayout::threeColumns, ReciterLayout::list, ReciterLayout::names})
        if (reciterLayoutWire(l) == text) return l;
    return std::nullopt;
}
