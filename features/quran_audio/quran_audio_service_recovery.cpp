// What a failure of playback leads to, and changing the voice in
// mid-surah: both put playback back exactly where it was from a snapshot
// of the service.
#include "features/quran_audio/quran_audio_service.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_now_playing.h"

#include <QCoreApplication>

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

namespace {

// A switch this early in a surah simply starts the new voice afresh.
constexpr milliseconds kEarlySwitch{2000};

}  // namespace

void QuranAudioService::onPlaybackError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AudioPlatformException& e) {
        if (e.code() == QLatin1String("abort")) return;
    } catch (...) {}
    if (m_playbackRecovery.m_recovery) return;
    // The playback already failed and said why: what the player reports
    // after that belongs to the same failure.
    if (m_state.value().status == QuranPlaybackStatus::error) return;
    m_playbackRecovery.cancelStallWatch();
    const std::optional<int> surah = m_transport.m_loadedSurah;
    const QuranPlaybackStatus status = m_state.value().status;
    const bool wasPlaying = m_transport.m_player->isPlaying() || status == QuranPlaybackStatus::playing ||
                            status == QuranPlaybackStatus::loading || status == QuranPlaybackStatus::buffering ||
                            (status == QuranPlaybackStatus::idle && m_playingBeforeIdle);
    if (!m_transport.m_loading && surah) m_transport.m_sourceBroken = true;
    // A stream the player finds no sound in before any was heard did not
    // drop: it cannot be played at all.
    const bool refusedAtStart = !m_playbackRecovery.m_heardSinceLoad && notAudio(error);
    if (!m_transport.m_loading && surah && m_transport.m_loadedKind == QuranAudioSourceKind::streamUrl &&
        m_playbackRecovery.transient(error) && !refusedAtStart) {
        m_playbackRecovery.beginRecovery(snapshotOf(*surah, wasPlaying, m_playbackRecovery.lostAt()),
                                         playerErrorMessage(error));
        return;
    }
    fail(openingErrorMessage(error));
}

// ----- the snapshot

QuranAudioService::VoiceSnapshot QuranAudioService::snapshotOf(int surah, bool playing, milliseconds position) const {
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
    const auto r = m_provider->recitationOrNull(reciterId);
    return r && r->tafsir;
}

bool QuranAudioService::holdsTafsir() const { return isTafsirVoice(m_reciterId); }

void QuranAudioService::adoptReciter(const QString& reciterId) {
    if (reciterId == m_reciterId) return;
    m_reciterId = reciterId;
    m_transport.forgetLoadedSource();
    m_follower.forgetTimings();
}

QCoro::Task<std::optional<AyahTiming>> QuranAudioService::timingIn(QString reciterId, int surah, int ayah) {
    try {
        co_return co_await m_timingRepository->getAyahTiming(reciterId, surah, ayah);
    } catch (...) {
        co_return std::nullopt;
    }
}

void QuranAudioService::revoiceQueue(const QString& oldId, const QString& newId, int surah) {
    const auto current = m_queue.current();
    if (!current || current->surah != surah) {
        queueSurahOf(newId, surah);
        return;
    }
    const auto recitation = m_provider->recitationOrNull(newId);
    const QList<QuranQueueItem> items = m_queue.items();
    const int currentIndex = m_queue.currentItemIndex();
    const bool allOld =
        std::all_of(items.begin(), items.end(), [&](const QuranQueueItem& i) { return i.reciterId == oldId; });
    QList<QuranQueueItem> rebuilt;
    int index = 0;
    for (int i = 0; i < items.size(); ++i) {
        if (i == currentIndex) {
            index = int(rebuilt.size());
            rebuilt.append({newId, items[i].surah});
        } else if (!allOld) {
            rebuilt.append(items[i]);
        } else if (recitation && recitation->hasSurah(items[i].surah)) {
            rebuilt.append({newId, items[i].surah});
        }
    }
    m_queue.replace(rebuilt, index);
}

QCoro::Task<QuranReciterSwitch> QuranAudioService::switchReciter(QString reciterId) {
    return enqueuePlayback<QuranReciterSwitch>([this, reciterId]() -> QCoro::Task<QuranReciterSwitch> {
        try {
            co_return co_await switchReciterBody(reciterId);
        } catch (...) {
            co_return QuranReciterSwitch{QuranReciterSwitchOutcome::kept, playerErrorMessage(std::current_exception())};
        }
    });
}

