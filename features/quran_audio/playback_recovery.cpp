// Keeping a recitation going when its stream drops or will not start.
#include "features/quran_audio/playback_recovery.h"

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

}  // namespace
PlaybackRecovery::PlaybackRecovery(QuranAudioService& service) : m_service(service) {
    // Each firing stands for one decision, a retry or a stall verdict; the code that needs another
    // starts the timer again.
    m_recoveryTimer.setSingleShot(true);
    m_stallTimer.setSingleShot(true);
}

// ----- errors

bool PlaybackRecovery::transient(std::exception_ptr error) {
    // Rethrowing is how the type behind an exception_ptr is found, so error must not be null. Only
    // a platform error with "session" in its code or message, in any letter case, is treated as
    // lasting; every other exception counts as transient.
    try {
        std::rethrow_exception(error);
    } catch (const AudioPlatformException& e) {
        return !(e.code() + QLatin1Char(' ') + e.message()).toLower().contains(QLatin1String("session"));
    } catch (...) {}
    return true;
}

// Takes the furthest of three known positions, so one that reads zero does not send the listener
// back to the start. With 60000, 61200 and 0 ms the result is 59700; at 900 ms it is clamped to 0.
milliseconds PlaybackRecovery::lostAt() const {
    const milliseconds latest =
        std::max({m_service.m_state.value().position, m_service.m_transport.m_player->position().value(),
                  m_service.m_transport.m_lastPosition});
    return std::max(0ms, latest - kReplayBeforeDrop);
}

// ----- the recovery cycle

void PlaybackRecovery::beginRecovery(Snapshot snapshot, QString reason) {
    m_service.m_repeats.cancelRepeatWait();
    // The new pointer doubles as the identity of this recovery: later steps compare their own copy
    // with m_recovery to learn whether they have been replaced. m_recoveryAttempt is deliberately
    // not reset here, so a stream that keeps dropping uses up its retries.
    m_recovery = std::make_shared<const Snapshot>(std::move(snapshot));
    m_recoveryReason = std::move(reason);
    m_service.m_transport.m_sourceBroken = true;
    // The next load resolves the stream afresh rather than through a
    // redirect that may be what broke.
    m_service.m_provider->forgetStreamHop(m_recovery->reciterId, m_recovery->surah);
    m_service.emitState({.status = QuranPlaybackStatus::buffering,
                         .surahNumber = m_recovery->surah,
                         .clearError = true,
                         .reconnecting = true});
    startDetached(scheduleRecoveryAttempt());
}

QCoro::Task<void> PlaybackRecovery::scheduleRecoveryAttempt() {
    const std::shared_ptr<const Snapshot> snapshot = m_recovery;
    if (!snapshot) co_return;
    // The attempt count indexes retryDelays, so the call after the last delay has been used ends
    // the recovery.
    if (m_recoveryAttempt >= retryDelays.size()) {
        giveUpRecovery();
        co_return;
    }
    milliseconds delay = retryDelays[m_recoveryAttempt++];
    // The service may be destroyed while the lookup below is suspended; only locals may be touched
    // until this has been checked.
    std::weak_ptr<bool> alive = m_service.m_alive;
    std::optional<QString> path;
    try {
        path = co_await m_service.m_provider->getLocalSurahPath(snapshot->reciterId, snapshot->surah);
    } catch (...) {
        // A failed lookup is treated as having no local copy, and the retry goes on over the
        // network.
        path.reset();
    }
    // The order matters: alive is tested first because m_recovery cannot be read once the owner is
    // gone.
    if (alive.expired() || m_recovery != snapshot) co_return;
    // A copy that finished downloading meanwhile plays at once.
    if (path && !path->trimmed().isEmpty()) delay = 0ms;
    m_recoveryTimer.stop();
    // Drops the handler of the previous attempt; otherwise each timeout would run the old handlers
    // as well.
    m_recoveryTimer.disconnect();
    QObject::connect(&m_recoveryTimer, &QTimer::timeout, &m_recoveryTimer, [this, snapshot] {
        if (m_recovery != snapshot) return;
        // Goes through the playback queue, so other work may run first. That is why
        // attemptRecovery compares the snapshot once more.
        startDetached(m_service.enqueuePlayback<void>([this, snapshot] { return attemptRecovery(snapshot); }));
    });
    m_recoveryTimer.start(delay);
}

