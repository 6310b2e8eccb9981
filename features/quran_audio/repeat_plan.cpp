// Repeats, walks through ayahs, passages and lists of passages: what
// follows a recited unit's end, and the pauses between recitals.
#include "features/quran_audio/repeat_plan.h"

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

// Guards the values callers may pass: 0 means no repeat for each ayah and -1 an endless one.
// Inside the plan m_eachAyah may still be 1, for a walk that recites each ayah once.
const QString kEachAyahTooSmall = QStringLiteral("eachAyah must be at least 2");
const QString kRepeatCountTooSmall = QStringLiteral("repeatCount must be at least 1");

// How many recitals follow the first: 3 gives 2, and both 1 and 0 give 0. The value -1 stands for
// endless and passes through unchanged, so code that counts down must leave it alone.
int repeatsLeftOf(int count) { return count == -1 ? -1 : (count < 1 ? 0 : count - 1); }

// Drops the fraction, so 1999 µs becomes 1 ms. Where a position must not fall short of a unit's
// end, round up instead, as repeatAtFileEnd() does.
milliseconds toMs(microseconds us) { return duration_cast<milliseconds>(us); }

}  // namespace

// Single shot, as one timeout ends one pause. The timer serves both kinds of pause, between units
// and between rounds of a list, and each connects its own handler.
RepeatPlan::RepeatPlan(QuranAudioService& service) : m_service(service) { m_waitTimer.setSingleShot(true); }

// ----- the state of a repeat

bool RepeatPlan::waitPending() const {
    // The timer alone does not tell: once it has fired, the stored resume point or action still
    // waits for endWait() to take it, and that time counts as waiting too.
    return m_waitTimer.isActive() || m_waitResumeAt || m_rangeWaiting || m_waitAfterAction;
}

// Drops a pause together with all it would have done at its end, and the length heard so far. The
// repeat counts stay as they are; a caller that ends the repeat has to clear them too.
void RepeatPlan::cancelRepeatWait() {
    m_waitTimer.stop();
    m_waitResumeAt.reset();
    m_rangeWaiting = false;
    m_waitThen.reset();
    m_waitAfterAction = {};
    m_heardLength = 0us;
    if (m_service.m_state.value().repeatWaiting) m_service.emitState({.repeatWaiting = false});
}

// Setting m_eachAyah to 0 is what ends the walk for the other methods. The counts of the present
// ayah are not touched here.
void RepeatPlan::clearEachAyah() {
    m_eachAyah = 0;
    m_walkLastAyah.reset();
    m_passageRepeatsLeft = 0;
    m_passageGap = {};
    m_talqeen = {};
}

void RepeatPlan::clearPassage() {
    m_passageStart.reset();
    m_passageEnd.reset();
}

void RepeatPlan::clearRangeQueue() {
    m_rangeQueue.clear();
    m_rangeIndex = 0;
}

// Clears silently and leaves both the active ayah and a running pause alone, so the caller has to
// publish the new state.
void RepeatPlan::forgetRepeats() {
    clearPassage();
    clearRangeQueue();
    m_repeatRemaining = 0;
    m_repeatCount = 0;
    clearEachAyah();
}

// Publishes the counts as they stand, so they must be set for the new ayah before this is called.
// The ayah's number goes along only when a surah is loaded.
void RepeatPlan::becomeActive(const AyahTiming& timing) {
    m_activeTiming = timing;
    QuranAudioService::StateChange change{.repeatRemaining = m_repeatRemaining, .repeatCount = m_repeatCount};
    if (m_service.m_transport.m_loadedSurah) change.ayahNumber = timing.ayah;
    m_service.emitState(change);
}

microseconds RepeatPlan::waitAfter(const QuranRepeatGap& gap, microseconds heard) const {
    // The listener's turn takes the place of the pause between recitals of one ayah; the two are
    // not added here.
    if (m_talqeen.isOn()) return m_talqeen.turnAfter(heard);
    return gapAfter(gap, heard);
}

