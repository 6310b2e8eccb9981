// Repeats, walks through ayahs, passages and lists of passages: where a
// recited unit ends, what follows it, and the pauses between recitals.
#include "features/quran_audio/quran_audio_service.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_now_playing.h"
#include "platform/base/clock.h"

#include <QCoreApplication>

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

namespace {

// A recital runs on into the silence after the voice, up to this much.
constexpr milliseconds kUnitTail{1200};
// It stops this long before the next ayah's voice...
constexpr milliseconds kBeforeNextVoice{150};
// ...and this long before the end of the file.
constexpr milliseconds kBeforeFileEnd{250};

const QString kEachAyahTooSmall = QStringLiteral("eachAyah must be at least 2");
const QString kRepeatCountTooSmall = QStringLiteral("repeatCount must be at least 1");

int repeatsLeftOf(int count) { return count == -1 ? -1 : (count < 1 ? 0 : count - 1); }

milliseconds toMs(microseconds us) { return duration_cast<milliseconds>(us); }

}  // namespace

// ----- the state of a repeat

bool QuranAudioService::waitPending() const {
    return m_waitTimer.isActive() || m_waitResumeAt || m_rangeWaiting || m_waitAfterAction;
}

void QuranAudioService::cancelRepeatWait() {
    m_waitTimer.stop();
    m_waitResumeAt.reset();
    m_rangeWaiting = false;
    m_waitThen.reset();
    m_waitAfterAction = {};
    m_heardLength = 0us;
    if (m_state.value().repeatWaiting) emitState({.repeatWaiting = false});
}

void QuranAudioService::clearEachAyah() {
    m_eachAyah = 0;
    m_walkLastAyah.reset();
    m_passageRepeatsLeft = 0;
    m_passageGap = {};
    m_talqeen = {};
}

void QuranAudioService::clearPassage() {
    m_passageStart.reset();
    m_passageEnd.reset();
}

void QuranAudioService::clearRangeQueue() {
    m_rangeQueue.clear();
    m_rangeIndex = 0;
}

void QuranAudioService::forgetRepeats() {
    clearPassage();
    clearRangeQueue();
    m_repeatRemaining = 0;
    m_repeatCount = 0;
    clearEachAyah();
}

void QuranAudioService::becomeActive(const AyahTiming& timing) {
    m_activeTiming = timing;
    StateChange change{.repeatRemaining = m_repeatRemaining, .repeatCount = m_repeatCount};
    if (m_loadedSurah) change.ayahNumber = timing.ayah;
    emitState(change);
}

microseconds QuranAudioService::waitAfter(const QuranRepeatGap& gap, microseconds heard) const {
    if (m_talqeen.isOn()) return m_talqeen.turnAfter(heard);
    return gapAfter(gap, heard);
}

int QuranAudioService::indexOfTiming(const AyahTiming& timing) const {
    if (!m_timings) return -1;
    const QList<AyahTiming>& t = m_timings->ayahs;
    const int byNumber = timing.ayah - 1;
    if (byNumber >= 0 && byNumber < t.size() && t[byNumber].ayah == timing.ayah) return byNumber;
    for (int i = 0; i < t.size(); ++i)
        if (t[i].ayah == timing.ayah) return i;
    return -1;
}

microseconds QuranAudioService::unitEnd(const AyahTiming& timing) {
    const std::optional<milliseconds> duration = m_player->duration().value();
    if (m_unitEndCache.timing == timing && m_unitEndCache.generation == m_timingsGeneration &&
        m_unitEndCache.duration == duration)
        return m_unitEndCache.result;

    const microseconds end = timing.end;
    microseconds result = end;
    const int i = m_timings && m_timingsSurah == m_loadedSurah ? indexOfTiming(timing) : -1;
    if (i >= 0) {
        const QList<AyahTiming>& t = m_timings->ayahs;
        const microseconds limit = end + kUnitTail;
        microseconds until = end;
        if (i + 1 < t.size()) {
            until = std::min<microseconds>(t[i + 1].start - kBeforeNextVoice, entryPointOf(t, i + 1, m_timings->surah));
        } else if (duration) {
            until = *duration - kBeforeFileEnd;
        }
        const microseconds candidate = std::min(until, limit);
        if (candidate > end) result = candidate;
    }
    m_unitEndCache = {timing, m_timingsGeneration, duration, result};
    return result;
}

// ----- what follows a unit's end

