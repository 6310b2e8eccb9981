/*
 * Keeps packs of surah files on disk, one folder per pack inside a folder for its kind, and brings
 * new ones from a server. A download works in a ".part" folder: fetchAll fills it file by file,
 * checkFetched reads it back as a whole, and install renames it to the pack's own name and records
 * it in installed.json. A step that fails returns a reason or throws, and either way the reason is
 * kept in m_failures. The last catalogue received is stored beside the packs, for use when the
 * server does not answer.
 */
#include "data/library/library_packs.h"

#include "data/library/library_pack_check.h"
#include "core/content/named_worker.h"
#include "core/hosts/server_hosts.h"
#include "platform/base/atomic_file.h"
#include "platform/base/errors.h"
#include "platform/base/json_fields.h"
#include "platform/http/http_client.h"
#include "platform/http/resumable_download.h"
#include "platform/http/secure_address.h"
#include "platform/http/url_join.h"
#include "platform/paths/app_paths.h"
#include "core/constants/server_paths.h"

#include <qcoro/qcorofuture.h>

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
// Marks both the folder of an unfinished pack and a single unfinished file inside it.
const QString kPartSuffix = QStringLiteral(".part");

// A pack's record: a key of another type than the catalogue promises is a
// fault of the pack.
JsonFields fieldsOf(const QJsonObject& o) {
    return JsonFields(o, [](const QString& key, const char* expected) {
        throw StateError(QStringLiteral("pack key \"%1\" is not %2").arg(key, QLatin1String(expected)));
    });
}

// A number cut to a whole one; an endless one is refused.
std::optional<qint64> wholePart(const JsonFields& fields, const QString& key) {
    const std::optional<double> n = fields.optionalNumber(key);
    if (!n) return std::nullopt;
    if (!std::isfinite(*n)) throw StateError(QStringLiteral("pack key \"%1\" is not a number").arg(key));
    // Cut toward zero: 12.9 gives 12 and -12.9 gives -12.
    return static_cast<qint64>(std::trunc(*n));
}

// None means the file did not open; an empty file gives an empty array, which then fails as JSON
// in the list parser.
std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// Removes a pack folder only when it really lies inside the kind's folder: a
// link placed there is taken away as a link, never followed.
void removeInside(const QString& kindFolder, const QString& path) {
    const QFileInfo info(path);
    // Asked first, because exists() follows links: a link whose target is gone would count as
    // absent and stay behind.
    if (info.isSymLink()) {
        QFile::remove(path);
        return;
    }
    if (!info.exists()) return;
    // Both paths are resolved before they are compared, and the pack must be a direct child. With
    // /p/tafsir as base, /p/tafsir/x passes, while /p/tafsir2/x and /p/tafsir/x/y throw.
    const QString base = QFileInfo(kindFolder).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    if (base.isEmpty() || !canonical.startsWith(base + QLatin1Char('/')) ||
        canonical.indexOf(QLatin1Char('/'), base.size() + 1) != -1)
        throw FileSystemError(QStringLiteral("pack folder outside the packs folder"), path);
    if (!QDir(path).removeRecursively()) throw FileSystemError(QStringLiteral("pack folder not removed"), path);
}

}  // namespace

// The name is used for the folder on disk and also as a segment of the server's addresses, so a
// change here moves both.
QString libraryPackKindFolder(LibraryPackKind kind) {
    return kind == LibraryPackKind::tafsir ? QStringLiteral("tafsir") : QStringLiteral("translations");
}

bool isValidLibraryPackId(const QString& id) {
    // One to 64 characters. An id becomes a folder name, so dots and slashes are kept out, and \z,
    // unlike $, does not let a trailing newline through.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9][A-Za-z0-9_-]{0,63}\\z"));
    return pattern.match(id).hasMatch();
}

