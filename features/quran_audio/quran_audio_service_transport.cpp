// Moving within what is loaded: ayah steps (across surahs when nothing
// confines them), seeks, pause and resume, and the short fade that hides
// the click of a jump.
#include "features/quran_audio/quran_audio_service.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_now_playing.h"
#include "platform/base/error_text.h"

#include <QDebug>
#include <QElapsedTimer>

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

namespace {

int readerAyahOf(const QuranAudioService::ReaderAyah& readerOf, const AyahTiming& t) {
    return readerOf ? readerOf(t) : t.ayah;
}

}  // namespace

// ----- where a step lands

std::optional<int> QuranAudioService::ayahStepIndex(const QList<AyahTiming>& t, int direction, int current,
                                                    const ReaderAyah& readerOf) {
    if (direction == 0 || t.isEmpty()) return std::nullopt;
    const int n = int(t.size());
    const bool valid = current >= 0 && current < n;
    if (direction > 0) {
        for (int i = valid ? current + 1 : 0; i < n; ++i) {
            if (t[i].isEmpty()) continue;
            if (!valid) return i;
            if (t[i].start <= t[current].start) continue;
            if (readerAyahOf(readerOf, t[i]) != readerAyahOf(readerOf, t[current])) return i;
        }
        return std::nullopt;
    }
    if (!valid) return std::nullopt;
    const microseconds from = t[current].start;
    const int reader = readerAyahOf(readerOf, t[current]);
    for (int i = current - 1; i >= 0; --i) {
        if (t[i].isEmpty() || t[i].start >= from) continue;
        const int previous = readerAyahOf(readerOf, t[i]);
        if (previous == reader) continue;
        int answer = i;
        for (int j = i - 1; j >= 0 && readerAyahOf(readerOf, t[j]) == previous; --j)
            if (!t[j].isEmpty() && t[j].start < t[answer].start) answer = j;
        return answer;
    }
    return std::nullopt;
}

std::optional<int> QuranAudioService::firstPlayableAyah(const QList<AyahTiming>& t) {
    for (int i = 0; i < t.size(); ++i)
        if (!t[i].isEmpty()) return i;
    return std::nullopt;
}