void QuranAudioService::continueAfterUnit(QCoro::Task<void> step) {
    startDetached([](QCoro::Task<void> running) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (const QuranAudioException&) {
            // The state carries the message.
        }
    }(std::move(step)));
}

void QuranAudioService::onPassageEnd(milliseconds position) {
    const microseconds at = unitEnd(*m_passageEnd);
    if (microseconds(position) < at) return;
    m_decidedUnit = std::pair{*m_passageEnd, at};
    m_heardLength += at - entryOf(*m_passageStart);
    if (!m_rangeQueue.isEmpty()) {
        continueAfterUnit(advanceRangeQueueQuietly(at));
        return;
    }
    if (m_repeatRemaining == -1 || m_repeatRemaining > 0) {
        if (m_repeatRemaining > 0) --m_repeatRemaining;
        emitState({.repeatRemaining = m_repeatRemaining, .repeatCount = m_repeatCount});
        const microseconds wait = gapAfter(m_repeatGap, m_heardLength);
        m_heardLength = 0us;
        repeatAfterGap(entryOf(*m_passageStart), wait, {}, std::nullopt);
        return;
    }
    clearPassage();
    m_repeatRemaining = 0;
    m_repeatCount = 0;
    m_heardLength = 0us;
    startDetachedLogging(m_player->pause(), QStringLiteral("[QuranAudio] passage end: "));
    emitState({.status = QuranPlaybackStatus::completed, .position = toMs(at), .repeatRemaining = 0, .repeatCount = 0});
}

void QuranAudioService::onAyahEnd(milliseconds position) {
    const AyahTiming active = *m_activeTiming;
    const microseconds at = unitEnd(active);
    if (microseconds(position) < at) return;
    m_decidedUnit = std::pair{active, at};
    if (m_repeatRemaining == -1 || m_repeatRemaining > 0) {
        if (m_repeatRemaining > 0) --m_repeatRemaining;
        emitState({.repeatRemaining = m_repeatRemaining, .repeatCount = m_repeatCount});
        const microseconds entry = entryOf(active);
        repeatAfterGap(entry, waitAfter(m_repeatGap, at - entry), {}, std::nullopt);
        return;
    }
    if (m_eachAyah != 0 && walkOn(active, at)) return;
    m_activeTiming.reset();
    m_repeatRemaining = 0;
    m_repeatCount = 0;
    emitState({.status = QuranPlaybackStatus::playing, .position = toMs(at), .repeatRemaining = 0, .repeatCount = 0});
}

bool QuranAudioService::repeatAtFileEnd() {
    // The last unit of a file ends at the file's end, and the player may say
    // so before the position reaches the unit's end.
    const bool passage = !m_activeTiming && m_passageStart && m_passageEnd;
    if (!m_activeTiming && !passage) return false;
    if (m_repeatRemaining == 0) {
        // Its last recital ended with the file: no repeat is left to show.
        if (m_activeTiming) {
            m_activeTiming.reset();
            m_repeatCount = 0;
            emitState({.repeatRemaining = 0, .repeatCount = 0});
        }
        return false;
    }
    const AyahTiming unit = m_activeTiming ? *m_activeTiming : *m_passageEnd;
    if (!m_decidedUnit || m_decidedUnit->first != unit) {
        const milliseconds end = std::chrono::ceil<milliseconds>(unitEnd(unit));
        if (passage)
            onPassageEnd(end);
        else
            onAyahEnd(end);
    }
    // The player rests at the file's end: the seek back alone would leave it
    // silent. A pause between recitals starts it when it ends.
    if (!waitPending()) continueAfterUnit(startQuietly(m_intent));
    return true;
}

void QuranAudioService::repeatAfterGap(std::optional<microseconds> resumeAt, microseconds wait, AfterWait after,
                                       std::optional<AyahTiming> then) {
    if (wait > 0us) {
        m_waitResumeAt = resumeAt;
        m_waitThen = then;
        m_waitAfterAction = std::move(after);
        const int intent = m_intent;
        m_waitTimer.disconnect();
        connect(&m_waitTimer, &QTimer::timeout, this, [this, intent] {
            if (!isCurrent(intent)) return;
            emitState({.repeatWaiting = false});
            std::weak_ptr<bool> alive = m_alive;
            startDetached(enqueuePlayback<void>([this, intent, alive]() -> QCoro::Task<void> {
                if (alive.expired() || !isCurrent(intent)) co_return;
                co_await endWait(intent);
            }));
        });
        m_waitTimer.start(toMs(wait));
        emitState({.repeatWaiting = true, .repeatWaitEndsAt = Clock::get().now().addMSecs(toMs(wait).count())});
        startDetachedLogging(m_player->pause(), QStringLiteral("[QuranAudio] repeat pause: "));
        return;
    }
    if (then) becomeActive(*then);
    if (after) {
        continueAfterUnit([](AfterWait action) -> QCoro::Task<void> {
            try {
                co_await action();
            } catch (const QuranAudioException&) {
                // The state carries the message.
            }
        }(std::move(after)));
    } else if (resumeAt) {
        continueAfterUnit(seek(toMs(*resumeAt)));
    }
}

