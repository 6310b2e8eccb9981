/*
 * Keeps the table of recitations, decides which are offered and in what order, and answers where a
 * surah's audio is played from. Entries sit in m_recitations by id, with m_order holding the order
 * of first arrival; both must hold the same ids. recitationList arranges that table by ranking,
 * name and completeness. resolveSurahAudioSource asks the cache store first and builds a remote
 * address only when no current file is found; streamUri then passes that address through the probe
 * and the redirects learnt in m_streamHops. Bad ids, bad surah numbers and silent hosts are
 * reported as QuranAudioException.
 */
#include "features/quran_audio/quran_audio_source_provider.h"

#include "core/hosts/server_hosts.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/recitation_failure.h"
#include "platform/base/clock.h"
#include "platform/http/http_client.h"
#include "platform/http/secure_address.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <map>

using namespace std::chrono_literals;

namespace {

// Both ends are valid, so 1 and 114 pass while 0 and 115 throw. The public methods call this
// before they reach the cache store or build an address.
void checkSurah(int surah) {
    if (surah < 1 || surah > 114) throw QuranAudioException(QStringLiteral("Unsupported surah number: %1").arg(surah));
}

// One row of the built-in table. An empty `surahs` means that no limit is listed, not that the
// recording has no surahs.
struct BuiltIn {
    const char* id;
    const char* riwayah;
    bool timed;
    int reciter;
    int read;  // 0: none
    QList<int> surahs;
};

// The folders sit under the recitation server the user set (empty until
// then), one per recording. The reciters' names come with the catalogue
// that server gives; until then the entries carry none rather than a
// made-up one.
QList<BuiltIn> builtIns() {
    const char* murattal = "قالون عن نافع - مرتل";
    const char* qalun = "قالون عن نافع";
    return {
        {"talvorin_qaloon", qalun, true, 118, 270, {}},
        {"mp3quran_201_199", murattal, false, 201, 0, {}},
        {"orrinda_qaloon", qalun, true, 81, 208, {}},
        {"mp3quran_212_212", murattal, false, 212, 0, {}},
        {"mp3quran_237_287", murattal, false, 237, 0, {}},
        {"mp3quran_265_280", murattal, false, 265, 0, {}},
        {"mp3quran_274_274", murattal, false, 274, 0, {}},
        {"mp3quran_275_275", murattal, false, 275, 0, {}},
        {"mp3quran_279_291", murattal, false, 279, 0, {}},
        {"mp3quran_44_45", murattal, false, 44, 0, {1, 12, 40, 50, 53, 75, 76}},
        {"mesquell_qaloon", qalun, true, 40, 75, {}},
    };
}

// Entries 1, 11, 3 and 7 of the built-in table, the first two pinned.
const char* const kPreferred[] = {"talvorin_qaloon", "mesquell_qaloon", "orrinda_qaloon", "mp3quran_274_274"};

// An entry without a name gives an empty string. Two unnamed entries would compare equal, so
// callers test for empty before they trust a match.
QString nameOf(const Recitation& r) { return normalizeReciterName(r.arabicName.value_or(QString())); }

// The public catalogue names the reading in each recording's title
// ("قالون عن نافع - مرتل"); its reading numbers are not documented.
bool isQaloon(const Recitation& r) { return r.riwayah.contains(QStringLiteral("قالون")); }

// Qalun recordings ahead of the other readings, each group in its order.
void qaloonFirst(QList<Recitation>& list) { std::stable_partition(list.begin(), list.end(), isQaloon); }

}  // namespace