// Throws for an entry without a text id or with a checked field of the wrong type. The form of the
// id is not tested here but in parseLibraryPackList.
LibraryPackInfo LibraryPackInfo::fromJson(const QJsonValue& value, LibraryPackKind kind) {
    if (!value.isObject()) throw StateError(QStringLiteral("pack entry is not an object"));
    const QJsonObject o = value.toObject();
    const JsonFields fields = fieldsOf(o);
    const QJsonValue id = o.value(QLatin1String("id"));
    if (!id.isString()) throw StateError(QStringLiteral("pack entry without a text id"));
    LibraryPackInfo info;
    info.kind = kind;
    info.id = id.toString();
    const QString title = fields.optionalText(QStringLiteral("title")).value_or(QString()).trimmed();
    // The id stands in only for an absent title; a title of nothing but spaces becomes an empty
    // text.
    info.title = fields.optionalText(QStringLiteral("title")) ? title : info.id;
    // toJson writes the name under "author" whichever key it came from, so a translator read from
    // a catalogue returns through the first branch when installed.json is read.
    if (auto author = fields.optionalText(QStringLiteral("author")))
        info.author = author->trimmed();
    else if (auto translator = fields.optionalText(QStringLiteral("translator")))
        info.author = translator->trimmed();
    if (auto year = wholePart(fields, QStringLiteral("death_year"))) info.deathYear = int(*year);
    info.madhhab = fields.optionalText(QStringLiteral("madhhab"));
    info.language = fields.optionalText(QStringLiteral("language"));
    info.languageAr = fields.optionalText(QStringLiteral("language_ar"));
    // Compared as a raw value and not through fields, so a value of another type reads as false
    // instead of failing the entry.
    info.vocalised = o.value(QLatin1String("vocalised")) == QJsonValue(true);
    // 0 stands for a size that was not announced; the size checks then apply the general cap
    // alone.
    info.bytes = wholePart(fields, QStringLiteral("bytes")).value_or(0);
    info.ayahs = wholePart(fields, QStringLiteral("ayahs")).value_or(0);
    // A digest of another form is no digest: the size alone is checked.
    static const QRegularExpression hex(QStringLiteral("\\A[0-9A-Fa-f]{64}\\z"));
    // Lower case matters: checkFetched compares this as text with a digest that
    // readLibraryPackContents writes in lower-case hexadecimal.
    if (const auto digest = fields.optionalText(QStringLiteral("sha256")); digest && hex.match(*digest).hasMatch())
        info.sha256 = digest->toLower();
    return info;
}

// Writes the same keys that fromJson reads, so that installed.json and a catalogue go through one
// parser. Absent fields are left out, not written as null, which keeps them absent when read back.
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
    if (!sha256.isEmpty()) o.insert(QStringLiteral("sha256"), sha256);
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
        // Only this entry is dropped, whereas a malformed one above fails the whole list. Ids that
        // leave this function can therefore be used as folder names.
        if (!isValidLibraryPackId(info.id)) {
            qDebug().noquote() << "[LibraryPacks] pack id refused:" << info.id;
            continue;
        }
        list.append(std::move(info));
    }
    return list;
}

// An empty URL means there is no usable server: the text is blank, has no host, or is refused by
// isSecureAddress. catalog and fetchAll test for that same empty value before they send anything.
QUrl libraryPacksBaseUrlFor(const QString& server) {
    const QUrl url = QUrl::fromUserInput(server.trimmed());
    if (server.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty()) return {};
    if (isSecureAddress(url)) return url;
    // Asked at every look at the screen: said once for each address.
    static QString told;
    // Only the latest refused address is remembered, so going from one to another and back logs
    // the first again.
    if (told != server) {
        told = server;
        qDebug().noquote() << QStringLiteral("[LibraryPacks] server address refused: ") + insecureAddressReason(url);
    }
    return {};
}

QString libraryPacksServerSetting() { return hostSetting(ServerHost::libraryPacks); }

QUrl libraryPacksServerAddress() { return libraryPacksBaseUrlFor(libraryPacksServerSetting()); }

LibraryPacks& LibraryPacks::instance() { return *shared(); }

// Built at the first call and held by the static until the program ends; a caller that keeps its
// own copy of the pointer keeps the store alive even beyond that.
std::shared_ptr<LibraryPacks> LibraryPacks::shared() {
    static const std::shared_ptr<LibraryPacks> store = std::make_shared<LibraryPacks>();
    return store;
}

LibraryPacks::LibraryPacks(LibraryPacksOptions options) : m_options(std::move(options)) {}

LibraryPacks::~LibraryPacks() = default;

// Surah 7 becomes 007.json.br, on disk as well as in the server's address.
QString LibraryPacks::surahFileName(int surah) {
    return QStringLiteral("%1.json.br").arg(surah, 3, 10, QLatin1Char('0'));
}