// ----- what follows a unit's end

void RepeatPlan::continueAfterUnit(QCoro::Task<void> step) {
    // The task is handed over as a parameter because the coroutine keeps its parameters, while
    // captures would be gone with the temporary lambda at the first suspension.
    startDetached([](QCoro::Task<void> running) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (const QuranAudioException&) {
            // The state carries the message.
        }
    }(std::move(step)));
}

// Needs both ends of the passage to be set. Called with a position, it does nothing until that
// position reaches the unit's end.
void RepeatPlan::onPassageEnd(milliseconds position) {
    const microseconds at = m_service.m_follower.unitEnd(*m_passageEnd);
    if (microseconds(position) < at) return;
    // Remembers that this end has been dealt with, so that repeatAtFileEnd() does not spend a
    // second repeat on it.
    m_decidedUnit = std::pair{*m_passageEnd, at};
    // Adds up over the passages of a list: after 20 s and then 30 s, the pause before the next
    // round is worked out from 50 s.
    m_heardLength += at - m_service.m_follower.entryOf(*m_passageStart);
    // Must come before the count below: with a list, m_repeatRemaining counts rounds of the whole
    // list, and advanceRangeQueue() spends it.
    if (!m_rangeQueue.isEmpty()) {
        continueAfterUnit(advanceRangeQueueQuietly(at));
        return;
    }
    if (m_repeatRemaining == -1 || m_repeatRemaining > 0) {
        // For three recitals this starts at 2 and goes to 1 and 0; the third end then falls
        // through to the completion below. Endless stays at -1.
        if (m_repeatRemaining > 0) --m_repeatRemaining;
        m_service.emitState({.repeatRemaining = m_repeatRemaining, .repeatCount = m_repeatCount});
        const microseconds wait = gapAfter(m_repeatGap, m_heardLength);
        // Reset after the pause has been worked out from it, so the next recital is measured
        // afresh.
        m_heardLength = 0us;
        repeatAfterGap(m_service.m_follower.entryOf(*m_passageStart), wait, {}, std::nullopt);
        return;
    }
    clearPassage();
    m_repeatRemaining = 0;
    m_repeatCount = 0;
    m_heardLength = 0us;
    startDetachedLogging(m_service.m_transport.m_player->pause(), QStringLiteral("[QuranAudio] passage end: "));
    m_service.emitState(
        {.status = QuranPlaybackStatus::completed, .position = toMs(at), .repeatRemaining = 0, .repeatCount = 0});
}

void RepeatPlan::onAyahEnd(milliseconds position) {
    // A copy, because walkOn() may replace or clear m_activeTiming while it still reads the ayah
    // that has just ended.
    const AyahTiming active = *m_activeTiming;
    const microseconds at = m_service.m_follower.unitEnd(active);
    if (microseconds(position) < at) return;
    m_decidedUnit = std::pair{active, at};
    // The ayah's own repeats come first; the walk moves on when none is left.
    if (m_repeatRemaining == -1 || m_repeatRemaining > 0) {
        if (m_repeatRemaining > 0) --m_repeatRemaining;
        m_service.emitState({.repeatRemaining = m_repeatRemaining, .repeatCount = m_repeatCount});
        const microseconds entry = m_service.m_follower.entryOf(active);
        repeatAfterGap(entry, waitAfter(m_repeatGap, at - entry), {}, std::nullopt);
        return;
    }
    // False means that an open-ended walk is over without a turn to wait for, and the end is
    // handled like that of a plain repeat.
    if (m_eachAyah != 0 && walkOn(active, at)) return;
    m_activeTiming.reset();
    m_repeatRemaining = 0;
    m_repeatCount = 0;
    // The status stays playing and the player is not paused: the recitation runs on past the
    // repeated ayah.
    m_service.emitState(
        {.status = QuranPlaybackStatus::playing, .position = toMs(at), .repeatRemaining = 0, .repeatCount = 0});
}

