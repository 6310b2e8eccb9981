#include "features/adhan/adhan_player.h"

#include "core/startup/detached_task.h"
#include "platform/base/error_text.h"
#include "features/adhan/adhan_voice_store.h"
#include "platform/audio/audio_deferred.h"
#include "platform/audio/session_safe_audio_player.h"
#include "platform/base/teardown.h"

#include <QDebug>
#include <QPointer>

#include <cmath>
#include <exception>

using std::chrono::milliseconds;

namespace {

std::unique_ptr<AdhanPlayer>& sharedSlot() {
    static std::unique_ptr<AdhanPlayer> player;
    return player;
}

// Idle counts as an end beside completed, because a stop leaves the player idle and must release
// the waiting playAdhan too.
bool hasEnded(AudioProcessingState state) {
    return state == AudioProcessingState::completed || state == AudioProcessingState::idle;
}

// Listeners built outside the coroutine, so that none captures its frame.
Observable<AudioPlayerState>::Listener endWatcher(std::shared_ptr<AudioDeferred<bool>> ended) {
    return [ended](const AudioPlayerState& state) {
        if (hasEnded(state.processingState)) ended->resolve(true);
    };
}

// Keeps the first error and drops later ones. It is stored before the deferred resolves, so the
// resumed playAdhan finds it.
std::function<void(const AudioPlayerException&)> errorKeeper(std::shared_ptr<std::exception_ptr> slot,
                                                             std::shared_ptr<AudioDeferred<bool>> ended) {
    return [slot, ended](const AudioPlayerException& error) {
        if (!*slot) *slot = std::make_exception_ptr(error);
        ended->resolve(true);
    };
}

QCoro::Task<void> stopQuietly(QPointer<AudioPlayer> player) {
    if (player) co_await player->stop();
}

}  // namespace

AdhanPlayer::AdhanPlayer(QObject* parent)
    : AdhanPlayer(std::make_unique<SessionSafeAudioPlayer>(AudioLoadConfiguration{}), parent) {}

AdhanPlayer::AdhanPlayer(std::unique_ptr<AudioPlayer> player, QObject* parent)
    : QObject(parent), m_player(std::move(player)),
      m_fallback([] { return AdhanVoiceStore::instance().defaultVoice(); }) {
    m_safety.setSingleShot(true);
    connect(&m_safety, &QTimer::timeout, this, [this] {
        // The player never reported the end: stopping it turns it idle,
        // which ends the wait of the voice under way.
        startDetachedLogging(stopQuietly(QPointer<AudioPlayer>(m_player.get())),
                             QStringLiteral("[AdhanPlayer] safety stop failed: "));
    });
}

AdhanPlayer::~AdhanPlayer() = default;

AdhanPlayer& AdhanPlayer::instance() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<AdhanPlayer>();
    return *slot;
}

void AdhanPlayer::setInstance(std::unique_ptr<AdhanPlayer> player) { sharedSlot() = std::move(player); }

// A file outranks an asset and an empty path counts as none; the cut applies to whichever was
// chosen.
AudioSource AdhanPlayer::sourceFor(const AdhanSoundOption& sound) {
    AudioSource source = sound.filePath && !sound.filePath->isEmpty()     ? AudioSource::file(*sound.filePath)
                         : sound.assetPath && !sound.assetPath->isEmpty() ? AudioSource::asset(*sound.assetPath)
                                                                          : AudioSource::asset(kFallbackAsset);
    if (const auto clip = clipFor(sound)) source = source.clippedTo(*clip);
    return source;
}

// Absent, NaN, infinite, zero and negative values all mean no cut. Otherwise seconds round to the
// nearest millisecond: 12.3456 gives 12346 ms.
std::optional<milliseconds> AdhanPlayer::clipFor(const AdhanSoundOption& sound) {
    if (!sound.playUntilSeconds || !std::isfinite(*sound.playUntilSeconds) || *sound.playUntilSeconds <= 0)
        return std::nullopt;
    return milliseconds(std::llround(*sound.playUntilSeconds * 1000.0));
}

