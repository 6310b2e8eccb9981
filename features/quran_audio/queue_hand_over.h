#pragma once

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

class QuranAudioService;

// Plays the recitation service's current queue entry and moves the queue
// on at a surah's end; the gate lets one advance run at a time.
class QueueHandOver {
public:
    explicit QueueHandOver(QuranAudioService& service);

    // Runs on the service's playback chain; fails as the start does.
    QCoro::Task<void> playCurrent();
    QCoro::Task<void> playCurrentQuietly();
    void onSurahCompleted();

private:
    QCoro::Task<void> advanceQuietly();
    QCoro::Task<void> advanceThenOpenGate();

    QuranAudioService& m_service;
};