QCoro::Task<void> PlaybackRecovery::attemptRecovery(std::shared_ptr<const Snapshot> snapshot) {
    if (m_recovery != snapshot) co_return;
    // Taken directly: the ordinary way would drop this very recovery.
    const int intent = ++m_service.m_intent;
    m_service.putBack(*snapshot);
    m_service.m_transport.forgetLoadedSource();
    std::weak_ptr<bool> alive = m_service.m_alive;
    // A snapshot with an active timing or a passage start plays only part of a surah; the load and
    // the advance gate have to know which kind it is.
    const bool wholeSurah = !snapshot->activeTiming && !snapshot->passageStart;
    // Asked after suspensions. The alive test comes first so that the short circuit protects the
    // member reads after it; the captured references point into this coroutine's frame.
    std::function overtaken = [&] { return alive.expired() || m_recovery != snapshot || !m_service.isCurrent(intent); };
    bool failed = false;
    try {
        co_await m_service.m_transport.loadSurah(snapshot->surah, intent, wholeSurah);
        if (overtaken()) co_return;
        if (wholeSurah) m_service.m_advanceGate.sourceLoaded();
        co_await m_service.m_follower.loadSurahTimingsIfAvailable(snapshot->surah);
        co_await m_service.m_transport.seek(snapshot->position);
        if (overtaken()) co_return;
    } catch (const QuranAudioException&) {
        // Only noted here, since C++ does not allow co_await inside a catch block and the retry
        // below needs it.
        failed = true;
    }
    if (failed) {
        if (alive.expired() || m_recovery != snapshot) co_return;
        // More retries are spent only on a failure while a stream was loading; any other failed
        // load ends the recovery at once.
        if (!m_service.m_transport.m_streamLoading) {
            giveUpRecovery();
            co_return;
        }
        m_service.emitState({.status = QuranPlaybackStatus::buffering, .clearError = true, .reconnecting = true});
        co_await scheduleRecoveryAttempt();
        co_return;
    }
    co_await m_service.m_nowPlaying->republish();
    if (overtaken()) co_return;
    // Cleared only after the last suspension that can be overtaken. The snapshot parameter still
    // holds the data used below.
    m_recovery.reset();
    // The attempt count stays as it is until settleRecovery sees playback move well past this
    // point.
    m_recoveryResumedAt = snapshot->position;
    QuranAudioService::StateChange change{.status = snapshot->playing ? QuranPlaybackStatus::playing
                                                                      : QuranPlaybackStatus::paused,
                                          .surahNumber = snapshot->surah,
                                          .clearError = true,
                                          .repeatRemaining = m_service.m_repeats.m_repeatRemaining,
                                          .repeatCount = m_service.m_repeats.m_repeatCount,
                                          .reconnecting = false};
    // Exactly one of the two is set, so an ayah from before the drop cannot linger when the
    // snapshot has none.
    if (snapshot->ayah)
        change.ayahNumber = snapshot->ayah;
    else
        change.clearAyah = true;
    m_service.emitState(change);
    // A recitation that was paused when it dropped is reloaded and positioned but stays paused.
    if (snapshot->playing) co_await m_service.startQuietly(intent);
}

void PlaybackRecovery::giveUpRecovery() {
    if (!m_recovery) return;
    // Taken out first, so that everything called below already sees no recovery in progress, while
    // the snapshot stays usable for the message.
    const std::shared_ptr<const Snapshot> snapshot = std::exchange(m_recovery, nullptr);
    m_recoveryAttempt = 0;
    m_recoveryTimer.stop();
    m_service.m_transport.m_sourceBroken = true;
    // An attempt forgets the loaded source before loading, so a failed one can leave this empty;
    // the surah is put back to keep the place known.
    if (!m_service.m_transport.m_loadedSurah) m_service.m_transport.m_loadedSurah = snapshot->surah;
    const QString name = m_service.surahNameOf(snapshot->surah);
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
    m_service.fail(message);
    m_service.emitState({.reconnecting = false});
    if (m_service.m_transport.m_player->isPlaying())
        startDetachedLogging(m_service.m_transport.m_player->pause(), QStringLiteral("[QuranAudio] give up: "));
}

