#pragma once

#include <algorithm>

// How the reader lays out the print: one page at a time, the two facing
// pages of a leaf, or every page in one vertical scroll.
enum class ReaderLayoutMode { single, spread, continuous };

// Leaves of the spread: leaf L holds pages 2L + 1 (right) and 2L + 2 (left).
inline int readerLeafOf(int page) { return std::max(0, (page - 1) / 2); }
inline int readerLastLeaf(int totalPages) { return readerLeafOf(std::max(1, totalPages)); }

// The leaf a page stands on in a layout: its spread's in the spread, its
// own in the others.
inline int readerLeafIn(ReaderLayoutMode mode, int page) {
    return mode == ReaderLayoutMode::spread ? readerLeafOf(page) : std::max(0, page - 1);
}
