#include "data/library/library_packs.h"

#include "platform/base/atomic_file.h"
#include "platform/base/errors.h"
#include "platform/http/http_client.h"
#include "platform/http/url_join.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/preferences.h"
#include "core/constants/server_paths.h"
#include "platform/prefs/tolerant_read.h"

#include <qcoro/qcorotimer.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>
#include <filesystem>

namespace {

const QString kInstalled = QStringLiteral("installed.json");
const QString kCatalog = QStringLiteral("catalog.json");
const QString kPartSuffix = QStringLiteral(".part");

std::optional<QString> optionalText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString()) throw StateError(QStringLiteral("pack key \"%1\" is not text").arg(QLatin1String(key)));
    return v.toString();
}

std::optional<qint64> optionalNumber(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        throw StateError(QStringLiteral("pack key \"%1\" is not a number").arg(QLatin1String(key)));
    return static_cast<qint64>(std::trunc(v.toDouble()));
}

std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

bool isLoopback(const QUrl& url) {
    const QString host = url.host();
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

// Removes a pack folder only when it really lies inside the kind's folder: a
// link placed there is taken away as a link, never followed.
void removeInside(const QString& kindFolder, const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        QFile::remove(path);
        return;
    }
    if (!info.exists()) return;
    const QString base = QFileInfo(kindFolder).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    if (base.isEmpty() || !canonical.startsWith(base + QLatin1Char('/')) ||
        canonical.indexOf(QLatin1Char('/'), base.size() + 1) != -1)
        throw FileSystemError(QStringLiteral("pack folder outside the packs folder"), path);
    if (!QDir(path).removeRecursively()) throw FileSystemError(QStringLiteral("pack folder not removed"), path);
}

}  // namespace

QString libraryPackKindFolder(LibraryPackKind kind) {
    return kind == LibraryPackKind::tafsir ? QStringLiteral("tafsir") : QStringLiteral("translations");
}

bool isValidLibraryPackId(const QString& id) {
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9][A-Za-z0-9_-]{0,63}\\z"));
    return pattern.match(id).hasMatch();
}

LibraryPackInfo LibraryPackInfo::fromJson(const QJsonValue& value, LibraryPackKind kind) {
    if (!value.isObject()) throw StateError(QStringLiteral("pack entry is not an object"));
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QLatin1String("id"));
    if (!id.isString()) throw StateError(QStringLiteral("pack entry without a text id"));
    LibraryPackInfo info;
    info.kind = kind;
    info.id = id.toString();
    const QString title = optionalText(o, "title").value_or(QString()).trimmed();
    info.title = optionalText(o, "title") ? title : info.id;
    if (auto author = optionalText(o, "author")) info.author = author->trimmed();
    else if (auto translator = optionalText(o, "translator")) info.author = translator->trimmed();
    if (auto year = optionalNumber(o, "death_year")) info.deathYear = int(*year);
    info.madhhab = optionalText(o, "madhhab");
    info.language = optionalText(o, "language");
    info.languageAr = optionalText(o, "language_ar");
    info.vocalised = o.value(QLatin1String("vocalised")) == QJsonValue(true);
    info.bytes = optionalNumber(o, "bytes").value_or(0);
    info.ayahs = optionalNumber(o, "ayahs").value_or(0);
    return info;
}

QJsonObject LibraryPackInfo::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("title"), title);
    if (author) o.insert(QStringLiteral("author"), *author);
    if (deathYear) o.insert(QStringLiteral("death_year"), *deathYear);
    if (madhhab) o.insert(QStringLiteral("madhhab"), *madhhab);
    if (language) o.insert(QStringLiteral("language"), *language);
    if (languageAr) o.insert(QStringLiteral("language_ar"), *languageAr);
    o.insert(QStringLiteral("vocalised"), vocalised);
    o.insert(QStringLiteral("bytes"), double(bytes));
    o.insert(QStringLiteral("ayahs"), double(ayahs));
    return o;
}

QList<LibraryPackInfo> parseLibraryPackList(const QByteArray& json, LibraryPackKind kind) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) throw StateError(QStringLiteral("pack list: ") + error.errorString());
    if (!doc.isArray()) throw StateError(QStringLiteral("pack list is not an array"));
    QList<LibraryPackInfo> list;
    for (const QJsonValue& v : doc.array()) {
        LibraryPackInfo info = LibraryPackInfo::fromJson(v, kind);
        if (!isValidLibraryPackId(info.id)) {
            qDebug().noquote() << "[LibraryPacks] pack id refused:" << info.id;
            continue;
        }
        list.append(std::move(info));
    }
    return list;
}

QUrl libraryPacksBaseUrlFor(const QString& server) {
    const QUrl url = QUrl::fromUserInput(server.trimmed());
    if (server.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty()) return {};
    if (url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && isLoopback(url)))
        return url;
    return {};
}

