// Changing the voice in mid-surah, and putting the old one back from a
// snapshot of the service when the new one will not load.
#include "features/quran_audio/reciter_switcher.h"

#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_now_playing.h"
#include "features/quran_audio/quran_audio_service.h"

#include <QCoreApplication>

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

namespace {

// A switch this early in a surah simply starts the new voice afresh.
constexpr milliseconds kEarlySwitch{2000};

}  // namespace

ReciterSwitcher::ReciterSwitcher(QuranAudioService& service) : m_service(service) {}

// Any failure becomes none, so callers treat a lookup error like an ayah without a timing. The
// co_await stands inside the try so that errors raised while the lookup runs are caught too.
QCoro::Task<std::optional<AyahTiming>> ReciterSwitcher::timingIn(QString reciterId, int surah, int ayah) {
    try {
        co_return co_await m_service.m_timingRepository->getAyahTiming(reciterId, surah, ayah);
    } catch (...) {
        co_return std::nullopt;
    }
}

// Moves the queue to the new voice without losing the current place. A queue wholly in the old
// voice is converted, leaving out surahs the new one lacks; in a mixed queue only the current item
// changes. With surahs 1, 2, 3 queued, 2 current and 1 not recorded, the result is 2, 3 with index
// 0.
void ReciterSwitcher::revoiceQueue(const QString& oldId, const QString& newId, int surah) {
    const auto current = m_service.m_queue.current();
    // There is no matching item to keep as current, so the queue is set up from the surah instead.
    if (!current || current->surah != surah) {
        m_service.queueSurahOf(newId, surah);
        return;
    }
    const auto recitation = m_service.m_provider->recitationOrNull(newId);
    const QList<QuranQueueItem> items = m_service.m_queue.items();
    const int currentIndex = m_service.m_queue.currentItemIndex();
    const bool allOld =
        std::all_of(items.begin(), items.end(), [&](const QuranQueueItem& i) { return i.reciterId == oldId; });
    QList<QuranQueueItem> rebuilt;
    int index = 0;
    for (int i = 0; i < items.size(); ++i) {
        if (i == currentIndex) {
            // Read before the append, so it counts just the items that survived ahead of the
            // current one.
            index = int(rebuilt.size());
            rebuilt.append({newId, items[i].surah});
        } else if (!allOld) {
            rebuilt.append(items[i]);
        } else if (recitation && recitation->hasSurah(items[i].surah)) {
            rebuilt.append({newId, items[i].surah});
        }
    }
    m_service.m_queue.replace(rebuilt, index);
}

