#pragma once

#include "features/quran_audio/quran_audio_playback_state.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/session_safe_audio_player.h"

#include <QString>
#include <QTimer>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <chrono>
#include <memory>
#include <optional>

class QuranAudioService;

// The recitation service's hold on its player: which surah's source is
// loaded and from where, the opening of a source within its limit, the
// start, seeks and the short fade that hides the click of a jump. A
// refusal of the player ends the playback through the service with one
// message.
class AudioTransport {
public:
    // `player` is the inner player under the session-safe one (tests give a
    // fake); none means the libmpv player.
    AudioTransport(QuranAudioService& service, std::unique_ptr<AudioPlayer> player);

    // A seek the player leaves unanswered this long is taken as done.
    std::chrono::milliseconds seekLimit{std::chrono::seconds(8)};

    // Opens the surah's source, unless the player already holds it; true
    // when a new source was loaded. `outdatedFallback`: a stream that will
    // not open falls back to an outdated saved copy.
    QCoro::Task<bool> loadSurah(int surah, int intent, bool outdatedFallback);
    // Starts the player; a refusal is the playback's failure.
    QCoro::Task<void> playOrFail(int intent);
    QCoro::Task<void> seek(std::chrono::milliseconds position);
    // Fades in from silence over the gap before the next ayah's voice.
    void fadeIn(std::chrono::milliseconds position);
    void forgetLoadedSource();
    bool playerHoldsSource() const;

private:
    friend class QuranAudioService;
    friend class TimingFollower;
    friend class RepeatPlan;
    friend class PlaybackRecovery;
    friend class ReciterSwitcher;
    friend class AyahStepper;
    friend class QueueHandOver;
    friend class ResumePointTracker;

    QCoro::Task<std::optional<QString>> loadOutdatedCopy(int surah, QString path, int intent);
    std::chrono::milliseconds fadeLengthAt(std::chrono::milliseconds position) const;

    QuranAudioService& m_service;
    std::unique_ptr<SessionSafeAudioPlayer> m_player;
    bool m_loading = false;
    // The loaded source must be loaded again before it is played.
    bool m_sourceBroken = false;
    bool m_streamLoading = false;
    std::optional<int> m_loadedSurah;
    std::optional<QuranAudioSourceKind> m_loadedKind;
    std::optional<QString> m_loadedSource;
    bool m_loadedOutdated = false;
    // Where the listener was: a player that loses its source reports
    // position zero just before the error.
    std::chrono::milliseconds m_lastPosition{0};
    bool m_expectingZero = false;
    bool m_fadeInNext = false;
    QTimer m_fadeTimer;
    int m_fadeTick = 0;
    int m_fadeSteps = 0;
};