// Drops or folds one UTF-16 unit at a time, then tidies the spaces. The result is meant for
// comparing names, not for showing them.
QString normalizeReciterName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const ushort u = c.unicode();
        // Marks and the tatweel are left out altogether, so a vowelled name equals the same name
        // written bare.
        if ((u >= 0x0610 && u <= 0x061A) || (u >= 0x064B && u <= 0x065F) || u == 0x0670 ||
            (u >= 0x06D6 && u <= 0x06ED) || u == 0x0640)
            continue;
        // The four alif forms become the bare alif, ta marbuta becomes ha and alif maqsura becomes
        // ya, so common spelling variants of one name meet.
        if (u == 0x0623 || u == 0x0625 || u == 0x0622 || u == 0x0671)
            c = QChar(0x0627);
        else if (u == 0x0629)
            c = QChar(0x0647);
        else if (u == 0x0649)
            c = QChar(0x064A);
        out.append(c);
    }
    // Static, so the pattern is compiled once. Trimming comes last, when runs of whitespace at
    // either end have already shrunk to a single space.
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    return out.replace(spaces, QStringLiteral(" ")).trimmed();
}

// A null store is replaced by one that does nothing and an empty probe by probeRedirect, so the
// other methods use both without a check. The given recitations pass through the same filter as
// later merges.
QuranAudioSourceProvider::QuranAudioSourceProvider(std::shared_ptr<QuranAudioCacheStore> cacheStore,
                                                   QList<Recitation> recitations, Probe probe)
    : m_cacheStore(cacheStore ? std::move(cacheStore) : std::make_shared<NoopQuranAudioCacheStore>()),
      m_probe(probe ? std::move(probe) : Probe(&QuranAudioSourceProvider::probeRedirect)) {
    makerServerNamed = [] { return hostNamed(ServerHost::recitationServer); };
    mergeRecitations(recitations);
}

QList<Recitation> QuranAudioSourceProvider::builtInQaloonRecitations() {
    QList<Recitation> out;
    for (const BuiltIn& b : builtIns()) {
        Recitation r;
        r.id = QString::fromLatin1(b.id);
        r.reciterId = r.id;
        r.riwayah = QString::fromUtf8(b.riwayah);
        r.audioType = b.timed ? QuranAudioType::surahWithAyahTimestamps : QuranAudioType::surahOnly;
        // Only these three surahs have a count in the built-in entries. For the others
        // getAyahCount has nothing to give, and validateAyah then accepts whatever ayah it is
        // handed.
        r.ayahCounts = {{1, 7}, {2, 285}, {114, 6}};
        r.mp3quranReciterId = b.reciter;
        // A 0 in the table leaves the id unset, so that it is not taken for a real one.
        if (b.read) r.timingReadId = b.read;
        r.availableSurahs = QSet<int>(b.surahs.begin(), b.surahs.end());
        out.append(r);
    }
    return out;
}

std::unique_ptr<QuranAudioSourceProvider>
QuranAudioSourceProvider::qaloonDefaults(std::shared_ptr<QuranAudioCacheStore> cacheStore, Probe probe) {
    auto provider =
        std::make_unique<QuranAudioSourceProvider>(std::move(cacheStore), QList<Recitation>{}, std::move(probe));
    // The built-in entries have no server until the catalogue names one;
    // they are taken as they are.
    for (const Recitation& r : builtInQaloonRecitations()) {
        // Written straight into the table, past the server check in mergeRecitations. Both
        // containers are filled together because the lists walk m_order and look each id up in the
        // hash.
        provider->m_order.append(r.id);
        provider->m_recitations.insert(r.id, r);
    }
    return provider;
}

// For callers that need the entry: an unknown id throws. recitationOrNull is the form for callers
// that can go on without it.
Recitation QuranAudioSourceProvider::getRecitation(const QString& id) const {
    const auto it = m_recitations.constFind(id);
    if (it == m_recitations.constEnd()) throw QuranAudioException(QStringLiteral("Unsupported Quran reciter: ") + id);
    return *it;
}

std::optional<Recitation> QuranAudioSourceProvider::recitationOrNull(const QString& id) const {
    const auto it = m_recitations.constFind(id);
    if (it == m_recitations.constEnd()) return std::nullopt;
    return *it;
}

