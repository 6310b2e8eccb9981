#pragma once

#include "platform/audio/audio_player.h"

#include <memory>

// The application's audio player: the platform player with a start that
// cannot leave an unhandled failure behind. When starting fails, the failure
// is logged; when the back end refused the start and the player still says
// it is playing, it is paused so that what is published matches what is
// heard. A caller that waits for play() still gets the failure.
//
// Every other operation, and every published value, is the inner player's.
class SessionSafeAudioPlayer : public AudioPlayer {
public:
    // Over the libmpv player.
    explicit SessionSafeAudioPlayer(AudioLoadConfiguration configuration = {}, QObject* parent = nullptr);
    // Over any player (tests use a fake). Takes ownership.
    explicit SessionSafeAudioPlayer(std::unique_ptr<AudioPlayer> inner, QObject* parent = nullptr);
    ~SessionSafeAudioPlayer() override;

    QCoro::Task<std::optional<std::chrono::milliseconds>>
    load(AudioSource source, std::optional<std::chrono::milliseconds> timeout = std::nullopt) override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> seek(std::chrono::milliseconds position) override;
    QCoro::Task<void> setSpeed(double speed) override;
    QCoro::Task<void> setVolume(double volume) override;

    AudioPlayer& inner() { return *m_inner; }

private:
    std::unique_ptr<AudioPlayer> m_inner;
};
