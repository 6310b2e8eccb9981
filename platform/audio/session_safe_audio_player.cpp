#include "platform/audio/session_safe_audio_player.h"

#include "platform/audio/mpv_audio_player.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace {

QString failureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AppError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

bool isRefusal(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AudioPlatformException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Best effort: a pause that fails as well changes nothing more.
QCoro::Task<void> pauseQuietly(QPointer<AudioPlayer> player) {
    if (!player) co_return;
    try {
        co_await player->pause();
    } catch (...) {}
}

}  // namespace

SessionSafeAudioPlayer::SessionSafeAudioPlayer(AudioLoadConfiguration configuration, QObject* parent)
    : SessionSafeAudioPlayer(std::make_unique<MpvAudioPlayer>(configuration), parent) {}

SessionSafeAudioPlayer::SessionSafeAudioPlayer(std::unique_ptr<AudioPlayer> inner, QObject* parent)
    : AudioPlayer(inner->sharedStreams(), parent), m_inner(std::move(inner)) {
    connect(m_inner.get(), &AudioPlayer::playbackError, this, &AudioPlayer::playbackError);
}

SessionSafeAudioPlayer::~SessionSafeAudioPlayer() = default;

QCoro::Task<std::optional<std::chrono::milliseconds>>
SessionSafeAudioPlayer::load(AudioSource source, std::optional<std::chrono::milliseconds> timeout) {
    return m_inner->load(std::move(source), timeout);
}

QCoro::Task<void> SessionSafeAudioPlayer::play() {
    // The failure may come long after the caller moved on, and this player
    // may be gone by then: only the guarded inner player is used after the
    // wait.
    QPointer<AudioPlayer> inner = m_inner.get();
    std::exception_ptr failure;
    try {
        co_await m_inner->play();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;

    qDebug().noquote() << QStringLiteral("[SessionSafeAudioPlayer] play failed: ") + failureText(failure);
    if (isRefusal(failure) && inner && inner->isPlaying()) {
        // Started, not awaited: the caller gets the failure without waiting
        // for the pause as well.
        auto pausing = pauseQuietly(inner);
        Q_UNUSED(pausing);
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> SessionSafeAudioPlayer::pause() { return m_inner->pause(); }

QCoro::Task<void> SessionSafeAudioPlayer::stop() { return m_inner->stop(); }

QCoro::Task<void> SessionSafeAudioPlayer::seek(std::chrono::milliseconds position) { return m_inner->seek(position); }

QCoro::Task<void> SessionSafeAudioPlayer::setSpeed(double speed) { return m_inner->setSpeed(speed); }

QCoro::Task<void> SessionSafeAudioPlayer::setVolume(double volume) { return m_inner->setVolume(volume); }
