#pragma once

#include "core/constants/adhan_sounds.h"
#include "platform/audio/audio_player.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#ifndef Q_MOC_RUN
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>
#endif

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

// The adhan player: one voice at a time through an audio player used for
// nothing else. A voice plays until it ends by itself, is stopped, fails,
// or a safety timer stops a player that never reports its end.
class AdhanPlayer : public QObject {
    Q_OBJECT

public:
    // The sound played when a choice names neither a file nor an asset.
    static inline const QString kFallbackAsset = QStringLiteral("assets/audio/notification/on_prayer_dhuhr.mp3");
    // Added to the voice's length (or to kUnknownLength) for the safety stop.
    static constexpr std::chrono::milliseconds kSafetyMargin{120000};
    static constexpr std::chrono::milliseconds kUnknownLength{300000};

    // Over the application's session-safe player.
    explicit AdhanPlayer(QObject* parent = nullptr);
    // Over any player (tests). Takes ownership.
    explicit AdhanPlayer(std::unique_ptr<AudioPlayer> player, QObject* parent = nullptr);
    ~AdhanPlayer() override;

    // The shared player, created on first use.
    static AdhanPlayer& instance();
    // Replaces the shared player (tests); null drops it.
    static void setInstance(std::unique_ptr<AdhanPlayer> player);

    // Plays the sound and completes when it has ended; completes at once,
    // playing nothing, while another voice plays. A failure to load or play
    // is passed on after the player is stopped.
    QCoro::Task<void> playAdhan(AdhanSoundOption sound);
    // Stops the voice; the playAdhan under way then completes.
    QCoro::Task<void> stopAdhan();

    bool isPlaying() const { return m_playing; }
    Observable<bool> playing{false};

    AudioPlayer& player() { return *m_player; }
    // How long after the start the current voice's safety stop is due; none
    // while no voice plays.
    std::optional<std::chrono::milliseconds> safetyInterval() const;
    // Shortens the safety margin (tests).
    void setSafetyMargin(std::chrono::milliseconds margin) { m_safetyMargin = margin; }

    // The sound played in place of one that cannot be opened; by default the
    // voice store's default voice. Null plays nothing in its place.
    using FallbackSound = std::function<std::optional<AdhanSoundOption>()>;
    void setFallbackSound(FallbackSound fallback) { m_fallback = std::move(fallback); }

    // What the sound plays from, and the length it is cut to.
    static AudioSource sourceFor(const AdhanSoundOption& sound);
    static std::optional<std::chrono::milliseconds> clipFor(const AdhanSoundOption& sound);

private:
    std::unique_ptr<AudioPlayer> m_player;
    bool m_playing = false;
    quint64 m_session = 0;
    QTimer m_safety;
    std::chrono::milliseconds m_safetyMargin = kSafetyMargin;
    FallbackSound m_fallback;
    // Each source that failed to open is logged once, not at every prayer.
    QSet<QString> m_failedSources;

    void noteOpenFailure(const AudioSource& source, std::exception_ptr failure);
};
