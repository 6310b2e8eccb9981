#include "features/quran_base/controller/ayah_range_selection.h"

#include <algorithm>

void AyahRangeSelection::begin(AyahRef ayah) {
    m_anchor = ayah;
    m_range.reset();
    notify();
}

bool AyahRangeSelection::complete(AyahRef ayah) {
    if (!m_anchor || m_anchor->surah != ayah.surah) return false;
    m_range = AyahRange{ayah.surah, std::min(m_anchor->ayah, ayah.ayah), std::max(m_anchor->ayah, ayah.ayah)};
    notify();
    return true;
}

void AyahRangeSelection::clear() {
    // Clearing nothing is no change: the range bar and the page would
    // otherwise rebuild for every back action.
    if (!m_anchor && !m_range) return;
    m_anchor.reset();
    m_range.reset();
    notify();
}
