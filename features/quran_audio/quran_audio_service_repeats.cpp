// The service's repeats, passages and lists of passages, which its repeat
// plan carries out; and where a recited unit ends.
#include "features/quran_audio/quran_audio_service.h"

#include "features/quran_audio/quran_audio_exception.h"

using std::chrono::duration_cast;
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

milliseconds toMs(microseconds us) { return duration_cast<milliseconds>(us); }

}  // namespace

int QuranAudioService::indexOfTiming(const AyahTiming& timing) const {
    if (!m_timings) return -1;
    const QList<AyahTiming>& t = m_timings->ayahs;
    const int byNumber = timing.ayah - 1;
    if (byNumber >= 0 && byNumber < t.size() && t[byNumber].ayah == timing.ayah) return byNumber;
    for (int i = 0; i < t.size(); ++i)
        if (t[i].ayah == timing.ayah) return i;
    return -1;
}

microseconds QuranAudioService::unitEnd(const AyahTiming& timing) {
    const std::optional<milliseconds> duration = m_transport.m_player->duration().value();
    if (m_unitEndCache.timing == timing && m_unitEndCache.generation == m_timingsGeneration &&
        m_unitEndCache.duration == duration)
        return m_unitEndCache.result;

    const microseconds end = timing.end;
    microseconds result = end;
    const int i = m_timings && m_timingsSurah == m_transport.m_loadedSurah ? indexOfTiming(timing) : -1;
    if (i >= 0) {
        const QList<AyahTiming>& t = m_timings->ayahs;
        const microseconds limit = end + kUnitTail;
        microseconds until = end;
        if (i + 1 < t.size()) {
            until = std::min<microseconds>(t[i + 1].start - kBeforeNextVoice, entryPointOf(t, i + 1, m_timings->surah));
        } else if (duration) {
            until = *duration - kBeforeFileEnd;
        }
        const microseconds candidate = std::min(until, limit);
        if (candidate > end) result = candidate;
    }
    m_unitEndCache = {timing, m_timingsGeneration, duration, result};
    return result;
}

QCoro::Task<void> QuranAudioService::startQuietly(int intent) {
    try {
        co_await m_transport.playOrFail(intent);
    } catch (const QuranAudioException&) {
        // The start published the failure.
    }
}

QCoro::Task<void> QuranAudioService::endRepeat() {
    return enqueuePlayback<void>([this] { return m_repeats.endRepeatBody(); });
}

QCoro::Task<void> QuranAudioService::repeatAyah(int surah, int ayah, int repeatCount, QuranRepeatGap gap) {
    return enqueuePlayback<void>(
        [this, surah, ayah, repeatCount, gap] { return m_repeats.repeatAyahBody(surah, ayah, repeatCount, gap); });
}

QCoro::Task<void> QuranAudioService::seekToEntry(const AyahTiming& timing) {
    co_await m_transport.seek(toMs(entryOf(timing)));
    m_transport.m_fadeInNext = true;
}

QCoro::Task<void> QuranAudioService::playAyahRange(int surah, int fromAyah, int toAyah, int eachAyah,
                                                   QuranRepeatGap ayahGap, QuranRepeatGap passageGap, int repeatCount,
                                                   QuranTalqeen talqeen) {
    return enqueuePlayback<void>([=, this] {
        return m_repeats.playAyahRangeBody(surah, fromAyah, toAyah, eachAyah, ayahGap, passageGap, repeatCount,
                                           talqeen);
    });
}

QCoro::Task<void> QuranAudioService::playAyahRanges(QList<QuranAudioRange> ranges, int eachAyah, QuranRepeatGap ayahGap,
                                                    QuranRepeatGap passageGap, int repeatCount, QuranTalqeen talqeen) {
    return m_repeats.playRanges(std::move(ranges), eachAyah, ayahGap, passageGap, repeatCount, talqeen);
}
