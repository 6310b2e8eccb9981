#pragma once

#include "platform/audio/audio_deferred.h"
#include "platform/audio/audio_player.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <optional>
#include <cstdint>
#include <vector>

struct mpv_handle;
struct mpv_event;

// The audio player over libmpv: one mpv core per player, audio only, with no
// terminal, no configuration files, no scripts and no key bindings. mpv's
// events are collected when its wakeup callback fires (on one of mpv's
// threads) and handled on the UI thread through a queued call, so every
// published value changes on the UI thread.
//
// The position is published every 100 ms while playing, and at once on
// every load, seek, pause, stop and end; position() between two reports
// holds the last one.
//
// Sources are local files, shipped assets and http, https or file addresses;
// other schemes (mpv understands many, some of which read devices or run
// filters) are refused. A playlist behind an address is not followed.
class MpvAudioPlayer final : public AudioPlayer {
public:
    explicit MpvAudioPlayer(AudioLoadConfiguration configuration = {}, QObject* parent = nullptr);
    ~MpvAudioPlayer() override;

    // The audio output of players created from now on: "null" plays in real
    // time without a device (tests). Empty means the environment variable
    // SABELUNE_AUDIO_OUTPUT when set, else mpv's own choice.
    static void setAudioOutput(const QString& name);
    static QString audioOutput();

    QCoro::Task<std::optional<std::chrono::milliseconds>>
    load(AudioSource source, std::optional<std::chrono::milliseconds> timeout = std::nullopt) override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> seek(std::chrono::milliseconds position) override;
    QCoro::Task<void> setSpeed(double speed) override;
    QCoro::Task<void> setVolume(double volume) override;

    // False when the back end could not be started; every operation then
    // fails. Asking starts it.
    bool isAvailable() { return ensureBackEnd(); }
    // How many players of this process have made their back end: a player
    // makes it with its first source, so a process that plays nothing never
    // loads the audio library.
    static int backEndsStarted();

private:
    using LoadResult = AudioDeferred<std::optional<std::chrono::milliseconds>>;
    struct PendingLoad {
        quint64 id = 0;
        std::shared_ptr<LoadResult> result;
    };
    struct Event;

    bool ensureBackEnd();
    static void onWakeup(void* context);
    void drainEvents();
    void handleEvent(const Event& event);
    void onPropertyChange(const Event& event);
    void onFileLoaded();
    bool pausedByBackEnd() const;
    void reachEnd();
    void onEndFile(const Event& event);
    void onPlaybackRestart();
    void onLoadTimeout(quint64 loadId);

    std::shared_ptr<LoadResult> startLoad(const AudioSource& source, std::optional<std::chrono::milliseconds> timeout);
    void startPlay();
    void startPause();
    std::shared_ptr<AudioDeferred<bool>> startSeek(std::chrono::milliseconds position);

    int command(std::initializer_list<const char*> args);
    int setPaused(bool paused);
    AudioPlayerException backEndError(int code) const;
    void interruptLoad(const QString& why);
    void finishSeeks();
    void forgetSource();
    std::optional<std::chrono::milliseconds> effectiveDuration() const;
    void anchorTail();
    void publishPosition();
    void publishState();

    mpv_handle* m_mpv = nullptr;
    bool m_backEndTried = false;
    // Speed and volume set before the back end was made.
    std::optional<double> m_pendingSpeed;
    std::optional<double> m_pendingVolume;
    std::atomic<bool> m_wakeupQueued{false};

    // The playlist entry the player holds (-1: none) and what is known of it.
    std::int64_t m_entryId = -1;
    std::int64_t m_startedEntryId = -1;
    bool m_fileLoaded = false;
    // mpv's decoder reached the end; what is buffered may still be playing.
    bool m_decodedToEnd = false;
    // Played to the end: mpv paused itself there (or was paused at the end).
    bool m_completed = false;
    // The source is fetched over the network (a cut is possible), not read
    // from this computer.
    bool m_streaming = false;
    bool m_pausedForCache = false;
    bool m_playWanted = false;
    bool m_seeking = false;
    // mpv's position of a paused source counts audio it buffered ahead as
    // already heard: while paused, the place of the pause, the load or the
    // seek is the better answer until playback goes on.
    bool m_holdPosition = false;
    std::optional<std::chrono::milliseconds> m_clipEnd;
    std::optional<std::chrono::milliseconds> m_fileDuration;
    std::optional<std::chrono::milliseconds> m_seekAfterLoad;
    std::chrono::milliseconds m_rawPosition{0};
    // Once the decoder is at the end, mpv reports the end as the position
    // while the buffered rest still plays; the position is carried on by the
    // clock from the last true report instead.
    std::chrono::milliseconds m_tailFrom{0};
    QElapsedTimer m_tailClock;
    // How long past the played end a missing end-of-play pause is waited for.
    static constexpr double kEndWithoutPauseMs = 1500;
    std::chrono::milliseconds m_rawBuffered{0};

    std::optional<PendingLoad> m_pendingLoad;
    quint64 m_loadCounter = 0;
    std::vector<std::shared_ptr<AudioDeferred<bool>>> m_pendingSeeks;
    // Error lines mpv logged since the current load began.
    QStringList m_diagnostics;

    QTimer m_positionTimer;
};
