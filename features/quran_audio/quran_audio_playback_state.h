#pragma once

#include "features/quran_audio/quran_audio_queue.h"
#include "features/quran_audio/quran_audio_source_provider.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

enum class QuranPlaybackStatus { idle, loading, buffering, playing, paused, completed, error };

// "QuranPlaybackStatus.playing" and the like.
QString quranPlaybackStatusText(QuranPlaybackStatus status);
QString quranAudioSourceKindText(QuranAudioSourceKind kind);

// A Qalun recording of the public recitation service, so a first start
// plays with no server of the maker named; a stored choice wins over it.
inline const QString kDefaultQuranReciterId = QStringLiteral("mp3quran_212_212");

// What the recitation service publishes. A new value replaces the old one
// on every change; there is deliberately no equality, so every publication
// reaches the listeners (the position moves on every tick).
struct QuranAudioPlaybackState {
    QuranPlaybackStatus status = QuranPlaybackStatus::idle;
    QString reciterId = kDefaultQuranReciterId;
    std::optional<int> surahNumber;
    std::optional<int> ayahNumber;
    std::chrono::milliseconds position{0};
    std::chrono::milliseconds bufferedPosition{0};
    std::optional<std::chrono::milliseconds> duration;
    std::optional<QuranAudioSourceKind> sourceKind;
    std::optional<QString> errorMessage;
    int repeatRemaining = 0;
    int repeatCount = 0;
    double playbackSpeed = 1.0;
    QList<QuranQueueItem> queue;
    int queueIndex = -1;
    QuranRepeatMode repeatMode = QuranRepeatMode::off;
    bool repeatWaiting = false;
    std::optional<QDateTime> repeatWaitEndsAt;
    bool talqeenActive = false;
    bool canStepBack = false;
    bool canStepForward = false;
    bool reconnecting = false;
    bool playingOutdatedCopy = false;
    // The loaded surah plays without following its ayahs: the recording
    // has no timings for it (none offered, or none could be had).
    bool withoutFollowing = false;

    // Position over duration in whole milliseconds, 0..1; 0 without a
    // duration of at least 1 ms.
    double progress() const;
};
