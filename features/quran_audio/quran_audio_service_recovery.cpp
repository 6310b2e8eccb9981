// Keeping a recitation going when its stream drops, and changing the voice
// in mid-surah: both put playback back exactly where it was from a
// snapshot of the service.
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

// The listener hears the last moments before the drop again.
constexpr milliseconds kReplayBeforeDrop{1500};
// A stream that ends this long before its last ayah ended short.
constexpr milliseconds kShortEndingMargin{5000};
// A switch this early in a surah simply starts the new voice afresh.
constexpr milliseconds kEarlySwitch{2000};

}  // namespace

// ----- errors

bool QuranAudioService::transient(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AudioPlatformException& e) {
        return !(e.code() + QLatin1Char(' ') + e.message()).toLower().contains(QLatin1String("session"));
    } catch (...) {}
    return true;
}

milliseconds QuranAudioService::lostAt() const {
    const milliseconds latest = std::max({m_state.value().position, m_player->position().value(), m_lastPosition});
    return std::max(0ms, latest - kReplayBeforeDrop);
}

void QuranAudioService::onPlaybackError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AudioPlatformException& e) {
        if (e.code() == QLatin1String("abort")) return;
    } catch (...) {}
    if (m_recovery) return;
    // The playback already failed and said why: what the player reports
    // after that belongs to the same failure.
    if (m_state.value().status == QuranPlaybackStatus::error) return;
    cancelStallWatch();
    const std::optional<int> surah = m_loadedSurah;
    const QuranPlaybackStatus status = m_state.value().status;
    const bool wasPlaying = m_player->isPlaying() || status == QuranPlaybackStatus::playing ||
                            status == QuranPlaybackStatus::loading || status == QuranPlaybackStatus::buffering ||
                            (status == QuranPlaybackStatus::idle && m_playingBeforeIdle);
    if (!m_loading && surah) m_sourceBroken = true;
    // A stream the player finds no sound in before any was heard did not
    // drop: it cannot be played at all.
    const bool refusedAtStart = !m_heardSinceLoad && notAudio(error);
    if (!m_loading && surah && m_loadedKind == QuranAudioSourceKind::streamUrl && transient(error) && !refusedAtStart) {
        beginRecovery(snapshotOf(*surah, wasPlaying, lostAt()), playerErrorMessage(error));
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

// ----- the recovery cycle

void QuranAudioService::beginRecovery(VoiceSnapshot snapshot, QString reason) {
    m_repeats.cancelRepeatWait();
    m_recovery = std::make_shared<const VoiceSnapshot>(std::move(snapshot));
    m_recoveryReason = std::move(reason);
    m_sourceBroken = true;
    // The next load resolves the stream afresh rather than through a
    // redirect that may be what broke.
    m_provider->forgetStreamHop(m_recovery->reciterId, m_recovery->surah);
    emitState({.status = QuranPlaybackStatus::buffering,
               .surahNumber = m_recovery->surah,
               .clearError = true,
               .reconnecting = true});
    startDetached(scheduleRecoveryAttempt());
}

QCoro::Task<void> QuranAudioService::scheduleRecoveryAttempt() {
    const std::shared_ptr<const VoiceSnapshot> snapshot = m_recovery;
    if (!snapshot) co_return;
    if (m_recoveryAttempt >= retryDelays.size()) {
        giveUpRecovery();
        co_return;
    }
    milliseconds delay = retryDelays[m_recoveryAttempt++];
    std::weak_ptr<bool> alive = m_alive;
    std::optional<QString> path;
    try {
        path = co_await m_provider->getLocalSurahPath(snapshot->reciterId, snapshot->surah);
    } catch (...) {
        path.reset();
    }
    if (alive.expired() || m_recovery != snapshot) co_return;
    // A copy that finished downloading meanwhile plays at once.
    if (path && !path->trimmed().isEmpty()) delay = 0ms;
    m_recoveryTimer.stop();
    m_recoveryTimer.disconnect();
    connect(&m_recoveryTimer, &QTimer::timeout, this, [this, snapshot] {
        if (m_recovery != snapshot) return;
        startDetached(enqueuePlayback<void>([this, snapshot] { return attemptRecovery(snapshot); }));
    });
    m_recoveryTimer.start(delay);
}

QCoro::Task<void> QuranAudioService::attemptRecovery(std::shared_ptr<const VoiceSnapshot> snapshot) {
    if (m_recovery != snapshot) co_return;
    // Taken directly: the ordinary way would drop this very recovery.
    const int intent = ++m_intent;
    putBack(*snapshot);
    forgetLoadedSource();
    std::weak_ptr<bool> alive = m_alive;
    const bool wholeSurah = !snapshot->activeTiming && !snapshot->passageStart;
    std::function overtaken = [&] { return alive.expired() || m_recovery != snapshot || !isCurrent(intent); };
    bool failed = false;
    try {
        co_await loadSurah(snapshot->surah, intent, wholeSurah);
        if (overtaken()) co_return;
        if (wholeSurah) m_advanceGate.sourceLoaded();
        co_await loadSurahTimingsIfAvailable(snapshot->surah);
        co_await seek(snapshot->position);
        if (overtaken()) co_return;
    } catch (const QuranAudioException&) {
        failed = true;
    }
    if (failed) {
        if (alive.expired() || m_recovery != snapshot) co_return;
        if (!m_streamLoading) {
            giveUpRecovery();
            co_return;
        }
        emitState({.status = QuranPlaybackStatus::buffering, .clearError = true, .reconnecting = true});
        co_await scheduleRecoveryAttempt();
        co_return;
    }
    co_await m_nowPlaying->republish();
    if (overtaken()) co_return;
    m_recovery.reset();
    m_recoveryResumedAt = snapshot->position;
    StateChange change{.status = snapshot->playing ? QuranPlaybackStatus::playing : QuranPlaybackStatus::paused,
                       .surahNumber = snapshot->surah,
                       .clearError = true,
                       .repeatRemaining = m_repeats.m_repeatRemaining,
                       .repeatCount = m_repeats.m_repeatCount,
                       .reconnecting = false};
    if (snapshot->ayah)
        change.ayahNumber = snapshot->ayah;
    else
        change.clearAyah = true;
    emitState(change);
    if (snapshot->playing) co_await startQuietly(intent);
}

void QuranAudioService::giveUpRecovery() {
    if (!m_recovery) return;
    const std::shared_ptr<const VoiceSnapshot> snapshot = std::exchange(m_recovery, nullptr);
    m_recoveryAttempt = 0;
    m_recoveryTimer.stop();
    m_sourceBroken = true;
    if (!m_loadedSurah) m_loadedSurah = snapshot->surah;
    const QString name = surahNameOf(snapshot->surah);
    const QString place = snapshot->ayah ? QCoreApplication::translate("QuranAudioService", "عند الآية %1 من سورة %2")
                                               .arg(QString::number(*snapshot->ayah), name)
                                         : QCoreApplication::translate("QuranAudioService", "في سورة %1").arg(name);
    const QString message =
        m_recoveryReason.contains(QStringLiteral("اتصال"))
            ? QCoreApplication::translate(
                  "QuranAudioService",
                  "انقطع الاتصال بمصدر التلاوة، فتوقفت %1. اضغط ▶ للمتابعة من حيث توقفت، أو نزّل السورة للاستماع "
                  "دون اتصال.")
                  .arg(place)
            : QCoreApplication::translate("QuranAudioService",
                                          "تعذر متابعة التلاوة، فتوقفت %1. اضغط ▶ للمتابعة من حيث توقفت.")
                  .arg(place);
    fail(message);
    emitState({.reconnecting = false});
    if (m_player->isPlaying()) startDetachedLogging(m_player->pause(), QStringLiteral("[QuranAudio] give up: "));
}

void QuranAudioService::settleRecovery(milliseconds position) {
    if (!m_recoveryResumedAt || m_recovery) return;
    if (position > *m_recoveryResumedAt + recoverySettledAfter) {
        m_recoveryResumedAt.reset();
        m_recoveryAttempt = 0;
    }
}

void QuranAudioService::dropRecovery() {
    if (!m_recovery) return;
    m_recovery.reset();
    m_recoveryAttempt = 0;
    m_recoveryTimer.stop();
    if (m_state.value().reconnecting) emitState({.reconnecting = false});
}

// ----- stalls and short endings

void QuranAudioService::watchForStall(const AudioPlayerState& s) {
    const auto waiting = [](AudioProcessingState p) {
        return p == AudioProcessingState::buffering || p == AudioProcessingState::loading;
    };
    if (s.playing && waiting(s.processingState) && !m_loading && m_loadedKind == QuranAudioSourceKind::streamUrl &&
        !m_recovery) {
        if (m_stallTimer.isActive()) return;
        const std::optional<int> surah = m_loadedSurah;
        const bool started = m_heardSinceLoad;
        m_stallTimer.disconnect();
        connect(&m_stallTimer, &QTimer::timeout, this, [this, surah, started, waiting] {
            if (m_loadedSurah != surah || !m_player->isPlaying() || !waiting(m_player->processingState())) return;
            onPlaybackError(std::make_exception_ptr(AudioTimeoutException(
                started ? QStringLiteral("the stream stalled") : QStringLiteral("the stream did not start"))));
        });
        m_stallTimer.start(started ? stallLimit : startLimit);
        return;
    }
    cancelStallWatch();
}

void QuranAudioService::cancelStallWatch() { m_stallTimer.stop(); }

bool QuranAudioService::endedShort() const {
    if (m_loadedKind != QuranAudioSourceKind::streamUrl || !timedSurahLoaded() || !m_repeats.m_rangeQueue.isEmpty() ||
        m_repeats.m_passageStart)
        return false;
    const milliseconds reached = std::max(m_state.value().position, m_player->position().value());
    const microseconds lastStart = m_timings->ayahs.last().start;
    return reached > 0ms && microseconds(reached) < lastStart - kShortEndingMargin;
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
    forgetLoadedSource();
    forgetTimings();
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
    if (!m_loadedSurah || !underWay() || holdsTafsir()) co_return co_await switchWithNothingUnderWay(reciterId);
    const int surah = *m_loadedSurah;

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
    if (!heard) heard = timingForPosition(m_player->position().value());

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
    const bool loadedTimingsOfSurah = m_timings && m_timingsSurah == surah;
    const O outcome =
        place || (!unitInPlay && !heard && (loadedTimingsOfSurah || m_player->position().value() < kEarlySwitch))
            ? O::continued
            : O::fromSurahStart;
    if (!underWay()) co_return co_await switchWithNothingUnderWay(reciterId);

    const bool wasPlaying = m_player->isPlaying() || m_repeats.m_waitTimer.isActive();
    const VoiceSnapshot snapshot = snapshotOf(surah, wasPlaying, m_player->position().value());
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
        co_await loadSurah(surah, intent, !place && !carried);
        if (alive.expired()) co_return QuranReciterSwitch{outcome, {}};
        if (!isCurrent(intent)) {
            if (m_state.value().status != S::idle && m_loadedSurah == surah)
                co_await seek(place ? duration_cast<milliseconds>(place->start) : 0ms);
            co_return QuranReciterSwitch{outcome, {}};
        }
        if (!carried) m_advanceGate.sourceLoaded();
        co_await loadSurahTimingsIfAvailable(surah);
        co_await m_nowPlaying->republish();
        if (alive.expired() || !isCurrent(intent)) co_return QuranReciterSwitch{outcome, {}};
        co_await seek(place ? duration_cast<milliseconds>(entryOf(*place)) : 0ms);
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
        if (wasPlaying) co_await playOrFail(intent);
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
        co_await loadSurah(snapshot.surah, intent, wholeSurah);
        if (alive.expired() || !isCurrent(intent)) co_return kept;
        if (wholeSurah) m_advanceGate.sourceLoaded();
        co_await loadSurahTimingsIfAvailable(snapshot.surah);
        co_await m_nowPlaying->republish();
        co_await seek(snapshot.position);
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
        if (snapshot.playing) co_await playOrFail(intent);
    } catch (const QuranAudioException&) {
        // The failed load published its own failure state.
    }
    co_return kept;
}

QCoro::Task<QuranReciterSwitch> QuranAudioService::switchWithNothingUnderWay(QString reciterId) {
    if (m_state.value().status != QuranPlaybackStatus::idle || m_loadedSurah) co_await stopBody();
    adoptReciter(reciterId);
    emitState({.status = QuranPlaybackStatus::idle, .clearAyah = true, .clearError = true});
    co_return QuranReciterSwitch{QuranReciterSwitchOutcome::nothingPlaying, {}};
}