QCoro::Task<QuranReciterSwitch> QuranAudioService::switchReciterBody(QString reciterId) {
    using S = QuranPlaybackStatus;
    using O = QuranReciterSwitchOutcome;
    Recitation next;
    try {
        next = m_provider->getRecitation(reciterId);
    } catch (const QuranAudioException& e) {
        co_return QuranReciterSwitch{O::kept, e.message()};
    }
    if (reciterId == m_reciterId) co_return QuranReciterSwitch{O::unchanged, {}};
    std::function underWay = [this] {
        const S s = m_state.value().status;
        return s == S::playing || s == S::paused || s == S::loading || s == S::buffering;
    };
    if (!m_transport.m_loadedSurah || !underWay() || holdsTafsir())
        co_return co_await switchWithNothingUnderWay(reciterId);
    const int surah = *m_transport.m_loadedSurah;

    QList<int> inPlay{surah};
    for (const QuranAudioRange& r : m_repeats.m_rangeQueue) inPlay.append(r.surah);
    for (int s : inPlay) {
        if (next.hasSurah(s)) continue;
        const QString name = next.arabicName && !next.arabicName->isEmpty() ? *next.arabicName
                             : next.englishName && !next.englishName->isEmpty()
                                 ? *next.englishName
                                 : QCoreApplication::translate("QuranAudioService", "هذا القارئ");
        co_return QuranReciterSwitch{
            O::kept, QCoreApplication::translate("QuranAudioService", "%1 لم يسجّل سورة %2.").arg(name, surahNameOf(s))};
    }
    const bool unitInPlay = m_repeats.m_activeTiming || m_repeats.m_passageStart;
    const bool newTimed = next.hasAyahTimings();
    std::weak_ptr<bool> alive = m_alive;

    if (m_repeats.m_rangeWaiting && newTimed) {
        // The list starts again in the new voice when its pause ends.
        adoptReciter(reciterId);
        emitState({});
        co_await m_nowPlaying->republish();
        co_return QuranReciterSwitch{O::continued, {}};
    }

    std::optional<AyahTiming> heard = m_repeats.m_activeTiming;
    if (!heard && m_repeats.m_waitResumeAt && m_repeats.m_waitTimer.isActive()) heard = m_repeats.m_passageStart;
    if (!heard) heard = m_follower.timingForPosition(m_transport.m_player->position().value());

    std::optional<AyahTiming> place, newActive, newStart, newEnd;
    bool carried = false;
    if (newTimed) {
        if (m_repeats.m_activeTiming) {
            newActive = co_await timingIn(reciterId, surah, m_repeats.m_activeTiming->ayah);
            if (alive.expired()) co_return QuranReciterSwitch{O::kept, {}};
            place = newActive;
            carried = newActive.has_value();
        } else if (m_repeats.m_passageStart && m_repeats.m_passageEnd) {
            newStart = co_await timingIn(reciterId, surah, m_repeats.m_passageStart->ayah);
            newEnd = co_await timingIn(reciterId, surah, m_repeats.m_passageEnd->ayah);
            if (alive.expired()) co_return QuranReciterSwitch{O::kept, {}};
            carried = newStart && newEnd;
            if (carried) {
                if (heard) place = co_await timingIn(reciterId, surah, heard->ayah);
                if (!place) place = newStart;
            }
        } else if (heard) {
            place = co_await timingIn(reciterId, surah, heard->ayah);
        }
        if (alive.expired()) co_return QuranReciterSwitch{O::kept, {}};
    }
    const bool loadedTimingsOfSurah = m_follower.m_timings && m_follower.m_timingsSurah == surah;
    const O outcome = place || (!unitInPlay && !heard &&
                                (loadedTimingsOfSurah || m_transport.m_player->position().value() < kEarlySwitch))
                          ? O::continued
                          : O::fromSurahStart;
    if (!underWay()) co_return co_await switchWithNothingUnderWay(reciterId);

    const bool wasPlaying = m_transport.m_player->isPlaying() || m_repeats.m_waitTimer.isActive();
    const VoiceSnapshot snapshot = snapshotOf(surah, wasPlaying, m_transport.m_player->position().value());
    const QString oldId = m_reciterId;
    const int intent = takeIntent();
    co_await haltActivePlayback();
    if (alive.expired()) co_return QuranReciterSwitch{O::kept, {}};
    adoptReciter(reciterId);
    if (carried) {
        m_repeats.m_activeTiming = newActive;
        if (newActive)
            m_repeats.clearPassage();
        else {
            m_repeats.m_passageStart = newStart;
            m_repeats.m_passageEnd = newEnd;
        }
    } else {
        m_repeats.m_activeTiming.reset();
        m_repeats.forgetRepeats();
        revoiceQueue(oldId, reciterId, surah);
    }

    std::optional<QString> failure;
    try {
        co_await m_transport.loadSurah(surah, intent, !place && !carried);
        if (alive.expired()) co_return QuranReciterSwitch{outcome, {}};
        if (!isCurrent(intent)) {
            if (m_state.value().status != S::idle && m_transport.m_loadedSurah == surah)
                co_await m_transport.seek(place ? duration_cast<milliseconds>(place->start) : 0ms);
            co_return QuranReciterSwitch{outcome, {}};
        }
        if (!carried) m_advanceGate.sourceLoaded();
        co_await m_follower.loadSurahTimingsIfAvailable(surah);
        co_await m_nowPlaying->republish();
        if (alive.expired() || !isCurrent(intent)) co_return QuranReciterSwitch{outcome, {}};
        co_await m_transport.seek(place ? duration_cast<milliseconds>(m_follower.entryOf(*place)) : 0ms);
        if (alive.expired()) co_return QuranReciterSwitch{outcome, {}};
        StateChange change{.status = wasPlaying ? S::playing : S::paused,
                           .surahNumber = surah,
                           .clearError = true,
                           .repeatRemaining = m_repeats.m_repeatRemaining,
                           .repeatCount = m_repeats.m_repeatCount};
        if (place)
            change.ayahNumber = place->ayah;
        else
            change.clearAyah = true;
        emitState(change);
        if (wasPlaying) co_await m_transport.playOrFail(intent);
    } catch (const QuranAudioException& e) {
        failure = e.message();
    }
    if (failure) {
        if (alive.expired()) co_return QuranReciterSwitch{O::kept, *failure};
        co_return co_await restoreVoice(snapshot, *failure);
    }
    co_return QuranReciterSwitch{outcome, {}};
}

