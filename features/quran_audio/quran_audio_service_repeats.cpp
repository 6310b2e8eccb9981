// The service's repeats, passages and lists of passages, which its repeat
// plan carries out; and where a recited unit ends.
#include "features/quran_audio/quran_audio_service.h"

#include "features/quran_audio/quran_audio_exception.h"

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

namespace {

// Truncates toward zero, so 4850900 us becomes 4850 ms and a seek to a non-negative entry never
// lands after it.
milliseconds toMs(microseconds us) { return duration_cast<milliseconds>(us); }

}  // namespace

// Only QuranAudioException is swallowed; anything else still reaches the awaiting caller, who
// cannot tell a failed start from a good one by the return.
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
    // Captured by value, since the parameters may be gone when the queued body runs.
    return enqueuePlayback<void>(
        [this, surah, ayah, repeatCount, gap] { return m_repeats.repeatAyahBody(surah, ayah, repeatCount, gap); });
}

// The entry may precede the ayah's voice: with ayahs at 0-300 and 500-800 ms, ayah 2 is entered at
// 300. The fade is requested only once the seek has finished without throwing.
QCoro::Task<void> QuranAudioService::seekToEntry(const AyahTiming& timing) {
    co_await m_transport.seek(toMs(m_follower.entryOf(timing)));
    m_transport.m_fadeInNext = true;
}

// An eachAyah of 0 recites each ayah once. A talqeen turn replaces ayahGap: 300 ms heard at factor
// 2 waits 600 ms.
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
    // Moves this call's own copy of the list, without enqueuePlayback here.
    return m_repeats.playRanges(std::move(ranges), eachAyah, ayahGap, passageGap, repeatCount, talqeen);
}