// Adds or replaces entries by id. A known id keeps its place in m_order while its record is
// replaced as a whole; if one list names an id twice, the later record wins at the earlier place.
void QuranAudioSourceProvider::mergeRecitations(const QList<Recitation>& list) {
    for (Recitation r : list) {
        if (!isSafeRecitationId(r.id)) {
            qDebug().noquote() << QStringLiteral(
                                      "[QuranAudio] recitation dropped: its id is not a plain folder name: ") +
                                      r.id;
            continue;
        }
        if (!isWebAddress(r.server)) {
            qDebug().noquote() << QStringLiteral(
                                      "[QuranAudio] recitation dropped: its server is not an https address: ") +
                                      r.id;
            continue;
        }
        // A bad surah address costs only itself. Erasing gives the next iterator, so the loop
        // advances by hand in the other branch alone.
        for (auto it = r.surahFiles.begin(); it != r.surahFiles.end();) {
            if (isWebAddress(it.value()))
                ++it;
            else
                it = r.surahFiles.erase(it);
        }
        if (r.imageUrl && !isWebAddress(*r.imageUrl)) r.imageUrl.reset();
        if (!m_recitations.contains(r.id)) m_order.append(r.id);
        m_recitations.insert(r.id, r);
    }
}

// The learnt redirects stay, since they are kept by address and not by recitation id.
void QuranAudioSourceProvider::replaceRecitations(const QList<Recitation>& list) {
    m_order.clear();
    m_recitations.clear();
    mergeRecitations(list);
}

// A saved record replaces the one in the table, except that a record without audio identities
// takes over those already known. Without this, isLocalSurahOutdated would lose what it compares
// downloads with.
void QuranAudioSourceProvider::mergeSavedRecitations(const QList<Recitation>& list) {
    QList<Recitation> carried;
    for (Recitation saved : list) {
        const auto it = m_recitations.constFind(saved.id);
        if (saved.surahAudio.isEmpty() && it != m_recitations.constEnd() && !it->surahAudio.isEmpty())
            saved.surahAudio = it->surahAudio;
        carried.append(saved);
    }
    mergeRecitations(carried);
}

QList<Recitation> QuranAudioSourceProvider::allRecitations() const {
    QList<Recitation> out;
    for (const QString& id : m_order) out.append(m_recitations.value(id));
    return out;
}

// Sorts the offered entries into groups, joins the groups, pulls the two pinned ones to the front
// and finally puts Qalun first. With an empty ranking and names for all built-in entries, table
// places 1 to 11 come out as 1, 11, 3, 7, 2, 4, 5, 6, 8, 9, 10.
QList<Recitation> QuranAudioSourceProvider::recitationList() const {
    // The names the preferred entries carry now (from the catalogue), so a
    // recording of the same reciter under another id is placed with them.
    QStringList preferred;
    for (const char* id : kPreferred) {
        const auto it = m_recitations.constFind(QString::fromLatin1(id));
        preferred.append(it == m_recitations.constEnd() ? QString() : nameOf(*it));
    }
    // Keyed by rank, so walking a map gives display order; entries with equal keys keep the order
    // in which they were added.
    std::multimap<int, Recitation> popular, fresh, preferredBucket;
    QList<Recitation> makers, incomplete, others;
    QSet<int> preferredTaken;
    for (const QString& id : m_order) {
        const Recitation& r = m_recitations[id];
        // An entry lands in the first group that takes it, so the order of these tests is the
        // order of precedence: one that is both popular and new counts as popular.
        if (ranking.hidden.contains(id) || !isOffered(r)) continue;
        const int popularAt = int(ranking.popular.lastIndexOf(id));
        const int newAt = ranking.newIndexOf(id);
        if (popularAt >= 0) {
            popular.emplace(popularAt, r);
            continue;
        }
        if (newAt >= 0) {
            fresh.emplace(newAt, r);
            continue;
        }
        if (ranking.isEmpty() && r.source == kSelfHostedRecitationSource) {
            makers.append(r);
            continue;
        }
        // Tested before the preferred names, so an incomplete recording cannot take the place of a
        // preferred reciter.
        if (r.isIncomplete()) {
            incomplete.append(r);
            continue;
        }
        const int k = int(preferred.indexOf(nameOf(r)));
        // Each preferred name is given out once. A second recording by the same reciter falls
        // through to the others.
        if (k >= 0 && !preferredTaken.contains(k) && !nameOf(r).isEmpty()) {
            preferredTaken.insert(k);
            preferredBucket.emplace(k, r);
            continue;
        }
        others.append(r);
    }
    // Complete before incomplete within each reading.
    QList<Recitation> rest = others + incomplete;
    // The partition is stable and the complete entries come first in `rest`, which yields complete
    // Qalun, incomplete Qalun, then complete and incomplete ones of other readings.
    qaloonFirst(rest);
    QList<Recitation> layout;
    for (const auto& [key, r] : popular) layout.append(r);
    for (const auto& [key, r] : fresh) layout.append(r);
    layout += makers;
    for (const auto& [key, r] : preferredBucket) layout.append(r);
    layout += rest;

    QList<Recitation> front;
    // Each pinned place goes to the exact id if it is in the layout, otherwise to the first
    // complete recording under the same name. The entry is removed from the layout so that it is
    // not listed twice.
    for (int k = 0; k < 2; ++k) {
        const QString pinned = QString::fromLatin1(kPreferred[k]);
        auto found = std::find_if(layout.begin(), layout.end(), [&](const Recitation& r) { return r.id == pinned; });
        if (found == layout.end())
            found = std::find_if(layout.begin(), layout.end(), [&](const Recitation& r) {
                return !r.isIncomplete() && !nameOf(r).isEmpty() && nameOf(r) == preferred.value(k);
            });
        if (found == layout.end()) continue;
        // Copied before the erase, which invalidates the iterator.
        front.append(*found);
        layout.erase(found);
    }
    // The pinned two included: a ranking may put another reading first.
    QList<Recitation> out = front + layout;
    qaloonFirst(out);
    return out;
}

