// Opening a surah's source in the player, starting it, seeking and the
// short fade that hides the click of a jump: what the recitation service
// asks of its player, and how the player's refusals are told.
#include "features/quran_audio/audio_transport.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_service.h"
#include "platform/base/error_text.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>

#include <qcoro/qcorotimer.h>

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

// Named outside the anonymous namespace: the playing coroutine's frame, a
// class of the program, holds one.
namespace playback_start {

// How the player's start went, as the start's caller last saw it.
struct StartOutcome {
    // Set by the watching coroutine when play() has ended, with or without an error.
    bool done = false;
    // Set by playOrFail() when it stops waiting. It decides who reports an error: the caller
    // before this, the watching coroutine after it.
    bool windowClosed = false;
    std::exception_ptr error;
};

}  // namespace playback_start

using playback_start::StartOutcome;

namespace {

// Read when a failure is reported, so they follow the interface's language.
QString loadInterruptedText() { return QCoreApplication::translate("QuranAudioService", "انقطع تحميل ملف التلاوة."); }
QString playInterruptedText() { return QCoreApplication::translate("QuranAudioService", "انقطع تشغيل ملف التلاوة."); }
// The recitation sheet reads this to tell missing ayah timings from another
// failure, so it stays as written.
const QString kOutdatedCopyUntimed = QStringLiteral(
    "لا تتوفر توقيتات الآيات لنسختك المحفوظة من هذه السورة: للقارئ تسجيل أحدث يُنزَّل حين يعود الاتصال، وإلى ذلك "
    "الحين تُشغَّل السورة كاملة.");
// In bytes: a file of 8191 is refused as incomplete, one of 8192 goes to the player.
constexpr qint64 kSmallestLocalFile = 8192;
// Has to match the interval of m_fadeTimer, because the number of ticks is worked out from it.
constexpr milliseconds kFadeStep{25};
// Six steps of 25 ms.
constexpr milliseconds kLongestFade{150};

}  // namespace

AudioTransport::AudioTransport(QuranAudioService& service, std::unique_ptr<AudioPlayer> player) : m_service(service) {
    // Only a phone back end reads these hints; they are given the same way
    // everywhere.
    AudioLoadConfiguration buffering;
    buffering.minBuffer = 120s;
    buffering.maxBuffer = 600s;
    buffering.bufferForPlayback = 2500ms;
    buffering.bufferForPlaybackAfterRebuffer = 5s;
    buffering.prioritizeTimeOverSizeThresholds = true;
    buffering.backBuffer = 180s;
    // A player passed in is wrapped as it is; the buffering hints reach only one that is made
    // here.
    m_player = player ? std::make_unique<SessionSafeAudioPlayer>(std::move(player))
                      : std::make_unique<SessionSafeAudioPlayer>(buffering);

    m_fadeTimer.setInterval(25ms);
    QObject::connect(&m_fadeTimer, &QTimer::timeout, &m_fadeTimer, [this] {
        ++m_fadeTick;
        // The last tick sets exactly 1.0 and stops the timer. With six steps the volume goes 1/6,
        // 2/6 and so on up to full.
        const bool last = m_fadeTick >= m_fadeSteps;
        if (last) m_fadeTimer.stop();
        startDetachedLogging(m_player->setVolume(last ? 1.0 : double(m_fadeTick) / double(m_fadeSteps)),
                             QStringLiteral("[QuranAudio] fade: "));
    });
}

bool AudioTransport::playerHoldsSource() const { return m_player->processingState() != AudioProcessingState::idle; }

