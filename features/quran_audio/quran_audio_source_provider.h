#pragma once

#include "features/quran_audio/quran_audio_cache_store.h"
#include "features/quran_audio/quran_audio_catalog.h"
#include "features/quran_audio/recitation.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

struct SurahAudioSourceInfo {
    QString remoteUrl;
    std::optional<QString> localPath;
};

enum class QuranAudioSourceKind { localFile, streamUrl };

struct ResolvedSurahAudioSource {
    SurahAudioSourceInfo info;
    QuranAudioSourceKind kind = QuranAudioSourceKind::streamUrl;
    QUrl uri;
    std::optional<QString> outdatedLocalPath;
};

// The recitation table and the one place that says where a surah's audio
// is: a current download on disk, else the server (after a learnt redirect
// for explicit surah addresses).
class QuranAudioSourceProvider {
public:
    using Probe = std::function<QCoro::Task<std::optional<QUrl>>(QUrl)>;

    QuranAudioSourceProvider(std::shared_ptr<QuranAudioCacheStore> cacheStore, QList<Recitation> recitations,
                             Probe probe = {});
    // The built-in Qalun recitations over `cacheStore`.
    static std::unique_ptr<QuranAudioSourceProvider> qaloonDefaults(std::shared_ptr<QuranAudioCacheStore> cacheStore,
                                                                    Probe probe = {});
    static QList<Recitation> builtInQaloonRecitations();

    ReciterRanking ranking;
    // Whether this build names the maker's recitation server; its recordings
    // (a catalogue stored while it was named included) are offered only then.
    std::function<bool()> makerServerNamed;

    Recitation getRecitation(const QString& id) const;
    std::optional<Recitation> recitationOrNull(const QString& id) const;
    // Recitations whose id is not a plain folder name, or whose server is
    // not an http(s) address, are dropped with one debug line each;
    // non-web surah addresses and pictures are dropped from the record.
    void mergeRecitations(const QList<Recitation>& list);
    void replaceRecitations(const QList<Recitation>& list);
    void mergeSavedRecitations(const QList<Recitation>& list);
    // Every entry in table order.
    QList<Recitation> allRecitations() const;
    // What a listener may choose, in display order: only recordings with a
    // reciter's name and a riwaya whose server is named, Qalun first.
    QList<Recitation> recitationList() const;
    bool isOffered(const Recitation& r) const;
    std::optional<QString> timedTwinOf(const QString& id) const;
    bool isNewRecitation(const QString& id) const;
    std::optional<int> getAyahCount(const QString& id, int surah) const;
    void validateAyah(const QString& id, int surah, int ayah) const;

    QString getSurahAudioUrl(const QString& id, int surah) const;
    QCoro::Task<std::optional<QString>> getLocalSurahPath(QString id, int surah);
    QCoro::Task<std::optional<QString>> getLocalTimingPath(QString id, int surah);
    QCoro::Task<std::optional<QString>> getLocalWordTimingPath(QString id, int surah);
    QCoro::Task<void> saveWordTiming(QString id, int surah, QString text);
    QCoro::Task<bool> isLocalSurahOutdated(QString id, int surah);
    QCoro::Task<ResolvedSurahAudioSource> resolveSurahAudioSource(QString id, int surah);
    void forgetStreamHop(const QString& id, int surah);

    // HEAD without following redirects, 4-second limits: the http(s)
    // target of a redirect, else none (also on any failure).
    static QCoro::Task<std::optional<QUrl>> probeRedirect(QUrl uri);

private:
    QCoro::Task<QUrl> streamUri(Recitation recitation, int surah, QString address);

    std::shared_ptr<QuranAudioCacheStore> m_cacheStore;
    QList<QString> m_order;
    QHash<QString, Recitation> m_recitations;
    QHash<QString, QUrl> m_streamHops;
    Probe m_probe;
};

// Compares reciters' names: no diacritics or tatweel, one form of alif,
// ta marbuta and ya, single spaces.
QString normalizeReciterName(const QString& name);
