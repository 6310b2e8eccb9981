// Where a step from one ayah lands, and carrying playback there: a short
// fade hides the click of the jump.
#include "features/quran_audio/ayah_stepper.h"

#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_now_playing.h"
#include "features/quran_audio/quran_audio_service.h"

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

namespace {

int readerAyahOf(const AyahStepper::ReaderAyah& readerOf, const AyahTiming& t) {
    return readerOf ? readerOf(t) : t.ayah;
}

}  // namespace

AyahStepper::AyahStepper(QuranAudioService& service) : m_service(service) {}

// ----- where a step lands

std::optional<int> AyahStepper::ayahStepIndex(const QList<AyahTiming>& t, int direction, int current,
                                              const ReaderAyah& readerOf) {
    if (direction == 0 || t.isEmpty()) return std::nullopt;
    const int n = int(t.size());
    const bool valid = current >= 0 && current < n;
    if (direction > 0) {
        // Without a valid current ayah, a forward step searches from index 0 and takes the first
        // timing that is not empty.
        for (int i = valid ? current + 1 : 0; i < n; ++i) {
            if (t[i].isEmpty()) continue;
            if (!valid) return i;
            // A timing that stands later in the list but starts no later in the audio is passed
            // over, so a forward step cannot move back in time.
            if (t[i].start <= t[current].start) continue;
            // Parts of the same reader's ayah are skipped: with reader ayahs 1, 1, 2 at rising
            // starts, a step from index 0 lands on index 2.
            if (readerAyahOf(readerOf, t[i]) != readerAyahOf(readerOf, t[current])) return i;
        }
        return std::nullopt;
    }
    // Going back needs a place to go back from, so an unknown current ayah gives no target.
    if (!valid) return std::nullopt;
    const microseconds from = t[current].start;
    const int reader = readerAyahOf(readerOf, t[current]);
    for (int i = current - 1; i >= 0; --i) {
        if (t[i].isEmpty() || t[i].start >= from) continue;
        const int previous = readerAyahOf(readerOf, t[i]);
        if (previous == reader) continue;
        // The search meets the last part of the earlier ayah first, and the step must land on its
        // beginning. With reader ayahs 4, 4, 5 starting at 10, 14 and 20 s, a step back from index
        // 2 finds index 1 and then moves on to index 0.
        int answer = i;
        for (int j = i - 1; j >= 0 && readerAyahOf(readerOf, t[j]) == previous; --j)
            if (!t[j].isEmpty() && t[j].start < t[answer].start) answer = j;
        return answer;
    }
    return std::nullopt;
}

std::optional<int> AyahStepper::firstPlayableAyah(const QList<AyahTiming>& t) {
    for (int i = 0; i < t.size(); ++i)
        if (!t[i].isEmpty()) return i;
    return std::nullopt;
}

// Finds the last timing that is not empty, then walks back over the neighbouring parts of the same
// reader's ayah to the earliest start. The walk stops at the first timing of another ayah.
std::optional<int> AyahStepper::lastAyahStart(const QList<AyahTiming>& t, const ReaderAyah& readerOf) {
    int last = -1;
    for (int i = int(t.size()) - 1; i >= 0; --i)
        if (!t[i].isEmpty()) {
            last = i;
            break;
        }
    if (last < 0) return std::nullopt;
    const int reader = readerAyahOf(readerOf, t[last]);
    int answer = last;
    for (int j = last - 1; j >= 0 && readerAyahOf(readerOf, t[j]) == reader; --j)
        if (!t[j].isEmpty() && t[j].start < t[answer].start) answer = j;
    return answer;
}

// None covers an unset edge, missing timings and an edge that the loaded timings do not hold.
// Callers therefore also look at the range queue before they treat the step as free.
std::optional<std::pair<int, int>> AyahStepper::passageBounds() const {
    if (!m_service.m_repeats.m_passageStart || !m_service.m_repeats.m_passageEnd || !m_service.m_follower.m_timings)
        return std::nullopt;
    const int first = m_service.m_follower.indexOfTiming(*m_service.m_repeats.m_passageStart);
    const int last = m_service.m_follower.indexOfTiming(*m_service.m_repeats.m_passageEnd);
    if (first < 0 || last < 0) return std::nullopt;
    return std::pair{first, last};
}

