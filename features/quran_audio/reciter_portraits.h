#pragma once

#include "platform/base/observable.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// What to show for a recitation: a portrait file on disk, a shipped asset,
// or a web address to load; none of them means "no picture".
struct ReciterPortraitSource {
    std::optional<QString> file;
    std::optional<QString> asset;
    std::optional<QUrl> url;

    bool operator==(const ReciterPortraitSource&) const = default;
    bool isNone() const { return !file && !asset && !url; }
};

// Recitation id to portrait address; none withdraws the portrait.
using ReciterPortraitMap = QMap<QString, std::optional<QString>>;

// The portraits the maker's catalogue names, downloaded once per address
// into "<application support>/reciter_portraits" with an "index.json" that
// remembers where each came from and the last server map.
class ReciterPortraits {
public:
    // The body of an image at `url` when the server answered 200, else
    // none; throws on a failed transfer.
    using Fetch = std::function<QCoro::Task<std::optional<QByteArray>>(QUrl url)>;
    using FolderFinder = std::function<QString()>;

    explicit ReciterPortraits(FolderFinder folder = {}, Fetch fetch = {});
    ~ReciterPortraits();
    static ReciterPortraits& instance();

    // Raised after every change that can alter a picture.
    Observable<int> revision{0};

    void apply(const std::optional<ReciterPortraitMap>& map, bool fromBundle = false);
    QCoro::Task<void> ensureReady();
    ReciterPortraitSource resolve(const QString& id, const std::optional<QString>& imageUrl);
    bool withdrawn(const QString& id) const;
    std::optional<QString> cachedFileFor(const QString& id) const;

    // "<id with every character outside A-Z a-z 0-9 _ as _>_<FNV-1a of the
    // address, 8 hex digits>.img": a new address never reuses a stale file.
    static QString fileNameFor(const QString& id, const QString& url);

    // At most this many portraits download at once.
    static constexpr int kMaxDownloads = 3;
    int runningDownloads() const { return m_active; }

    // A picture's bytes through this cache's own fetch, for views that show
    // a web picture while no file is stored.
    QCoro::Task<std::optional<QByteArray>> fetchPicture(QUrl url) { return m_fetch(std::move(url)); }

    // The default fetch: GET, 200 only, a bounded body, web addresses only.
    static QCoro::Task<std::optional<QByteArray>> fetchImage(QUrl url);

private:
    struct Cached {
        QString file;
        QString url;
    };
    QCoro::Task<void> load();
    void download(const QString& id, const QString& url);
    void pump();
    QCoro::Task<void> runJob(QString id, QString url);
    void saveIndex();
    void raiseSoon();
    void bump() { revision.set(revision.value() + 1); }

    FolderFinder m_folderFinder;
    Fetch m_fetch;
    std::optional<ReciterPortraitMap> m_map;
    bool m_fromBundle = false;
    QHash<QString, Cached> m_cached;
    std::optional<QString> m_folder;
    std::optional<QFuture<void>> m_ready;
    bool m_loadStarted = false;
    QSet<QString> m_inFlight;
    QSet<QString> m_failed;
    int m_active = 0;
    QList<std::pair<QString, QString>> m_queue;
    std::unique_ptr<QTimer> m_bumpTimer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A picture's bytes from a web address when it answers 200, else none: the
// connection within `connect`, the answer's head within `head` and no pause
// longer than that in the body, which may not pass a few megabytes.
QCoro::Task<std::optional<QByteArray>> fetchPictureBody(QUrl url, std::chrono::milliseconds connect,
                                                        std::chrono::milliseconds head);

// The picture shipped with the application for a recitation, if any.
std::optional<QString> reciterArtAssetPath(const QString& id);

// Where a shipped picture sits in its frame: x and y from -1 (left, top)
// to 1 (right, bottom).
struct ImageAlignment {
    double x = 0.0;
    double y = -1.0;
    bool operator==(const ImageAlignment&) const = default;
};
ImageAlignment reciterAvatarImageAlignment(const std::optional<QString>& path);