// Gives true when the opening ended with no failure to report, and false when the right source was
// already open or the service has gone. Failures are put into the service's state first and then
// thrown. `outdatedFallback` says whether an older saved copy may be played when the resolved
// source does not open.
QCoro::Task<bool> AudioTransport::loadSurah(int surah, int intent, bool outdatedFallback) {
    m_streamLoading = false;
    // Expires with the service, so after a wait it can be tested without touching the service
    // itself.
    std::weak_ptr<bool> alive = m_service.m_alive;
    ResolvedSurahAudioSource source;
    try {
        source = co_await m_service.m_provider->resolveSurahAudioSource(m_service.m_reciterId, surah);
    } catch (const QuranAudioException& e) {
        // No address for the surah (no server set, a surah the recitation
        // lacks): the listener is told why nothing plays.
        m_service.fail(e.message());
        throw;
    }
    if (alive.expired()) co_return false;
    const std::optional<QString> outdated = source.outdatedLocalPath;
    const bool stream = source.kind == QuranAudioSourceKind::streamUrl;
    // This text identifies the source in later calls: the address for a stream, the path for a
    // file. A file without a path gives an empty text, which is refused before loading.
    const QString location = stream ? source.uri.toString() : source.info.localPath.value_or(QString());

    // An older copy that is already open for this surah is kept instead of trying the newer source
    // again. A caller that does not accept the older copy skips this and has the source opened.
    if (outdatedFallback && outdated && m_loadedOutdated && m_loadedSurah == surah && m_loadedSource == *outdated &&
        !m_sourceBroken && playerHoldsSource()) {
        QuranAudioService::StateChange change{.sourceKind = QuranAudioSourceKind::localFile};
        if (auto d = m_player->duration().value()) change.duration = *d;
        m_service.emitState(change);
        co_return false;
    }
    // Reuse needs the same surah, kind and location. If surah 2 was opened as a stream and now
    // resolves to a local file, the kind differs and it is opened again.
    if (m_loadedSurah == surah && !m_loadedOutdated && !m_sourceBroken && playerHoldsSource() &&
        m_loadedKind == source.kind && m_loadedSource == location) {
        QuranAudioService::StateChange change{.sourceKind = source.kind};
        if (auto d = m_player->duration().value()) change.duration = *d;
        m_service.emitState(change);
        co_return false;
    }

    // Clearing the old error here matters further down: an error status found after the load must
    // have arisen while it ran.
    m_service.emitState({.status = QuranPlaybackStatus::loading,
                         .surahNumber = surah,
                         .clearAyah = true,
                         .clearDuration = true,
                         .clearError = true});
    m_loading = true;
    m_service.m_playbackRecovery.m_heardSinceLoad = false;
    // Done before the load, so that a failed one leaves nothing that the reuse tests above could
    // take for an open source.
    forgetLoadedSource();
    m_streamLoading = stream;

    std::optional<QString> message;
    try {
        if (stream) {
            // The time limit depends on whether an older copy exists, whatever `outdatedFallback`
            // says.
            co_await m_player->load(AudioSource::url(source.uri), outdated
                                                                      ? QuranAudioService::kStreamWithFallbackLoadLimit
                                                                      : QuranAudioService::kStreamLoadLimit);
        } else {
            const QFileInfo file(location);
            // File problems are found before the player is asked. Thrown as QuranAudioException,
            // their text reaches the listener unchanged through the handler below.
            if (location.isEmpty() || !file.exists())
                throw QuranAudioException(
                    QCoreApplication::translate("QuranAudioService", "ملف التلاوة المحلي غير موجود."));
            if (file.size() < kSmallestLocalFile)
                throw QuranAudioException(
                    QCoreApplication::translate("QuranAudioService",
                                                "ملف التلاوة المحلي غير مكتمل (%1 بايت). احذف السورة وأعد تنزيلها.")
                        .arg(file.size()));
            co_await m_player->load(AudioSource::file(location), QuranAudioService::kFileLoadLimit);
        }
        if (alive.expired()) co_return false;
        // Recorded only once the player has accepted the source, since later calls rely on these
        // fields to skip loading.
        m_loadedSurah = surah;
        m_loadedKind = source.kind;
        m_loadedSource = location;
        m_sourceBroken = false;
        m_streamLoading = false;
        m_lastPosition = m_player->position().value();
        QuranAudioService::StateChange change{.sourceKind = source.kind};
        if (auto d = m_player->duration().value()) change.duration = *d;
        m_service.emitState(change);
    } catch (const AudioInterruptedException&) {
        // An interruption counts as a failure only while this request is still the current one.
        // For a request that was replaced, `message` stays empty.
        if (!alive.expired() && m_service.isCurrent(intent)) message = loadInterruptedText();
    } catch (const QuranAudioException& e) {
        message = e.message();
        m_streamLoading = false;
    } catch (...) {
        message = m_service.openingErrorMessage(std::current_exception());
    }
    if (alive.expired()) co_return false;
    m_loading = false;

    if (message && outdated) {
        m_service.m_provider->forgetStreamHop(m_service.m_reciterId, surah);
        if (outdatedFallback) {
            const std::optional<QString> copyFailure = co_await loadOutdatedCopy(surah, *outdated, intent);
            // Tested before `copyFailure`, because loadOutdatedCopy() also returns no failure when
            // the service has gone.
            if (alive.expired()) co_return false;
            if (!copyFailure) co_return true;
            // The listener hears why the copy failed, not why the first source did.
            message = copyFailure;
        } else {
            message = kOutdatedCopyUntimed;
        }
    }
    if (!message) {
        // With no message of its own, this load can still find the service in an error state set
        // while it waited. Throwing keeps the caller from going on to play.
        if (m_service.m_state.value().status == QuranPlaybackStatus::error)
            throw QuranAudioException(m_service.m_state.value().errorMessage.value_or(QStringLiteral("Audio failed")));
        co_return true;
    }
    if (stream) m_service.m_provider->forgetStreamHop(m_service.m_reciterId, surah);
    m_service.fail(*message);
    throw QuranAudioException(*message);
}

