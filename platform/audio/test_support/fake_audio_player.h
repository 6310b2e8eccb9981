#pragma once

#include "platform/audio/audio_deferred.h"
#include "platform/audio/audio_player.h"

#include <exception>
#include <memory>
#include <optional>
#include <vector>

// A player that does only what the test tells it. Each operation is counted;
// load answers `nextLength` (or throws `nextLoadFailure`), play either
// starts at once or, with `holdPlays`, waits until the test settles it
// through heldPlays().
class FakeAudioPlayer : public AudioPlayer {
public:
    int loadCalls = 0;
    int playCalls = 0;
    int pauseCalls = 0;
    int stopCalls = 0;
    std::vector<AudioSource> loadedSources;
    std::vector<std::chrono::milliseconds> seeks;

    std::optional<std::chrono::milliseconds> nextLength{std::chrono::seconds(1)};
    std::exception_ptr nextLoadFailure;
    std::exception_ptr nextPlayFailure;
    std::exception_ptr nextPauseFailure;
    bool holdPlays = false;

    const std::vector<std::shared_ptr<AudioDeferred<bool>>>& heldPlays() const { return m_heldPlays; }

    void publish(bool playing, AudioProcessingState state) {
        streams().playerState.set(AudioPlayerState{playing, state});
    }
    void failPlayback(const AudioPlayerException& error) {
        publish(false, AudioProcessingState::idle);
        emit playbackError(error);
    }

    QCoro::Task<std::optional<std::chrono::milliseconds>> load(
        AudioSource source, std::optional<std::chrono::milliseconds> = std::nullopt) override {
        ++loadCalls;
        loadedSources.push_back(source);
        if (nextLoadFailure) std::rethrow_exception(nextLoadFailure);
        streams().duration.set(nextLength);
        publish(false, AudioProcessingState::ready);
        co_return nextLength;
    }

    QCoro::Task<void> play() override {
        ++playCalls;
        if (holdPlays) {
            auto held = AudioDeferred<bool>::create();
            m_heldPlays.push_back(held);
            // Nothing of this player is touched after the wait: the test may
            // have destroyed it by then.
            co_await held->wait();
            co_return;
        }
        if (nextPlayFailure) std::rethrow_exception(nextPlayFailure);
        publish(true, processingState());
    }

    QCoro::Task<void> pause() override {
        ++pauseCalls;
        if (nextPauseFailure) std::rethrow_exception(nextPauseFailure);
        publish(false, processingState());
        co_return;
    }

    QCoro::Task<void> stop() override {
        ++stopCalls;
        streams().duration.set(std::nullopt);
        publish(false, AudioProcessingState::idle);
        co_return;
    }

    QCoro::Task<void> seek(std::chrono::milliseconds position) override {
        seeks.push_back(position);
        streams().position.set(position);
        co_return;
    }

    QCoro::Task<void> setSpeed(double speed) override {
        streams().speed.set(speed);
        co_return;
    }

    QCoro::Task<void> setVolume(double volume) override {
        streams().volume.set(volume);
        co_return;
    }

private:
    std::vector<std::shared_ptr<AudioDeferred<bool>>> m_heldPlays;
};
