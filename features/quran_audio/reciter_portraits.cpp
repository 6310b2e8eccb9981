/*
 * Decides which picture stands for a reciter and keeps downloaded ones on disk. Views call
 * resolve, which answers at once from the server or bundled map, the stored files and the shipped
 * table, and queues a download when the stored file does not match the map. A finished download
 * updates the file, the table of stored files and index.json, then raises the revision so that
 * views resolve again. The folder and index are loaded once, on first need, and jobs and saves
 * wait for that load. Coroutines can outlive the object, so they test a shared alive flag after
 * waiting and before touching members.
 */
#include "features/quran_audio/reciter_portraits.h"

#include "core/content/shared_task.h"
#include "core/startup/detached_task.h"
#include "features/quran_audio/recitation.h"
#include "platform/base/atomic_file.h"
#include "platform/base/errors.h"
#include "platform/http/http_client.h"
#include "platform/paths/app_paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <qcoro/qcorofuture.h>

#include <exception>

namespace {

using namespace std::chrono_literals;

// A picture is a photograph of a few hundred kilobytes; anything far
// larger is not one and must not fill the disk.
constexpr qint64 kMaxPortraitBytes = 2 * 1024 * 1024;

QString defaultFolder() { return AppPaths::applicationSupport() + QStringLiteral("/reciter_portraits"); }

// The address is part of the key, so a failed download blocks only that address: a new one for the
// same id is tried afresh.
QString keyOf(const QString& id, const QString& url) { return id + QLatin1Char('|') + url; }

QString textOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// An empty function selects the default. The folder finder is only stored here and first called in
// load, so constructing the cache does not touch the disk.
ReciterPortraits::ReciterPortraits(FolderFinder folder, Fetch fetch)
    : m_folderFinder(folder ? std::move(folder) : FolderFinder(&defaultFolder)),
      m_fetch(fetch ? std::move(fetch) : Fetch(&ReciterPortraits::fetchImage)) {}

// Jobs hold a weak pointer to this flag and stop when it is false or gone.
ReciterPortraits::~ReciterPortraits() { *m_alive = false; }

ReciterPortraits& ReciterPortraits::instance() {
    static ReciterPortraits portraits;
    return portraits;
}

// Builds a name that is a single path component: characters other than ASCII letters, digits and
// underscore become underscores, so "a/b" gives "a_b_", eight hex digits and ".img". The digits
// are a hash of the address, so a changed address normally gets a new file instead of overwriting
// the one still on show.
QString ReciterPortraits::fileNameFor(const QString& id, const QString& url) {
    QString safe = id;
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        const bool plain =
            (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_';
        if (!plain) c = QLatin1Char('_');
    }
    // The multiplication is meant to wrap modulo 2^32, which is well defined for an unsigned type.
    // Changing the arithmetic would rename the files of later downloads.
    quint32 hash = 2166136261u;
    for (const char byte : url.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    // Padding with zeros keeps the hash at eight digits, so a hash of 0x1f is written as 0000001f.
    return safe + QLatin1Char('_') + QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0')) + QStringLiteral(".img");
}

// Gives nothing for an address that is not a web address or for a status other than 200. Nothing
// is caught here, so an exception from the client reaches the awaiting caller. The address is
// taken by value because it must survive in the coroutine while the request is under way.
QCoro::Task<std::optional<QByteArray>> fetchPictureBody(QUrl url, std::chrono::milliseconds connect,
                                                        std::chrono::milliseconds head) {
    if (!isWebAddress(url.toString())) co_return std::nullopt;
    HttpClient client(HttpTimeouts{connect, head, head, 0ms});
    HttpRequest request;
    request.url = url;
    request.maxBodyBytes = kMaxPortraitBytes;
    request.redirects = HttpRedirects::follow;
    const HttpResponse answer = co_await client.send(std::move(request));
    if (answer.status != 200) co_return std::nullopt;
    co_return answer.body;
}

QCoro::Task<std::optional<QByteArray>> ReciterPortraits::fetchImage(QUrl url) {
    return fetchPictureBody(url, 15s, 30s);
}

// Takes a new map; null means there is no news and changes nothing. A bundled map only raises the
// revision, while a server map also gives failed downloads another chance and is saved. Views are
// told before the save, since that has to wait for the folder.
void ReciterPortraits::apply(const std::optional<ReciterPortraitMap>& map, bool fromBundle) {
    if (!map) return;
    // The server's word outlives the catalogue shipped with the program.
    if (fromBundle && m_map && !m_fromBundle) return;
    m_map = *map;
    m_fromBundle = fromBundle;
    if (fromBundle) {
        bump();
        return;
    }
    m_failed.clear();
    bump();
    const std::weak_ptr<bool> alive = m_alive;
    // Captures nothing on purpose: a coroutine's parameters are copied into its frame, but
    // captures stay in the lambda object, which is gone once apply returns.
    auto save = [](ReciterPortraits* self, std::weak_ptr<bool> alive) -> QCoro::Task<void> {
        co_await self->ensureReady();
        if (alive.lock() && *alive.lock()) self->saveIndex();
    };
    startDetached(save(this, alive));
}

QCoro::Task<void> ReciterPortraits::ensureReady() {
    // The load can finish (and tell the views) before its future is kept;
    // a view that resolves again then must not start a second load.
    if (!m_loadStarted) {
        m_loadStarted = true;
        m_ready = shareTask(load());
    }
    const QFuture<void> ready = *m_ready;
    co_await ready;
}

// Errors end in the log and not with the caller, so waiters continue either way. If the folder
// cannot be made, m_folder stays unset and nothing is stored in this run; if only the index is
// unreadable, the folder is still used and new downloads are kept.
QCoro::Task<void> ReciterPortraits::load() {
    try {
        const QString folder = m_folderFinder();
        if (!QDir().mkpath(folder)) throw FileSystemError(QStringLiteral("cannot create folder"), folder);
        m_folder = folder;
        QFile index(folder + QStringLiteral("/index.json"));
        if (index.exists()) {
            if (!index.open(QIODevice::ReadOnly))
                throw FileSystemError(QStringLiteral("cannot read file"), index.fileName());
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(index.readAll(), &error);
            if (error.error != QJsonParseError::NoError) throw AppError(error.errorString());
            const QJsonObject root = doc.object();
            const QJsonObject cached = root.value(QLatin1String("cached")).toObject();
            for (auto it = cached.begin(); it != cached.end(); ++it) {
                const QJsonObject entry = it.value().toObject();
                const QJsonValue url = entry.value(QLatin1String("url"));
                const QJsonValue file = entry.value(QLatin1String("file"));
                if (!url.isString() || !file.isString()) continue;
                // Only a plain name inside the folder counts.
                if (file.toString().contains(QLatin1Char('/')) || file.toString().contains(QLatin1Char('\\'))) continue;
                // An entry whose file has disappeared is dropped, so resolve sees nothing stored
                // and downloads it again.
                if (!QFile::exists(folder + QLatin1Char('/') + file.toString())) continue;
                m_cached.insert(it.key(), {file.toString(), url.toString()});
            }
            const QJsonValue server = root.value(QLatin1String("server"));
            // The stored server map replaces no map or a bundled one. A server map that apply set
            // before this point is newer and stays.
            if ((!m_map || m_fromBundle) && server.isObject()) {
                ReciterPortraitMap map;
                const QJsonObject table = server.toObject();
                for (auto it = table.begin(); it != table.end(); ++it) {
                    // A string is an address and null a withdrawal. Values of other types are
                    // skipped, so their ids count as not mentioned at all.
                    if (it.value().isString())
                        map.insert(it.key(), it.value().toString());
                    else if (it.value().isNull())
                        map.insert(it.key(), std::nullopt);
                }
                m_map = map;
                m_fromBundle = false;
            }
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("reciter portraits: index unreadable (%1)").arg(textOf(e));
    }
    // Raised after a failure too: views that resolved before the load had no folder or stored
    // files to go by.
    bump();
    co_return;
}

// Picks the source in a fixed order and returns without waiting. For an id in the map: nothing if
// withdrawn, the stored file if its address matches, else the previous file, shipped art or the
// web address while the new picture downloads. An id outside the map gets shipped art, then the
// caller's own address. At most one of the three fields is set.
ReciterPortraitSource ReciterPortraits::resolve(const QString& id, const std::optional<QString>& imageUrl) {
    if (!m_loadStarted) startDetached(ensureReady());
    const std::optional<QString> shipped = reciterArtAssetPath(id);
    if (m_map && m_map->contains(id)) {
        const std::optional<QString> url = m_map->value(id);
        if (!url || url->trimmed().isEmpty()) return {};
        const auto cached = m_cached.constFind(id);
        // The addresses must be equal character for character. If the server moves a picture from
        // one address to another, the stored file no longer matches and a download starts.
        if (cached != m_cached.constEnd() && cached->url == *url) {
            if (!m_folder) return {};
            return {*m_folder + QLatin1Char('/') + cached->file, std::nullopt, std::nullopt};
        }
        download(id, *url);
        // The old picture of the same reciter stays in use until its replacement is stored.
        if (cached != m_cached.constEnd() && m_folder)
            return {*m_folder + QLatin1Char('/') + cached->file, std::nullopt, std::nullopt};
        if (shipped) return {std::nullopt, shipped, std::nullopt};
        if (isWebAddress(*url)) return {std::nullopt, std::nullopt, QUrl(*url)};
        return {};
    }
    if (shipped) return {std::nullopt, shipped, std::nullopt};
    if (imageUrl && !imageUrl->trimmed().isEmpty() && isWebAddress(*imageUrl))
        return {std::nullopt, std::nullopt, QUrl(*imageUrl)};
    return {};
}

bool ReciterPortraits::withdrawn(const QString& id) const {
    if (!m_map || !m_map->contains(id)) return false;
    const std::optional<QString> url = m_map->value(id);
    return !url || url->trimmed().isEmpty();
}

// Stricter than resolve: it gives only a file that matches the current address, not an outdated
// one, and starts neither a load nor a download.
std::optional<QString> ReciterPortraits::cachedFileFor(const QString& id) const {
    if (!m_map || !m_folder || !m_map->contains(id)) return std::nullopt;
    const std::optional<QString> url = m_map->value(id);
    const auto cached = m_cached.constFind(id);
    if (!url || cached == m_cached.constEnd() || cached->url != *url) return std::nullopt;
    return *m_folder + QLatin1Char('/') + cached->file;
}

// Views may resolve the same id many times, so a key that is queued, running or failed is not
// queued again. A failed key stays barred until the next server map clears the list.
void ReciterPortraits::download(const QString& id, const QString& url) {
    const QString key = keyOf(id, url);
    if (m_inFlight.contains(key) || m_failed.contains(key)) return;
    m_inFlight.insert(key);
    m_queue.append({id, url});
    pump();
}

void ReciterPortraits::pump() {
    while (m_active < kMaxDownloads && !m_queue.isEmpty()) {
        const auto [id, url] = m_queue.takeFirst();
        // Counted before the job starts, because a job may run to its end inside startDetached and
        // count itself down again.
        ++m_active;
        auto run = [](ReciterPortraits* self, std::weak_ptr<bool> alive, QString id, QString url) -> QCoro::Task<void> {
            co_await self->runJob(id, url);
            const auto guard = alive.lock();
            // The cache may have been destroyed during the job, so the counter and the queue are
            // touched only after this check. Calling pump again then hands the free place to the
            // next in line.
            if (!guard || !*guard) co_return;
            --self->m_active;
            self->pump();
        };
        startDetached(run(this, m_alive, id, url));
    }
}

// Fetches one picture and records it. A missing or empty answer or an exception marks the key as
// failed. Without a folder nothing is fetched and the key is not marked, so it can be asked for
// again.
QCoro::Task<void> ReciterPortraits::runJob(QString id, QString url) {
    const std::weak_ptr<bool> alive = m_alive;
    const QString key = keyOf(id, url);
    const std::function gone = [&alive] {
        const auto guard = alive.lock();
        return !guard || !*guard;
    };
    try {
        co_await ensureReady();
        if (gone()) co_return;
        if (m_folder) {
            const QUrl address(url);
            const std::optional<QByteArray> bytes = co_await m_fetch(address);
            if (gone()) co_return;
            if (!bytes || bytes->isEmpty()) {
                m_failed.insert(key);
            } else {
                const QString name = fileNameFor(id, url);
                // The file is written before any entry names it; if writing throws, the old entry
                // and its file remain in use.
                writeFileAtomically(*m_folder + QLatin1Char('/') + name, *bytes);
                const std::optional<Cached> old =
                    m_cached.contains(id) ? std::optional(m_cached.value(id)) : std::nullopt;
                m_cached.insert(id, {name, url});
                // Removed only once the new entry has replaced it. An equal name means the file
                // was just overwritten and must stay.
                if (old && old->file != name) QFile::remove(*m_folder + QLatin1Char('/') + old->file);
                saveIndex();
                raiseSoon();
            }
        }
    } catch (const std::exception& e) {
        if (gone()) co_return;
        m_failed.insert(key);
        qDebug().noquote() << QStringLiteral("reciter portraits: %1 not fetched (%2)").arg(id, textOf(e));
    }
    m_inFlight.remove(key);
}

void ReciterPortraits::saveIndex() {
    // Written in one piece on the UI thread, so two writes never overlap.
    if (!m_folder) return;
    QJsonObject cached;
    for (auto it = m_cached.cbegin(); it != m_cached.cend(); ++it)
        cached.insert(it.key(), QJsonObject{{QStringLiteral("url"), it->url}, {QStringLiteral("file"), it->file}});
    QJsonObject root{{QStringLiteral("cached"), cached}};
    // A bundled map is left out, since the next load would take it for the server's word.
    // Withdrawals are written as explicit nulls, which load tells apart from absent ids.
    if (m_map && !m_fromBundle) {
        QJsonObject server;
        for (auto it = m_map->cbegin(); it != m_map->cend(); ++it)
            server.insert(it.key(), it.value() ? QJsonValue(*it.value()) : QJsonValue(QJsonValue::Null));
        root.insert(QStringLiteral("server"), server);
    }
    // A failed write is only logged. The tables in memory stay as they are, and the next save
    // writes them whole.
    try {
        writeFileAtomically(*m_folder + QStringLiteral("/index.json"),
                            QJsonDocument(root).toJson(QJsonDocument::Compact));
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("reciter portraits: index not saved (%1)").arg(textOf(e));
    }
}

// Gathers downloads that finish close together into one refresh. The first call starts the 250 ms
// and later ones do not extend it: pictures stored at 0, 100 and 200 ms cause a single bump at
// 250.
void ReciterPortraits::raiseSoon() {
    if (m_bumpTimer) return;
    m_bumpTimer = std::make_unique<QTimer>();
    m_bumpTimer->setSingleShot(true);
    QObject::connect(m_bumpTimer.get(), &QTimer::timeout, m_bumpTimer.get(), [this] {
        // The timer is still emitting its signal, so it is deleted later and not here. Releasing
        // it first also empties the pointer, so a call to raiseSoon during the bump can start a
        // new timer.
        m_bumpTimer.release()->deleteLater();
        bump();
    });
    m_bumpTimer->start(250);
}

// Names the path without checking that the file exists. All ids with the tafsir prefix share one
// picture; others must match the table exactly.
std::optional<QString> reciterArtAssetPath(const QString& id) {
    if (id.startsWith(QLatin1String("tafsir_mukhtasar_")))
        return QStringLiteral("assets/images/reciters/tafsir_center.png");
    static const QHash<QString, QString> table{
        {QStringLiteral("talvorin_qaloon"), QStringLiteral("assets/images/reciters/talvorin.jpg")},
        {QStringLiteral("mesquell_qaloon"), QStringLiteral("assets/images/reciters/mesquell.jpg")},
        {QStringLiteral("orrinda_qaloon"), QStringLiteral("assets/images/reciters/orrinda.jpg")},
    };
    const auto found = table.constFind(id);
    if (found == table.constEnd()) return std::nullopt;
    return *found;
}

// Vertical alignment runs from -1, the top, to 1, the bottom. Pictures are placed at the top
// except this one, which is matched by file name in whatever folder it lies.
ImageAlignment reciterAvatarImageAlignment(const std::optional<QString>& path) {
    if (path && path->endsWith(QLatin1String("/talvorin.jpg"))) return {0.0, -0.58};
    return {0.0, -1.0};
}
