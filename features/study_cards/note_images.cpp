/*
 * Fetches the images that study notes refer to and keeps them as files in a cache folder. A
 * request looks on disk first, then joins a download already running for the same name, and only
 * then starts its own. The prefetch collects image names from the note tables and sends them
 * through that same path one at a time. The map of running downloads and the prefetch flag are
 * shared without a lock, so calls have to come from one thread.
 */
#include "features/study_cards/note_images.h"
#include "core/hosts/server_hosts.h"

#include "data/study/study_extras_db.h"
#include "platform/base/atomic_file.h"
#include "platform/http/http_client.h"
#include "platform/paths/app_paths.h"
#include "platform/sqlite/sqlite_database.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QRegularExpression>
#include <QSet>

namespace {

// QUrl::host() returns an IPv6 address without its brackets, hence the bare form in the last
// comparison.
bool isLoopback(const QUrl& url) {
    const QString host = url.host();
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

// Trailing slashes are dropped because the tail brings its own: "/a/" and "/b" give "/a/b", not
// "/a//b".
QUrl joinPath(QUrl base, const QString& tail) {
    QString path = base.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    base.setPath(path + tail);
    return base;
}

}  // namespace

NoteImages::NoteImages() : NoteImages(Options{}) {}

NoteImages::NoteImages(Options options) : m_options(std::move(options)) {
    // Empty hooks are filled in here, so later code can call them without a check.
    if (!m_options.server) m_options.server = &NoteImages::configuredServer;
    if (!m_options.database) m_options.database = [] { return StudyExtrasDb::instance().database(); };
}

NoteImages& NoteImages::instance() {
    static NoteImages images;
    return images;
}

// Takes https for any host but plain http only for this machine. fromUserInput() puts http before
// a bare host name, so such a name is refused unless it is a loopback one.
QUrl NoteImages::serverFor(const QString& setting) {
    const QString trimmed = setting.trimmed();
    if (trimmed.isEmpty()) return {};
    const QUrl url = QUrl::fromUserInput(trimmed);
    if (!url.isValid() || url.host().isEmpty()) return {};
    if (url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && isLoopback(url)))
        return url;
    return {};
}

QUrl NoteImages::configuredServer() { return hostBase(ServerHost::noteImages).value_or(QUrl()); }

bool NoteImages::allowedName(const QString& name) {
    // ASCII word characters only: a name is put into a path and an address.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9_.-]+\\.webp\\z"));
    return pattern.match(name).hasMatch();
}

QString NoteImages::folder() {
    if (m_dir.isEmpty())
        m_dir = m_options.folder.isEmpty() ? QDir(AppPaths::cache()).filePath(QString::fromLatin1(kFolder))
                                           : m_options.folder;
    // The path is settled once but created on each call, so a cache folder deleted while the
    // program runs comes back.
    QDir().mkpath(m_dir);
    return m_dir;
}

std::optional<QString> NoteImages::cached(const QString& name) {
    if (!allowedName(name)) return std::nullopt;
    const QString path = QDir(folder()).filePath(name);
    if (QFileInfo(path).isFile()) return path;
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> NoteImages::get(QString name) {
    if (const std::optional<QString> hit = cached(name)) co_return hit;
    if (const auto it = m_inFlight.constFind(name); it != m_inFlight.cend()) {
        // The future is copied out of the map because the entry is removed before the waiters
        // resume.
        QFuture<std::optional<QString>> shared = *it;
        co_return co_await shared;
    }
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    // Entered before the first suspension, so a second request for this name finds it and waits
    // instead of downloading again.
    m_inFlight.insert(name, promise->future());
    std::optional<QString> file;
    try {
        file = co_await download(name);
    } catch (...) {
        file.reset();
    }
    // This has to be reached even after an exception, or the name would stay in flight and its
    // waiters would never resume. Failures are not remembered, so a later request tries again.
    m_inFlight.remove(name);
    promise->addResult(file);
    promise->finish();
    co_return file;
}

QCoro::Task<std::optional<QString>> NoteImages::download(QString name) {
    if (!allowedName(name)) co_return std::nullopt;
    const QUrl base = m_options.server();
    if (base.isEmpty()) co_return std::nullopt;
    ++m_downloads;
    HttpTimeouts limits;
    limits.connect = m_options.timeout;
    limits.header = m_options.timeout;
    limits.bodyIdle = m_options.timeout;
    limits.bodyTotal = m_options.timeout;
    HttpClient client(limits);
    HttpRequest request;
    request.url = joinPath(base, QStringLiteral("/divuvaveza/notes/") + name);
    request.maxBodyBytes = 16 * 1024 * 1024;
    request.redirects = HttpRedirects::sameOrigin;
    HttpResponse response;
    try {
        response = co_await client.send(std::move(request));
    } catch (const std::exception& e) {
        qDebug().noquote() << "note images: no image" << name << "—" << e.what();
        co_return std::nullopt;
    }
    if (response.status != 200 || response.body.isEmpty()) co_return std::nullopt;
    const QString path = QDir(folder()).filePath(name);
    try {
        // cached() takes the mere presence of the file as a hit, so a half-written image must
        // never appear under the final name.
        writeFileAtomically(path, response.body, QStringLiteral(".part"));
    } catch (const std::exception& e) {
        qDebug().noquote() << "note images: could not keep" << name << "—" << e.what();
        co_return std::nullopt;
    }
    co_return path;
}

QCoro::Task<void> NoteImages::prefetchAll() {
    // A call during a run returns at once and does not wait for that run.
    if (m_prefetching) co_return;
    m_prefetching = true;
    try {
        co_await prefetch();
    } catch (...) {
        // A run that fails ends quietly; the cards fetch what they show.
    }
    m_prefetching = false;
}

QCoro::Task<void> NoteImages::prefetch() {
    if (!enabled()) co_return;
    const std::shared_ptr<SqliteDatabase> db = co_await m_options.database();
    if (!db) co_return;
    QStringList names;
    QSet<QString> seen;
    for (const char* table : {"mutashabihat_notes", "ahkam_notes"}) {
        SqlRows rows;
        try {
            rows = db->rawQuery(
                QStringLiteral("SELECT media FROM %1 WHERE media LIKE '%\"image\"%'").arg(QString::fromLatin1(table)));
        } catch (...) {
            // A table that cannot be read is skipped, and the other one still counts.
            continue;
        }
        for (const SqlRow& row : rows) {
            const QJsonArray list =
                QJsonDocument::fromJson(row.value(QStringLiteral("media")).toString().toUtf8()).array();
            for (const QJsonValue& item : list) {
                const QJsonValue file = item.toObject().value(QStringLiteral("file"));
                if (!file.isString()) continue;
                const QString name = file.toString();
                if (seen.contains(name)) continue;
                seen.insert(name);
                names << name;
            }
        }
    }
    const QStringList present = QDir(folder()).entryList(QDir::Files);
    int misses = 0;
    for (const QString& name : names) {
        if (present.contains(name)) continue;
        const std::optional<QString> file = co_await get(name);
        // Only misses in a row add up: miss, miss, hit, miss counts 1, 2, 0, 1 and goes on. Three
        // in a row end the run, so an unreachable server is not asked for every name.
        misses = file ? 0 : misses + 1;
        if (misses >= 3) break;
    }
}
