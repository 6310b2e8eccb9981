#pragma once

#include "features/quran_audio/ayah_timing.h"
#include "features/quran_audio/quran_resume_point.h"

#include <chrono>
#include <optional>

class QuranAudioService;

// Where the listener left off, kept in the recitation service's resume
// point as playback moves: at each new ayah of a timed surah, every few
// seconds of an untimed one, and at a stop, a pause or a failure. It says
// whether a surah can be resumed and where its playback begins again.
class ResumePointTracker {
public:
    explicit ResumePointTracker(QuranAudioService& service);

    // A point from an earlier run, taken only while nothing is noted or
    // loaded.
    void restore(const QuranResumePoint& point);
    void note();
    void follow(std::chrono::milliseconds position, const std::optional<AyahTiming>& timing);
    // Where playback from that point begins in the loaded surah.
    std::chrono::milliseconds placeOf(const QuranResumePoint& point);
    std::optional<QuranResumeOffer> offer() const;
    // The point `surah` resumes from, when the voice held can resume it.
    std::optional<QuranResumePoint> pointFor(int surah) const;

private:
    QuranAudioService& m_service;
};