QuranAudioService::AfterWait QuranAudioService::finishWalkLater(microseconds at) {
    return [this, at]() -> QCoro::Task<void> {
        finishWalk(at);
        co_return;
    };
}

bool QuranAudioService::walkOn(const AyahTiming& timing, microseconds at) {
    const int index = indexOfTiming(timing);
    std::optional<AyahTiming> next;
    if (m_timings && index >= 0)
        for (int i = index + 1; i < m_timings->ayahs.size(); ++i)
            if (m_timings->ayahs[i].end > m_timings->ayahs[i].start) {
                next = m_timings->ayahs[i];
                break;
            }
    const bool finished = !next || (m_walkLastAyah && (next->ayah > *m_walkLastAyah || timing.ayah >= *m_walkLastAyah));
    const microseconds turn = m_talqeen.turnAfter(at - entryOf(timing));
    const bool withTurn = turn > 0us;

    if (!finished && m_loadedSurah) {
        m_repeatCount = m_eachAyah == 1 ? 0 : m_eachAyah;
        m_repeatRemaining = m_eachAyah == -1 ? -1 : m_eachAyah - 1;
        if (!withTurn)
            becomeActive(*next);
        else
            repeatAfterGap(entryOf(*next), turn, {}, next);
        return true;
    }
    if (!m_walkLastAyah) {
        if (!withTurn) {
            clearEachAyah();
            return false;
        }
        repeatAfterGap(std::nullopt, turn, finishWalkLater(at), std::nullopt);
        return true;
    }
    m_heardLength += at - entryOf(m_passageStart ? *m_passageStart : timing);
    if (!m_rangeQueue.isEmpty()) {
        auto handOver = [this, at]() -> QCoro::Task<void> {
            m_activeTiming.reset();
            co_await advanceRangeQueue(at);
        };
        if (!withTurn) {
            m_activeTiming.reset();
            continueAfterUnit(advanceRangeQueueQuietly(at));
        } else {
            repeatAfterGap(std::nullopt, turn, handOver, std::nullopt);
        }
        return true;
    }
    if (m_passageRepeatsLeft == -1 || m_passageRepeatsLeft > 0) {
        if (m_passageRepeatsLeft > 0) --m_passageRepeatsLeft;
        m_repeatCount = m_eachAyah == 1 ? 0 : m_eachAyah;
        m_repeatRemaining = m_eachAyah == -1 ? -1 : m_eachAyah - 1;
        const microseconds heard = m_heardLength;
        m_heardLength = 0us;
        // The listener's turn comes first, then the pause between passages.
        const microseconds wait = gapAfter(m_passageGap, heard) + turn;
        const AyahTiming first = m_passageStart ? *m_passageStart : timing;
        if (withTurn) {
            repeatAfterGap(entryOf(first), wait, {}, first);
        } else {
            becomeActive(first);
            repeatAfterGap(entryOf(first), wait, {}, std::nullopt);
        }
        return true;
    }
    if (!withTurn)
        finishWalk(at);
    else
        repeatAfterGap(std::nullopt, turn, finishWalkLater(at), std::nullopt);
    return true;
}

void QuranAudioService::finishWalk(microseconds at) {
    clearEachAyah();
    m_activeTiming.reset();
    clearPassage();
    m_repeatRemaining = 0;
    m_repeatCount = 0;
    m_heardLength = 0us;
    startDetachedLogging(m_player->pause(), QStringLiteral("[QuranAudio] walk end: "));
    emitState({.status = QuranPlaybackStatus::completed, .position = toMs(at), .repeatRemaining = 0, .repeatCount = 0});
}