// Returns the failure text instead of reporting it, which is left to loadSurah(). No text means
// that the copy opened, that a newer request interrupted it, or that the service has gone.
QCoro::Task<std::optional<QString>> AudioTransport::loadOutdatedCopy(int surah, QString path, int intent) {
    std::weak_ptr<bool> alive = m_service.m_alive;
    // loadSurah() has already cleared this after its own attempt, so it is set again for the
    // second load.
    m_loading = true;
    std::optional<QString> failure;
    try {
        co_await m_player->load(AudioSource::file(path), QuranAudioService::kFileLoadLimit);
        if (alive.expired()) co_return std::nullopt;
        m_loadedSurah = surah;
        m_loadedKind = QuranAudioSourceKind::localFile;
        m_loadedSource = path;
        // Keeps the ordinary reuse test from taking this copy for the current recording, and lets
        // the fallback test recognise it.
        m_loadedOutdated = true;
        m_sourceBroken = false;
        m_streamLoading = false;
        // Timings of the newer recording need not fit the older one.
        m_service.m_follower.forgetTimings();
        QuranAudioService::StateChange change{.sourceKind = QuranAudioSourceKind::localFile};
        if (auto d = m_player->duration().value()) change.duration = *d;
        m_service.emitState(change);
    } catch (const AudioInterruptedException&) {
        if (!alive.expired() && m_service.isCurrent(intent)) failure = loadInterruptedText();
    } catch (...) {
        failure = m_service.playerErrorMessage(std::current_exception());
    }
    if (!alive.expired()) m_loading = false;
    co_return failure;
}

// Starts the player and gives it one turn of the event loop to refuse. A refusal within that time
// is thrown to the caller; otherwise the state becomes playing without waiting for play() to end.
QCoro::Task<void> AudioTransport::playOrFail(int intent) {
    if (!m_service.isCurrent(intent)) co_return;
    std::weak_ptr<bool> alive = m_service.m_alive;
    // The platform audio session has no counterpart on the desktop.
    if (m_fadeInNext) {
        // Cleared at once, so one request fades in one start only.
        m_fadeInNext = false;
        fadeIn(m_player->position().value());
    }

    // Shared, because the watching coroutine may go on after this frame has ended.
    auto outcome = std::make_shared<StartOutcome>();
    // Everything comes in as a parameter and nothing is captured: parameters are kept in the
    // coroutine's frame, while captures would go away with the local `watch`.
    std::function watch = [](QCoro::Task<void> start, std::shared_ptr<StartOutcome> out, std::weak_ptr<bool> alive,
                             QuranAudioService* self, int intent) -> QCoro::Task<void> {
        try {
            co_await std::move(start);
        } catch (...) {
            out->error = std::current_exception();
        }
        out->done = true;
        // A refusal that comes after this start's caller moved on is the
        // playback's failure now.
        if (out->error && out->windowClosed && !alive.expired() && self->isCurrent(intent))
            self->onPlaybackError(out->error);
    };
    startDetached(watch(m_player->play(), outcome, alive, &m_service, intent));
    // A start that has already ended needs no wait. Otherwise the zero sleep lets pending events
    // run, so that a quick refusal is seen here.
    if (!outcome->done) co_await QCoro::sleepFor(0ms);
    if (alive.expired()) co_return;
    // An error that came earlier is handled just below; one that comes later is passed on by the
    // watching coroutine. Moving this line before the wait would report an early error twice.
    outcome->windowClosed = true;

    if (outcome->error) {
        try {
            // Rethrown only to tell its type: an interruption caused by a newer request ends
            // quietly, anything else becomes the service's error.
            std::rethrow_exception(outcome->error);
        } catch (const AudioInterruptedException&) {
            if (!m_service.isCurrent(intent)) co_return;
            m_service.fail(playInterruptedText());
        } catch (...) {
            m_service.fail(m_service.playerErrorMessage(outcome->error));
        }
        throw QuranAudioException(m_service.m_state.value().errorMessage.value_or(QStringLiteral("Audio failed")));
    }
    // A start that was overtaken must not write playing over the state of the newer request.
    if (m_service.isCurrent(intent)) m_service.emitState({.status = QuranPlaybackStatus::playing, .clearError = true});
}

