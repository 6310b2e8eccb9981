#pragma once

#include "features/quran_base/services/ink/mushaf_ink_map.h"
#include "features/quran_base/services/words/mushaf_word_asset.h"

#include <optional>

// 32-bit FNV-1a of the contour count and each contour's start point, the
// coordinates rounded half away from zero: the identity of the drawing a
// word table page was made for.
quint32 mushafInkFingerprint(const MushafPageInkMap& map);

// The map with each contour's kind, line and ayah taken from the words that
// own it; none when the words were made for another drawing (page, contour
// count or fingerprint differ).
std::optional<MushafPageInkMap> inkOwnedByWords(const MushafPageWords& words, const MushafPageInkMap& map);

// The line most of the word's own and cut contours stand on, the line voted
// first on a tie; -1 when none stands on a line.
int mushafWordLine(const MushafPageWords& words, const MushafWord& word, const MushafPageInkMap& map);