bool QuranAudioSourceProvider::isOffered(const Recitation& r) const {
    // A listener picks a reciter by name and riwaya, never by our id: a
    // built-in recording no catalogue has named yet is not offered.
    if (nameOf(r).isEmpty() || r.riwayah.trimmed().isEmpty()) return false;
    // Nor one whose files and timings sit on a server this build does not
    // name: it could only fail.
    return r.source != kSelfHostedRecitationSource || (makerServerNamed && makerServerNamed());
}

// Finds a replacement for a recitation that the ranking hides and that has no ayah timings: the
// first one in display order with timings and the same name. Searching recitationList ensures that
// the twin is itself offered and not hidden.
std::optional<QString> QuranAudioSourceProvider::timedTwinOf(const QString& id) const {
    if (!ranking.hidden.contains(id)) return std::nullopt;
    const auto entry = recitationOrNull(id);
    if (!entry || entry->hasAyahTimings() || nameOf(*entry).isEmpty()) return std::nullopt;
    for (const Recitation& r : recitationList())
        if (r.id != id && r.hasAyahTimings() && nameOf(r) == nameOf(*entry)) return r.id;
    return std::nullopt;
}

bool QuranAudioSourceProvider::isNewRecitation(const QString& id) const {
    return ranking.isNew(id, Clock::get().now());
}

std::optional<int> QuranAudioSourceProvider::getAyahCount(const QString& id, int surah) const {
    checkSurah(surah);
    return getRecitation(id).ayahCountForSurah(surah);
}

// An ayah is refused only against a known count: with 285 listed for surah 2, 285 passes and 286
// throws.
void QuranAudioSourceProvider::validateAyah(const QString& id, int surah, int ayah) const {
    checkSurah(surah);
    const std::optional<int> count = getAyahCount(id, surah);
    if (count && (ayah < 1 || ayah > *count))
        throw QuranAudioException(QStringLiteral("Unsupported ayah %1:%2 for %3").arg(surah).arg(ayah).arg(id));
}

