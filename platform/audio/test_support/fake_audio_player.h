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
    std::vector<std::optional<std::chrono::milliseconds>> loadTimeouts;
    std::vector<std::chrono::milliseconds> seeks;

    std::optional<std::chrono::milliseconds> nextLength{std::chrono::seconds(1)};
    std::exception_ptr nextLoadFailure;
    std::exception_ptr nextPlayFailure;
    std::exception_ptr nextPauseFailure;
    std::exception_ptr nextSeekFailure;
    bool holdPlays = false;
    // Loads wait until the test settles them through heldLoads(); a stop or
    // a newer load interrupts a held one, as the real player does.
    bool holdLoads = false;

    const std::vector<std::shared_ptr<AudioDeferred<bool>>>& heldPlays() const { return m_heldPlays; }

    const std::vector<std::shared_ptr<AudioDeferred<bool>>>& heldLoads() const { return m_heldLoads; }

    void setPosition(std::chrono::milliseconds position) { streams().position.set(position); }

    void publish(bool playing, AudioProcessingState state) {
        streams().playerState.set(AudioPlayerState{playing, state});
    }
    void failPlayback(const AudioPlayerException& error) {
        publish(false, AudioProcessingState::idle);
        emit playbackError(error);
    }

    QCoro::Task<std::optional<std::chrono::milliseconds>>
    load(AudioSource source, std::optional<std::chrono::milliseconds> timeout = std::nullopt) override {
        ++loadCalls;
        loadedSources.push_back(source);
        loadTimeouts.push_back(timeout);
        interruptHeldLoads();
        if (holdLoads) {
            auto held = AudioDeferred<bool>::create();
            m_heldLoads.push_back(held);
            publish(false, AudioProcessingState::loading);
            co_await held->wait();
        }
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
        interruptHeldLoads();
        streams().duration.set(std::nullopt);
        publish(false, AudioProcessingState::idle);
        co_return;
    }

    QCoro::Task<void> seek(std::chrono::milliseconds position) override {
        seeks.push_back(position);
        if (nextSeekFailure) std::rethrow_exception(nextSeekFailure);
        streams().position.set(position);
        // As the real player: a seek back from the end leaves the end, paused.
        const std::optional<std::chrono::milliseconds> length = streams().duration.value();
        if (processingState() == AudioProcessingState::completed && (!length || position < *length))
            publish(false, AudioProcessingState::ready);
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
    void interruptHeldLoads() {
        for (auto& held : m_heldLoads)
            if (!held->settled()) held->reject(AudioInterruptedException(QStringLiteral("interrupted")));
    }

    std::vector<std::shared_ptr<AudioDeferred<bool>>> m_heldPlays;
    std::vector<std::shared_ptr<AudioDeferred<bool>>> m_heldLoads;
};
