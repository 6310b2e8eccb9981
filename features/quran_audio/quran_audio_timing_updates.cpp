/*
 * Keeps downloaded ayah timings current, with one ayahs.json per recitation id under a root
 * folder. A server check reads an index of revisions, compares each wanted id with the shipped or
 * stored copy, whichever counts as current, then downloads, verifies and writes only what is
 * newer. Revisions are strings of the form version/generated, taken from the file text and ordered
 * by one shared comparison. A generation counter rises when a run has replaced something, and a
 * failed download leaves the existing file in place.
 */
#include "features/quran_audio/quran_audio_timing_updates.h"

#include "features/quran_audio/json_text.h"
#include "features/quran_audio/quran_audio_metadata_repository.h"
#include "platform/base/atomic_file.h"
#include "platform/base/errors.h"
#include "platform/http/http_client.h"
#include "platform/http/url_join.h"
#include "platform/paths/app_paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

#include <exception>
#include <utility>

namespace {

// Characters that revisionOf searches first, so a file with its header fields near the start is
// not scanned whole.
constexpr qsizetype kHeadLength = 512;
// A compact file of the whole Quran is a few hundred kilobytes.
constexpr qint64 kMaxTimingFileBytes = 4 * 1024 * 1024;

// With no folder to store in, nullopt makes file and read yield nothing and ends checkServer
// before it sends a request.
std::optional<QString> defaultRoot() {
    try {
        return AppPaths::applicationSupport() + QStringLiteral("/quran_audio_timings");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QUrl> defaultBase() { return preferredTimingBase(); }
const QRegularExpression& generatedPattern() {
    static const QRegularExpression p(QStringLiteral("\"generated\"[ \\t\\r\\n]*:[ \\t\\r\\n]*\"([^\"]*)\""));
    return p;
}

// Matches unquoted digits only: "version": 1 is found, while "version": "1" is not and revisionOf
// then falls back to 0.
const QRegularExpression& versionPattern() {
    static const QRegularExpression p(QStringLiteral("\"version\"[ \\t\\r\\n]*:[ \\t\\r\\n]*([0-9]+)"));
    return p;
}

struct Revision {
    qint64 version = 0;
    QString generated;
};

// Splits at the first slash, so "1/b" gives version 1 and generated "b". "/b", "x/b", "1b" and a
// number too large for qint64 give nullopt; an empty part after the slash is accepted.
std::optional<Revision> usable(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const qsizetype slash = text->indexOf(QLatin1Char('/'));
    if (slash < 1) return std::nullopt;
    const QString head = text->left(slash);
    // toLongLong alone would also take a sign or surrounding spaces, such as "+1".
    for (QChar c : head)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    const qint64 version = head.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return Revision{version, text->mid(slash + 1)};
}

bool isSurahKey(const QString& key) {
    if (key.isEmpty()) return false;
    for (QChar c : key)
        if (c < u'0' || c > u'9') return false;
    bool ok = false;
    const int n = key.toInt(&ok);
    return ok && n >= 1 && n <= 114;
}

}  // namespace

// An empty function for either lookup selects the default one.
QuranAudioTimingUpdates::QuranAudioTimingUpdates(RootFinder root, BaseLookup base)
    : m_rootFinder(root ? std::move(root) : RootFinder(&defaultRoot)),
      m_base(base ? std::move(base) : BaseLookup(&defaultBase)) {}

QuranAudioTimingUpdates& QuranAudioTimingUpdates::instance() {
    static QuranAudioTimingUpdates updates;
    return updates;
}

// The folder found by the first call is kept, so later calls do not run the finder again.
QCoro::Task<std::optional<QString>> QuranAudioTimingUpdates::root() {
    if (!m_root) m_root = m_rootFinder();
    const std::optional<QString> copy = *m_root;
    co_return copy;
}

QCoro::Task<std::optional<QString>> QuranAudioTimingUpdates::file(QString id) {
    const std::optional<QString> folder = co_await root();
    if (!folder) co_return std::nullopt;
    co_return *folder + QLatin1Char('/') + id + QStringLiteral("/ayahs.json");
}

QCoro::Task<std::optional<QString>> QuranAudioTimingUpdates::read(QString id) {
    try {
        const std::optional<QString> path = co_await file(id);
        if (!path) co_return std::nullopt;
        QFile f(*path);
        if (!f.open(QIODevice::ReadOnly)) co_return std::nullopt;
        co_return QString::fromUtf8(f.readAll());
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// Speaks for the stored download only; the shipped copy's revision reaches checkServer through its
// callback.
QCoro::Task<std::optional<QString>> QuranAudioTimingUpdates::revision(QString id) {
    const std::optional<QString> text = co_await read(id);
    if (!text) co_return std::nullopt;
    co_return revisionOf(*text);
}

// Searches the text instead of parsing it: a head with version 1 and generated "b" gives "1/b".
// Without a generated field there is no revision. A missing version becomes 0, which
// isNewerRevision accepts as the current side but refuses as a candidate.
std::optional<QString> QuranAudioTimingUpdates::revisionOf(const QString& text) {
    QString scope = text.left(kHeadLength);
    QRegularExpressionMatch generated = generatedPattern().match(scope);
    if (!generated.hasMatch() && text.size() > kHeadLength) {
        scope = text;
        generated = generatedPattern().match(scope);
    }
    if (!generated.hasMatch()) return std::nullopt;
    const QRegularExpressionMatch version = versionPattern().match(scope);
    const QString digits = version.hasMatch() ? version.captured(1) : QStringLiteral("0");
    return digits + QLatin1Char('/') + generated.captured(1);
}

// "1/b" is newer than "1/a" and than a null or malformed current revision, but not than "1/b" or
// "2/a". Generated parts are compared as plain text, so they must be written in a form whose text
// order is their age order.
bool QuranAudioTimingUpdates::isNewerRevision(const std::optional<QString>& candidate,
                                              const std::optional<QString>& current) {
    const std::optional<Revision> next = usable(candidate);
    // Only the first format is understood; later ones are never taken.
    if (!next || next->version != 1) return false;
    const std::optional<Revision> now = usable(current);
    if (!now) return true;
    if (next->version == now->version) return QString::compare(next->generated, now->generated, Qt::CaseSensitive) > 0;
    return next->version > now->version;
}

// A tie or an unusable b keeps a; a null a returns b unchecked, even when b is null.
std::optional<QString> QuranAudioTimingUpdates::newerRevision(const std::optional<QString>& a,
                                                              const std::optional<QString>& b) {
    if (!a || isNewerRevision(b, a)) return b;
    return a;
}

// Broken JSON throws, which checkServer treats as a failed check. Valid JSON without a reciters
// object gives an empty table, and an entry without a string revision is left out.
QHash<QString, QString> QuranAudioTimingUpdates::parseIndexRevisions(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) throw AppError(QStringLiteral("timing index: ") + error.errorString());
    QHash<QString, QString> revisions;
    const QJsonValue reciters = doc.object().value(QLatin1String("reciters"));
    if (!doc.isObject() || !reciters.isObject()) return revisions;
    const QJsonObject table = reciters.toObject();
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QJsonValue revision = it.value().toObject().value(QLatin1String("revision"));
        if (it.value().isObject() && revision.isString()) revisions.insert(it.key(), revision.toString());
    }
    return revisions;
}

// Decides whether a download may replace the stored file. One bad key or row rejects the whole
// body: the row [1, 0, 4200] passes, while [1, 500, 400] fails because its third number is below
// its second.
bool QuranAudioTimingUpdates::checksOut(const QByteArray& body, const QString& id, const QString& revision) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject file = doc.object();
    const QJsonValue reciter = file.value(QLatin1String("reciter_id"));
    if (!reciter.isString() || reciter.toString() != id) return false;
    // The body must carry the revision the index announced. A stored file with an older one would
    // still look outdated and be fetched again on each check.
    if (revisionOf(QString::fromUtf8(body)) != revision) return false;
    const QJsonValue surahs = file.value(QLatin1String("surahs"));
    if (!surahs.isObject() || surahs.toObject().isEmpty()) return false;
    const QJsonObject table = surahs.toObject();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (!isSurahKey(it.key()) || !it.value().isArray()) return false;
        for (const QJsonValue& row : it.value().toArray()) {
            const QJsonArray cells = row.toArray();
            if (!row.isArray() || cells.size() < 3) return false;
            if (!cells[0].isDouble() || !cells[1].isDouble() || !cells[2].isDouble()) return false;
            if (cells[2].toDouble() < cells[1].toDouble()) return false;
        }
    }
    return true;
}