// Everything that can refuse the switch is checked first, while the old voice is untouched. Then
// the place heard is looked up in the new voice's timings, a snapshot is taken, and playback is
// halted, reloaded, moved to that place and resumed. If the load or the start fails, restoreVoice
// goes back to the snapshot.
QCoro::Task<QuranReciterSwitch> ReciterSwitcher::switchTo(QString reciterId) {
    using S = QuranPlaybackStatus;
    using O = QuranReciterSwitchOutcome;
    Recitation next;
    try {
        next = m_service.m_provider->getRecitation(reciterId);
    } catch (const QuranAudioException& e) {
        co_return QuranReciterSwitch{O::kept, e.message()};
    }
    if (reciterId == m_service.m_reciterId) co_return QuranReciterSwitch{O::unchanged, {}};
    // Reads the state afresh at each call; it is asked again after the timing lookups, during
    // which playback may have ended.
    std::function underWay = [this] {
        const S s = m_service.m_state.value().status;
        return s == S::playing || s == S::paused || s == S::loading || s == S::buffering;
    };
    if (!m_service.m_transport.m_loadedSurah || !underWay() || m_service.holdsTafsir())
        co_return co_await switchWithNothingUnderWay(reciterId);
    const int surah = *m_service.m_transport.m_loadedSurah;

    // The loaded surah and those of the waiting ranges must all exist in the new voice; a single
    // missing one refuses the whole switch.
    QList<int> inPlay{surah};
    for (const QuranAudioRange& r : m_service.m_repeats.m_rangeQueue) inPlay.append(r.surah);
    for (int s : inPlay) {
        if (next.hasSurah(s)) continue;
        // The Arabic name is preferred, then the English one, then a general phrase.
        const QString name = next.arabicName && !next.arabicName->isEmpty() ? *next.arabicName
                             : next.englishName && !next.englishName->isEmpty()
                                 ? *next.englishName
                                 : QCoreApplication::translate("QuranAudioService", "هذا القارئ");
        co_return QuranReciterSwitch{O::kept, QCoreApplication::translate("QuranAudioService", "%1 لم يسجّل سورة %2.")
                                                  .arg(name, QuranAudioService::surahNameOf(s))};
    }
    const bool unitInPlay = m_service.m_repeats.m_activeTiming || m_service.m_repeats.m_passageStart;
    const bool newTimed = next.hasAyahTimings();
    // Watches for the end of the service while this coroutine is suspended; once it has expired,
    // m_service must not be touched.
    std::weak_ptr<bool> alive = m_service.m_alive;

    if (m_service.m_repeats.m_rangeWaiting && newTimed) {
        // The list starts again in the new voice when its pause ends.
        m_service.adoptReciter(reciterId);
        m_service.emitState({});
        co_await m_service.m_nowPlaying->republish();
        co_return QuranReciterSwitch{O::continued, {}};
    }

    // The ayah being heard, found in the old voice's timings and therefore before the new reciter
    // is adopted. A repeated ayah comes first, then the passage start during the pause before a
    // repeat, and last the ayah at the player's position.
    std::optional<AyahTiming> heard = m_service.m_repeats.m_activeTiming;
    if (!heard && m_service.m_repeats.m_waitResumeAt && m_service.m_repeats.m_waitTimer.isActive())
        heard = m_service.m_repeats.m_passageStart;
    if (!heard) heard = m_service.m_follower.timingForPosition(m_service.m_transport.m_player->position().value());

    std::optional<AyahTiming> place, newActive, newStart, newEnd;
    bool carried = false;
    // Times differ between reciters, so only the ayah number carries over and its timing is looked
    // up again.
    if (newTimed) {
        if (m_service.m_repeats.m_activeTiming) {
            newActive = co_await timingIn(reciterId, surah, m_service.m_repeats.m_activeTiming->ayah);
            if (alive.expired()) co_return QuranReciterSwitch{O::kept, {}};
            place = newActive;
            carried = newActive.has_value();
        } else if (m_service.m_repeats.m_passageStart && m_service.m_repeats.m_passageEnd) {
            newStart = co_await timingIn(reciterId, surah, m_service.m_repeats.m_passageStart->ayah);
            newEnd = co_await timingIn(reciterId, surah, m_service.m_repeats.m_passageEnd->ayah);
            if (alive.expired()) co_return QuranReciterSwitch{O::kept, {}};
            // A passage survives only with both of its ends; with one missing, the repeat is given
            // up.
            carried = newStart && newEnd;
            if (carried) {
                // Stays at the ayah heard within the passage, or falls back to the passage's
                // start.
                if (heard) place = co_await timingIn(reciterId, surah, heard->ayah);
                if (!place) place = newStart;
            }
        } else if (heard) {
            place = co_await timingIn(reciterId, surah, heard->ayah);
        }
        if (alive.expired()) co_return QuranReciterSwitch{O::kept, {}};
    }
    const bool loadedTimingsOfSurah = m_service.m_follower.m_timings && m_service.m_follower.m_timingsSurah == surah;
    // Without a place the new voice begins at zero, and this decides whether the listener is told.
    // With no repeat and no ayah heard, loaded timings for the surah or a position under 2000 ms
    // count as continuing: 1500 ms does, while 2000 ms without timings is a restart.
    const O outcome =
        place || (!unitInPlay && !heard &&
                  (loadedTimingsOfSurah || m_service.m_transport.m_player->position().value() < kEarlySwitch))
            ? O::continued
            : O::fromSurahStart;
    if (!underWay()) co_return co_await switchWithNothingUnderWay(reciterId);

    // A pause between repeats counts as playing, so the new voice starts by itself afterwards.
    const bool wasPlaying = m_service.m_transport.m_player->isPlaying() || m_service.m_repeats.m_waitTimer.isActive();
    // Must come before the halt and the adoption, as it records what restoreVoice needs to bring
    // back.
    const PlaybackSnapshot snapshot =
        m_service.snapshotOf(surah, wasPlaying, m_service.m_transport.m_player->position().value());
    // Kept for revoiceQueue, since adoptReciter replaces the service's current id.
    const QString oldId = m_service.m_reciterId;
    const int intent = m_service.takeIntent();
    co_await m_service.haltActivePlayback();
    if (alive.expired()) co_return QuranReciterSwitch{O::kept, {}};
    m_service.adoptReciter(reciterId);
    // A carried repeat goes on with the new voice's timings in place of the old ones. Otherwise
    // the repeat is dropped and the queue is rebuilt for the new voice.
    if (carried) {
        m_service.m_repeats.m_activeTiming = newActive;
        if (newActive)
            m_service.m_repeats.clearPassage();
        else {
            m_service.m_repeats.m_passageStart = newStart;
            m_service.m_repeats.m_passageEnd = newEnd;
        }
    } else {
        m_service.m_repeats.m_activeTiming.reset();
        m_service.m_repeats.forgetRepeats();
        revoiceQueue(oldId, reciterId, surah);
    }

    // Carries the error out of the handler, because co_await is not allowed inside a catch block.
    std::optional<QString> failure;
    try {
        // The last argument is true just when there is neither a place to seek to nor a repeat to
        // carry on.
        co_await m_service.m_transport.loadSurah(surah, intent, !place && !carried);
        if (alive.expired()) co_return QuranReciterSwitch{outcome, {}};
        // Another command took over during the load. If this surah is still the loaded one, only
        // the position is corrected; state and playback are left to that command. The plain start
        // is used because the follower's timings are loaded further down.
        if (!m_service.isCurrent(intent)) {
            if (m_service.m_state.value().status != S::idle && m_service.m_transport.m_loadedSurah == surah)
                co_await m_service.m_transport.seek(place ? duration_cast<milliseconds>(place->start) : 0ms);
            co_return QuranReciterSwitch{outcome, {}};
        }
        if (!carried) m_service.m_advanceGate.sourceLoaded();
        // Comes before the seek, which asks the follower for the entry point of the place.
        co_await m_service.m_follower.loadSurahTimingsIfAvailable(surah);
        co_await m_service.m_nowPlaying->republish();
        if (alive.expired() || !m_service.isCurrent(intent)) co_return QuranReciterSwitch{outcome, {}};
        co_await m_service.m_transport.seek(place ? duration_cast<milliseconds>(m_service.m_follower.entryOf(*place))
                                                  : 0ms);
        if (alive.expired()) co_return QuranReciterSwitch{outcome, {}};
        QuranAudioService::StateChange change{.status = wasPlaying ? S::playing : S::paused,
                                              .surahNumber = surah,
                                              .clearError = true,
                                              .repeatRemaining = m_service.m_repeats.m_repeatRemaining,
                                              .repeatCount = m_service.m_repeats.m_repeatCount};
        // Without a place the old ayah number has to be cleared explicitly, or the state would go
        // on naming it.
        if (place)
            change.ayahNumber = place->ayah;
        else
            change.clearAyah = true;
        m_service.emitState(change);
        // A recitation that was paused stays paused in the new voice.
        if (wasPlaying) co_await m_service.m_transport.playOrFail(intent);
    } catch (const QuranAudioException& e) {
        failure = e.message();
    }
    if (failure) {
        if (alive.expired()) co_return QuranReciterSwitch{O::kept, *failure};
        co_return co_await restoreVoice(snapshot, *failure);
    }
    co_return QuranReciterSwitch{outcome, {}};
}