QString LibraryPacks::root() const {
    return m_options.root.isEmpty() ? QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("library_packs"))
                                    : m_options.root;
}

// Makes the folder when it is absent. A failure is only logged and the path is returned all the
// same, so the caller meets the error in its own file operation.
QString LibraryPacks::kindFolder(LibraryPackKind kind) {
    const QString folder = QDir(root()).filePath(libraryPackKindFolder(kind));
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder))
        qDebug().noquote() << "[LibraryPacks] folder not made: " + folder;
    return folder;
}

// Throws instead of joining an unchecked id to a path. The names of the ".part" and ".old" folders
// are built from this result, so they rest on the same check.
QString LibraryPacks::folderOf(LibraryPackKind kind, const QString& id) {
    if (!isValidLibraryPackId(id)) throw StateError(QStringLiteral("not a pack id: ") + id);
    return QDir(kindFolder(kind)).filePath(id);
}

// The bytes are still compressed. None is the answer for a surah the pack does not have as well as
// for a file that does not open.
std::optional<QByteArray> LibraryPacks::surahBytes(const QString& folder, int surah) {
    return readFile(QDir(folder).filePath(surahFileName(surah)));
}

// The record is believed as written, even an empty one; the folders are looked at only when it is
// absent or does not parse.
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

// The folders decide which packs there are, and the catalogue only lends their details. Nothing is
// written here: the record is replaced at the next install or remove.
QList<LibraryPackInfo> LibraryPacks::rebuildFromFolders(LibraryPackKind kind) {
    const QDir folder(kindFolder(kind));
    QHash<QString, LibraryPackInfo> known;
    // A catalogue that does not parse leaves known empty, and the packs are then listed under
    // their folder names.
    if (const std::optional<QByteArray> bytes = readFile(folder.filePath(kCatalog))) {
        try {
            for (const LibraryPackInfo& info : parseLibraryPackList(*bytes, kind)) known.insert(info.id, info);
        } catch (const std::exception&) {}
    }
    QList<LibraryPackInfo> list;
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        if (!isValidLibraryPackId(name)) continue;  // also every "<id>.part"
        // A name the catalogue does not know gives a default entry, which is why id, kind and
        // title are filled in below.
        LibraryPackInfo info = known.value(name);
        info.id = name;
        info.kind = kind;
        if (info.title.isEmpty()) info.title = name;
        list.append(info);
    }
    return list;
}

// Replaces the whole record. install and remove read the list, change it and write it back without
// a co_await in between, so no other coroutine on the same thread can slip a change in that would
// be lost.
void LibraryPacks::writeInstalled(LibraryPackKind kind, const QList<LibraryPackInfo>& list) {
    QJsonArray array;
    for (const LibraryPackInfo& info : list) array.append(info.toJson());
    writeFileAtomically(QDir(kindFolder(kind)).filePath(kInstalled),
                        QJsonDocument(array).toJson(QJsonDocument::Indented), QStringLiteral(".tmp"));
}