std::optional<int> QuranAudioService::lastAyahStart(const QList<AyahTiming>& t, const ReaderAyah& readerOf) {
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

std::optional<std::pair<int, int>> QuranAudioService::passageBounds() const {
    if (!m_repeats.m_passageStart || !m_repeats.m_passageEnd || !m_follower.m_timings) return std::nullopt;
    const int first = m_follower.indexOfTiming(*m_repeats.m_passageStart);
    const int last = m_follower.indexOfTiming(*m_repeats.m_passageEnd);
    if (first < 0 || last < 0) return std::nullopt;
    return std::pair{first, last};
}

bool QuranAudioService::canStepAyah(int direction, QuranPlaybackStatus status) {
    if (!m_follower.timedSurahLoaded() || status == QuranPlaybackStatus::idle || status == QuranPlaybackStatus::error ||
        m_repeats.m_rangeWaiting)
        return false;
    const auto heard = heardTiming();
    const int current = heard ? m_follower.indexOfTiming(*heard) : -1;
    const auto target = ayahStepIndex(m_follower.m_timings->ayahs, direction, current);
    const auto bounds = passageBounds();
    if (bounds || !m_repeats.m_rangeQueue.isEmpty())
        return target && bounds && *target >= bounds->first && *target <= bounds->second;
    if (target) return true;
    const int neighbour = *m_transport.m_loadedSurah + direction;
    if (neighbour < 1 || neighbour > 114) return false;
    const auto recitation = m_provider->recitationOrNull(m_reciterId);
    return recitation && recitation->hasSurah(neighbour);
}

// ----- stepping

QCoro::Task<std::optional<std::pair<int, int>>> QuranAudioService::stepAyah(int direction) {
    const int sign = direction > 0 ? 1 : (direction < 0 ? -1 : 0);
    return enqueuePlayback<std::optional<std::pair<int, int>>>(
        [this, sign]() -> QCoro::Task<std::optional<std::pair<int, int>>> {
            try {
                co_return co_await stepAyahBody(sign);
            } catch (const QuranAudioException&) {
                co_return std::nullopt;
            }
        });
}

QCoro::Task<std::optional<std::pair<int, int>>> QuranAudioService::stepAyahBody(int direction) {
    using S = QuranPlaybackStatus;
    const S noted = m_state.value().status;
    if (direction == 0 || !m_transport.m_loadedSurah || noted == S::idle || noted == S::error) co_return std::nullopt;
    if (!recitationOffersTimings()) co_return std::nullopt;
    std::weak_ptr<bool> alive = m_alive;
    int surah = *m_transport.m_loadedSurah;
    co_await m_follower.loadSurahTimingsIfAvailable(surah);
    if (alive.expired() || !m_follower.timedSurahLoaded()) co_return std::nullopt;

    const int intent = takeIntent();
    const bool wasPlaying =
        noted == S::playing || noted == S::buffering || noted == S::loading || m_repeats.m_waitTimer.isActive();
    const bool ended =
        noted == S::completed || m_transport.m_player->processingState() == AudioProcessingState::completed;
    const auto heard = heardTiming();
    const int current = heard ? m_follower.indexOfTiming(*heard) : -1;
    std::optional<int> target = ayahStepIndex(m_follower.m_timings->ayahs, direction, current);
    const auto bounds = passageBounds();
    const bool free = !bounds && m_repeats.m_rangeQueue.isEmpty();
    if (!free && !(target && bounds && *target >= bounds->first && *target <= bounds->second)) co_return std::nullopt;
    const bool keepRepeating = m_repeats.m_activeTiming && (m_repeats.m_repeatCount != 0 || m_repeats.m_eachAyah != 0);
    m_repeats.cancelRepeatWait();

    if (!target) {
        const int neighbour = surah + direction;
        const auto recitation = m_provider->recitationOrNull(m_reciterId);
        if (neighbour < 1 || neighbour > 114 || !recitation || !recitation->hasSurah(neighbour)) co_return std::nullopt;
        const bool stepped = m_queue.step(direction);
        const auto entry = m_queue.current();
        if (!stepped || !entry || entry->surah != neighbour || entry->reciterId != m_reciterId) {
            if (stepped) m_queue.step(-direction);
            lineUpQueueAt(neighbour);
        }
        emitState({.status = S::loading, .surahNumber = neighbour, .clearError = true});
        co_await haltActivePlayback();
        co_await m_transport.loadSurah(neighbour, intent, false);
        if (alive.expired() || !isCurrent(intent)) co_return std::nullopt;
        m_advanceGate.sourceLoaded();
        co_await m_follower.loadSurahTimingsIfAvailable(neighbour);
        if (alive.expired()) co_return std::nullopt;
        surah = neighbour;
        if (!m_follower.timedSurahLoaded()) {
            m_repeats.m_activeTiming.reset();
            m_repeats.m_repeatRemaining = 0;
            m_repeats.m_repeatCount = 0;
            m_repeats.clearEachAyah();
            co_await m_transport.seek(0ms);
            m_transport.m_fadeInNext = true;
            co_await publishMedia(surah, now_playing_titles::wholeSurah(surahNameOf(surah)), std::nullopt);
            if (!isCurrent(intent)) co_return std::nullopt;
            emitState({.status = wasPlaying ? S::playing : S::paused,
                       .surahNumber = surah,
                       .ayahNumber = 1,
                       .position = 0ms,
                       .clearError = true,
                       .repeatRemaining = 0,
                       .repeatCount = 0});
            if (wasPlaying) co_await startQuietly(intent);
            co_return std::pair{1, surah};
        }
        target =
            direction < 0 ? lastAyahStart(m_follower.m_timings->ayahs) : firstPlayableAyah(m_follower.m_timings->ayahs);
        if (!target) co_return std::nullopt;
        co_await publishMedia(surah, now_playing_titles::wholeSurah(surahNameOf(surah)),
                              m_follower.m_timings->ayahs[*target].ayah);
        if (!isCurrent(intent)) co_return std::nullopt;
    } else if (ended) {
        co_await m_transport.m_player->pause();
        m_advanceGate.sourceLoaded();
    }

    const AyahTiming t = m_follower.m_timings->ayahs[*target];
    if (keepRepeating) {
        m_repeats.m_activeTiming = t;
        m_repeats.m_repeatRemaining = m_repeats.m_eachAyah != 0
                                          ? (m_repeats.m_eachAyah == -1 ? -1 : m_repeats.m_eachAyah - 1)
                                          : (m_repeats.m_repeatCount == -1 ? -1 : m_repeats.m_repeatCount - 1);
    } else {
        m_repeats.m_activeTiming.reset();
    }
    m_follower.m_entryPoints.startSearchAt(*target);
    const milliseconds place = duration_cast<milliseconds>(m_follower.entryOf(t));
    if (!m_transport.m_player->isPlaying() || ended) {
        co_await m_transport.seek(place);
        m_transport.m_fadeInNext = true;
    } else {
        m_transport.fadeIn(place);
        co_await m_transport.seek(place);
    }
    if (alive.expired()) co_return std::nullopt;
    const bool current_ = isCurrent(intent);
    if (!current_ && m_state.value().status == S::idle) co_return std::nullopt;
    const S status = current_ ? (wasPlaying ? S::playing : S::paused) : m_state.value().status;
    emitState({.status = status,
               .surahNumber = surah,
               .ayahNumber = t.ayah,
               .position = place,
               .clearError = true,
               .repeatRemaining = m_repeats.m_repeatRemaining,
               .repeatCount = m_repeats.m_repeatCount});
    if (wasPlaying && current_ && !m_transport.m_player->isPlaying()) co_await startQuietly(intent);
    co_return std::pair{t.ayah, surah};
}

// ----- seeking

QCoro::Task<void> QuranAudioService::seekBy(milliseconds delta) {
    if (!m_transport.m_loadedSurah) co_return;
    co_await seekToPosition(m_transport.m_player->position().value() + delta);
}

QCoro::Task<void> QuranAudioService::seekToPosition(milliseconds position) {
    milliseconds low = 0ms;
    std::optional<milliseconds> high = m_transport.m_player->duration().value();
    if (m_repeats.m_activeTiming) {
        low = duration_cast<milliseconds>(m_follower.entryOf(*m_repeats.m_activeTiming));
        high = duration_cast<milliseconds>(m_follower.unitEnd(*m_repeats.m_activeTiming));
    }
    milliseconds place = std::max(position, low);
    if (high && *high < place) place = *high;
    const bool timerRan = m_repeats.m_waitTimer.isActive();
    if (m_repeats.waitPending()) m_repeats.cancelRepeatWait();
    std::weak_ptr<bool> alive = m_alive;
    co_await m_transport.seek(place);
    if (alive.expired()) co_return;
    if (timerRan) co_await startQuietly(takeIntent());
    if (alive.expired()) co_return;
    StateChange change{.position = place, .clearError = true};
    const auto timing = m_repeats.m_activeTiming ? m_repeats.m_activeTiming : m_follower.timingForPosition(place);
    if (timing)
        change.ayahNumber = timing->ayah;
    else
        change.clearAyah = true;
    emitState(change);
}

std::optional<microseconds> QuranAudioService::heardAyahLength() {
    if (!m_follower.timedSurahLoaded()) return std::nullopt;
    const auto timing = heardTiming();
    if (!timing || timing->isEmpty()) return std::nullopt;
    return timing->end - timing->start;
}

// ----- pause and resume

QCoro::Task<void> QuranAudioService::pause() {
    takeIntent();
    // A running pause between recitals is held: resume continues with the
    // next recital at once.
    m_repeats.m_waitTimer.stop();
    if (m_state.value().status == QuranPlaybackStatus::idle) co_return;
    noteResumePoint();
    std::weak_ptr<bool> alive = m_alive;
    try {
        co_await m_transport.m_player->pause();
    } catch (const QuranAudioException&) {}
    if (alive.expired()) co_return;
    emitState({.status = QuranPlaybackStatus::paused, .repeatWaiting = false});
}

QCoro::Task<void> QuranAudioService::resume() {
    return enqueuePlayback<void>([this] { return resumeBody(); });
}

QCoro::Task<void> QuranAudioService::resumeBody() {
    try {
        if (m_repeats.m_rangeWaiting) {
            m_repeats.m_rangeWaiting = false;
            co_await m_repeats.playQueuedRange(0);
            co_return;
        }
        const auto& point = m_resumePoint.value();
        const bool pointHere = point && point->reciterId == m_reciterId;
        if (m_state.value().status == QuranPlaybackStatus::error || m_transport.m_sourceBroken ||
            !m_transport.m_loadedSurah) {
            if (!pointHere) co_return;
            const QuranResumePoint from = *point;
            m_transport.forgetLoadedSource();
            co_await playSurahBody(from.surah, false, from);
            co_return;
        }
        if (!m_repeats.m_waitResumeAt && !m_repeats.m_waitAfterAction) {
            if (m_transport.m_player->processingState() == AudioProcessingState::completed) {
                const int intent = takeIntent();
                co_await m_transport.seek(0ms);
                m_advanceGate.sourceLoaded();
                co_await m_transport.playOrFail(intent);
            } else if (!m_transport.m_player->isPlaying()) {
                co_await m_transport.playOrFail(takeIntent());
            }
            co_return;
        }
        co_await m_repeats.endWait(takeIntent());
    } catch (const QuranAudioException&) {
        // The step that failed published why.
    }
}

QCoro::Task<void> QuranAudioService::pauseOrResume() {
    const QuranAudioPlaybackState& s = m_state.value();
    if (s.status == QuranPlaybackStatus::playing || s.status == QuranPlaybackStatus::buffering)
        co_await pause();
    else if (s.status != QuranPlaybackStatus::idle && s.status != QuranPlaybackStatus::loading)
        co_await resume();
}

// ----- fading in