QUrl libraryPacksServerAddress() {
    const QString env = qEnvironmentVariable("SABELUNE_LIBRARY_PACKS_SERVER_URL");
    if (!env.trimmed().isEmpty()) return libraryPacksBaseUrlFor(env);
    Preferences& prefs = Preferences::instance();
    if (!prefs.isLoaded()) return {};
    return libraryPacksBaseUrlFor(prefs::readString(prefs, QStringLiteral("library_packs_server")).value_or(QString()));
}

LibraryPacks& LibraryPacks::instance() { return *shared(); }

std::shared_ptr<LibraryPacks> LibraryPacks::shared() {
    static const std::shared_ptr<LibraryPacks> store = std::make_shared<LibraryPacks>();
    return store;
}

LibraryPacks::LibraryPacks(LibraryPacksOptions options) : m_options(std::move(options)) {}

LibraryPacks::~LibraryPacks() = default;

QString LibraryPacks::surahFileName(int surah) {
    return QStringLiteral("%1.json.br").arg(surah, 3, 10, QLatin1Char('0'));
}

QString LibraryPacks::root() const {
    return m_options.root.isEmpty() ? QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("library_packs"))
                                    : m_options.root;
}

QString LibraryPacks::kindFolder(LibraryPackKind kind) {
    const QString folder = QDir(root()).filePath(libraryPackKindFolder(kind));
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder))
        qDebug().noquote() << "[LibraryPacks] folder not made: " + folder;
    return folder;
}

QString LibraryPacks::folderOf(LibraryPackKind kind, const QString& id) {
    if (!isValidLibraryPackId(id)) throw StateError(QStringLiteral("not a pack id: ") + id);
    return QDir(kindFolder(kind)).filePath(id);
}

std::optional<QByteArray> LibraryPacks::surahBytes(const QString& folder, int surah) {
    return readFile(QDir(folder).filePath(surahFileName(surah)));
}

QList<LibraryPackInfo> LibraryPacks::installed(LibraryPackKind kind) {
    const QString path = QDir(kindFolder(kind)).filePath(kInstalled);
    if (const std::optional<QByteArray> bytes = readFile(path)) {
        try {
            return parseLibraryPackList(*bytes, kind);
        } catch (const std::exception& e) {
            qDebug().noquote() << "[LibraryPacks] installed list unreadable, rebuilt from the folders: " +
                                      QString::fromUtf8(e.what());
        }
    }
    return rebuildFromFolders(kind);
}

QList<LibraryPackInfo> LibraryPacks::rebuildFromFolders(LibraryPackKind kind) {
    const QDir folder(kindFolder(kind));
    QHash<QString, LibraryPackInfo> known;
    if (const std::optional<QByteArray> bytes = readFile(folder.filePath(kCatalog))) {
        try {
            for (const LibraryPackInfo& info : parseLibraryPackList(*bytes, kind)) known.insert(info.id, info);
        } catch (const std::exception&) {
        }
    }
    QList<LibraryPackInfo> list;
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        if (!isValidLibraryPackId(name)) continue;  // also every "<id>.part"
        LibraryPackInfo info = known.value(name);
        info.id = name;
        info.kind = kind;
        if (info.title.isEmpty()) info.title = name;
        list.append(info);
    }
    return list;
}

void LibraryPacks::writeInstalled(LibraryPackKind kind, const QList<LibraryPackInfo>& list) {
    QJsonArray array;
    for (const LibraryPackInfo& info : list) array.append(info.toJson());
    writeFileAtomically(QDir(kindFolder(kind)).filePath(kInstalled),
                        QJsonDocument(array).toJson(QJsonDocument::Indented), QStringLiteral(".tmp"));
}

QCoro::Task<QList<LibraryPackInfo>> LibraryPacks::catalog(LibraryPackKind kind) {
    const QString cached = QDir(kindFolder(kind)).filePath(kCatalog);
    const QUrl base = m_options.server();
    std::optional<QList<LibraryPackInfo>> fresh;
    if (!base.isEmpty()) {
        try {
            HttpClient client;
            HttpRequest request;
            request.url = joinUrl(base, (QLatin1String(server_paths::kStudyExtras) + QStringLiteral("/%1/catalog.json")).arg(libraryPackKindFolder(kind)));
            const auto limit = m_options.catalogTimeout;
            request.timeouts = HttpTimeouts{limit, limit, limit, limit};
            request.maxBodyBytes = 8 * 1024 * 1024;
            const HttpResponse response = co_await client.send(std::move(request));
            if (response.status == 200) {
                // Only a list that decodes replaces the one kept for offline use.
                fresh = parseLibraryPackList(response.body, kind);
                try {
                    writeFileAtomically(cached, response.body, QStringLiteral(".tmp"));
                } catch (const std::exception& e) {
                    qDebug().noquote() << "[LibraryPacks] catalogue not kept: " + QString::fromUtf8(e.what());
                }
            }
        } catch (const std::exception& e) {
            qDebug().noquote() << "[LibraryPacks] catalogue not received: " + QString::fromUtf8(e.what());
        }
    }
    if (fresh) co_return *fresh;
    if (const std::optional<QByteArray> bytes = readFile(cached)) {
        try {
            co_return parseLibraryPackList(*bytes, kind);
        } catch (const std::exception&) {
        }
    }
    co_return QList<LibraryPackInfo>{};
}

