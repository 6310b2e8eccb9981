#pragma once

#include "features/quran_audio/file_stamp.h"
#include "features/quran_audio/ayah_timing.h"
#include "features/quran_audio/keyed_loads.h"
#include "features/quran_audio/quran_audio_source_provider.h"

#include <QDateTime>
#include <QList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AssetBundle;
class QuranAudioTimingUpdates;

// A server address that a preference names, read when it is needed; none
// while the preference is unset.
using ServerUrlLookup = std::function<std::optional<QUrl>()>;

// "<NNN>.json" beside a recitation's downloaded audio; read again whenever
// the file may have changed, a rewrite within one timestamp tick included.
class FileQuranAudioMetadataRepository : public QuranAudioMetadataRepository {
public:
    explicit FileQuranAudioMetadataRepository(std::shared_ptr<QuranAudioSourceProvider> provider);
    QCoro::Task<std::optional<SurahAyahTimings>> getSurahTimings(QString reciterId, int surah) override;
    QCoro::Task<std::optional<AyahTiming>> getAyahTiming(QString reciterId, int surah, int ayah) override;

private:
    struct Entry {
        std::optional<QString> path;
        std::optional<FileStamp> stamp;
        // Of the bytes read, kept only while the stamp is too young to tell
        // a same-size rewrite in the same tick.
        QByteArray digest;
        QFuture<std::optional<SurahAyahTimings>> timings;
    };
    std::shared_ptr<QuranAudioSourceProvider> m_provider;
    QHash<QString, Entry> m_cache;
};

// The timings shipped with the application: a per-surah asset, else the
// recitation's compact file (or a newer one fetched from the server).
class AssetQuranAudioMetadataRepository : public QuranAudioMetadataRepository {
public:
    static constexpr const char* kAssetRoot = "assets/data/quran_audio";

    explicit AssetQuranAudioMetadataRepository(std::shared_ptr<QuranAudioSourceProvider> provider,
                                               AssetBundle* bundle = nullptr,
                                               QuranAudioTimingUpdates* updates = nullptr);
    QCoro::Task<std::optional<SurahAyahTimings>> getSurahTimings(QString reciterId, int surah) override;
    QCoro::Task<std::optional<AyahTiming>> getAyahTiming(QString reciterId, int surah, int ayah) override;

    // The revision of the shipped compact file, none without one.
    QCoro::Task<std::optional<QString>> shippedRevision(QString reciterId);
    // The newer of the shipped and the downloaded compact file's revisions.
    QCoro::Task<std::optional<QString>> bundledRevision(QString reciterId);

private:
    using Surahs = QHash<int, SurahAyahTimings>;
    void forgetStaleCaches();
    QCoro::Task<std::optional<SurahAyahTimings>> loadSurah(QString reciterId, int surah);
    QCoro::Task<Surahs> loadCompact(QString reciterId);
    QCoro::Task<std::optional<QString>> readShippedRevision(QString reciterId);
    QCoro::Task<std::optional<QString>> readBundledRevision(QString reciterId);
    AssetBundle& bundle() const;

    std::shared_ptr<QuranAudioSourceProvider> m_provider;
    AssetBundle* m_bundle;
    QuranAudioTimingUpdates* m_updates;
    int m_generation = 0;
    KeyedLoads<std::optional<SurahAyahTimings>> m_surahs;
    KeyedLoads<Surahs> m_compact;
    KeyedLoads<std::optional<QString>> m_shipped;
    KeyedLoads<std::optional<QString>> m_bundled;
};

// "<timing base>/<id>/<NNN>.json" on the maker's audio server.
class PublishedAyahTimingsRepository : public QuranAudioMetadataRepository {
public:
    explicit PublishedAyahTimingsRepository(ServerUrlLookup timingBase);
    QCoro::Task<std::optional<SurahAyahTimings>> getSurahTimings(QString reciterId, int surah) override;
    QCoro::Task<std::optional<AyahTiming>> getAyahTiming(QString reciterId, int surah, int ayah) override;

private:
    QCoro::Task<std::optional<SurahAyahTimings>> fetch(QString reciterId, int surah);
    ServerUrlLookup m_base;
    KeyedLoads<std::optional<SurahAyahTimings>> m_loads;
};

// The public service's ayah timings for a recitation's timing read.
class Mp3QuranTimingRepository : public QuranAudioMetadataRepository {
public:
    Mp3QuranTimingRepository(std::shared_ptr<QuranAudioSourceProvider> provider, ServerUrlLookup endpoint);
    QCoro::Task<std::optional<SurahAyahTimings>> getSurahTimings(QString reciterId, int surah) override;
    QCoro::Task<std::optional<AyahTiming>> getAyahTiming(QString reciterId, int surah, int ayah) override;

private:
    QCoro::Task<std::optional<SurahAyahTimings>> fetch(QString reciterId, int surah, qint64 readId);
    std::shared_ptr<QuranAudioSourceProvider> m_provider;
    ServerUrlLookup m_endpoint;
    KeyedLoads<std::optional<SurahAyahTimings>> m_loads;
};

// Asks its sources one after another and answers the first useful answer;
// a source's failure only moves on to the next.
class FallbackQuranAudioMetadataRepository : public QuranAudioMetadataRepository {
public:
    explicit FallbackQuranAudioMetadataRepository(QList<std::shared_ptr<QuranAudioMetadataRepository>> sources);
    QCoro::Task<std::optional<SurahAyahTimings>> getSurahTimings(QString reciterId, int surah) override;
    QCoro::Task<std::optional<AyahTiming>> getAyahTiming(QString reciterId, int surah, int ayah) override;

private:
    QList<std::shared_ptr<QuranAudioMetadataRepository>> m_sources;
};

// The timing base ("<server>/timings") and the public ayah-timing endpoint
// ("<host>/api/v3/ayat_timing") that the preferences name.
std::optional<QUrl> preferredTimingBase();
std::optional<QUrl> preferredMp3QuranTimingEndpoint();
