/*
 * Builds one fallback repository over five timing sources, three of which share the caller's
 * source provider. The list order is the lookup order, so moving an entry changes which source
 * gets to answer first.
 */
#include "features/quran_audio/quran_audio_timing_chain.h"

#include "features/quran_audio/server_word_timing_repository.h"

std::shared_ptr<FallbackQuranAudioMetadataRepository>
quranAudioTimingChain(std::shared_ptr<QuranAudioSourceProvider> provider,
                      std::shared_ptr<ServerWordTimingRepository> words) {
    return std::make_shared<FallbackQuranAudioMetadataRepository>(QList<std::shared_ptr<QuranAudioMetadataRepository>>{
        std::make_shared<FileQuranAudioMetadataRepository>(provider),
        std::make_shared<AssetQuranAudioMetadataRepository>(provider),
        std::make_shared<PublishedAyahTimingsRepository>(ServerUrlLookup{}),
        std::move(words),
        std::make_shared<Mp3QuranTimingRepository>(provider, ServerUrlLookup{}),
    });
}