void AudioTransport::forgetLoadedSource() {
    m_loadedSurah.reset();
    m_loadedKind.reset();
    m_loadedSource.reset();
    m_loadedOutdated = false;
}

// Waits for the player for at most `seekLimit`. A seek that goes unanswered is let go as if it had
// worked; one that is refused puts the service into error and throws.
QCoro::Task<void> AudioTransport::seek(milliseconds position) {
    if (position == 0ms) m_expectingZero = true;
    std::exception_ptr refused;
    try {
        // Settled by whichever comes first, the end of the seek or the time limit. The value only
        // tells the two apart and is not read after the wait.
        auto answered = AudioDeferred<bool>::create();
        startDetached([](QCoro::Task<void> seeking, std::shared_ptr<AudioDeferred<bool>> done) -> QCoro::Task<void> {
            try {
                co_await std::move(seeking);
                done->resolve(true);
            } catch (...) {
                done->reject(std::current_exception());
            }
        }(m_player->seek(position), answered));
        if (!answered->settled()) {
            QTimer::singleShot(seekLimit, [answered, position] {
                // Getting false here means that the seek was answered in time, so there is nothing
                // to log.
                if (!answered->resolve(false)) return;
                // One line in a while is enough to see a player that stopped
                // answering seeks.
                static QElapsedTimer last;
                // The clock restarts only when a line is written: unanswered seeks at 0, 3 and 6
                // seconds log the first and the third. Being static, it is shared by all
                // transports.
                if (last.isValid() && last.elapsed() < 5000) return;
                last.start();
                qDebug().noquote()
                    << QStringLiteral("[QuranAudioService] seek to %1 went unanswered").arg(position.count());
            });
        }
        co_await answered->wait();
    } catch (...) {
        refused = std::current_exception();
    }
    if (!refused) co_return;
    // A player that refuses to seek (no audio device, a back end gone) ends
    // the playback with one message, as a refused start does; the back
    // end's own words go to the log.
    qDebug().noquote() << QStringLiteral("[QuranAudioService] seek to %1 refused:").arg(position.count())
                       << errorText(refused);
    m_service.fail(m_service.playerErrorMessage(refused));
    throw QuranAudioException(m_service.m_state.value().errorMessage.value_or(m_service.playerErrorMessage(refused)));
}

void AudioTransport::fadeIn(milliseconds position) {
    // A fade still running would go on raising the volume in the middle of the new one.
    m_fadeTimer.stop();
    const milliseconds length = fadeLengthAt(position);
    if (length < kFadeStep) {
        // Full volume is set explicitly because a fade stopped just above may have left it lower.
        startDetachedLogging(m_player->setVolume(1.0), QStringLiteral("[QuranAudio] fade: "));
        return;
    }
    // Rounds down, so the fade never outlasts its length: 60 ms gives two steps, half volume at 25
    // ms and full at 50 ms. The test above ensures at least one step, which the tick handler
    // divides by.
    m_fadeSteps = int(length / kFadeStep);
    m_fadeTick = 0;
    std::weak_ptr<bool> alive = m_service.m_alive;
    startDetached([](AudioTransport* self, std::weak_ptr<bool> alive) -> QCoro::Task<void> {
        try {
            co_await self->m_player->setVolume(0.0);
        } catch (...) {
            // Without a silent start there is nothing to fade from.
            co_return;
        }
        // Ticks begin only after the player has accepted silence, and only if the service, and
        // with it `self`, is still there.
        if (!alive.expired()) self->m_fadeTimer.start();
    }(this, alive));
}

// Picks a fade that is over before the next ayah begins. Timings of another surah or reciter say
// nothing about this audio, so without matching ones the longest fade is used.
milliseconds AudioTransport::fadeLengthAt(milliseconds position) const {
    if (!m_service.m_follower.m_timings || m_service.m_follower.m_timingsSurah != m_loadedSurah ||
        m_service.m_follower.m_timings->reciterId != m_service.m_reciterId)
        return kLongestFade;
    const microseconds p = position;
    for (const AyahTiming& t : m_service.m_follower.m_timings->ayahs) {
        if (t.isEmpty()) continue;
        // The position lies in a gap or exactly on a start. At 1000 ms with an ayah starting at
        // 1060 ms the fade gets 60 ms; right on the start it gets 0, and fadeIn() then goes
        // straight to full volume. The first match decides, so the ayahs have to be in order of
        // time.
        if (t.start >= p) return std::min(duration_cast<milliseconds>(t.start - p), kLongestFade);
        // Inside an ayah there is no coming start to protect, so the full length is used.
        if (p < t.end) return kLongestFade;
    }
    return kLongestFade;
}
