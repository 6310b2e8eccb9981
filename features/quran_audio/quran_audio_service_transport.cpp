// Moving within what is loaded: ayah steps (the stepper carries them out),
// seeks, pause and resume.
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

// ----- stepping

QCoro::Task<std::optional<std::pair<int, int>>> QuranAudioService::stepAyah(int direction) {
    // Only the sign of `direction` counts: 5 becomes 1, -3 becomes -1, and 0 stays 0 and is passed
    // on as such.
    const int sign = direction > 0 ? 1 : (direction < 0 ? -1 : 0);
    return enqueuePlayback<std::optional<std::pair<int, int>>>(
        [this, sign]() -> QCoro::Task<std::optional<std::pair<int, int>>> {
            try {
                // The step runs as a queued playback action, as resume does, and a
                // QuranAudioException ends here as an empty result, so a caller sees "no ayah" and
                // not a throw.
                co_return co_await m_stepper.step(sign);
            } catch (const QuranAudioException&) {
                co_return std::nullopt;
            }
        });
}

// ----- seeking

QCoro::Task<void> QuranAudioService::seekBy(milliseconds delta) {
    // With no surah loaded there is no position to count from, so nothing happens. The sum may
    // fall below zero or past the end; seekToPosition limits it.
    if (!m_transport.m_loadedSurah) co_return;
    co_await seekToPosition(m_transport.m_player->position().value() + delta);
}

// Limits the position to 0 and the duration or, while a timing is being repeated, to that unit's
// own entry and end. A jump of -10 s from 4 s gives -6 s and lands on 0. With an unknown duration
// there is no upper limit.
QCoro::Task<void> QuranAudioService::seekToPosition(milliseconds position) {
    milliseconds low = 0ms;
    std::optional<milliseconds> high = m_transport.m_player->duration().value();
    if (m_repeats.m_activeTiming) {
        low = duration_cast<milliseconds>(m_follower.entryOf(*m_repeats.m_activeTiming));
        high = duration_cast<milliseconds>(m_follower.unitEnd(*m_repeats.m_activeTiming));
    }
    milliseconds place = std::max(position, low);
    if (high && *high < place) place = *high;
    // Read before the wait is cancelled. pause() stops this timer, so a seek during a running wait
    // goes on playing afterwards, while one made after a pause stays silent.
    const bool timerRan = m_repeats.m_waitTimer.isActive();
    if (m_repeats.waitPending()) m_repeats.cancelRepeatWait();
    // The service may be destroyed while a call is awaited. The weak pointer is a local, so it can
    // still be asked afterwards, and no member may be touched once it has expired.
    std::weak_ptr<bool> alive = m_alive;
    co_await m_transport.seek(place);
    if (alive.expired()) co_return;
    if (timerRan) co_await startQuietly(takeIntent());
    if (alive.expired()) co_return;
    StateChange change{.position = place, .clearError = true};
    // The repeated timing takes precedence over a lookup by position, so the published ayah stays
    // the one being repeated even at the very edge of its unit.
    const auto timing = m_repeats.m_activeTiming ? m_repeats.m_activeTiming : m_follower.timingForPosition(place);
    if (timing)
        change.ayahNumber = timing->ayah;
    else
        change.clearAyah = true;
    emitState(change);
}

// Gives no length without a timed surah, without a heard timing or for an empty one; a timing from
// 2 s to 5 s gives 3 s.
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
    // Checked only after the timer is stopped, so a waiting recital is held back in the idle state
    // too.
    if (m_state.value().status == QuranPlaybackStatus::idle) co_return;
    m_resumeTracker.note();
    std::weak_ptr<bool> alive = m_alive;
    // A player that fails to pause is ignored here, and the paused state is published all the
    // same.
    try {
        co_await m_transport.m_player->pause();
    } catch (const QuranAudioException&) {}
    if (alive.expired()) co_return;
    emitState({.status = QuranPlaybackStatus::paused, .repeatWaiting = false});
}

QCoro::Task<void> QuranAudioService::resume() {
    return enqueuePlayback<void>([this] { return resumeBody(); });
}

// Picks one of four ways on: a waiting range, a fresh start from the resume point, the loaded
// source as it stands, or the end of a repeat wait. The order matters, because each branch returns
// before the next is looked at.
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
            // Copied because `point` may refer to the live value, which the calls below could
            // change while they run.
            const QuranResumePoint from = *point;
            m_transport.forgetLoadedSource();
            co_await playSurahBody(from.surah, false, from);
            co_return;
        }
        if (!m_repeats.m_waitResumeAt && !m_repeats.m_waitAfterAction) {
            // A finished surah has to go back to 0 before it can sound again. Nothing is loaded
            // anew on this path, so the advance gate is told of a loaded source by hand.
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

// Idle and loading are left alone; a status other than those, playing or buffering, error
// included, goes to resume, which can start again from the resume point.
QCoro::Task<void> QuranAudioService::pauseOrResume() {
    const QuranAudioPlaybackState& s = m_state.value();
    if (s.status == QuranPlaybackStatus::playing || s.status == QuranPlaybackStatus::buffering)
        co_await pause();
    else if (s.status != QuranPlaybackStatus::idle && s.status != QuranPlaybackStatus::loading)
        co_await resume();
}

// ----- fading in