// An address listed for this very surah comes before the server and its pattern, so it works with
// an empty server as well.
QString QuranAudioSourceProvider::getSurahAudioUrl(const QString& id, int surah) const {
    checkSurah(surah);
    const Recitation r = getRecitation(id);
    if (!r.hasSurah(surah)) throw QuranAudioException(recitationSurahMissingMessage());
    const auto explicitFile = r.surahFiles.constFind(surah);
    if (explicitFile != r.surahFiles.constEnd()) return *explicitFile;
    if (r.server.isEmpty()) throw QuranAudioException(recitationNoAddressMessage());
    QString file = r.filePattern;
    file.replace(QStringLiteral("{SURAH_3_DIGITS}"), QStringLiteral("%1").arg(surah, 3, 10, QLatin1Char('0')));
    return QUrl(r.server).resolved(QUrl(file)).toString();
}

QCoro::Task<std::optional<QString>> QuranAudioSourceProvider::getLocalSurahPath(QString id, int surah) {
    checkSurah(surah);
    // Called only for its throw, so an unknown id fails before the store is asked.
    getRecitation(id);
    co_return co_await m_cacheStore->getLocalSurahPath(id, surah);
}

QCoro::Task<std::optional<QString>> QuranAudioSourceProvider::getLocalTimingPath(QString id, int surah) {
    checkSurah(surah);
    getRecitation(id);
    co_return co_await m_cacheStore->getLocalTimingPath(id, surah);
}

QCoro::Task<std::optional<QString>> QuranAudioSourceProvider::getLocalWordTimingPath(QString id, int surah) {
    checkSurah(surah);
    getRecitation(id);
    co_return co_await m_cacheStore->getLocalWordTimingPath(id, surah);
}

QCoro::Task<void> QuranAudioSourceProvider::saveWordTiming(QString id, int surah, QString text) {
    checkSurah(surah);
    co_await m_cacheStore->saveWordTiming(id, surah, text);
}

// Answers true only when there is an identity to compare with and the store could describe the
// file. An unknown recitation, a surah without an identity and a failing store all count as not
// outdated, which keeps the file playable.
QCoro::Task<bool> QuranAudioSourceProvider::isLocalSurahOutdated(QString id, int surah) {
    const auto entry = recitationOrNull(id);
    if (!entry) co_return false;
    const auto identity = entry->surahAudio.constFind(surah);
    if (identity == entry->surahAudio.constEnd()) co_return false;
    checkSurah(surah);
    const SurahAudioIdentity wanted = *identity;
    std::optional<LocalSurahAudio> local;
    try {
        local = co_await m_cacheStore->describeLocalSurah(id, surah);
    } catch (...) {
        co_return false;
    }
    co_return isOutdatedSurahCopy(wanted, local);
}

QCoro::Task<ResolvedSurahAudioSource> QuranAudioSourceProvider::resolveSurahAudioSource(QString id, int surah) {
    // The disk is asked first: a current download plays with no server
    // set, no catalogue and no connection, so nothing about the server may
    // be looked up (or fail) before it.
    std::optional<QString> local = co_await getLocalSurahPath(id, surah);
    // A blank path counts as no file at all.
    if (local && local->trimmed().isEmpty()) local.reset();
    bool outdated = false;
    if (local) outdated = co_await isLocalSurahOutdated(id, surah);

    ResolvedSurahAudioSource resolved;
    if (local && !outdated) {
        try {
            resolved.info.remoteUrl = getSurahAudioUrl(id, surah);
        } catch (const QuranAudioException&) {
            // Known only once a server is; the file does not need it.
        }
        resolved.info.localPath = local;
        resolved.kind = QuranAudioSourceKind::localFile;
        resolved.uri = QUrl::fromLocalFile(*local);
        co_return resolved;
    }
    // Reached without a current file. Here a missing server is a real failure and throws, whereas
    // the lookup above swallows it.
    const QString remote = getSurahAudioUrl(id, surah);
    resolved.info.remoteUrl = remote;
    resolved.kind = QuranAudioSourceKind::streamUrl;
    // The old copy is reported apart from info.localPath, so a caller can fall back on it without
    // mistaking it for the chosen source. It stays empty when there was no file.
    resolved.outdatedLocalPath = local;
    const Recitation recitation = getRecitation(id);
    resolved.uri = co_await streamUri(recitation, surah, remote);
    co_return resolved;
}