QCoro::Task<void> QuranAudioService::endWait(int intent) {
    const std::optional<microseconds> resumeAt = std::exchange(m_waitResumeAt, std::nullopt);
    const std::optional<AyahTiming> then = std::exchange(m_waitThen, std::nullopt);
    AfterWait after = std::exchange(m_waitAfterAction, AfterWait{});
    if (m_state.value().repeatWaiting) emitState({.repeatWaiting = false});
    if (then) becomeActive(*then);
    if (after) {
        try {
            co_await after();
        } catch (const QuranAudioException&) {
            // The state carries the message.
        }
    } else if (resumeAt) {
        std::weak_ptr<bool> alive = m_alive;
        try {
            co_await seek(toMs(*resumeAt));
        } catch (const QuranAudioException&) {
            // The state carries the message.
            co_return;
        }
        if (alive.expired()) co_return;
        m_fadeInNext = true;
        co_await startQuietly(intent);
    }
}

QCoro::Task<void> QuranAudioService::startQuietly(int intent) {
    try {
        co_await playOrFail(intent);
    } catch (const QuranAudioException&) {
        // The start published the failure.
    }
}

// ----- ending a repeat early

QCoro::Task<void> QuranAudioService::endRepeat() {
    return enqueuePlayback<void>([this] { return endRepeatBody(); });
}

QCoro::Task<void> QuranAudioService::endRepeatBody() {
    if (m_repeatCount == 0 && !m_waitResumeAt && !m_rangeWaiting && !m_waitAfterAction) co_return;
    const bool timerRan = m_waitTimer.isActive();
    const bool resumeOrRange = m_waitResumeAt || m_rangeWaiting;
    const bool afterActionOnly = !resumeOrRange && m_waitAfterAction;
    m_repeatRemaining = 0;
    clearEachAyah();
    m_repeatCount = 0;
    cancelRepeatWait();
    emitState({.repeatRemaining = 0, .repeatCount = 0});
    if (!resumeOrRange) {
        // A turn after a walk's last ayah held the walk open: it ends here
        // rather than leaving the player paused under a playing status.
        if (afterActionOnly) {
            m_activeTiming.reset();
            clearPassage();
            clearRangeQueue();
            co_await m_player->pause();
            emitState({.status = QuranPlaybackStatus::completed, .repeatRemaining = 0, .repeatCount = 0});
        }
        co_return;
    }
    if (!m_activeTiming) {
        clearPassage();
        clearRangeQueue();
        emitState({.status = QuranPlaybackStatus::completed});
        co_return;
    }
    m_activeTiming.reset();
    if (timerRan) co_await startQuietly(takeIntent());
}

// ----- starts of repeats and passages

QCoro::Task<void> QuranAudioService::repeatAyah(int surah, int ayah, int repeatCount, QuranRepeatGap gap) {
    return enqueuePlayback<void>(
        [this, surah, ayah, repeatCount, gap] { return repeatAyahBody(surah, ayah, repeatCount, gap); });
}

QCoro::Task<void> QuranAudioService::repeatAyahBody(int surah, int ayah, int repeatCount, QuranRepeatGap gap) {
    if (repeatCount != -1 && repeatCount < 1) throw QuranAudioException(kRepeatCountTooSmall);
    const auto [timing, intent] = co_await beginAyahStart(surah, ayah);
    m_repeatCount = repeatCount;
    m_repeatGap = gap;
    m_repeatRemaining = repeatsLeftOf(repeatCount);
    co_await haltActivePlayback();
    co_await loadSurah(surah, intent, false);
    if (!isCurrent(intent)) co_return;
    co_await loadSurahTimingsIfAvailable(surah);
    co_await publishMedia(surah, now_playing_titles::ayahRepeat(surahNameOf(surah), ayah), ayah);
    if (!isCurrent(intent)) co_return;
    m_activeTiming = timing;
    co_await seekToEntry(timing);
    if (!isCurrent(intent)) co_return;
    emitState({.status = QuranPlaybackStatus::playing,
               .surahNumber = surah,
               .ayahNumber = ayah,
               .clearError = true,
               .repeatRemaining = m_repeatRemaining,
               .repeatCount = m_repeatCount});
    co_await playOrFail(intent);
}

QCoro::Task<void> QuranAudioService::seekToEntry(const AyahTiming& timing) {
    co_await seek(toMs(entryOf(timing)));
    m_fadeInNext = true;
}

QCoro::Task<void> QuranAudioService::playAyahRange(int surah, int fromAyah, int toAyah, int eachAyah,
                                                   QuranRepeatGap ayahGap, QuranRepeatGap passageGap, int repeatCount,
                                                   QuranTalqeen talqeen) {
    return enqueuePlayback<void>([=, this] {
        return playAyahRangeBody(surah, fromAyah, toAyah, eachAyah, ayahGap, passageGap, repeatCount, talqeen);
    });
}

