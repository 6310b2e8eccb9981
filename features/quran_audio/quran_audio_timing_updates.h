#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Newer editions of the compact timing files, fetched from the maker's
// audio server for recitations that have downloads here, kept as
// "<root>/<recitation id>/ayahs.json" (root: "quran_audio_timings" in the
// application-support folder). An edition is named by its revision
// "<version>/<generated>", read from the file's own text.
class QuranAudioTimingUpdates {
public:
    // The folder, or none when it cannot be known (then nothing is stored
    // and no update exists).
    using RootFinder = std::function<std::optional<QString>()>;
    // The timing base of the maker's audio server ("<server>/timings"), or
    // none while no server is set.
    using BaseLookup = std::function<std::optional<QUrl>()>;
    using ShippedRevision = std::function<QCoro::Task<std::optional<QString>>(QString id)>;

    explicit QuranAudioTimingUpdates(RootFinder root = {}, BaseLookup base = {});
    static QuranAudioTimingUpdates& instance();

    // Raised whenever a server check stored a new file; timing caches that
    // saw another value are stale.
    int generation() const { return m_generation; }

    QCoro::Task<std::optional<QString>> read(QString id);
    QCoro::Task<std::optional<QString>> revision(QString id);
    // The stored file's path, or none without a root.
    QCoro::Task<std::optional<QString>> file(QString id);

    static std::optional<QString> revisionOf(const QString& text);
    static bool isNewerRevision(const std::optional<QString>& candidate, const std::optional<QString>& current);
    static std::optional<QString> newerRevision(const std::optional<QString>& a, const std::optional<QString>& b);
    // Throws on a body that is not JSON.
    static QHash<QString, QString> parseIndexRevisions(const QByteArray& body);
    static bool checksOut(const QByteArray& body, const QString& id, const QString& revision);

    // Fetches the index and every newer compact file of `reciterIds`, one
    // after another; never fails. Answers the ids whose file was replaced.
    QCoro::Task<QSet<QString>> checkServer(ShippedRevision shippedRevision, QStringList reciterIds);

private:
    QCoro::Task<std::optional<QString>> root();
    // Throws HttpError, AppError ("HTTP <status> <url>") or on bad UTF-8.
    static QCoro::Task<QByteArray> get(QUrl url);

    RootFinder m_rootFinder;
    BaseLookup m_base;
    std::optional<std::optional<QString>> m_root;
    int m_generation = 0;
    // The missing server is said once: the check comes with every refresh.
    bool m_saidNoServer = false;
};