// Handles the end of the file as the end of the unit in force, the active ayah or else the
// passage. True means that a repeat has taken it over; false that there is no unit or no repeat
// left.
bool RepeatPlan::repeatAtFileEnd() {
    // The last unit of a file ends at the file's end, and the player may say
    // so before the position reaches the unit's end.
    const bool passage = !m_activeTiming && m_passageStart && m_passageEnd;
    if (!m_activeTiming && !passage) return false;
    if (m_repeatRemaining == 0) {
        // Its last recital ended with the file: no repeat is left to show.
        if (m_activeTiming) {
            m_activeTiming.reset();
            m_repeatCount = 0;
            m_service.emitState({.repeatRemaining = 0, .repeatCount = 0});
        }
        return false;
    }
    const AyahTiming unit = m_activeTiming ? *m_activeTiming : *m_passageEnd;
    // A position update may already have handled this same end. Doing it again would take two
    // repeats off for one recital.
    if (!m_decidedUnit || m_decidedUnit->first != unit) {
        // Rounded up, because the end handlers ignore a position short of the unit's end: an end
        // at 5000.4 ms becomes 5001, while 5000 would be taken as not yet there.
        const milliseconds end = std::chrono::ceil<milliseconds>(m_service.m_follower.unitEnd(unit));
        if (passage)
            onPassageEnd(end);
        else
            onAyahEnd(end);
    }
    // The player rests at the file's end: the m_service.m_transport.seek back alone would leave it
    // silent. A pause between recitals starts it when it ends.
    if (!waitPending()) continueAfterUnit(m_service.startQuietly(m_service.m_intent));
    return true;
}

// Carries on after a unit, at once or after a pause. `then` becomes the active ayah first; after
// that `after` runs, or without one the player seeks to `resumeAt`. If both are given, `after`
// wins and the seek is left out.
void RepeatPlan::repeatAfterGap(std::optional<microseconds> resumeAt, microseconds wait, AfterWait after,
                                std::optional<AyahTiming> then) {
    if (wait > 0us) {
        // These three are kept for endWait(), and the first and last also mark the pause as
        // pending.
        m_waitResumeAt = resumeAt;
        m_waitThen = then;
        m_waitAfterAction = std::move(after);
        // The timeout belongs to the playback of this moment. If another start has taken over by
        // then, the handler must do nothing.
        const int intent = m_service.m_intent;
        // The timer is shared and each pause connects anew; an earlier handler left in place would
        // fire along with this one.
        m_waitTimer.disconnect();
        QObject::connect(&m_waitTimer, &QTimer::timeout, &m_waitTimer, [this, intent] {
            if (!m_service.isCurrent(intent)) return;
            m_service.emitState({.repeatWaiting = false});
            // The queued work may run after the service is gone, so this is checked before
            // anything of the service is touched.
            std::weak_ptr<bool> alive = m_service.m_alive;
            // The intent is checked a second time inside, since another start may come between the
            // timeout and the turn of this queued work.
            startDetached(m_service.enqueuePlayback<void>([this, intent, alive]() -> QCoro::Task<void> {
                if (alive.expired() || !m_service.isCurrent(intent)) co_return;
                co_await endWait(intent);
            }));
        });
        m_waitTimer.start(toMs(wait));
        m_service.emitState(
            {.repeatWaiting = true, .repeatWaitEndsAt = Clock::get().now().addMSecs(toMs(wait).count())});
        startDetachedLogging(m_service.m_transport.m_player->pause(), QStringLiteral("[QuranAudio] repeat pause: "));
        return;
    }
    if (then) becomeActive(*then);
    if (after) {
        // The action is moved into the coroutine as a parameter. It may itself be a lambda whose
        // captures its running task reads, so it has to outlive that task.
        continueAfterUnit([](AfterWait action) -> QCoro::Task<void> {
            try {
                co_await action();
            } catch (const QuranAudioException&) {
                // The state carries the message.
            }
        }(std::move(after)));
    } else if (resumeAt) {
        // Seeking is enough here, as this path has not paused the player. After a pause endWait()
        // must also start it again.
        continueAfterUnit(m_service.m_transport.seek(toMs(*resumeAt)));
    }
}