QCoro::Task<void> QuranAudioService::playAyahRangeBody(int surah, int fromAyah, int toAyah, int eachAyah,
                                                       QuranRepeatGap ayahGap, QuranRepeatGap passageGap,
                                                       int repeatCount, QuranTalqeen talqeen) {
    if (eachAyah == 1 || eachAyah < -1) throw QuranAudioException(kEachAyahTooSmall);
    if (toAyah < fromAyah)
        throw QuranAudioException(
            QCoreApplication::translate("QuranAudioService", "نهاية المقطع يجب أن تكون بعد بدايته."));
    if (repeatCount < -1) throw QuranAudioException(kRepeatCountTooSmall);
    ensureTimedRecitation();
    emitState({.status = QuranPlaybackStatus::loading, .surahNumber = surah, .clearError = true});
    const AyahTiming first = co_await requiredTiming(surah, fromAyah);
    const AyahTiming last = co_await requiredTiming(surah, toAyah);
    const int intent = takeIntent();
    lineUpQueueAt(surah);
    m_activeTiming.reset();
    m_passageStart = first;
    m_passageEnd = last;
    clearRangeQueue();
    clearEachAyah();
    if (eachAyah != 0 || talqeen.isOn()) {
        m_eachAyah = eachAyah == 0 ? 1 : eachAyah;
        m_talqeen = talqeen;
        m_walkLastAyah = last.ayah;
        m_passageRepeatsLeft = repeatsLeftOf(repeatCount);
        m_passageGap = passageGap;
        m_activeTiming = first;
        m_repeatCount = m_eachAyah == 1 ? 0 : m_eachAyah;
        m_repeatGap = ayahGap;
        m_repeatRemaining = m_eachAyah == -1 ? -1 : m_eachAyah - 1;
    } else {
        m_repeatCount = repeatCount;
        m_repeatGap = passageGap;
        m_repeatRemaining = repeatsLeftOf(repeatCount);
    }
    co_await haltActivePlayback();
    co_await loadSurah(surah, intent, false);
    if (isCurrent(intent)) {
        co_await loadSurahTimingsIfAvailable(surah);
        co_await publishMedia(surah, now_playing_titles::range(surahNameOf(surah), fromAyah, toAyah), fromAyah);
    }
    if (isCurrent(intent)) co_await seekToEntry(first);
    if (!isCurrent(intent)) {
        parkAt(surah, first);
        co_return;
    }
    emitState({.status = QuranPlaybackStatus::playing,
               .surahNumber = surah,
               .ayahNumber = fromAyah,
               .clearError = true,
               .repeatRemaining = m_repeatRemaining,
               .repeatCount = m_repeatCount});
    co_await playOrFail(intent);
}

QCoro::Task<void> QuranAudioService::playAyahRanges(QList<QuranAudioRange> ranges, int eachAyah, QuranRepeatGap ayahGap,
                                                    QuranRepeatGap passageGap, int repeatCount, QuranTalqeen talqeen) {
    if (ranges.isEmpty())
        throw QuranAudioException(QCoreApplication::translate("QuranAudioService", "لا يوجد مقطع للتشغيل."));
    if (eachAyah == 1 || eachAyah < -1) throw QuranAudioException(kEachAyahTooSmall);
    if (ranges.size() == 1) {
        const QuranAudioRange& r = ranges.first();
        co_await playAyahRange(r.surah, r.fromAyah, r.toAyah, eachAyah, ayahGap, passageGap, repeatCount, talqeen);
        co_return;
    }
    if (repeatCount < -1) throw QuranAudioException(kRepeatCountTooSmall);
    cancelRepeatWait();
    lineUpQueueAt(ranges.first().surah);
    m_rangeQueue = ranges;
    m_rangeIndex = 0;
    clearEachAyah();
    if (eachAyah == 0 && !talqeen.isOn()) {
        m_repeatCount = repeatCount;
        m_repeatGap = passageGap;
        m_repeatRemaining = repeatsLeftOf(repeatCount);
    } else {
        m_eachAyah = eachAyah == 0 ? 1 : eachAyah;
        m_talqeen = talqeen;
        m_passageRepeatsLeft = repeatsLeftOf(repeatCount);
        m_passageGap = passageGap;
        m_repeatCount = m_eachAyah == 1 ? 0 : m_eachAyah;
        m_repeatGap = ayahGap;
        m_repeatRemaining = m_eachAyah == -1 ? -1 : m_eachAyah - 1;
    }
    co_await playQueuedRange(0);
}

