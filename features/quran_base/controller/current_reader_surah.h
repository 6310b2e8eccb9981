#pragma once

#include <optional>

// The surah being read, for the study pages that start where the reader
// stands: none before a reading controller is registered or while its
// position is not known yet.
std::optional<int> currentReaderSurah();
