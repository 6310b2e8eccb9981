#pragma once

#include "features/quran_audio/ayah_timing.h"

#include <QList>

#include <chrono>
#include <optional>

// Where each ayah of a surah's timings is entered, and which ayah a place in
// the recitation falls in. It keeps the entry points of one set of timings,
// built again only when the timings' generation changes, and the ayah found
// last, so following the playhead looks at one or two ayahs, not all.
class AyahEntryPoints {
public:
    static constexpr std::chrono::milliseconds kEntryLead{350};

    // Where playback of ayah `index` begins: a little before its start, not
    // before the previous ayah's end, zero for the first ayah of a surah
    // that opens with ayah 1 (other than surah 9).
    static std::chrono::microseconds entryPointOf(const QList<AyahTiming>& ayahs, int index, int surah);

    // The ayah whose entry `position` has passed and whose end it has not
    // reached; else the last one entered; none before the first entry.
    std::optional<AyahTiming> ayahAt(const SurahAyahTimings& timings, int generation,
                                     std::chrono::microseconds position);
    // The entry of the ayah numbered `ayah` in these timings; none when they
    // do not hold it.
    std::optional<std::chrono::microseconds> entryOf(const SurahAyahTimings& timings, int generation, int ayah);

    // The ayah a jump has just moved to, where the next search starts.
    void startSearchAt(int index) { m_hint = index; }

private:
    const QList<std::chrono::microseconds>& of(const SurahAyahTimings& timings, int generation);

    QList<std::chrono::microseconds> m_cache;
    int m_generation = -1;
    int m_hint = 0;
};
