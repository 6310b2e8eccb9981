/*
 * Works out where playback enters each ayah and which ayah a position falls in. Both lookups read
 * the entries through `of`, which rebuilds them when the generation differs from the cached one,
 * so a caller has to pass a new generation whenever the timings change. The hint left by one
 * search is where the next one begins.
 */
#include "features/quran_audio/ayah_entry_points.h"

#include <algorithm>

using std::chrono::microseconds;

microseconds AyahEntryPoints::entryPointOf(const QList<AyahTiming>& ayahs, int index, int surah) {
    if (index < 0 || index >= ayahs.size()) return microseconds::zero();
    if (index == 0 && surah != 9 && ayahs.first().ayah == 1) return microseconds::zero();
    const AyahTiming& t = ayahs[index];
    const microseconds candidate = t.start - kEntryLead;
    const microseconds floor = index == 0 ? microseconds::zero() : ayahs[index - 1].end;
    // With a start of 10.000 s and a previous end of 9.800 s, the candidate 9.650 s is raised to
    // 9.800 s. Where the previous ayah ends after this one starts, the outer min holds the entry
    // at the start.
    return std::min(std::max(candidate, floor), t.start);
}

const QList<microseconds>& AyahEntryPoints::of(const SurahAyahTimings& timings, int generation) {
    if (m_generation != generation) {
        m_cache.clear();
        for (int i = 0; i < timings.ayahs.size(); ++i) m_cache.append(entryPointOf(timings.ayahs, i, timings.surah));
        m_generation = generation;
        m_hint = 0;
    }
    return m_cache;
}

std::optional<AyahTiming> AyahEntryPoints::ayahAt(const SurahAyahTimings& timings, int generation,
                                                  microseconds position) {
    const QList<AyahTiming>& t = timings.ayahs;
    if (t.isEmpty()) return std::nullopt;
    const QList<microseconds>& e = of(timings, generation);
    const int n = int(t.size());
    auto holds = [&](int i) { return i >= 0 && i < n && e[i] <= position && position < t[i].end; };
    // In steady playback the position is in the hinted ayah or the one after it. `holds` checks
    // the index, so a hint beyond the list is just rejected.
    for (int i : {m_hint, m_hint + 1}) {
        if (holds(i)) {
            m_hint = i;
            return t[i];
        }
    }
    for (int i = 0; i < n; ++i) {
        if (holds(i)) {
            m_hint = i;
            return t[i];
        }
    }
    // No ayah holds a position in a gap or after the last end; going backwards finds the last one
    // entered.
    for (int i = n - 1; i >= 0; --i) {
        if (position >= e[i]) {
            m_hint = i;
            return t[i];
        }
    }
    return std::nullopt;
}

std::optional<microseconds> AyahEntryPoints::entryOf(const SurahAyahTimings& timings, int generation, int ayah) {
    const QList<AyahTiming>& t = timings.ayahs;
    int index = -1;
    const int byNumber = ayah - 1;
    // In a list that begins at ayah 1 without gaps, ayah n sits at index n - 1; other lists need
    // the scan.
    if (byNumber >= 0 && byNumber < t.size() && t[byNumber].ayah == ayah)
        index = byNumber;
    else
        for (int i = 0; i < t.size(); ++i)
            if (t[i].ayah == ayah) {
                index = i;
                break;
            }
    if (index < 0) return std::nullopt;
    return of(timings, generation)[index];
}