QCoro::Task<QuranReciterSwitch> QuranAudioService::restoreVoice(VoiceSnapshot snapshot, QString message) {
    const QuranReciterSwitch kept{QuranReciterSwitchOutcome::kept, message};
    const int intent = takeIntent();
    adoptReciter(snapshot.reciterId);
    putBack(snapshot);
    if (m_queue.items() != snapshot.queueItems) m_queue.replace(snapshot.queueItems, std::max(0, snapshot.queueIndex));
    std::weak_ptr<bool> alive = m_alive;
    const bool wholeSurah = !snapshot.activeTiming && !snapshot.passageStart;
    try {
        co_await m_transport.loadSurah(snapshot.surah, intent, wholeSurah);
        if (alive.expired() || !isCurrent(intent)) co_return kept;
        if (wholeSurah) m_advanceGate.sourceLoaded();
        co_await m_follower.loadSurahTimingsIfAvailable(snapshot.surah);
        co_await m_nowPlaying->republish();
        co_await m_transport.seek(snapshot.position);
        if (alive.expired()) co_return kept;
        StateChange change{.status = snapshot.playing ? QuranPlaybackStatus::playing : QuranPlaybackStatus::paused,
                           .surahNumber = snapshot.surah,
                           .clearError = true,
                           .repeatRemaining = m_repeats.m_repeatRemaining,
                           .repeatCount = m_repeats.m_repeatCount};
        if (snapshot.ayah)
            change.ayahNumber = snapshot.ayah;
        else
            change.clearAyah = true;
        emitState(change);
        if (snapshot.playing) co_await m_transport.playOrFail(intent);
    } catch (const QuranAudioException&) {
        // The failed load published its own failure state.
    }
    co_return kept;
}

QCoro::Task<QuranReciterSwitch> QuranAudioService::switchWithNothingUnderWay(QString reciterId) {
    if (m_state.value().status != QuranPlaybackStatus::idle || m_transport.m_loadedSurah) co_await stopBody();
    adoptReciter(reciterId);
    emitState({.status = QuranPlaybackStatus::idle, .clearAyah = true, .clearError = true});
    co_return QuranReciterSwitch{QuranReciterSwitchOutcome::nothingPlaying, {}};
}