// Puts finishWalk() into the form of an action after a pause, for a walk whose last ayah is
// followed by the listener's turn.
RepeatPlan::AfterWait RepeatPlan::finishWalkLater(microseconds at) {
    return [this, at]() -> QCoro::Task<void> {
        finishWalk(at);
        co_return;
    };
}

// Decides what follows an ayah whose own repeats are done: the next ayah, the next passage of a
// list, the passage again, or the end of the walk. Returns true when it has arranged that itself.
bool RepeatPlan::walkOn(const AyahTiming& timing, microseconds at) {
    const int index = m_service.m_follower.indexOfTiming(timing);
    std::optional<AyahTiming> next;
    // Entries without a length are passed over, since they have no recital to wait for. An ayah
    // that is not in the timings finds no successor.
    if (m_service.m_follower.m_timings && index >= 0)
        for (int i = index + 1; i < m_service.m_follower.m_timings->ayahs.size(); ++i)
            if (m_service.m_follower.m_timings->ayahs[i].end > m_service.m_follower.m_timings->ayahs[i].start) {
                next = m_service.m_follower.m_timings->ayahs[i];
                break;
            }
    // Also true when the last ayah itself has no length: with 5 as the last and empty, ayah 4
    // finds 6 as its successor, which lies past the end.
    const bool finished = !next || (m_walkLastAyah && (next->ayah > *m_walkLastAyah || timing.ayah >= *m_walkLastAyah));
    // The turn after the ayah's final recital; those after its earlier recitals were given by
    // onAyahEnd().
    const microseconds turn = m_talqeen.turnAfter(at - m_service.m_follower.entryOf(timing));
    const bool withTurn = turn > 0us;

    if (!finished && m_service.m_transport.m_loadedSurah) {
        // Set before the ayah changes, as becomeActive() publishes them. For 3 recitals each the
        // count is 3 with 2 left; for a single one it is 0, so no repeat is shown.
        m_repeatCount = m_eachAyah == 1 ? 0 : m_eachAyah;
        m_repeatRemaining = m_eachAyah == -1 ? -1 : m_eachAyah - 1;
        // Without a turn the recitation just runs on into the next ayah, with no seek. With one
        // the player pauses, and the next ayah becomes active when the turn ends.
        if (!withTurn)
            becomeActive(*next);
        else
            repeatAfterGap(m_service.m_follower.entryOf(*next), turn, {}, next);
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
    // Measured from the passage's start, so the pauses between recitals and the repeats of single
    // ayahs do not count towards it.
    m_heardLength += at - m_service.m_follower.entryOf(m_passageStart ? *m_passageStart : timing);
    if (!m_rangeQueue.isEmpty()) {
        // With a turn the ayah stays active until the pause ends; without one it is let go at
        // once, just below.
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
        // During a turn the display stays on the ayah just recited, so the first one becomes
        // active after the wait. Without a turn it becomes active before the pause.
        if (withTurn) {
            repeatAfterGap(m_service.m_follower.entryOf(first), wait, {}, first);
        } else {
            becomeActive(first);
            repeatAfterGap(m_service.m_follower.entryOf(first), wait, {}, std::nullopt);
        }
        return true;
    }
    if (!withTurn)
        finishWalk(at);
    else
        repeatAfterGap(std::nullopt, turn, finishWalkLater(at), std::nullopt);
    return true;
}

// Ends the walk for good: repeats, passage and active ayah are cleared before the completed state
// goes out, so no later position can be taken for another end of the same unit.
void RepeatPlan::finishWalk(microseconds at) {
    clearEachAyah();
    m_activeTiming.reset();
    clearPassage();
    m_repeatRemaining = 0;
    m_repeatCount = 0;
    m_heardLength = 0us;
    startDetachedLogging(m_service.m_transport.m_player->pause(), QStringLiteral("[QuranAudio] walk end: "));
    m_service.emitState(
        {.status = QuranPlaybackStatus::completed, .position = toMs(at), .repeatRemaining = 0, .repeatCount = 0});
}

QCoro::Task<void> RepeatPlan::endWait(int intent) {
    // All three are taken out before the first suspension, so the pause no longer counts as
    // pending and a new one set by the action is not wiped afterwards.
    const std::optional<microseconds> resumeAt = std::exchange(m_waitResumeAt, std::nullopt);
    const std::optional<AyahTiming> then = std::exchange(m_waitThen, std::nullopt);
    AfterWait after = std::exchange(m_waitAfterAction, AfterWait{});
    if (m_service.m_state.value().repeatWaiting) m_service.emitState({.repeatWaiting = false});
    if (then) becomeActive(*then);
    if (after) {
        try {
            co_await after();
        } catch (const QuranAudioException&) {
            // The state carries the message.
        }
    } else if (resumeAt) {
        // The service may go away during the seek, and then its members must not be touched.
        std::weak_ptr<bool> alive = m_service.m_alive;
        try {
            co_await m_service.m_transport.seek(toMs(*resumeAt));
        } catch (const QuranAudioException&) {
            // The state carries the message.
            co_return;
        }
        if (alive.expired()) co_return;
        m_service.m_transport.m_fadeInNext = true;
        // The pause had stopped the player, so the seek alone would leave it silent.
        co_await m_service.startQuietly(intent);
    }
}

// ----- ending a repeat early

QCoro::Task<void> RepeatPlan::endRepeatBody() {
    // Nothing to end: no repeat is shown and no pause holds a resume point, a list round or an
    // action.
    if (m_repeatCount == 0 && !m_waitResumeAt && !m_rangeWaiting && !m_waitAfterAction) co_return;
    // These three are read first, because cancelRepeatWait() below wipes what they are drawn from.
    const bool timerRan = m_waitTimer.isActive();
    const bool resumeOrRange = m_waitResumeAt || m_rangeWaiting;
    const bool afterActionOnly = !resumeOrRange && m_waitAfterAction;
    m_repeatRemaining = 0;
    clearEachAyah();
    m_repeatCount = 0;
    cancelRepeatWait();
    m_service.emitState({.repeatRemaining = 0, .repeatCount = 0});
    // No pause stood between recitals. Clearing the counts is then enough and the present recital
    // plays on, except after a walk's last ayah.
    if (!resumeOrRange) {
        // A turn after a walk's last ayah held the walk open: it ends here
        // rather than leaving the player paused under a playing status.
        if (afterActionOnly) {
            m_activeTiming.reset();
            clearPassage();
            clearRangeQueue();
            co_await m_service.m_transport.m_player->pause();
            m_service.emitState({.status = QuranPlaybackStatus::completed, .repeatRemaining = 0, .repeatCount = 0});
        }
        co_return;
    }
    // A pause between passages or rounds has no active ayah. Ending it ends the whole playback,
    // and the player is already paused.
    if (!m_activeTiming) {
        clearPassage();
        clearRangeQueue();
        m_service.emitState({.status = QuranPlaybackStatus::completed});
        co_return;
    }
    m_activeTiming.reset();
    // If the pause was still running, the player is silent and has to be started again. The new
    // intent keeps work queued for the old one from acting.
    if (timerRan) co_await m_service.startQuietly(m_service.takeIntent());
}

// ----- starts of repeats and passages

QCoro::Task<void> RepeatPlan::repeatAyahBody(int surah, int ayah, int repeatCount, QuranRepeatGap gap) {
    // Zero is refused here, while the passage methods accept it. The check comes before playback
    // is touched, so a bad count leaves everything as it was.
    if (repeatCount != -1 && repeatCount < 1) throw QuranAudioException(kRepeatCountTooSmall);
    const auto [timing, intent] = co_await m_service.beginAyahStart(surah, ayah);
    m_repeatCount = repeatCount;
    m_repeatGap = gap;
    m_repeatRemaining = repeatsLeftOf(repeatCount);
    co_await m_service.haltActivePlayback();
    co_await m_service.m_transport.loadSurah(surah, intent, false);
    if (!m_service.isCurrent(intent)) co_return;
    co_await m_service.m_follower.loadSurahTimingsIfAvailable(surah);
    co_await m_service.publishMedia(surah, now_playing_titles::ayahRepeat(m_service.surahNameOf(surah), ayah), ayah);
    if (!m_service.isCurrent(intent)) co_return;
    // Set after the check, so that a start which has been overtaken does not put its ayah over
    // that of the newer one.
    m_activeTiming = timing;
    co_await m_service.seekToEntry(timing);
    if (!m_service.isCurrent(intent)) co_return;
    m_service.emitState({.status = QuranPlaybackStatus::playing,
                         .surahNumber = surah,
                         .ayahNumber = ayah,
                         .clearError = true,
                         .repeatRemaining = m_repeatRemaining,
                         .repeatCount = m_repeatCount});
    co_await m_service.m_transport.playOrFail(intent);
}

// Plays a passage in one of two ways. Plain, the m_repeat fields count recitals of the whole
// passage. As a walk they count those of the present ayah, and the m_passage fields count the
// passage: eachAyah 3 with repeatCount 2 starts with 2 left for the ayah and 1 for the passage.
QCoro::Task<void> RepeatPlan::playAyahRangeBody(int surah, int fromAyah, int toAyah, int eachAyah,
                                                QuranRepeatGap ayahGap, QuranRepeatGap passageGap, int repeatCount,
                                                QuranTalqeen talqeen) {
    if (eachAyah == 1 || eachAyah < -1) throw QuranAudioException(kEachAyahTooSmall);
    if (toAyah < fromAyah)
        throw QuranAudioException(
            QCoreApplication::translate("QuranAudioService", "نهاية المقطع يجب أن تكون بعد بدايته."));
    if (repeatCount < -1) throw QuranAudioException(kRepeatCountTooSmall);
    m_service.ensureTimedRecitation();
    m_service.emitState({.status = QuranPlaybackStatus::loading, .surahNumber = surah, .clearError = true});
    // Both lookups come before the intent is taken and the old plan is replaced, so a missing
    // timing leaves that plan in place.
    const AyahTiming first = co_await m_service.requiredTiming(surah, fromAyah);
    const AyahTiming last = co_await m_service.requiredTiming(surah, toAyah);
    const int intent = m_service.takeIntent();
    m_service.lineUpQueueAt(surah);
    m_activeTiming.reset();
    m_passageStart = first;
    m_passageEnd = last;
    clearRangeQueue();
    clearEachAyah();
    // A listener's turn needs a stop after each ayah, so it makes the passage a walk even without
    // repeats, with one recital for each ayah.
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
    co_await m_service.haltActivePlayback();
    co_await m_service.m_transport.loadSurah(surah, intent, false);
    // No early return here: a start that has been overtaken still has to reach parkAt() below.
    if (m_service.isCurrent(intent)) {
        co_await m_service.m_follower.loadSurahTimingsIfAvailable(surah);
        co_await m_service.publishMedia(
            surah, now_playing_titles::range(m_service.surahNameOf(surah), fromAyah, toAyah), fromAyah);
    }
    if (m_service.isCurrent(intent)) co_await m_service.seekToEntry(first);
    if (!m_service.isCurrent(intent)) {
        m_service.parkAt(surah, first);
        co_return;
    }
    m_service.emitState({.status = QuranPlaybackStatus::playing,
                         .surahNumber = surah,
                         .ayahNumber = fromAyah,
                         .clearError = true,
                         .repeatRemaining = m_repeatRemaining,
                         .repeatCount = m_repeatCount});
    co_await m_service.m_transport.playOrFail(intent);
}

// Loads and starts one passage of the list. An index outside the list, and so any index into an
// empty one, does nothing.
QCoro::Task<void> RepeatPlan::playQueuedRange(int index) {
    if (index < 0 || index >= m_rangeQueue.size()) co_return;
    // A copy, as the list may be replaced while this waits for timings or loading.
    const QuranAudioRange range = m_rangeQueue[index];
    m_service.ensureTimedRecitation();
    m_service.emitState({.status = QuranPlaybackStatus::loading, .surahNumber = range.surah, .clearError = true});
    const AyahTiming first = co_await m_service.requiredTiming(range.surah, range.fromAyah);
    const AyahTiming last = co_await m_service.requiredTiming(range.surah, range.toAyah);
    const int intent = m_service.takeIntent();
    m_activeTiming.reset();
    m_passageStart = first;
    m_passageEnd = last;
    // In a walk each passage starts with fresh counts for its first ayah, while the rounds left
    // for the list carry over.
    if (m_eachAyah != 0) {
        m_activeTiming = first;
        m_walkLastAyah = last.ayah;
        m_repeatCount = m_eachAyah == 1 ? 0 : m_eachAyah;
        m_repeatRemaining = m_eachAyah == -1 ? -1 : m_eachAyah - 1;
    }
    // Moved on after both timings are found, so a failed lookup leaves the index at the passage
    // before.
    m_rangeIndex = index;
    // Taken before loading, so that a recovery can return to the start of this passage.
    const QuranAudioService::VoiceSnapshot snapshot = m_service.snapshotOf(range.surah, true, toMs(first.start));
    std::weak_ptr<bool> alive = m_service.m_alive;
    try {
        co_await m_service.m_transport.loadSurah(range.surah, intent, false);
    } catch (const QuranAudioException&) {
        if (alive.expired()) co_return;
        // Recovery takes over just for a current start whose stream failed while loading and left
        // an error in the state. Any other failure goes on to the caller.
        if (m_service.isCurrent(intent) && m_service.m_transport.m_streamLoading &&
            m_service.m_state.value().status == QuranPlaybackStatus::error) {
            m_service.m_playbackRecovery.beginRecovery(snapshot,
                                                       m_service.m_state.value().errorMessage.value_or(QString()));
            co_return;
        }
        throw;
    }
    if (alive.expired() || !m_service.isCurrent(intent)) co_return;
    co_await m_service.m_follower.loadSurahTimingsIfAvailable(range.surah);
    co_await m_service.publishMedia(
        range.surah, now_playing_titles::range(m_service.surahNameOf(range.surah), range.fromAyah, range.toAyah),
        range.fromAyah);
    if (!m_service.isCurrent(intent)) co_return;
    co_await m_service.seekToEntry(first);
    if (!m_service.isCurrent(intent)) co_return;
    m_service.emitState({.status = QuranPlaybackStatus::playing,
                         .surahNumber = range.surah,
                         .ayahNumber = range.fromAyah,
                         .clearError = true,
                         .repeatRemaining = m_repeatRemaining,
                         .repeatCount = m_repeatCount});
    co_await m_service.m_transport.playOrFail(intent);
}

// Passages within a round follow each other without a pause; the pause comes between rounds. With
// three passages, the end of index 2 finds no successor and starts the next round or completes.
QCoro::Task<void> RepeatPlan::advanceRangeQueue(microseconds at) {
    if (m_rangeIndex + 1 < m_rangeQueue.size()) {
        co_await playQueuedRange(m_rangeIndex + 1);
        co_return;
    }
    const bool walk = m_eachAyah != 0;
    // In a walk m_repeatRemaining belongs to the present ayah, so the rounds are counted in the
    // other field. The reference lets both cases share the countdown.
    int& left = walk ? m_passageRepeatsLeft : m_repeatRemaining;
    if (left == -1 || left > 0) {
        if (left > 0) --left;
        // A walk skips this, as its published counts are those of the ayah and have not changed
        // here.
        if (!walk) m_service.emitState({.repeatRemaining = m_repeatRemaining, .repeatCount = m_repeatCount});
        const microseconds heard = std::exchange(m_heardLength, 0us);
        const microseconds wait = walk ? gapAfter(m_passageGap, heard) : gapAfter(m_repeatGap, heard);
        if (wait > 0us) {
            // Marks the pause as pending, since this kind stores neither a resume point nor an
            // action.
            m_rangeWaiting = true;
            const int intent = m_service.m_intent;
            m_waitTimer.disconnect();
            QObject::connect(&m_waitTimer, &QTimer::timeout, &m_waitTimer, [this, intent] {
                // A cancelled pause clears the flag, so a late timeout cannot start the list
                // again.
                if (!m_service.isCurrent(intent) || !m_rangeWaiting) return;
                m_rangeWaiting = false;
                m_service.emitState({.repeatWaiting = false});
                startDetached([](RepeatPlan* self) -> QCoro::Task<void> {
                    try {
                        co_await self->playQueuedRange(0);
                    } catch (...) {
                        // Starting the list again is best effort; the
                        // state says what failed.
                    }
                }(this));
            });
            m_waitTimer.start(toMs(wait));
            m_service.emitState({.repeatWaiting = true});
            co_await m_service.m_transport.m_player->pause();
        } else {
            co_await playQueuedRange(0);
        }
        co_return;
    }
    // No rounds are left. The list is cleared before the player pauses and the completed state is
    // published.
    m_heardLength = 0us;
    forgetRepeats();
    co_await m_service.m_transport.m_player->pause();
    m_service.emitState(
        {.status = QuranPlaybackStatus::completed, .position = toMs(at), .repeatRemaining = 0, .repeatCount = 0});
}

// For callers that run the step detached, where nobody would receive the exception.
QCoro::Task<void> RepeatPlan::advanceRangeQueueQuietly(microseconds at) {
    try {
        co_await advanceRangeQueue(at);
    } catch (const QuranAudioException&) {
        // The state carries the message.
    }
}

// Starts a list of passages. The counts are set up once here for the whole list, and
// playQueuedRange() then fills in the passage itself each time.
QCoro::Task<void> RepeatPlan::playRanges(QList<QuranAudioRange> ranges, int eachAyah, QuranRepeatGap ayahGap,
                                         QuranRepeatGap passageGap, int repeatCount, QuranTalqeen talqeen) {
    if (ranges.isEmpty())
        throw QuranAudioException(QCoreApplication::translate("QuranAudioService", "لا يوجد مقطع للتشغيل."));
    if (eachAyah == 1 || eachAyah < -1) throw QuranAudioException(kEachAyahTooSmall);
    // One passage needs no queue, and the plain passage start checks the repeat count itself.
    if (ranges.size() == 1) {
        const QuranAudioRange& r = ranges.first();
        co_await m_service.playAyahRange(r.surah, r.fromAyah, r.toAyah, eachAyah, ayahGap, passageGap, repeatCount,
                                         talqeen);
        co_return;
    }
    if (repeatCount < -1) throw QuranAudioException(kRepeatCountTooSmall);
    // A pause left from earlier playback would otherwise end in the middle of the new list.
    cancelRepeatWait();
    m_service.lineUpQueueAt(ranges.first().surah);
    m_rangeQueue = ranges;
    m_rangeIndex = 0;
    clearEachAyah();
    // The same split as for a single passage: without a walk the m_repeat fields count rounds of
    // the list, with one they count recitals of an ayah and the rounds go to m_passageRepeatsLeft.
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