// Answers whether a step has somewhere to go, using the same target and bounds rules as `step` but
// without loading timings or changing playback.
bool AyahStepper::canStep(int direction, QuranPlaybackStatus status) {
    if (!m_service.m_follower.timedSurahLoaded() || status == QuranPlaybackStatus::idle ||
        status == QuranPlaybackStatus::error || m_service.m_repeats.m_rangeWaiting)
        return false;
    const auto heard = m_service.heardTiming();
    const int current = heard ? m_service.m_follower.indexOfTiming(*heard) : -1;
    const auto target = ayahStepIndex(m_service.m_follower.m_timings->ayahs, direction, current);
    const auto bounds = passageBounds();
    // Inside a passage the target must lie between its two ends, both included. With ranges queued
    // but no bounds found, the answer is no, and the neighbouring surah is not considered.
    if (bounds || !m_service.m_repeats.m_rangeQueue.isEmpty())
        return target && bounds && *target >= bounds->first && *target <= bounds->second;
    if (target) return true;
    // There is no ayah left in this surah in that direction, so the neighbour decides: from surah
    // 114 forward gives 115 and is refused, and a valid number still needs the same reciter to
    // have that surah.
    const int neighbour = *m_service.m_transport.m_loadedSurah + direction;
    if (neighbour < 1 || neighbour > 114) return false;
    const auto recitation = m_service.m_provider->recitationOrNull(m_service.m_reciterId);
    return recitation && recitation->hasSurah(neighbour);
}

// ----- stepping