void AdhanPlayer::noteOpenFailure(const AudioSource& source, std::exception_ptr failure) {
    if (m_failedSources.contains(source.location())) return;
    m_failedSources.insert(source.location());
    qDebug().noquote() << QStringLiteral("[AdhanPlayer] cannot open ") + source.location() + QStringLiteral(": ") +
                              errorText(failure) + QStringLiteral("; playing the default voice");
}

std::optional<milliseconds> AdhanPlayer::safetyInterval() const {
    if (!m_safety.isActive()) return std::nullopt;
    return milliseconds(m_safety.interval());
}

QCoro::Task<void> AdhanPlayer::playAdhan(AdhanSoundOption sound) {
    // A second adhan never overlaps the first, and nothing of it plays later.
    if (m_playing) co_return;
    // stopAdhan can clear m_playing before this run has resumed, so another run may start
    // meanwhile; the number lets this one notice.
    const quint64 session = ++m_session;
    m_playing = true;
    playing.set(true);
    // The object may be destroyed during any co_await, so members are used after one only when
    // self still holds.
    QPointer<AdhanPlayer> self(this);

    // The desktop has no audio session to configure; the voice plays at
    // the player's own volume.
    std::exception_ptr failure;
    auto playbackFailure = std::make_shared<std::exception_ptr>();
    try {
        std::optional<milliseconds> length;
        std::exception_ptr openFailure;
        try {
            length = co_await m_player->load(sourceFor(sound));
        } catch (const std::exception&) {
            openFailure = std::current_exception();
        }
        if (!self) co_return;
        if (openFailure) {
            // A sound that cannot be opened is never left as silence: the
            // default voice plays in its place.
            const std::optional<AdhanSoundOption> standIn = m_fallback ? m_fallback() : std::nullopt;
            if (!standIn || sourceFor(*standIn) == sourceFor(sound)) std::rethrow_exception(openFailure);
            noteOpenFailure(sourceFor(sound), openFailure);
            sound = *standIn;
            length = co_await m_player->load(sourceFor(sound));
            if (!self) co_return;
        }
        // The cut outranks the reported length: 300000 ms cut at 95.5 s gives 95500 + 120000 =
        // 215500 ms, and an unknown length gives 300000 + 120000 = 420000 ms.
        if (const auto clip = clipFor(sound)) length = clip;
        m_safety.start(length.value_or(kUnknownLength) + m_safetyMargin);

        auto ended = AudioDeferred<bool>::create();
        const Subscription watch = m_player->playerState().subscribe(endWatcher(ended));
        const QMetaObject::Connection errors =
            connect(m_player.get(), &AudioPlayer::playbackError, this, errorKeeper(playbackFailure, ended));
        try {
            co_await m_player->play();
        } catch (...) {
            disconnect(errors);
            throw;
        }
        if (!self) co_return;
        // Reads the state once more, in case the voice ended or was stopped while play() was
        // awaited.
        if (hasEnded(m_player->processingState())) ended->resolve(true);
        // A voice still playing when the program ends hears nothing more
        // from the player: the end cuts the wait short.
        const Teardown::WaiterId endAtEnd = Teardown::add([ended] { ended->reject(WaitCancelled()); });
        co_await ended->wait();
        Teardown::remove(endAtEnd);
        if (!self) co_return;
        disconnect(errors);
        // An error resolves the deferred just as an end does; only this slot tells them apart.
        if (*playbackFailure) std::rethrow_exception(*playbackFailure);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (session == m_session) {
        // Only the newest voice owns the player: an older one that ends late
        // must not stop what plays now.
        m_safety.stop();
        m_playing = false;
        playing.set(false);
        try {
            co_await m_player->stop();
        } catch (...) {
            // The earlier failure wins; a failed stop is passed on only when nothing else went
            // wrong.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

// The timer is left alone here: the playAdhan released by the stop halts it, unless a newer run
// has armed it anew.
QCoro::Task<void> AdhanPlayer::stopAdhan() {
    QPointer<AdhanPlayer> self(this);
    co_await m_player->stop();
    if (!self) co_return;
    m_playing = false;
    playing.set(false);
}
