#pragma once

#include "features/quran_audio/ayah_timing.h"
#include "features/quran_audio/quran_audio_queue.h"
#include "features/quran_audio/quran_repeat.h"
#include "platform/audio/audio_player.h"

#include <QList>
#include <QString>
#include <QTimer>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

class QuranAudioService;

// Everything needed to put playback back where it was: after a dropped
// stream, or when a new voice cannot be loaded.
struct PlaybackSnapshot {
    QString reciterId;
    int surah = 0;
    std::chrono::milliseconds position{0};
    bool playing = false;
    std::optional<int> ayah;
    std::optional<AyahTiming> activeTiming, passageStart, passageEnd;
    QList<QuranAudioRange> rangeQueue;
    int rangeIndex = 0;
    int repeatRemaining = 0, repeatCount = 0;
    int eachAyah = 0;
    std::optional<int> walkLastAyah;
    int passageRepeatsLeft = 0;
    QuranRepeatGap repeatGap, passageGap;
    QuranTalqeen talqeen;
    QList<QuranQueueItem> queueItems;
    int queueIndex = -1;
};

// Keeps a streamed recitation going when the stream drops, stalls, ends
// short or never starts: it remembers where the listener was, tries again
// after growing delays (at once when a download appeared meanwhile), and
// after the last one stops with a sentence that says where. The service it
// belongs to loads and publishes for it.
class PlaybackRecovery {
public:
    using Snapshot = PlaybackSnapshot;

    explicit PlaybackRecovery(QuranAudioService& service);

    // The waits before each attempt, and how long a playing stream may
    // buffer before it counts as stalled.
    QList<std::chrono::milliseconds> retryDelays{std::chrono::seconds(1),  std::chrono::seconds(2),
                                                 std::chrono::seconds(4),  std::chrono::seconds(8),
                                                 std::chrono::seconds(15), std::chrono::seconds(30)};
    std::chrono::milliseconds stallLimit{std::chrono::seconds(30)};
    // How long a stream that opened may stay loading or buffering before
    // its first sound: past it the start is tried again as a stall is.
    std::chrono::milliseconds startLimit{std::chrono::seconds(15)};
    // Playback that runs this long after a recovery starts the waits afresh.
    std::chrono::milliseconds recoverySettledAfter{std::chrono::seconds(20)};

    // A failure worth trying again: all but an audio-session refusal.
    static bool transient(std::exception_ptr error);
    // Where to go on from: a little before the last place heard.
    std::chrono::milliseconds lostAt() const;
    void beginRecovery(Snapshot snapshot, QString reason);
    // Every position update: enough playback after a recovery starts the
    // waits afresh.
    void settleRecovery(std::chrono::milliseconds position);
    // A command of the listener's own ends any recovery.
    void dropRecovery();
    // Every player state: a playing stream that waits too long for sound.
    void watchForStall(const AudioPlayerState& state);
    void cancelStallWatch();
    // A timed stream that reported its end well before its last ayah.
    bool endedShort() const;

private:
    friend class QuranAudioService;
    friend class TimingFollower;
    friend class AudioTransport;

    QCoro::Task<void> scheduleRecoveryAttempt();
    QCoro::Task<void> attemptRecovery(std::shared_ptr<const Snapshot> snapshot);
    void giveUpRecovery();

    QuranAudioService& m_service;
    std::shared_ptr<const Snapshot> m_recovery;
    int m_recoveryAttempt = 0;
    QTimer m_recoveryTimer;
    QTimer m_stallTimer;
    // Sound was heard from the source loaded last: a wait before it is a
    // start that has not begun, one after it a stall.
    bool m_heardSinceLoad = false;
    std::optional<std::chrono::milliseconds> m_recoveryResumedAt;
    QString m_recoveryReason;
};
