#pragma once

#include "features/quran_audio/quran_audio_metadata_repository.h"

#include <memory>

class ServerWordTimingRepository;

// The one chain of timing sources: the files beside downloads, the shipped
// (or updated) timings, the maker's published files, the word timings and
// the public service, asked in that order.
std::shared_ptr<FallbackQuranAudioMetadataRepository>
quranAudioTimingChain(std::shared_ptr<QuranAudioSourceProvider> provider,
                      std::shared_ptr<ServerWordTimingRepository> words);
