#pragma once

#include <QMarginsF>
#include <QSizeF>

// How the reader lays out the print: one page at a time, the two facing
// pages of a leaf, or every page in one vertical scroll.
enum class ReaderLayoutMode { single, spread, continuous };

// Leaves of the spread: leaf L holds pages 2L + 1 (right) and 2L + 2 (left).
int readerLeafOf(int page);
int readerLastLeaf(int totalPages);

// Whether the window can hold a spread: only a tablet-sized window (its
// shortest side at least 600), and only when each half keeps at least 85 %
// of a single fitted page's width. `pageChrome` is the in-page chrome
// setting, whose bands take height from both.
bool readerSpreadFits(const QSizeF& window, const QMarginsF& safe, bool pageChrome);

// Continuous when asked for (or the reflowed text is on), else the spread
// when it fits, else one page.
ReaderLayoutMode chooseReaderLayout(bool continuousPref, bool reflowOn, bool spreadFits);
