#pragma once

#include "features/quran_audio/ayah_timing.h"
#include "features/quran_audio/local_quran_audio_cache_store.h"
#include "features/quran_audio/quran_audio_metadata_repository.h"
#include "features/quran_audio/quran_audio_source_provider.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

class ServerWordTimingRepository;

// The ayah timings kept beside the recordings: copied from the shipped
// timings when a surah has none, fetched for a downloaded surah from the
// shipped timings or else the timing sources, and brought in step when the
// shipped timings or the server's change.
class TimingFetch {
public:
    // `limit`: how long a fetch waits for the timing sources.
    TimingFetch(std::shared_ptr<LocalQuranAudioCacheStore> store, std::shared_ptr<QuranAudioSourceProvider> provider,
                std::shared_ptr<QuranAudioMetadataRepository> sources,
                std::shared_ptr<ServerWordTimingRepository> words, std::chrono::milliseconds limit);
    ~TimingFetch();
    TimingFetch(const TimingFetch&) = delete;
    TimingFetch& operator=(const TimingFetch&) = delete;

    // The surah's timing file; for a timed recitation without one, the
    // shipped timings are written first. None when there are none.
    QCoro::Task<std::optional<QString>> localPathOrSeed(QString reciterId, int surah, Recitation recitation);
    // Writes the surah's timing file; fails with QuranAudioException when
    // no source has its timings.
    QCoro::Task<void> fetch(QString reciterId, int surah);
    // Brings the files in step with the shipped timings, after asking the
    // server for newer ones.
    QCoro::Task<void> refresh();
    // Rewrites every timing file whose ayahs differ from a newer shipped
    // revision; the word alignments of those surahs go with them.
    QCoro::Task<void> reconcileShipped();

    // Written whole or not at all: through a part file renamed over `file`.
    void write(const QString& file, const SurahAyahTimings& timings);

private:
    AssetQuranAudioMetadataRepository& shipped();
    QCoro::Task<std::optional<SurahAyahTimings>> loadShipped(QString reciterId, int surah);
    static QCoro::Task<std::optional<SurahAyahTimings>> readFile(QString path);

    std::shared_ptr<LocalQuranAudioCacheStore> m_store;
    std::shared_ptr<QuranAudioSourceProvider> m_provider;
    std::shared_ptr<QuranAudioMetadataRepository> m_sources;
    std::shared_ptr<ServerWordTimingRepository> m_words;
    std::chrono::milliseconds m_limit;
    std::unique_ptr<AssetQuranAudioMetadataRepository> m_shipped;
    int m_writeCount = 0;
};
