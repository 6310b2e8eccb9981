#pragma once

#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

enum class LibraryPackKind { tafsir, translation };

// The folder a kind uses on the server and on disk.
QString libraryPackKindFolder(LibraryPackKind kind);

// A pack id names a folder on disk and a segment of a server address, so only
// plain names are taken: a letter or digit, then up to 63 letters, digits,
// "_" or "-".
bool isValidLibraryPackId(const QString& id);

struct LibraryPackInfo {
    QString id;
    QString title;  // the catalogue title trimmed, or the id without one
    std::optional<QString> language;
    LibraryPackKind kind = LibraryPackKind::tafsir;
    std::optional<QString> author{};  // a translation's translator
    std::optional<int> deathYear{};   // hijri
    std::optional<QString> madhhab{};
    std::optional<QString> languageAr{};
    bool vocalised = false;
    qint64 bytes = 0;
    qint64 ayahs = 0;
    // The SHA-256 of the pack's surah files joined in surah order, when the
    // catalogue gives one ("sha256", 64 hexadecimal digits); empty otherwise.
    QString sha256{};

    // Throws StateError when `value` is not an object with a text "id", or a
    // key holds a value of the wrong type.
    static LibraryPackInfo fromJson(const QJsonValue& value, LibraryPackKind kind);
    QJsonObject toJson() const;
};

// A catalogue or installed list as JSON text; throws on anything but an
// array of pack objects. Entries whose id is not a plain name are left out.
QList<LibraryPackInfo> parseLibraryPackList(const QByteArray& json, LibraryPackKind kind);

// The server's base address from SABELUNE_LIBRARY_PACKS_SERVER_URL, else the
// preference "library_packs_server"; empty when neither is set (the usual
// case: no server is built in). Only https is taken, plain http only for
// this computer.
QUrl libraryPacksServerAddress();
// The address as set, refused or not; empty when none is set.
QString libraryPacksServerSetting();
QUrl libraryPacksBaseUrlFor(const QString& server);

// Why the last download of a pack did not install it. Whatever the reason,
// an installed copy of the pack stays as it was.
enum class LibraryPackFailure {
    none,
    stopped,     // asked to stop
    noServer,    // no server set
    connection,  // cut off or unreachable, after the retries (the next try resumes)
    server,      // the server answered with an error
    tooLarge,    // more than the catalogue announced (or than any pack), stopped there
    mismatch,    // not the size or digest the catalogue announced
    damaged,     // a file that does not open as the pack's kind, or no entry at all
    insecure,    // sent to a plain http address elsewhere
    storage,     // could not be written (a full disk, most often)
};

class HttpClient;
struct HttpTimeouts;

struct LibraryPacksOptions {
    // "library_packs" in the application-support folder when empty.
    QString root;
    std::function<QUrl()> server = libraryPacksServerAddress;
    std::chrono::milliseconds catalogTimeout{20000};
    std::chrono::milliseconds surahTimeout{60000};
    // The pause after failed attempt n is n times this.
    std::chrono::milliseconds retryDelayUnit{2000};
    // Makes the client of each surah attempt; the default client when unset.
    std::function<std::unique_ptr<HttpClient>(const HttpTimeouts&)> clientFactory;
};

// The downloadable tafsir and translation packs: the server's catalogue, the
// downloads with progress, resume and stop, the installed list, removal, and
// a revision that rises with every change of the installed set. Everything
// but the reading of what arrived (on a worker) runs on the UI thread; a
// change of "installed.json" is read, changed and written without giving the
// event loop a turn, so two downloads finishing together, or a download and
// a removal, never lose each other's entry.
class LibraryPacks {
public:
    static constexpr int kSurahCount = 114;

    static LibraryPacks& instance();
    static std::shared_ptr<LibraryPacks> shared();

    explicit LibraryPacks(LibraryPacksOptions options = {});
    virtual ~LibraryPacks();
    LibraryPacks(const LibraryPacks&) = delete;
    LibraryPacks& operator=(const LibraryPacks&) = delete;

    Observable<int> revision{0};
    // Pack id -> fraction downloaded, present exactly while its download runs.
    Observable<QMap<QString, double>> progress;

    bool hasServer() const { return !m_options.server().isEmpty(); }
    QUrl serverAddress() const { return m_options.server(); }

    // The server's list, or the last one received when the server cannot be
    // reached; empty when neither is there. Never throws.
    QCoro::Task<QList<LibraryPackInfo>> catalog(LibraryPackKind kind);
    // Whether the server gave the last catalog(kind) its list: an empty list
    // it answered is not one it could not be asked for.
    bool catalogAnswered(LibraryPackKind kind) const { return m_answered->contains(int(kind)); }
    // In installed order. A missing or damaged list is rebuilt from the pack
    // folders on disk (titles from the last catalogue when it has them).
    virtual QList<LibraryPackInfo> installed(LibraryPackKind kind);
    // True when the pack was installed. Files already in "<id>.part" count
    // as fetched, so a stopped or failed download resumes.
    // Nothing replaces an installed copy until every file has arrived whole,
    // the total matches the catalogue's size (and digest, when it gives
    // one) and every file reads as the kind's surah file, at least one entry
    // in all. A cut file resumes from the bytes held, over a range the
    // server allows.
    QCoro::Task<bool> download(LibraryPackInfo info);
    // Why the last download of `id` failed; none after a success, or before
    // any download.
    LibraryPackFailure lastFailure(const QString& id) const { return m_failures.value(id, LibraryPackFailure::none); }
    void cancel(const QString& id) { m_stops.insert(id); }
    bool isDownloading(const QString& id) const { return progress.value().contains(id); }
    QCoro::Task<void> remove(LibraryPackKind kind, QString id);
    // The pack's folder (the kind's folder is made when missing); throws
    // StateError for an id that is not a plain name.
    virtual QString folderOf(LibraryPackKind kind, const QString& id);
    // "NNN.json.br" in `folder`, none without that file.
    virtual std::optional<QByteArray> surahBytes(const QString& folder, int surah);

    static QString surahFileName(int surah);

private:
    QString root() const;
    QString kindFolder(LibraryPackKind kind);
    QList<LibraryPackInfo> rebuildFromFolders(LibraryPackKind kind);
    void writeInstalled(LibraryPackKind kind, const QList<LibraryPackInfo>& list);
    void setProgress(const QString& id, double fraction);
    void clearProgress(const QString& id);
    QCoro::Task<LibraryPackFailure> fetchAll(LibraryPackInfo info, QString partFolder);
    QCoro::Task<LibraryPackFailure> checkFetched(LibraryPackInfo info, QString partFolder);
    void install(const LibraryPackInfo& info, const QString& partFolder);

    LibraryPacksOptions m_options;
    QSet<QString> m_stops;
    QHash<QString, LibraryPackFailure> m_failures;
    // The kinds whose last catalogue came from the server; shared with the
    // request, which may end after the store is gone.
    std::shared_ptr<QSet<int>> m_answered = std::make_shared<QSet<int>>();
};
