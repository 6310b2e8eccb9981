#pragma once

#include "features/quran_audio/ayah_timing.h"
#include "features/quran_audio/quran_repeat.h"

#include <QList>
#include <QTimer>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QuranAudioService;

// What the recitation service repeats and walks through: one ayah said
// several times, every ayah of a passage in turn (with talqeen turns), a
// passage or a list of passages heard again with pauses between. It
// decides what follows each recited unit's end and holds the pauses
// between recitals; the service it belongs to loads, seeks and publishes
// for it.
class RepeatPlan {
public:
    using AfterWait = std::function<QCoro::Task<void>()>;

    explicit RepeatPlan(QuranAudioService& service);

    // The starts of repeats and passages, each run on the service's chain.
    QCoro::Task<void> repeatAyahBody(int surah, int ayah, int repeatCount, QuranRepeatGap gap);
    QCoro::Task<void> playAyahRangeBody(int surah, int fromAyah, int toAyah, int eachAyah, QuranRepeatGap ayahGap,
                                        QuranRepeatGap passageGap, int repeatCount, QuranTalqeen talqeen);
    QCoro::Task<void> playRanges(QList<QuranAudioRange> ranges, int eachAyah, QuranRepeatGap ayahGap,
                                 QuranRepeatGap passageGap, int repeatCount, QuranTalqeen talqeen);
    QCoro::Task<void> playQueuedRange(int index);
    QCoro::Task<void> endRepeatBody();

    // A pause between recitals is running or held.
    bool waitPending() const;
    void cancelRepeatWait();
    QCoro::Task<void> endWait(int intent);
    void clearEachAyah();
    void clearPassage();
    void clearRangeQueue();
    // Forgets every repeat: the passage, the range list, the ayah repeat
    // counts and the ayah-by-ayah walk.
    void forgetRepeats();

    // What follows the end of the passage or of the ayah in play.
    void onPassageEnd(std::chrono::milliseconds position);
    void onAyahEnd(std::chrono::milliseconds position);
    // The player reported the file's end while a unit with repeats still
    // due was playing: runs the repeat from there. False when none is due.
    bool repeatAtFileEnd();

private:
    friend class QuranAudioService;
    friend class TimingFollower;
    friend class AudioTransport;
    friend class PlaybackRecovery;
    friend class ReciterSwitcher;
    friend class AyahStepper;
    friend class QueueHandOver;

    void becomeActive(const AyahTiming& timing);
    std::chrono::microseconds waitAfter(const QuranRepeatGap& gap, std::chrono::microseconds heard) const;
    void repeatAfterGap(std::optional<std::chrono::microseconds> resumeAt, std::chrono::microseconds wait,
                        AfterWait after, std::optional<AyahTiming> then);
    bool walkOn(const AyahTiming& timing, std::chrono::microseconds unitEnd);
    void finishWalk(std::chrono::microseconds unitEnd);
    AfterWait finishWalkLater(std::chrono::microseconds unitEnd);
    QCoro::Task<void> advanceRangeQueue(std::chrono::microseconds at);
    QCoro::Task<void> advanceRangeQueueQuietly(std::chrono::microseconds at);
    // Runs what follows a unit's end without waiting.
    void continueAfterUnit(QCoro::Task<void> step);

    QuranAudioService& m_service;

    // The ayah being repeated or walked, and its counters.
    std::optional<AyahTiming> m_activeTiming;
    int m_repeatRemaining = 0;
    int m_repeatCount = 0;
    QuranRepeatGap m_repeatGap;
    std::optional<AyahTiming> m_passageStart;
    std::optional<AyahTiming> m_passageEnd;
    QList<QuranAudioRange> m_rangeQueue;
    int m_rangeIndex = 0;
    int m_eachAyah = 0;
    std::optional<int> m_walkLastAyah;
    int m_passageRepeatsLeft = 0;
    QuranRepeatGap m_passageGap;
    QuranTalqeen m_talqeen;
    QTimer m_waitTimer;
    std::optional<std::chrono::microseconds> m_waitResumeAt;
    bool m_rangeWaiting = false;
    std::optional<AyahTiming> m_waitThen;
    AfterWait m_waitAfterAction;
    std::chrono::microseconds m_heardLength{0};
    // The unit whose end was just decided, and that end: position updates
    // still past it (the player has not answered the seek back, the next
    // passage is still being set up) decide nothing again.
    std::optional<std::pair<AyahTiming, std::chrono::microseconds>> m_decidedUnit;
};