// Gives the address to stream from. A kept hop skips the probe; a probe that throws stops the
// stream here, before the player sees the address.
QCoro::Task<QUrl> QuranAudioSourceProvider::streamUri(Recitation recitation, int surah, QString address) {
    const auto hop = m_streamHops.constFind(address);
    if (hop != m_streamHops.constEnd()) co_return *hop;
    // Every stream is asked first with a short limit: the player's own
    // open waits many seconds in silence on a host that never answers.
    const std::optional<QUrl> target = co_await m_probe(QUrl(address));
    // Only an explicit file's hop is kept; a pattern address is followed by
    // the player itself.
    if (!target || !recitation.surahFiles.contains(surah)) co_return QUrl(address);
    m_streamHops.insert(address, *target);
    co_return *target;
}

// Hops are kept under the explicit file address, so that address is looked up in the current
// entry. After this the next stream of the surah is probed again.
void QuranAudioSourceProvider::forgetStreamHop(const QString& id, int surah) {
    const auto entry = recitationOrNull(id);
    if (!entry) return;
    const auto file = entry->surahFiles.constFind(surah);
    if (file != entry->surahFiles.constEnd()) m_streamHops.remove(*file);
}

QCoro::Task<std::optional<QUrl>> QuranAudioSourceProvider::probeRedirect(QUrl uri) {
    // These flags carry the reason past the catch-all below, which swallows every exception thrown
    // inside the block, including the ones thrown on purpose.
    bool unanswered = false;
    bool notAudio = false;
    try {
        HttpClient client(HttpTimeouts{900ms, 900ms, 900ms, 900ms});
        HttpRequest request;
        request.url = uri;
        request.method = "HEAD";
        // Redirects are not followed, so that the answer still shows the Location header that is
        // wanted here.
        request.redirects = HttpRedirects::none;
        request.maxBodyBytes = 64 * 1024;
        HttpResponse answer;
        try {
            answer = co_await client.send(std::move(request));
        } catch (const HttpError& e) {
            qDebug().noquote() << QStringLiteral("[QuranAudio] stream host did not answer: ") + e.message();
            // Only a host that could not be reached or sent no headers in time counts as silent.
            // Other HTTP errors end as no redirect, and the player gets the original address.
            unanswered = e.kind() == HttpError::Kind::connectTimeout || e.kind() == HttpError::Kind::headerTimeout ||
                         e.kind() == HttpError::Kind::connection;
            throw;
        }
        const int s = answer.status;
        // A web page where the surah should be (a login or an error page
        // answered with 200) would only make the player fail late and
        // vaguely.
        const QByteArray type = answer.header("content-type").trimmed().toLower();
        if (s >= 200 && s < 300 && (type.startsWith("text/") || type.contains("html"))) {
            qDebug().noquote() << QStringLiteral("[QuranAudio] stream is not audio: ") + QString::fromLatin1(type);
            notAudio = true;
            throw QuranAudioException(recitationNotAudioMessage());
        }
        const bool redirect = s == 301 || s == 302 || s == 303 || s == 307 || s == 308;
        const QByteArray location = answer.header("location").trimmed();
        // A direct answer, an error status such as 404 and a redirect without a target all mean
        // there is no hop to use.
        if (!redirect || location.isEmpty()) co_return std::nullopt;
        // Location may be relative: /x/002.mp3 is completed with the host that was asked.
        const QUrl target = uri.resolved(QUrl(QString::fromUtf8(location)));
        // The player streams from the hop itself, so it is held to the
        // same rule as every fetch.
        if (const QString refusal = insecureAddressReason(target); !refusal.isEmpty()) {
            qDebug().noquote() << QStringLiteral("[QuranAudio] stream redirect not followed: ") + refusal;
            co_return std::nullopt;
        }
        co_return target;
    } catch (...) {}
    // Thrown outside the try block, where the catch-all can no longer stop them.
    if (notAudio) throw QuranAudioException(recitationNotAudioMessage());
    if (unanswered) throw QuranAudioException(recitationServerSilentMessage());
    co_return std::nullopt;
}