QCoro::Task<void> QuranAudioService::playQueuedRange(int index) {
    if (index < 0 || index >= m_rangeQueue.size()) co_return;
    const QuranAudioRange range = m_rangeQueue[index];
    ensureTimedRecitation();
    emitState({.status = QuranPlaybackStatus::loading, .surahNumber = range.surah, .clearError = true});
    const AyahTiming first = co_await requiredTiming(range.surah, range.fromAyah);
    const AyahTiming last = co_await requiredTiming(range.surah, range.toAyah);
    const int intent = takeIntent();
    m_activeTiming.reset();
    m_passageStart = first;
    m_passageEnd = last;
    if (m_eachAyah != 0) {
        m_activeTiming = first;
        m_walkLastAyah = last.ayah;
        m_repeatCount = m_eachAyah == 1 ? 0 : m_eachAyah;
        m_repeatRemaining = m_eachAyah == -1 ? -1 : m_eachAyah - 1;
    }
    m_rangeIndex = index;
    const VoiceSnapshot snapshot = snapshotOf(range.surah, true, toMs(first.start));
    std::weak_ptr<bool> alive = m_alive;
    try {
        co_await loadSurah(range.surah, intent, false);
    } catch (const QuranAudioException&) {
        if (alive.expired()) co_return;
        if (isCurrent(intent) && m_streamLoading && m_state.value().status == QuranPlaybackStatus::error) {
            beginRecovery(snapshot, m_state.value().errorMessage.value_or(QString()));
            co_return;
        }
        throw;
    }
    if (alive.expired() || !isCurrent(intent)) co_return;
    co_await loadSurahTimingsIfAvailable(range.surah);
    co_await publishMedia(
        range.surah, now_playing_titles::range(surahNameOf(range.surah), range.fromAyah, range.toAyah), range.fromAyah);
    if (!isCurrent(intent)) co_return;
    co_await seekToEntry(first);
    if (!isCurrent(intent)) co_return;
    emitState({.status = QuranPlaybackStatus::playing,
               .surahNumber = range.surah,
               .ayahNumber = range.fromAyah,
               .clearError = true,
               .repeatRemaining = m_repeatRemaining,
               .repeatCount = m_repeatCount});
    co_await playOrFail(intent);
}

QCoro::Task<void> QuranAudioService::advanceRangeQueue(microseconds at) {
    if (m_rangeIndex + 1 < m_rangeQueue.size()) {
        co_await playQueuedRange(m_rangeIndex + 1);
        co_return;
    }
    const bool walk = m_eachAyah != 0;
    int& left = walk ? m_passageRepeatsLeft : m_repeatRemaining;
    if (left == -1 || left > 0) {
        if (left > 0) --left;
        if (!walk) emitState({.repeatRemaining = m_repeatRemaining, .repeatCount = m_repeatCount});
        const microseconds heard = std::exchange(m_heardLength, 0us);
        const microseconds wait = walk ? gapAfter(m_passageGap, heard) : gapAfter(m_repeatGap, heard);
        if (wait > 0us) {
            m_rangeWaiting = true;
            const int intent = m_intent;
            m_waitTimer.disconnect();
            connect(&m_waitTimer, &QTimer::timeout, this, [this, intent] {
                if (!isCurrent(intent) || !m_rangeWaiting) return;
                m_rangeWaiting = false;
                emitState({.repeatWaiting = false});
                startDetached([](QuranAudioService* self) -> QCoro::Task<void> {
                    try {
                        co_await self->playQueuedRange(0);
                    } catch (...) {
                        // Starting the list again is best effort; the
                        // state says what failed.
                    }
                }(this));
            });
            m_waitTimer.start(toMs(wait));
            emitState({.repeatWaiting = true});
            co_await m_player->pause();
        } else {
            co_await playQueuedRange(0);
        }
        co_return;
    }
    m_heardLength = 0us;
    forgetRepeats();
    co_await m_player->pause();
    emitState({.status = QuranPlaybackStatus::completed, .position = toMs(at), .repeatRemaining = 0, .repeatCount = 0});
}

QCoro::Task<void> QuranAudioService::advanceRangeQueueQuietly(microseconds at) {
    try {
        co_await advanceRangeQueue(at);
    } catch (const QuranAudioException&) {
        // The state carries the message.
    }
}