void PlaybackRecovery::settleRecovery(milliseconds position) {
    // Does nothing unless a recovery has succeeded and no new one is running.
    if (!m_recoveryResumedAt || m_recovery) return;
    // Playback must get strictly past the resume point by recoverySettledAfter before the full set
    // of retries is available again. A drop before that continues with the next delay.
    if (position > *m_recoveryResumedAt + recoverySettledAfter) {
        m_recoveryResumedAt.reset();
        m_recoveryAttempt = 0;
    }
}

void PlaybackRecovery::dropRecovery() {
    if (!m_recovery) return;
    // Clearing the pointer is what cancels: a suspended or queued attempt finds that its snapshot
    // no longer matches and returns. Unlike giving up, this reports no error.
    m_recovery.reset();
    m_recoveryAttempt = 0;
    m_recoveryTimer.stop();
    if (m_service.m_state.value().reconnecting) m_service.emitState({.reconnecting = false});
}

// ----- stalls and short endings

void PlaybackRecovery::watchForStall(const AudioPlayerState& s) {
    const auto waiting = [](AudioProcessingState p) {
        return p == AudioProcessingState::buffering || p == AudioProcessingState::loading;
    };
    // Only a stream that should be playing is watched, and not during a load or a recovery, which
    // deal with failure themselves.
    if (s.playing && waiting(s.processingState) && !m_service.m_transport.m_loading &&
        m_service.m_transport.m_loadedKind == QuranAudioSourceKind::streamUrl && !m_recovery) {
        // Repeated buffering reports must not restart the clock, or a stream that keeps reporting
        // would never time out.
        if (m_stallTimer.isActive()) return;
        const std::optional<int> surah = m_service.m_transport.m_loadedSurah;
        // Fixed when the watch starts: it picks both the time limit and the wording of the error.
        const bool started = m_heardSinceLoad;
        m_stallTimer.disconnect();
        QObject::connect(&m_stallTimer, &QTimer::timeout, &m_stallTimer, [this, surah, started, waiting] {
            // The situation may have changed by the time the timer fires, so the surah, the
            // playing flag and the waiting state are all checked again.
            if (m_service.m_transport.m_loadedSurah != surah || !m_service.m_transport.m_player->isPlaying() ||
                !waiting(m_service.m_transport.m_player->processingState()))
                return;
            m_service.onPlaybackError(std::make_exception_ptr(AudioTimeoutException(
                started ? QStringLiteral("the stream stalled") : QStringLiteral("the stream did not start"))));
        });
        m_stallTimer.start(started ? stallLimit : startLimit);
        return;
    }
    // Any state outside the watched condition ends the wait, so the next stall gets its full
    // limit.
    cancelStallWatch();
}

void PlaybackRecovery::cancelStallWatch() { m_stallTimer.stop(); }

bool PlaybackRecovery::endedShort() const {
    // Local files, surahs without timings, and ranges or passages are excluded; the last two may
    // rightly end before the final ayah. The timings check must also come before m_timings is read
    // below.
    if (m_service.m_transport.m_loadedKind != QuranAudioSourceKind::streamUrl ||
        !m_service.m_follower.timedSurahLoaded() || !m_service.m_repeats.m_rangeQueue.isEmpty() ||
        m_service.m_repeats.m_passageStart)
        return false;
    const milliseconds reached =
        std::max(m_service.m_state.value().position, m_service.m_transport.m_player->position().value());
    const microseconds lastStart = m_service.m_follower.m_timings->ayahs.last().start;
    // If the last ayah starts at 300000 ms, stopping at 294999 counts as short and at 295000 does
    // not. A position of zero is never called short, since nothing is known to have played.
    return reached > 0ms && microseconds(reached) < lastStart - kShortEndingMargin;
}