QCoro::Task<QList<LibraryPackInfo>> LibraryPacks::catalog(LibraryPackKind kind) {
    const QString cached = QDir(kindFolder(kind)).filePath(kCatalog);
    const QUrl base = m_options.server();
    // Taken before the co_await, like the cached path. Nothing after the wait touches a member, so
    // the call can still finish when the store has been destroyed meanwhile.
    const std::shared_ptr<QSet<int>> answered = m_answered;
    std::optional<QList<LibraryPackInfo>> fresh;
    if (!base.isEmpty()) {
        try {
            HttpClient client;
            HttpRequest request;
            request.url = joinUrl(base, (QLatin1String(server_paths::kStudyExtras) + QStringLiteral("/%1/catalog.json"))
                                            .arg(libraryPackKindFolder(kind)));
            const auto limit = m_options.catalogTimeout;
            request.timeouts = HttpTimeouts{limit, limit, limit, limit};
            request.maxBodyBytes = 8 * 1024 * 1024;
            const HttpResponse response = co_await client.send(std::move(request));
            // Another status throws nothing and leaves fresh unset, which leads to the stored copy
            // below.
            if (response.status == 200) {
                // Only a list that decodes replaces the one kept for offline use.
                fresh = parseLibraryPackList(response.body, kind);
                // Has its own try so that a catalogue that cannot be stored is still returned to
                // the caller.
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
    if (fresh) {
        answered->insert(int(kind));
        co_return *fresh;
    }
    // Reached when no server is set, on another status, and after an error or a list that did not
    // parse. Taking the kind out records that this list does not come from a fresh answer.
    answered->remove(int(kind));
    if (const std::optional<QByteArray> bytes = readFile(cached)) {
        try {
            co_return parseLibraryPackList(*bytes, kind);
        } catch (const std::exception&) {}
    }
    co_return QList<LibraryPackInfo>{};
}

// Changes a copy and sets the map as a whole, so downloads of other packs keep their entries.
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

// Answers true only once the pack is installed. A refused id or a download already running gives
// false without a recorded reason, and a part folder that cannot be made throws before any
// progress is set.
QCoro::Task<bool> LibraryPacks::download(LibraryPackInfo info) {
    if (!isValidLibraryPackId(info.id)) {
        qDebug().noquote() << "[LibraryPacks] pack id refused:" << info.id;
        co_return false;
    }
    if (isDownloading(info.id)) co_return false;
    // A stop left over from an earlier attempt would make fetchAll return at its first surah.
    m_stops.remove(info.id);
    m_failures.remove(info.id);
    const QString partFolder = folderOf(info.kind, info.id) + kPartSuffix;
    // Succeeds as well when the folder is left from an earlier attempt; fetchAll then skips the
    // files already complete in it.
    if (!QDir().mkpath(partFolder)) throw FileSystemError(QStringLiteral("download folder not made"), partFolder);
    const QString id = info.id;
    setProgress(id, 0.0);
    LibraryPackFailure failure = LibraryPackFailure::none;
    try {
        failure = co_await fetchAll(info, partFolder);
        if (failure == LibraryPackFailure::none) failure = co_await checkFetched(info, partFolder);
        if (failure == LibraryPackFailure::none) install(info, partFolder);
    } catch (const FileSystemError& e) {
        qDebug().noquote() << "[LibraryPacks] download failed: " + id + QStringLiteral(": ") + e.message();
        // Disk errors from install and removeInside arrive here, apart from the handler below, so
        // that they are told as storage and not as a connection fault.
        failure = LibraryPackFailure::storage;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[LibraryPacks] download failed: " + id + QStringLiteral(": ") +
                                  QString::fromUtf8(e.what());
        failure = LibraryPackFailure::connection;
    }
    // Stored before the progress entry goes, so whoever sees the download end can already read the
    // reason.
    if (failure != LibraryPackFailure::none) m_failures.insert(id, failure);
    clearProgress(id);
    co_return failure == LibraryPackFailure::none;
}

// Fills the part folder in surah order and fetches only the files that are absent, so a broken
// download goes on where it ended. The arguments are taken by value because a reference might no
// longer be valid after a co_await.
QCoro::Task<LibraryPackFailure> LibraryPacks::fetchAll(LibraryPackInfo info, QString partFolder) {
    const QUrl base = m_options.server();
    if (base.isEmpty()) co_return LibraryPackFailure::noServer;
    const QString kindPath = libraryPackKindFolder(info.kind);
    const QString idPath = QString::fromLatin1(QUrl::toPercentEncoding(info.id));
    const LibraryPackKind kind = info.kind;
    // Checked as it arrives, on a worker: a file of noise fails the pack at
    // its first surah instead of after all of them.
    const ResumableDownload::Validate readsAsSurah = [kind](QString path) -> QCoro::Task<bool> {
        QFuture<void> read = runOnNamedWorker(QStringLiteral("library pack check"), [kind, path] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot read file"), path);
            libraryPackSurahEntries(kind, file.readAll());
        });
        // What the worker throws comes out at this co_await and is turned into a plain no.
        try {
            co_await read;
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("[LibraryPacks] surah file refused: ") + QString::fromUtf8(e.what());
            co_return false;
        }
        co_return true;
    };
    const qint64 limit = libraryPackByteLimit(info.bytes);
    qint64 held = 0;  // the complete files so far
    for (int surah = 1; surah <= kSurahCount; ++surah) {
        // Looked at between files; a stop leaves the part folder as it is for the next attempt.
        if (m_stops.contains(info.id)) co_return LibraryPackFailure::stopped;
        const QString file = QDir(partFolder).filePath(surahFileName(surah));
        if (!QFileInfo::exists(file)) {
            // Files already complete are not refused here, only a further fetch. Without this test
            // the allowance computed for the next file would be 0 or negative.
            if (held >= limit) {
                qDebug().noquote() << QStringLiteral("[LibraryPacks] %1 passes %2 bytes at surah %3")
                                          .arg(info.id)
                                          .arg(limit)
                                          .arg(surah);
                removeInside(kindFolder(info.kind), partFolder);
                co_return LibraryPackFailure::tooLarge;
            }
            ResumableDownload::Options options;
            // Three attempts, the pauses growing by the unit.
            options.retryDelays = {m_options.retryDelayUnit, m_options.retryDelayUnit * 2};
            options.stageTimeout = m_options.surahTimeout;
            options.idleTimeout = m_options.surahTimeout;
            // Each file may use only what the pack has left: with a limit of 10,100,000 bytes and
            // 10,050,000 held, this one may bring 50,000.
            options.maxBytes = std::min(kLibraryPackMaxSurahFileBytes, limit - held);
            options.retryServerErrors = false;
            options.clientFactory = m_options.clientFactory;
            // The bytes of an unfinished file wait beside it under a hidden
            // name, for the next attempt to resume from.
            const QString partial = QDir(partFolder).filePath(QLatin1Char('.') + surahFileName(surah) + kPartSuffix);
            const QUrl url = joinUrl(base, (QLatin1String(server_paths::kStudyExtras) + QStringLiteral("/%1/%2/%3"))
                                               .arg(kindPath, idPath, surahFileName(surah)));
            ResumableDownload fetch(url, partial, file, {}, readsAsSurah, options);
            std::optional<DownloadFailure> failure;
            try {
                co_await fetch.run();
            } catch (const DownloadFailure& f) {
                failure = f;
            } catch (const DownloadCancelled&) {
                co_return LibraryPackFailure::stopped;
            }
            if (failure && failure->status() != 404) {  // a 404: the pack lacks this surah
                qDebug().noquote() << QStringLiteral("[LibraryPacks] %1 surah %2 not fetched: %3")
                                          .arg(info.id)
                                          .arg(surah)
                                          .arg(failure->toString());
                // Only tooLarge clears the part folder. After the other kinds the complete files
                // stay, and the next attempt does not fetch them again.
                switch (failure->kind()) {
                case DownloadFailureKind::network:
                    co_return LibraryPackFailure::connection;
                case DownloadFailureKind::server:
                    co_return LibraryPackFailure::server;
                case DownloadFailureKind::storage:
                    co_return LibraryPackFailure::storage;
                case DownloadFailureKind::invalid:
                    co_return LibraryPackFailure::damaged;
                case DownloadFailureKind::insecure:
                    co_return LibraryPackFailure::insecure;
                case DownloadFailureKind::tooLarge:
                    removeInside(kindFolder(info.kind), partFolder);
                    co_return LibraryPackFailure::tooLarge;
                }
            }
        }
        // A surah answered with 404 has left no file, so its size counts as 0. Progress goes by
        // surahs and not by bytes: after 57 of 114 it stands at 0.5.
        held += QFileInfo(file).size();
        setProgress(info.id, double(surah) / kSurahCount);
    }
    co_return LibraryPackFailure::none;
}

// Files were checked on arrival, but those kept from earlier attempts, the total size, the digest
// and the number of entries can be judged only over the whole folder. The reading runs on a
// worker; the verdict and the removals follow after the wait.
QCoro::Task<LibraryPackFailure> LibraryPacks::checkFetched(LibraryPackInfo info, QString partFolder) {
    const LibraryPackKind kind = info.kind;
    QFuture<LibraryPackContents> reading = runOnNamedWorker(
        QStringLiteral("library pack check"), [kind, partFolder] { return readLibraryPackContents(kind, partFolder); });
    const LibraryPackContents contents = co_await reading;
    const QString kinds = kindFolder(info.kind);
    // Comes before the size and digest tests, since a bad file would often fail those too, and
    // they throw away the whole folder where removing a few files is enough.
    if (!contents.damaged.isEmpty()) {
        // Only those files go; the next download fetches them again.
        qDebug().noquote() << QStringLiteral("[LibraryPacks] %1 is damaged: %2").arg(info.id, contents.problem);
        for (int surah : contents.damaged) QFile::remove(QDir(partFolder).filePath(surahFileName(surah)));
        co_return LibraryPackFailure::damaged;
    }
    // No single file can be blamed from here on, so the whole folder goes. With 5,000,000 bytes
    // announced the margin is 50,000: a total of 4,940,000 is refused, as can happen when the
    // server lacked a surah.
    if (!libraryPackSizeMatches(info.bytes, contents.bytes)) {
        qDebug().noquote() << QStringLiteral("[LibraryPacks] %1 has %2 bytes, the catalogue says %3")
                                  .arg(info.id)
                                  .arg(contents.bytes)
                                  .arg(info.bytes);
        removeInside(kinds, partFolder);
        co_return LibraryPackFailure::mismatch;
    }
    if (!info.sha256.isEmpty() && contents.sha256 != info.sha256) {
        qDebug().noquote() << QStringLiteral("[LibraryPacks] %1 does not match the catalogue's digest").arg(info.id);
        removeInside(kinds, partFolder);
        co_return LibraryPackFailure::mismatch;
    }
    // Catches, for example, a pack without an announced size or digest for which the server
    // answered 404 to every surah: nothing is damaged, yet there is nothing to read.
    if (contents.entries == 0) {
        qDebug().noquote() << QStringLiteral("[LibraryPacks] %1 holds no entry").arg(info.id);
        removeInside(kinds, partFolder);
        co_return LibraryPackFailure::damaged;
    }
    co_return LibraryPackFailure::none;
}

// Swaps the folders by renaming them and then updates the record. It contains no co_await, so
// nothing else on this thread sees the state in between.
void LibraryPacks::install(const LibraryPackInfo& info, const QString& partFolder) {
    const QString kind = kindFolder(info.kind);
    const QString target = folderOf(info.kind, info.id);
    // What waited for a resume is not part of the pack.
    for (const QString& name : QDir(partFolder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        QFile::remove(QDir(partFolder).filePath(name));
    // The old copy steps aside until the new one is in place, and comes
    // back when it cannot be.
    const QString aside = target + QStringLiteral(".old");
    // A copy left by an interrupted install would block the move below, because a folder cannot be
    // renamed onto one that is not empty.
    removeInside(kind, aside);
    std::error_code error;
    // A link in the pack's place is not an old copy: it is removed, not moved aside.
    const bool hadOld = QFileInfo(target).isDir() && !QFileInfo(target).isSymLink();
    if (hadOld)
        std::filesystem::rename(target.toStdString(), aside.toStdString(), error);
    else
        removeInside(kind, target);
    if (error)
        throw FileSystemError(QStringLiteral("old pack not moved aside: ") + QString::fromStdString(error.message()),
                              target);
    // Both names lie in the same kind folder, so this is a change of name and not a copy, and the
    // pack appears with all its files at once.
    std::filesystem::rename(partFolder.toStdString(), target.toStdString(), error);
    if (error) {
        // A separate code, so that bringing the old copy back does not overwrite the reason thrown
        // below.
        std::error_code back;
        if (hadOld) std::filesystem::rename(aside.toStdString(), target.toStdString(), back);
        throw FileSystemError(QStringLiteral("pack not moved into place: ") + QString::fromStdString(error.message()),
                              target);
    }
    if (hadOld) removeInside(kind, aside);
    // The new folder is already in place, so a list rebuilt from the folders contains this pack
    // too. Removing its id before the append prevents a double entry, in that case and when a pack
    // is updated.
    QList<LibraryPackInfo> list = installed(info.kind);
    list.removeIf([&](const LibraryPackInfo& p) { return p.id == info.id; });
    list.append(info);
    writeInstalled(info.kind, list);
    // Raised last, when folder and record agree, so whoever reacts to it reads the new state.
    revision.set(revision.value() + 1);
}

// Removes the pack and any unfinished download of it. The folders go before the record, so a
// removal that throws leaves the record untouched. An id that is not installed is no error: absent
// folders are passed over and revision still rises.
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
