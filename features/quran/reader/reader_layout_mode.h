#pragma once

#include "features/quran_base/controller/reader_layout.h"

#include <QMarginsF>
#include <QSizeF>

// Whether the window can hold a spread: only a tablet-sized window (its
// shortest side at least 600), and only when each half keeps at least 85 %
// of a single fitted page's width. `pageChrome` is the in-page chrome
// setting, whose bands take height from both.
bool readerSpreadFits(const QSizeF& window, const QMarginsF& safe, bool pageChrome);

// Continuous when asked for (or the reflowed text is on), else the spread
// when it fits, else one page.
ReaderLayoutMode chooseReaderLayout(bool continuousPref, bool reflowOn, bool spreadFits);
