// What a failure of playback leads to, and changing the voice in
// mid-surah: both put playback back exactly where it was from a snapshot
// of the service.
#include "features/quran_audio/quran_audio_service.h"

#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_now_playing.h"

using std::chrono::microseconds;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

// Sorts a player error into three ends: ignored, handed to the recovery cycle with a snapshot, or
// published through fail(). Only a loaded stream outside a load is retried, and then only if the
// error counts as transient and was not a refusal before any sound.
void QuranAudioService::onPlaybackError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AudioPlatformException& e) {
        // Returning from the handler leaves state and recovery untouched. Other codes and
        // exception types fall out of the try block and are judged below.
        if (e.code() == QLatin1String("abort")) return;
    } catch (...) {}
    // An error that arrives while a recovery runs must neither start a second cycle nor publish a
    // failure over the reconnecting state.
    if (m_playbackRecovery.m_recovery) return;
    // The playback already failed and said why: what the player reports
    // after that belongs to the same failure.
    if (m_state.value().status == QuranPlaybackStatus::error) return;
    m_playbackRecovery.cancelStallWatch();
    const std::optional<int> surah = m_transport.m_loadedSurah;
    const QuranPlaybackStatus status = m_state.value().status;
    // Loading and buffering count as playing, so a stream lost before its first sound is started
    // again by the recovery instead of being left paused.
    const bool wasPlaying = m_transport.m_player->isPlaying() || status == QuranPlaybackStatus::playing ||
                            status == QuranPlaybackStatus::loading || status == QuranPlaybackStatus::buffering ||
                            (status == QuranPlaybackStatus::idle && m_playingBeforeIdle);
    if (!m_transport.m_loading && surah) m_transport.m_sourceBroken = true;
    // A stream the player finds no sound in before any was heard did not
    // drop: it cannot be played at all.
    const bool refusedAtStart = !m_playbackRecovery.m_heardSinceLoad && notAudio(error);
    if (!m_transport.m_loading && surah && m_transport.m_loadedKind == QuranAudioSourceKind::streamUrl &&
        m_playbackRecovery.transient(error) && !refusedAtStart) {
        // The arguments are evaluated before beginRecovery runs, so the snapshot holds the repeat
        // plan and queue as they were at the error.
        m_playbackRecovery.beginRecovery(snapshotOf(*surah, wasPlaying, m_playbackRecovery.lostAt()),
                                         playerErrorMessage(error));
        return;
    }
    fail(openingErrorMessage(error));
}

// ----- the snapshot

QuranAudioService::VoiceSnapshot QuranAudioService::snapshotOf(int surah, bool playing, milliseconds position) const {
    // Position and playing come from the caller, because a player that has gone idle no longer
    // tells either.
    VoiceSnapshot s;
    s.reciterId = m_reciterId;
    s.surah = surah;
    s.position = position;
    s.playing = playing;
    s.ayah = m_state.value().ayahNumber;
    s.activeTiming = m_repeats.m_activeTiming;
    s.passageStart = m_repeats.m_passageStart;
    s.passageEnd = m_repeats.m_passageEnd;
    s.rangeQueue = m_repeats.m_rangeQueue;
    s.rangeIndex = m_repeats.m_rangeIndex;
    s.repeatRemaining = m_repeats.m_repeatRemaining;
    s.repeatCount = m_repeats.m_repeatCount;
    s.eachAyah = m_repeats.m_eachAyah;
    s.walkLastAyah = m_repeats.m_walkLastAyah;
    s.passageRepeatsLeft = m_repeats.m_passageRepeatsLeft;
    s.repeatGap = m_repeats.m_repeatGap;
    s.passageGap = m_repeats.m_passageGap;
    s.talqeen = m_repeats.m_talqeen;
    s.queueItems = m_queue.items();
    s.queueIndex = m_queue.currentItemIndex();
    return s;
}

void QuranAudioService::putBack(const VoiceSnapshot& s) {
    // Restores the repeat plan alone; voice, position, playing flag and queue stay in the snapshot
    // for the caller to apply. A field added to the plan belongs both here and in snapshotOf, or a
    // reconnect would lose it.
    m_repeats.m_activeTiming = s.activeTiming;
    m_repeats.m_passageStart = s.passageStart;
    m_repeats.m_passageEnd = s.passageEnd;
    m_repeats.m_rangeQueue = s.rangeQueue;
    m_repeats.m_rangeIndex = s.rangeIndex;
    m_repeats.m_repeatRemaining = s.repeatRemaining;
    m_repeats.m_repeatCount = s.repeatCount;
    m_repeats.m_eachAyah = s.eachAyah;
    m_repeats.m_walkLastAyah = s.walkLastAyah;
    m_repeats.m_passageRepeatsLeft = s.passageRepeatsLeft;
    m_repeats.m_repeatGap = s.repeatGap;
    m_repeats.m_passageGap = s.passageGap;
    m_repeats.m_talqeen = s.talqeen;
}

// ----- changing the voice

bool QuranAudioService::isTafsirVoice(const QString& reciterId) const {
    // An id the catalogue lacks gives no recitation and so counts as not tafsir.
    const auto r = m_provider->recitationOrNull(reciterId);
    return r && r->tafsir;
}

bool QuranAudioService::holdsTafsir() const { return isTafsirVoice(m_reciterId); }

void QuranAudioService::adoptReciter(const QString& reciterId) {
    if (reciterId == m_reciterId) return;
    m_reciterId = reciterId;
    // The loaded source and the timings belong to the voice just left. Kept, they would pair the
    // new reciter's id with the old recording.
    m_transport.forgetLoadedSource();
    m_follower.forgetTimings();
}

QCoro::Task<QuranReciterSwitch> QuranAudioService::switchReciter(QString reciterId) {
    // Queued on the serial chain, so a switch waits for earlier start commands. The id is captured
    // by value and the lambda lives in enqueuePlayback's frame, which keeps both valid during that
    // wait.
    return enqueuePlayback<QuranReciterSwitch>([this, reciterId]() -> QCoro::Task<QuranReciterSwitch> {
        try {
            co_return co_await m_switcher.switchTo(reciterId);
        } catch (...) {
            // A failed switch becomes an ordinary result with the listener's text, so the caller
            // needs no handler for it.
            co_return QuranReciterSwitch{QuranReciterSwitchOutcome::kept, playerErrorMessage(std::current_exception())};
        }
    });
}