QCoro::Task<QByteArray> QuranAudioTimingUpdates::get(QUrl url) {
    using namespace std::chrono_literals;
    HttpClient client(HttpTimeouts{15s, 15s, 15s, 15s});
    HttpRequest request;
    request.url = url;
    request.maxBodyBytes = kMaxTimingFileBytes;
    const HttpResponse answer = co_await client.send(std::move(request));
    if (!answer.isSuccess()) throw AppError(QStringLiteral("HTTP %1 %2").arg(answer.status).arg(url.toString()));
    // QString::fromUtf8 replaces bad bytes instead of failing, so encoding is tested here, before
    // the raw bytes are parsed or stored.
    if (!strictUtf8Text(answer.body)) throw AppError(QStringLiteral("not UTF-8 text: ") + url.toString());
    co_return answer.body;
}

// Returns the ids whose files were written. The set is empty when there is no server, no folder or
// no readable index.
QCoro::Task<QSet<QString>> QuranAudioTimingUpdates::checkServer(ShippedRevision shippedRevision,
                                                                QStringList reciterIds) {
    QSet<QString> replaced;
    const std::optional<QString> folder = co_await root();
    const std::optional<QUrl> base = m_base();
    if (!base) {
        // exchange sets the flag while reading it, so repeated checks on this object log the
        // message once.
        if (!std::exchange(m_saidNoServer, true))
            qDebug().noquote() << QStringLiteral("[QuranAudio] timing updates: no recitation server named");
        co_return replaced;
    }
    if (!folder) co_return replaced;
    QHash<QString, QString> revisions;
    try {
        const QUrl index = joinUrl(*base, QStringLiteral("/index.json"));
        const QByteArray body = co_await get(index);
        revisions = parseIndexRevisions(body);
    } catch (const std::exception&) {
        co_return replaced;
    }
    // A JSON object keeps no order; the ids are taken in sorted order.
    QStringList ids = revisions.keys();
    ids.sort();
    const QSet<QString> wanted(reciterIds.begin(), reciterIds.end());
    for (const QString& id : ids) {
        // Ids become folder names below, and only those the caller asked for get that far.
        if (!wanted.contains(id)) continue;
        const QString indexRevision = revisions.value(id);
        try {
            std::optional<QString> shipped;
            if (shippedRevision) shipped = co_await shippedRevision(id);
            const std::optional<QString> stored = co_await revision(id);
            // A stored copy counts only when strictly newer than the shipped one. With shipped
            // "1/c" and stored "1/b", current is "1/c", and an index at "1/c" causes no download.
            const std::optional<QString> current = (!shipped || isNewerRevision(stored, shipped)) ? stored : shipped;
            if (!isNewerRevision(indexRevision, current)) continue;
            const QUrl address = joinUrl(*base, QLatin1Char('/') + id + QStringLiteral("/ayahs.json"));
            const QByteArray body = co_await get(address);
            if (!checksOut(body, id, indexRevision)) continue;
            const std::optional<QString> path = co_await file(id);
            if (!path) continue;
            QDir().mkpath(QFileInfo(*path).absolutePath());
            writeFileAtomically(*path, body);
            // Reached only after the write, so an exception in an earlier step keeps the id out of
            // the result.
            replaced.insert(id);
        } catch (const std::exception&) {
            // This recitation keeps what it had; the next one is checked.
        }
    }
    // Rises by one per run, however many files were replaced.
    if (!replaced.isEmpty()) m_generation += 1;
    co_return replaced;
}