void LibraryPacks::setProgress(const QString& id, double fraction) {
    QMap<QString, double> next = progress.value();
    next.insert(id, fraction);
    progress.set(std::move(next));
}

void LibraryPacks::clearProgress(const QString& id) {
    if (!progress.value().contains(id)) return;
    QMap<QString, double> next = progress.value();
    next.remove(id);
    progress.set(std::move(next));
}

QCoro::Task<bool> LibraryPacks::download(LibraryPackInfo info) {
    if (!isValidLibraryPackId(info.id)) {
        qDebug().noquote() << "[LibraryPacks] pack id refused:" << info.id;
        co_return false;
    }
    if (isDownloading(info.id)) co_return false;
    m_stops.remove(info.id);
    const QString partFolder = folderOf(info.kind, info.id) + kPartSuffix;
    if (!QDir().mkpath(partFolder)) throw FileSystemError(QStringLiteral("download folder not made"), partFolder);
    const QString id = info.id;
    setProgress(id, 0.0);
    bool done = false;
    try {
        done = co_await fetchAll(info, partFolder);
        if (done) install(info, partFolder);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[LibraryPacks] download failed: " + id + QStringLiteral(": ") + QString::fromUtf8(e.what());
        done = false;
    }
    clearProgress(id);
    co_return done;
}

QCoro::Task<bool> LibraryPacks::fetchAll(LibraryPackInfo info, QString partFolder) {
    const QUrl base = m_options.server();
    if (base.isEmpty()) co_return false;
    HttpClient client;
    const QString kindPath = libraryPackKindFolder(info.kind);
    const QString idPath = QString::fromLatin1(QUrl::toPercentEncoding(info.id));
    for (int surah = 1; surah <= kSurahCount; ++surah) {
        if (m_stops.contains(info.id)) co_return false;
        const QString file = QDir(partFolder).filePath(surahFileName(surah));
        if (!QFileInfo::exists(file)) {
            std::optional<int> status;
            for (int attempt = 1; attempt <= 3 && !status; ++attempt) {
                HttpRequest request;
                request.url = joinUrl(base, (QLatin1String(server_paths::kStudyExtras) + QStringLiteral("/%1/%2/%3")).arg(kindPath, idPath, surahFileName(surah)));
                const auto limit = m_options.surahTimeout;
                request.timeouts = HttpTimeouts{limit, limit, limit, limit};
                // The body goes to "<file>.part" and is moved into place only
                // once whole, so a file that exists is always complete.
                request.saveTo = file;
                bool failed = false;
                try {
                    const HttpResponse response = co_await client.send(std::move(request));
                    status = response.status;
                } catch (const HttpError& e) {
                    qDebug().noquote() << "[LibraryPacks] attempt" << attempt << "for" << info.id << surah
                                       << "failed:" << e.message();
                    failed = true;
                }
                if (failed) co_await QCoro::sleepFor(m_options.retryDelayUnit * attempt);
            }
            if (!status) co_return false;
            if (*status == 404) QFile::remove(file);  // the pack lacks this surah
            else if (*status != 200) co_return false;
        }
        setProgress(info.id, double(surah) / kSurahCount);
    }
    co_return true;
}

void LibraryPacks::install(const LibraryPackInfo& info, const QString& partFolder) {
    const QString kind = kindFolder(info.kind);
    const QString target = folderOf(info.kind, info.id);
    removeInside(kind, target);
    std::error_code error;
    std::filesystem::rename(partFolder.toStdString(), target.toStdString(), error);
    if (error) throw FileSystemError(QStringLiteral("pack not moved into place: ") + QString::fromStdString(error.message()), target);
    QList<LibraryPackInfo> list = installed(info.kind);
    list.removeIf([&](const LibraryPackInfo& p) { return p.id == info.id; });
    list.append(info);
    writeInstalled(info.kind, list);
    revision.set(revision.value() + 1);
}

QCoro::Task<void> LibraryPacks::remove(LibraryPackKind kind, QString id) {
    if (!isValidLibraryPackId(id)) throw StateError(QStringLiteral("not a pack id: ") + id);
    const QString folder = kindFolder(kind);
    const QString target = folderOf(kind, id);
    removeInside(folder, target);
    removeInside(folder, target + kPartSuffix);
    QList<LibraryPackInfo> list = installed(kind);
    list.removeIf([&](const LibraryPackInfo& p) { return p.id == id; });
    writeInstalled(kind, list);
    revision.set(revision.value() + 1);
    co_return;
}