// Puts the old voice back after a failed switch, in the same order as the switch itself: adopt,
// restore, load, seek, then play. It reports the kept outcome with the original message even when
// this second load fails too.
QCoro::Task<QuranReciterSwitch> ReciterSwitcher::restoreVoice(PlaybackSnapshot snapshot, QString message) {
    const QuranReciterSwitch kept{QuranReciterSwitchOutcome::kept, message};
    // A fresh intent, so that the restore does not run under the one taken for the failed switch.
    const int intent = m_service.takeIntent();
    m_service.adoptReciter(snapshot.reciterId);
    m_service.putBack(snapshot);
    // The queue is replaced only if the switch changed it. An index below zero becomes 0.
    if (m_service.m_queue.items() != snapshot.queueItems)
        m_service.m_queue.replace(snapshot.queueItems, std::max(0, snapshot.queueIndex));
    std::weak_ptr<bool> alive = m_service.m_alive;
    // Neither a single ayah nor a passage was being repeated, so the surah is loaded as a whole
    // and the advance gate is told, as in a switch that carries no repeat.
    const bool wholeSurah = !snapshot.activeTiming && !snapshot.passageStart;
    try {
        co_await m_service.m_transport.loadSurah(snapshot.surah, intent, wholeSurah);
        if (alive.expired() || !m_service.isCurrent(intent)) co_return kept;
        if (wholeSurah) m_service.m_advanceGate.sourceLoaded();
        co_await m_service.m_follower.loadSurahTimingsIfAvailable(snapshot.surah);
        co_await m_service.m_nowPlaying->republish();
        // The snapshot's position belongs to the old voice, so it can be used directly without a
        // timing lookup.
        co_await m_service.m_transport.seek(snapshot.position);
        if (alive.expired()) co_return kept;
        QuranAudioService::StateChange change{.status = snapshot.playing ? QuranPlaybackStatus::playing
                                                                         : QuranPlaybackStatus::paused,
                                              .surahNumber = snapshot.surah,
                                              .clearError = true,
                                              .repeatRemaining = m_service.m_repeats.m_repeatRemaining,
                                              .repeatCount = m_service.m_repeats.m_repeatCount};
        if (snapshot.ayah)
            change.ayahNumber = snapshot.ayah;
        else
            change.clearAyah = true;
        m_service.emitState(change);
        if (snapshot.playing) co_await m_service.m_transport.playOrFail(intent);
    } catch (const QuranAudioException&) {
        // The failed load published its own failure state.
    }
    co_return kept;
}

// Changes the reciter without starting a recitation. Whatever is still loaded or not idle, tafsir
// included, is stopped first, and the state then becomes idle with its ayah and error cleared.
QCoro::Task<QuranReciterSwitch> ReciterSwitcher::switchWithNothingUnderWay(QString reciterId) {
    if (m_service.m_state.value().status != QuranPlaybackStatus::idle || m_service.m_transport.m_loadedSurah)
        co_await m_service.stopBody();
    m_service.adoptReciter(reciterId);
    m_service.emitState({.status = QuranPlaybackStatus::idle, .clearAyah = true, .clearError = true});
    co_return QuranReciterSwitch{QuranReciterSwitchOutcome::nothingPlaying, {}};
}
