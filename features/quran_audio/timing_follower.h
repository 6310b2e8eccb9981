#pragma once

#include "features/quran_audio/ayah_entry_points.h"
#include "features/quran_audio/ayah_timing.h"

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <chrono>
#include <optional>

class QuranAudioService;

// The ayah timings of the surah the recitation service plays, and what
// they tell of a position: the ayah being recited, where an ayah's voice
// begins and where a recital of it ends. Timings are asked alongside the
// source and waited for within the service's limit; an older answer than
// the last question is dropped.
class TimingFollower {
public:
    explicit TimingFollower(QuranAudioService& service);

    QCoro::Task<void> loadSurahTimingsIfAvailable(int surah);
    void forgetTimings();
    // The loaded surah's timings are in, of the voice in play, and not
    // empty.
    bool timedSurahLoaded() const;
    std::optional<AyahTiming> timingForPosition(std::chrono::milliseconds position);
    // Where playback of that ayah begins.
    std::chrono::microseconds entryOf(const AyahTiming& timing);
    int indexOfTiming(const AyahTiming& timing) const;
    // Where a recital of that ayah ends: into the silence after the voice,
    // short of the next voice and of the file's end.
    std::chrono::microseconds unitEnd(const AyahTiming& timing);

private:
    friend class QuranAudioService;
    friend class RepeatPlan;
    friend class PlaybackRecovery;
    friend class ReciterSwitcher;
    friend class AyahStepper;
    friend class QueueHandOver;
    friend class ResumePointTracker;
    friend class AudioTransport;

    QuranAudioService& m_service;
    std::optional<SurahAyahTimings> m_timings;
    std::optional<int> m_timingsSurah;
    // Raised whenever other timings are loaded; the entry points are built
    // once per generation.
    int m_timingsGeneration = 0;
    // The surah whose timings were asked last; an older answer is dropped.
    std::optional<int> m_timingsAskedFor;
    AyahEntryPoints m_entryPoints;
    struct UnitEndCache {
        std::optional<AyahTiming> timing;
        int generation = -1;
        std::optional<std::chrono::milliseconds> duration;
        std::chrono::microseconds result{0};
    } m_unitEndCache;
};
