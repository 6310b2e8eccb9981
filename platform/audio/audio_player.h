#pragma once

#include "platform/audio/audio_errors.h"
#include "platform/audio/audio_source.h"

#include <QObject>

// moc cannot parse the standard concepts header these bring in; it needs
// neither to read this class.
#ifndef Q_MOC_RUN
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>
#endif

#include <chrono>
#include <memory>
#include <optional>

// Where the player is with its source.
enum class AudioProcessingState {
    idle,       // nothing loaded (at first, after stop, after a failure)
    loading,    // a source is being opened
    buffering,  // loaded, waiting for data before it can go on
    ready,      // loaded and able to play
    completed,  // played to the end of the source (or of its clip)
};

// Whether the player means to play, and where it is with its source. A
// player at the end of its source has stopped playing.
struct AudioPlayerState {
    bool playing = false;
    AudioProcessingState processingState = AudioProcessingState::idle;

    bool operator==(const AudioPlayerState&) const = default;
};

// Buffering hints for the network (unset: the back end's own). The desktop
// back end keeps its own read-ahead cache and takes none of these; they are
// accepted so that every owner constructs its player the same way on every
// platform.
struct AudioLoadConfiguration {
    std::optional<std::chrono::milliseconds> minBuffer;
    std::optional<std::chrono::milliseconds> maxBuffer;
    std::optional<std::chrono::milliseconds> bufferForPlayback;
    std::optional<std::chrono::milliseconds> bufferForPlaybackAfterRebuffer;
    std::optional<bool> prioritizeTimeOverSizeThresholds;
    std::optional<std::chrono::milliseconds> backBuffer;
};

// What a player publishes. Held apart from the player so that a player that
// wraps another can publish exactly the same values.
struct AudioPlayerStreams {
    Observable<AudioPlayerState> playerState;
    Observable<std::chrono::milliseconds> position{std::chrono::milliseconds::zero()};
    Observable<std::chrono::milliseconds> bufferedPosition{std::chrono::milliseconds::zero()};
    Observable<std::optional<std::chrono::milliseconds>> duration;
    Observable<double> speed{1.0};
    Observable<double> volume{1.0};
};

// An audio player: one source at a time, loaded, played, paused, sought and
// stopped. Everything runs on the UI thread; the published values change
// only there, and playback errors arrive as the playbackError signal.
//
// Operations are awaitable. Each starts at once when called, so a caller may
// also start one and not wait for it; its failure then goes nowhere.
class AudioPlayer : public QObject {
    Q_OBJECT

public:
    ~AudioPlayer() override;

    // Opens `source` in place of the current one, paused at its start.
    // Answers the length (of the clip, for a clipped source) or none when the
    // source does not tell. Throws AudioPlayerException when the source
    // cannot be opened, AudioInterruptedException when a newer load or a stop
    // overtakes it, AudioTimeoutException when `timeout` passes first (the
    // load is then abandoned and the player is idle).
    virtual QCoro::Task<std::optional<std::chrono::milliseconds>>
    load(AudioSource source, std::optional<std::chrono::milliseconds> timeout = std::nullopt) = 0;

    // Starts or resumes playback; completes once the back end has taken the
    // request. At the end of the source it starts again from the beginning.
    // Throws AudioPlatformException when the back end refuses, StateError
    // when nothing is loaded.
    virtual QCoro::Task<void> play() = 0;
    virtual QCoro::Task<void> pause() = 0;
    // Ends playback and unloads the source: the processing state turns idle
    // at once.
    virtual QCoro::Task<void> stop() = 0;
    // Completes when playback can go on from the new position (at once when
    // nothing is loaded).
    virtual QCoro::Task<void> seek(std::chrono::milliseconds position) = 0;
    virtual QCoro::Task<void> setSpeed(double speed) = 0;
    // 0 (silent) to 1 (the source's own level).
    virtual QCoro::Task<void> setVolume(double volume) = 0;

    // Published values. Listeners are told on the UI thread; only the player
    // sets them.
    Observable<AudioPlayerState>& playerState() { return m_streams->playerState; }
    Observable<std::chrono::milliseconds>& position() { return m_streams->position; }
    Observable<std::chrono::milliseconds>& bufferedPosition() { return m_streams->bufferedPosition; }
    Observable<std::optional<std::chrono::milliseconds>>& duration() { return m_streams->duration; }
    Observable<double>& speed() { return m_streams->speed; }
    Observable<double>& volume() { return m_streams->volume; }

    bool isPlaying() const { return m_streams->playerState.value().playing; }
    AudioProcessingState processingState() const { return m_streams->playerState.value().processingState; }

signals:
    // A source that stopped with an error after it was loaded. The player is
    // idle by then.
    void playbackError(const AudioPlayerException& error);

protected:
    explicit AudioPlayer(std::shared_ptr<AudioPlayerStreams> streams = std::make_shared<AudioPlayerStreams>(),
                         QObject* parent = nullptr);

    AudioPlayerStreams& streams() { return *m_streams; }
    const std::shared_ptr<AudioPlayerStreams>& sharedStreams() const { return m_streams; }

private:
    friend class SessionSafeAudioPlayer;  // publishes its inner player's values as its own

    std::shared_ptr<AudioPlayerStreams> m_streams;
};
