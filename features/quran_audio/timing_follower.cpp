// The ayah timings of the surah in play, and what they say of a position:
// the ayah being recited, where an ayah's voice begins and where a recital
// of it ends.
#include "features/quran_audio/timing_follower.h"

#include "features/quran_audio/answer_within.h"
#include "features/quran_audio/quran_audio_service.h"

using std::chrono::microseconds;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

namespace {

// A recital runs on into the silence after the voice, up to this much.
constexpr milliseconds kUnitTail{1200};
// It stops this long before the next ayah's voice...
constexpr milliseconds kBeforeNextVoice{150};
// ...and this long before the end of the file.
constexpr milliseconds kBeforeFileEnd{250};

}  // namespace

// Keeps a reference only, so the service must outlive its follower.
TimingFollower::TimingFollower(QuranAudioService& service) : m_service(service) {}

void TimingFollower::forgetTimings() {
    m_timings.reset();
    m_timingsSurah.reset();
    // The new generation makes the cached unit end, and entry points built from the old timings,
    // count as stale.
    ++m_timingsGeneration;
}

QCoro::Task<void> TimingFollower::loadSurahTimingsIfAvailable(int surah) {
    if (m_service.m_transport.m_loadedOutdated && m_service.m_transport.m_loadedSurah == surah) {
        forgetTimings();
        co_return;
    }
    if (!m_service.recitationOffersTimings()) {
        forgetTimings();
        co_return;
    }
    // The same surah of the same voice is already in, so nothing is asked and the generation, with
    // all that was built on it, stays.
    if (m_timings && m_timingsSurah == surah && m_timings->reciterId == m_service.m_reciterId) co_return;
    // A copy, to be compared after the wait with the voice then in play.
    const QString reciter = m_service.m_reciterId;
    m_timingsAskedFor = surah;
    // The service may be destroyed during the wait, and this follower's reference would then
    // dangle. That is why alive.expired() is tested first below, before any member is touched.
    std::weak_ptr<bool> alive = m_service.m_alive;
    std::optional<SurahAyahTimings> loaded;
    try {
        loaded = co_await answerWithin(m_service.m_timingRepository->getSurahTimings(reciter, surah),
                                       m_service.timingLimit, m_service.m_timingRepository);
    } catch (...) {
        // A failed question counts as an answer of none.
        loaded.reset();
    }
    // Asked alongside the source: the voice may have changed meanwhile, or
    // a newer start asked for another surah's.
    if (alive.expired() || m_service.m_reciterId != reciter || m_timingsAskedFor != surah) co_return;
    // Set even when nothing came, so the timings of the surah before do not linger. The surah
    // number is set and emptied together with them.
    m_timings = loaded;
    m_timingsSurah = loaded ? std::optional<int>(surah) : std::nullopt;
    ++m_timingsGeneration;
}

std::optional<AyahTiming> TimingFollower::timingForPosition(milliseconds position) {
    // While another surah is loaded, the timings held say nothing about this position.
    if (!m_timings || m_timingsSurah != m_service.m_transport.m_loadedSurah) return std::nullopt;
    return m_entryPoints.ayahAt(*m_timings, m_timingsGeneration, position);
}

microseconds TimingFollower::entryOf(const AyahTiming& timing) {
    if (m_timings && m_timingsSurah == m_service.m_transport.m_loadedSurah &&
        m_timings->reciterId == m_service.m_reciterId)
        if (const auto entry = m_entryPoints.entryOf(*m_timings, m_timingsGeneration, timing.ayah)) return *entry;
    // With no entry point known for the ayah, playback begins at its plain start time.
    return timing.start;
}

bool TimingFollower::timedSurahLoaded() const {
    return !m_service.m_transport.m_loadedOutdated && m_service.m_transport.m_loadedSurah && m_timings &&
           m_timingsSurah == m_service.m_transport.m_loadedSurah && m_timings->reciterId == m_service.m_reciterId &&
           !m_timings->ayahs.isEmpty();
}

int TimingFollower::indexOfTiming(const AyahTiming& timing) const {
    if (!m_timings) return -1;
    const QList<AyahTiming>& t = m_timings->ayahs;
    // Tries the place the ayah has in a list that starts at 1 without gaps, which saves a search.
    // With ayahs 1, 2 and 4, ayah 4 would be at index 3, past the end, so the loop finds it at
    // index 2.
    const int byNumber = timing.ayah - 1;
    if (byNumber >= 0 && byNumber < t.size() && t[byNumber].ayah == timing.ayah) return byNumber;
    for (int i = 0; i < t.size(); ++i)
        if (t[i].ayah == timing.ayah) return i;
    return -1;
}

// With an ayah ending at 4000 ms and the next starting at 5200, the recital may run to 5050, or
// less if the next entry point comes earlier. With an end at 9000 and the next start at 9100, the
// limit would be 8950, so it stays 9000. A last ayah ending at 15000 in a 60 s file gets the full
// tail, to 16200.
microseconds TimingFollower::unitEnd(const AyahTiming& timing) {
    const std::optional<milliseconds> duration = m_service.m_transport.m_player->duration().value();
    // The duration is part of the key because the player may learn it only later, which moves the
    // last ayah's end.
    if (m_unitEndCache.timing == timing && m_unitEndCache.generation == m_timingsGeneration &&
        m_unitEndCache.duration == duration)
        return m_unitEndCache.result;

    const microseconds end = timing.end;
    microseconds result = end;
    // Timings of another surah give -1, and the ayah then ends at its own end time.
    const int i = m_timings && m_timingsSurah == m_service.m_transport.m_loadedSurah ? indexOfTiming(timing) : -1;
    if (i >= 0) {
        const QList<AyahTiming>& t = m_timings->ayahs;
        const microseconds limit = end + kUnitTail;
        microseconds until = end;
        if (i + 1 < t.size()) {
            // The next ayah's entry point can lie before its voice starts, so the earlier of the
            // two bounds is taken. Otherwise the recital would run into where the next ayah begins
            // playing.
            until = std::min<microseconds>(t[i + 1].start - kBeforeNextVoice,
                                           AyahEntryPoints::entryPointOf(t, i + 1, m_timings->surah));
        } else if (duration) {
            // While the file's length is unknown, `until` stays at the ayah's end and no tail is
            // added.
            until = *duration - kBeforeFileEnd;
        }
        const microseconds candidate = std::min(until, limit);
        // The tail can only lengthen a recital: a bound before the ayah's end is ignored, so the
        // voice itself is not cut.
        if (candidate > end) result = candidate;
    }
    m_unitEndCache = {timing, m_timingsGeneration, duration, result};
    return result;
}