QCoro::Task<std::optional<std::pair<int, int>>> AyahStepper::step(int direction) {
    using S = QuranPlaybackStatus;
    // Noted before the first await, because the status can change while the step is suspended, and
    // this one decides whether sound continues at the new place.
    const S noted = m_service.m_state.value().status;
    if (direction == 0 || !m_service.m_transport.m_loadedSurah || noted == S::idle || noted == S::error)
        co_return std::nullopt;
    if (!m_service.recitationOffersTimings()) co_return std::nullopt;
    // If this has expired after an await, the service is gone and the coroutine returns without
    // touching m_service.
    std::weak_ptr<bool> alive = m_service.m_alive;
    int surah = *m_service.m_transport.m_loadedSurah;
    co_await m_service.m_follower.loadSurahTimingsIfAvailable(surah);
    if (alive.expired() || !m_service.m_follower.timedSurahLoaded()) co_return std::nullopt;

    // Taken after the refusals above, so those leave the current intent as it was. Later isCurrent
    // checks tell whether another command took over during an await.
    const int intent = m_service.takeIntent();
    // The wait between repeats counts as playing, so it has to be read before cancelRepeatWait
    // below. A completed status does not count, so a step after the end lands paused unless that
    // wait was running.
    const bool wasPlaying = noted == S::playing || noted == S::buffering || noted == S::loading ||
                            m_service.m_repeats.m_waitTimer.isActive();
    const bool ended =
        noted == S::completed || m_service.m_transport.m_player->processingState() == AudioProcessingState::completed;
    const auto heard = m_service.heardTiming();
    const int current = heard ? m_service.m_follower.indexOfTiming(*heard) : -1;
    std::optional<int> target = ayahStepIndex(m_service.m_follower.m_timings->ayahs, direction, current);
    const auto bounds = passageBounds();
    const bool free = !bounds && m_service.m_repeats.m_rangeQueue.isEmpty();
    // A step out of the passage is refused here, before the repeat wait is cancelled or the queue
    // is moved.
    if (!free && !(target && bounds && *target >= bounds->first && *target <= bounds->second)) co_return std::nullopt;
    const bool keepRepeating = m_service.m_repeats.m_activeTiming &&
                               (m_service.m_repeats.m_repeatCount != 0 || m_service.m_repeats.m_eachAyah != 0);
    m_service.m_repeats.cancelRepeatWait();

    if (!target) {
        const int neighbour = surah + direction;
        const auto recitation = m_service.m_provider->recitationOrNull(m_service.m_reciterId);
        if (neighbour < 1 || neighbour > 114 || !recitation || !recitation->hasSurah(neighbour)) co_return std::nullopt;
        // The queue's own next entry is used when it is the neighbouring surah in the same voice.
        // Otherwise the move is undone and the queue is lined up at the neighbour: in a queue of
        // surahs 2 and 36, a step forward from 2 wants 3, so the move to 36 is taken back.
        const bool stepped = m_service.m_queue.step(direction);
        const auto entry = m_service.m_queue.current();
        if (!stepped || !entry || entry->surah != neighbour || entry->reciterId != m_service.m_reciterId) {
            if (stepped) m_service.m_queue.step(-direction);
            m_service.lineUpQueueAt(neighbour);
        }
        m_service.emitState({.status = S::loading, .surahNumber = neighbour, .clearError = true});
        co_await m_service.haltActivePlayback();
        co_await m_service.m_transport.loadSurah(neighbour, intent, false);
        // Loading takes time; if another command has taken over by now, the step ends here and
        // leaves the state to it.
        if (alive.expired() || !m_service.isCurrent(intent)) co_return std::nullopt;
        m_service.m_advanceGate.sourceLoaded();
        co_await m_service.m_follower.loadSurahTimingsIfAvailable(neighbour);
        if (alive.expired()) co_return std::nullopt;
        surah = neighbour;
        // Without timings for the new surah there is no ayah to aim at or repeat. The repeat state
        // is cleared, the surah begins at zero whichever direction was asked for, and ayah 1 is
        // reported.
        if (!m_service.m_follower.timedSurahLoaded()) {
            m_service.m_repeats.m_activeTiming.reset();
            m_service.m_repeats.m_repeatRemaining = 0;
            m_service.m_repeats.m_repeatCount = 0;
            m_service.m_repeats.clearEachAyah();
            co_await m_service.m_transport.seek(0ms);
            m_service.m_transport.m_fadeInNext = true;
            co_await m_service.publishMedia(
                surah, now_playing_titles::wholeSurah(QuranAudioService::surahNameOf(surah)), std::nullopt);
            if (!m_service.isCurrent(intent)) co_return std::nullopt;
            m_service.emitState({.status = wasPlaying ? S::playing : S::paused,
                                 .surahNumber = surah,
                                 .ayahNumber = 1,
                                 .position = 0ms,
                                 .clearError = true,
                                 .repeatRemaining = 0,
                                 .repeatCount = 0});
            if (wasPlaying) co_await m_service.startQuietly(intent);
            co_return std::pair{1, surah};
        }
        // Going back enters the previous surah at the beginning of its last ayah, not at its
        // first; going forward skips empty timings at the top.
        target = direction < 0 ? lastAyahStart(m_service.m_follower.m_timings->ayahs)
                               : firstPlayableAyah(m_service.m_follower.m_timings->ayahs);
        if (!target) co_return std::nullopt;
        co_await m_service.publishMedia(surah, now_playing_titles::wholeSurah(QuranAudioService::surahNameOf(surah)),
                                        m_service.m_follower.m_timings->ayahs[*target].ayah);
        if (!m_service.isCurrent(intent)) co_return std::nullopt;
    } else if (ended) {
        // The source has run out but stays loaded, so the player is paused and the advance gate
        // told as if it were fresh. The seek below then takes the branch for a silent player.
        co_await m_service.m_transport.m_player->pause();
        m_service.m_advanceGate.sourceLoaded();
    }

    // Copied, not referenced, because the awaits below give the timings a chance to be replaced.
    const AyahTiming t = m_service.m_follower.m_timings->ayahs[*target];
    if (keepRepeating) {
        m_service.m_repeats.m_activeTiming = t;
        // The play about to begin uses up one of the repeats: a count of 5 leaves 4, while -1
        // stays -1 for endless. A count set for each ayah goes before the single ayah's count.
        m_service.m_repeats.m_repeatRemaining =
            m_service.m_repeats.m_eachAyah != 0
                ? (m_service.m_repeats.m_eachAyah == -1 ? -1 : m_service.m_repeats.m_eachAyah - 1)
                : (m_service.m_repeats.m_repeatCount == -1 ? -1 : m_service.m_repeats.m_repeatCount - 1);
    } else {
        m_service.m_repeats.m_activeTiming.reset();
    }
    // Makes the next lookup by position try the target first instead of the ayah that was left.
    m_service.m_follower.m_entryPoints.startSearchAt(*target);
    const milliseconds place = duration_cast<milliseconds>(m_service.m_follower.entryOf(t));
    // A silent player has nothing to fade yet, so the fade is left to its next start. A playing
    // one begins the fade before the seek, so that the jump itself is covered.
    if (!m_service.m_transport.m_player->isPlaying() || ended) {
        co_await m_service.m_transport.seek(place);
        m_service.m_transport.m_fadeInNext = true;
    } else {
        m_service.m_transport.fadeIn(place);
        co_await m_service.m_transport.seek(place);
    }
    if (alive.expired()) co_return std::nullopt;
    const bool current_ = m_service.isCurrent(intent);
    // Another command came in during the seek. If it left the service idle, that state stands;
    // otherwise the new place is published with the status that command set.
    if (!current_ && m_service.m_state.value().status == S::idle) co_return std::nullopt;
    const S status = current_ ? (wasPlaying ? S::playing : S::paused) : m_service.m_state.value().status;
    m_service.emitState({.status = status,
                         .surahNumber = surah,
                         .ayahNumber = t.ayah,
                         .position = place,
                         .clearError = true,
                         .repeatRemaining = m_service.m_repeats.m_repeatRemaining,
                         .repeatCount = m_service.m_repeats.m_repeatCount});
    // A player that kept running through the seek needs no start, and an outdated intent must not
    // cause one.
    if (wasPlaying && current_ && !m_service.m_transport.m_player->isPlaying()) co_await m_service.startQuietly(intent);
    co_return std::pair{t.ayah, surah};
}

// ----- seeking
