/*
 * Drives the recitation service against a fake player, cache store and timings to check that
 * playback survives errors, stalls and changes of voice. The tests start playback, move the fake
 * position to choose the ayah being heard, inject a failure or a switch, and spin the event loop
 * until the published state settles. The fake's record of loads and seeks then shows which source
 * was opened and where playback took up again. The recovery tests run on shortened waits, while
 * the switch tests use the plain rig.
 */
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/recitation_failure.h"
#include "features/quran_audio/test_support/quran_audio_rig.h"

#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

using namespace quran_audio_rig;
using S = QuranPlaybackStatus;

// Text for a lost connection that is told at once: when a file fails, and when a switch cannot
// open the new voice.
const QString kConnection = QStringLiteral("لا اتصال بالإنترنت.");

// The same schedule as the program's, a hundred times faster.
struct FastRecoveryRig : Rig {
    explicit FastRecoveryRig(std::unique_ptr<FakeAudioPlayer> custom = {}) : Rig(true, std::move(custom)) {
        // One attempt follows each entry, so six entries allow six reloads after the first open.
        // Together they last 600 ms.
        service->retryDelays = {10ms, 20ms, 40ms, 80ms, 150ms, 300ms};
        service->stallLimit = 300ms;
        // Kept at full length because it is measured in playback: the tests cross it by moving the
        // fake position, not by waiting.
        service->recoverySettledAfter = 20s;
    }
    void drop(const QString& why = QStringLiteral("network unreachable")) {
        // Code -2 with this text is retried on a stream and worded as a connection failure when it
        // ends playback.
        player->failPlayback(AudioPlayerException(-2, why));
    }
};

TEST(QuranAudioRecoveryTest, ADroppedStreamReconnectsAndPlaysOnFromJustBeforeTheDrop) {
    FastRecoveryRig rig;
    // Long enough for the reconnecting state and the single load to be checked before the first
    // attempt.
    rig.service->retryDelays[0] = 400ms;
    awaitTask(rig.service->playSurah(2));
    rig.player->setPosition(12000ms);
    EXPECT_EQ(rig.state().ayahNumber, 3);
    rig.drop();
    EXPECT_EQ(rig.state().status, S::buffering);
    EXPECT_TRUE(rig.state().reconnecting);
    EXPECT_FALSE(rig.state().errorMessage);
    EXPECT_EQ(rig.player->loadCalls, 1);
    ASSERT_TRUE(audio_test::spinUntil([&] { return !rig.state().reconnecting; }));
    EXPECT_EQ(rig.player->loadCalls, 2);
    // Playback resumes 1500 ms before the drop: 12000 - 1500 = 10500, which still lies in ayah 3.
    EXPECT_EQ(rig.player->seeks.back(), 10500ms);
    EXPECT_EQ(rig.state().status, S::playing);
    EXPECT_EQ(rig.state().ayahNumber, 3);
    EXPECT_TRUE(rig.player->isPlaying());

    // A second drop within 20 s of playback waits the next delay.
    rig.service->retryDelays[1] = 600ms;
    // Playback got from 10500 to 15000 ms, only 4.5 s, so the first recovery has not settled and
    // its count of attempts goes on.
    rig.player->setPosition(15000ms);
    rig.drop();
    // 450 ms is past the first delay of 400 but short of the second of 600, so still reconnecting
    // here proves that the second one is in use.
    audio_test::spinFor(450);
    EXPECT_TRUE(rig.state().reconnecting);
    ASSERT_TRUE(audio_test::spinUntil([&] { return !rig.state().reconnecting; }));

    // After more than 20 s of playback the waits start afresh.
    rig.service->retryDelays = {100ms, 5s, 5s, 5s, 5s, 5s};
    // From 15000 to 40000 ms is more than the 20 s needed to settle. With 5 s in the later
    // entries, only the first delay of 100 ms can finish within the 2000 ms allowed below.
    rig.player->setPosition(40000ms);
    rig.drop();
    ASSERT_TRUE(rig.state().reconnecting);
    ASSERT_TRUE(audio_test::spinUntil([&] { return !rig.state().reconnecting; }, 2000));

    // A pause while reconnecting ends the recovery.
    rig.player->setPosition(41000ms);
    // One second of playback is too little to settle, so the 5 s delay applies and the pause
    // arrives well before the next attempt.
    rig.drop();
    ASSERT_TRUE(rig.state().reconnecting);
    awaitTask(rig.service->pause());
    EXPECT_FALSE(rig.state().reconnecting);
    EXPECT_EQ(rig.state().status, S::paused);
}

TEST(QuranAudioRecoveryTest, SixFailedAttemptsStopWithTheListenersPlace) {
    FastRecoveryRig rig;
    awaitTask(rig.service->playSurah(2));
    rig.player->setPosition(6000ms);
    // The fake keeps failing loads until this is cleared, so it covers all six attempts. It is set
    // after the first open, which has to succeed.
    rig.player->nextLoadFailure =
        std::make_exception_ptr(AudioPlayerException(-2, QStringLiteral("network unreachable")));
    rig.drop();
    ASSERT_TRUE(audio_test::spinUntil([&] { return rig.state().status == S::error; }));
    // One first open and six attempts.
    EXPECT_EQ(rig.player->loadCalls, 7);
    EXPECT_FALSE(rig.state().reconnecting);
    // The text blames the connection because the error was a network one, and names ayah 2, the
    // ayah heard at 6000 ms.
    EXPECT_EQ(rig.state().errorMessage,
              QStringLiteral("انقطع الاتصال بمصدر التلاوة، فتوقفت عند الآية 2 من سورة البقرة. اضغط ▶ للمتابعة من حيث "
                             "توقفت، أو نزّل السورة للاستماع دون اتصال."));

    // ▶ continues from where the listener was.
    rig.player->nextLoadFailure = nullptr;
    // resume() works from the error state, using the place kept when the attempts ran out.
    awaitTask(rig.service->resume());
    EXPECT_EQ(rig.state().status, S::playing);
    EXPECT_EQ(rig.player->seeks.back(), 4850ms);
    EXPECT_EQ(rig.state().ayahNumber, 2);

    // Before any ayah was heard the place is the surah; a short ending is
    // not the connection's fault.
    FastRecoveryRig early;
    // A voice without ayah timings publishes no ayah, so the message can name only the surah.
    awaitTask(early.service->setReciter(kUntimed));
    awaitTask(early.service->playSurah(2));
    // This error is retried too, but it is not a network one, so the final text says only that
    // playback could not go on.
    early.player->nextLoadFailure = std::make_exception_ptr(AudioPlayerException(-13, QStringLiteral("bad data")));
    early.player->failPlayback(AudioPlayerException(-13, QStringLiteral("bad data")));
    ASSERT_TRUE(audio_test::spinUntil([&] { return early.state().status == S::error; }));
    EXPECT_EQ(early.state().errorMessage,
              QStringLiteral("تعذر متابعة التلاوة، فتوقفت في سورة البقرة. اضغط ▶ للمتابعة من حيث توقفت."));
}

TEST(QuranAudioRecoveryTest, OnlyStreamErrorsOutsideALoadAreRetried) {
    TempDir dir;
    {
        // A downloaded file that fails: the failure state at once.
        FastRecoveryRig rig;
        // A path in the store makes the provider answer with a file instead of a stream, and files
        // are not retried.
        rig.store->paths.insert(MemoryCacheStore::key(kTimed, 2),
                                dir.write(QStringLiteral("002.mp3"), QByteArray(9000, 'a')));
        awaitTask(rig.service->playSurah(2));
        rig.drop();
        EXPECT_EQ(rig.state().status, S::error);
        EXPECT_EQ(rig.state().errorMessage, kConnection);
        EXPECT_FALSE(rig.state().reconnecting);
    }
    // With the second code only the message mentions a session, in capitals.
    for (const QString& code : {QStringLiteral("audio-Session"), QStringLiteral("x")}) {
        // An audio-session refusal, in any case, is not retried either.
        FastRecoveryRig rig;
        awaitTask(rig.service->playSurah(2));
        // The probe hands the error straight to the service, so the fake player's own state stays
        // as it was.
        QuranAudioServiceProbe::playbackError(
            *rig.service, std::make_exception_ptr(AudioPlatformException(code, QStringLiteral("SESSION lost"))));
        EXPECT_EQ(rig.state().status, S::error) << code.toStdString();
        EXPECT_FALSE(rig.state().reconnecting);
    }
    {
        // A platform abort changes nothing.
        FastRecoveryRig rig;
        awaitTask(rig.service->playSurah(2));
        QuranAudioServiceProbe::playbackError(
            *rig.service, std::make_exception_ptr(AudioPlatformException(QStringLiteral("abort"), QString())));
        EXPECT_EQ(rig.state().status, S::playing);
    }
    {
        // A copy that finished downloading while reconnecting plays at once.
        FastRecoveryRig rig;
        // Waits of 10 s cannot end within the 2000 ms allowed below, so only the appearance of the
        // file can finish this recovery.
        rig.service->retryDelays = {10s, 10s, 10s, 10s, 10s, 10s};
        awaitTask(rig.service->playSurah(2));
        rig.player->setPosition(6000ms);
        // Added after playback began, so the first load was still the stream.
        rig.store->paths.insert(MemoryCacheStore::key(kTimed, 2),
                                dir.write(QStringLiteral("002.mp3"), QByteArray(9000, 'a')));
        rig.drop();
        ASSERT_TRUE(audio_test::spinUntil([&] { return !rig.state().reconnecting; }, 2000));
        EXPECT_EQ(rig.player->loadedSources.back(), AudioSource::file(dir.file(QStringLiteral("002.mp3"))));
        EXPECT_EQ(rig.state().status, S::playing);
    }
}

TEST(QuranAudioRecoveryTest, StallsAndShortEndingsStartARecovery) {
    {
        FastRecoveryRig rig;
        awaitTask(rig.service->playSurah(2));
        rig.player->setPosition(3000ms);
        rig.player->publish(true, AudioProcessingState::buffering);
        // Half the stall limit of 300 ms.
        audio_test::spinFor(150);
        rig.player->publish(true, AudioProcessingState::ready);  // recovered in time
        // 150 + 300 = 450 ms since buffering began: a stall watch that survived the ready report
        // would have fired by now.
        audio_test::spinFor(300);
        EXPECT_FALSE(rig.state().reconnecting);
        rig.player->publish(true, AudioProcessingState::buffering);
        ASSERT_TRUE(audio_test::spinUntil([&] { return rig.state().reconnecting; }, 1000));
    }
    {
        // The stream says it ended at 2 s; its last ayah starts at 9.1 s.
        FastRecoveryRig rig;
        // Holds the attempt back, so the checks see the recovery still waiting.
        rig.service->retryDelays[0] = 5s;
        awaitTask(rig.service->playSurah(2));
        rig.player->setPosition(2000ms);
        // The end reported at 2000 ms comes before the last ayah's start, so it is taken as a lost
        // stream and not as the surah's end.
        rig.complete();
        EXPECT_TRUE(rig.state().reconnecting);
        EXPECT_EQ(rig.state().status, S::buffering);
    }
}

// A player that opens every source and then never gets going: playing,
// but loading or buffering for ever, with no position.
class NeverStartingPlayer : public FakeAudioPlayer {
public:
    explicit NeverStartingPlayer(AudioProcessingState stuck) : m_stuck(stuck) {}
    // Replaces the fake's start: the service is told that the player is playing, yet no position
    // ever follows, so nothing counts as heard.
    QCoro::Task<void> play() override {
        ++playCalls;
        // Reported after the start returned, as a back end's own events are.
        QTimer::singleShot(0, this, [this] { publish(true, m_stuck); });
        // Makes this a coroutine that finishes at once, so the start itself looks successful and
        // only the silence after it can reveal the trouble.
        co_return;
    }

private:
    AudioProcessingState m_stuck;
};

TEST(QuranAudioRecoveryTest, AStreamThatNeverStartsIsTriedAgainThenToldInOneSentence) {
    for (const AudioProcessingState stuck : {AudioProcessingState::loading, AudioProcessingState::buffering}) {
        SCOPED_TRACE(int(stuck));
        FastRecoveryRig rig(std::make_unique<NeverStartingPlayer>(stuck));
        // Each open is given up after 100 ms without a start.
        rig.service->startLimit = 100ms;
        // Only the start's own limit can end this wait.
        rig.service->stallLimit = std::chrono::hours(1);
        awaitTask(rig.service->playSurah(2));
        // Until the limit runs out, the published status follows the state the player is stuck in;
        // once recovery begins it is buffering in both cases.
        const S spinning = stuck == AudioProcessingState::loading ? S::loading : S::buffering;
        ASSERT_TRUE(audio_test::spinUntil([&] { return rig.state().status == spinning; }, 1000));
        ASSERT_TRUE(audio_test::spinUntil([&] { return rig.state().reconnecting; }, 1000));
        EXPECT_EQ(rig.state().status, S::buffering);
        // Seven starts of 100 ms and 600 ms of delays make about 1.3 s, well inside the 5 s
        // allowed.
        ASSERT_TRUE(audio_test::spinUntil([&] { return rig.state().status == S::error; }, 5000));
        // The first open and one for each of the six delays.
        EXPECT_EQ(rig.player->loadCalls, 7);
        EXPECT_FALSE(rig.state().reconnecting);
        // No position was ever reported, so the place is the surah's first ayah. No network error
        // was seen either, so the connection is not mentioned.
        EXPECT_EQ(rig.state().errorMessage,
                  QStringLiteral("تعذر متابعة التلاوة، فتوقفت عند الآية 1 من سورة البقرة. اضغط ▶ للمتابعة من حيث "
                                 "توقفت."));
        EXPECT_FALSE(rig.player->isPlaying());
    }
}

// A stream the back end finds no sound in, before any was heard, cannot
// be played at all: said at once, not tried again. Heard first, the same
// end is a drop like any other.
TEST(QuranAudioRecoveryTest, AStreamWithNoSoundInItIsToldAtOnce) {
    const AudioPlayerException noSound(-17,
                                       QStringLiteral("unrecognized file format: Failed to recognize file format."));
    {
        FastRecoveryRig rig;
        awaitTask(rig.service->playSurah(2));
        // No position has been set since the load, so nothing counts as heard and the error is a
        // refusal at the start.
        rig.player->failPlayback(noSound);
        EXPECT_EQ(rig.state().status, S::error);
        EXPECT_EQ(rig.state().errorMessage, recitationNotAudioMessage());
        EXPECT_FALSE(rig.state().reconnecting);
        // The first three delays add up to 70 ms, so a retry would have raised the load count
        // within this time.
        audio_test::spinFor(100);
        EXPECT_EQ(rig.player->loadCalls, 1);
    }
    {
        FastRecoveryRig rig;
        rig.service->retryDelays[0] = 5s;
        awaitTask(rig.service->playSurah(2));
        // Moving the position marks the source as heard, which turns the same exception into a
        // drop.
        rig.player->setPosition(3000ms);
        rig.player->failPlayback(noSound);
        EXPECT_TRUE(rig.state().reconnecting);
    }
}

TEST(QuranAudioRecoveryTest, TheQueuesNextSurahThatWillNotOpenIsTriedAgain) {
    FastRecoveryRig rig;
    rig.service->continueToNextSurah = true;
    awaitTask(rig.service->playSurah(2));
    // Set once surah 2 is open, so the first load to fail is that of surah 3.
    rig.player->nextLoadFailure =
        std::make_exception_ptr(AudioPlayerException(-2, QStringLiteral("network unreachable")));
    // Far beyond the last ayah's start, so the completion counts as a real end and the queue
    // advances.
    rig.player->setPosition(59000ms);
    rig.complete();
    ASSERT_TRUE(audio_test::spinUntil([&] { return rig.state().reconnecting; }));
    // The queue has already moved on: the recovery is for surah 3, not for the one that ended.
    EXPECT_EQ(rig.state().surahNumber, 3);
    rig.player->nextLoadFailure = nullptr;
    ASSERT_TRUE(audio_test::spinUntil([&] { return !rig.state().reconnecting; }));
    EXPECT_EQ(rig.state().status, S::playing);
    EXPECT_EQ(rig.state().surahNumber, 3);
    EXPECT_EQ(rig.player->loadedSources.back().location(),
              QStringLiteral("https://audio.test/talvorin_qaloon/003.mp3"));
}

TEST(QuranAudioRecoveryTest, AListContinuesInItsPassageAfterReconnecting) {
    FastRecoveryRig rig;
    // A length that fits the timings below, whose last ayah ends at 1300 ms.
    rig.player->nextLength = 1500ms;
    rig.timings->surahs.insert(3, SurahAyahTimings{kTimed, 3, {at(1, 0, 300), at(2, 500, 800), at(3, 1000, 1300)}});
    awaitTask(rig.service->playAyahRanges({{3, 1, 1}, {3, 2, 3}}, 0, {}, {}, 3));
    // 300 ms is the end of ayah 1 and so of the first passage; the list moves on to the passage
    // 2..3.
    rig.player->setPosition(300ms);
    ASSERT_TRUE(audio_test::spinUntil([&] { return rig.state().ayahNumber == 2; }));
    rig.player->setPosition(600ms);
    rig.drop();
    ASSERT_TRUE(audio_test::spinUntil([&] { return !rig.state().reconnecting; }));
    EXPECT_EQ(rig.state().repeatCount, 3);
    // The drop came in the first of three rounds, so two are still to come. A snapshot without the
    // repeat plan would lose this count.
    EXPECT_EQ(rig.state().repeatRemaining, 2);
    // The passage 2..3 is still the one in play: its end moves on to the
    // list's next round rather than completing.
    rig.player->setPosition(1300ms);
    ASSERT_TRUE(audio_test::spinUntil([&] { return rig.state().ayahNumber == 1; }));
    EXPECT_EQ(rig.state().repeatRemaining, 1);
}

TEST(QuranAudioRecoveryTest, APassageOfAListWhoseStreamWillNotOpenIsTriedAgain) {
    FastRecoveryRig rig;
    rig.player->nextLength = 1500ms;
    const QList<AyahTiming> three{at(1, 0, 300), at(2, 500, 800), at(3, 1000, 1300)};
    rig.timings->surahs.insert(3, SurahAyahTimings{kTimed, 3, three});
    rig.timings->surahs.insert(5, SurahAyahTimings{kTimed, 5, three});
    // The passages lie in different surahs, so moving to the second needs a new load, and that
    // load is the one made to fail.
    awaitTask(rig.service->playAyahRanges({{3, 1, 1}, {5, 2, 3}}));
    rig.player->nextLoadFailure =
        std::make_exception_ptr(AudioPlayerException(-2, QStringLiteral("network unreachable")));
    // Ends the passage 1..1 of surah 3.
    rig.player->setPosition(300ms);
    ASSERT_TRUE(audio_test::spinUntil([&] { return rig.state().reconnecting; }));
    EXPECT_EQ(rig.state().surahNumber, 5);
    rig.player->nextLoadFailure = nullptr;
    ASSERT_TRUE(audio_test::spinUntil([&] { return !rig.state().reconnecting; }));
    EXPECT_EQ(rig.state().status, S::playing);
    EXPECT_EQ(rig.player->loadedSources.back().location(),
              QStringLiteral("https://audio.test/talvorin_qaloon/005.mp3"));
    EXPECT_EQ(rig.player->seeks.back(), 500ms);  // where the passage begins
    // The end of the last passage in a list played once, so playback completes. The restored plan
    // must still know that end.
    rig.player->setPosition(1300ms);
    EXPECT_EQ(rig.state().status, S::completed);
}

TEST(QuranAudioSwitchTest, ANewVoiceGoesOnAtTheAyahBeingHeard) {
    Rig rig;
    // The other voice recites ayah 2 at different times, so a position carried over unchanged
    // would show up in the seeks below.
    rig.timings->others.insert(
        MemoryCacheStore::key(kOtherTimed, 2),
        SurahAyahTimings{kOtherTimed, 2, {at(1, 0, 5000), at(2, 6000, 11000), at(3, 11500, 16000)}});
    // The rig's service already holds this voice.
    EXPECT_EQ(awaitTask(rig.service->switchReciter(kTimed)).outcome, QuranReciterSwitchOutcome::unchanged);
    // An unknown id is answered with the provider's error as text; the task itself does not fail.
    EXPECT_EQ(
        awaitTask(rig.service->switchReciter(QStringLiteral("nobody"))),
        (QuranReciterSwitch{QuranReciterSwitchOutcome::kept, QStringLiteral("Unsupported Quran reciter: nobody")}));

    awaitTask(rig.service->playSurah(2));
    rig.player->setPosition(7000ms);
    EXPECT_EQ(awaitTask(rig.service->switchReciter(kOtherTimed)).outcome, QuranReciterSwitchOutcome::continued);
    EXPECT_EQ(rig.state().reciterId, kOtherTimed);
    EXPECT_EQ(rig.player->loadedSources.back().location(), QStringLiteral("https://audio.test/other_timed/002.mp3"));
    // Entry lies 350 ms before the ayah's start: 6000 - 350 = 5650. The old position of 7000 ms is
    // not reused.
    EXPECT_EQ(rig.player->seeks.back(), 5650ms);  // ayah 2 in the new voice
    EXPECT_EQ(rig.state().ayahNumber, 2);
    EXPECT_EQ(rig.state().status, S::playing);
    EXPECT_EQ(rig.state().queue, (QList<QuranQueueItem>{{kOtherTimed, 2}}));

    // A voice without ayah timings starts the surah afresh, unless the
    // switch came in the surah's first seconds.
    rig.player->setPosition(300000ms);
    EXPECT_EQ(awaitTask(rig.service->switchReciter(kUntimed)).outcome, QuranReciterSwitchOutcome::fromSurahStart);
    EXPECT_EQ(rig.player->seeks.back(), 0ms);
    awaitTask(rig.service->switchReciter(kTimed));
    awaitTask(rig.service->stop());
    // With an untimed voice there is no ayah to carry over. At 1000 ms hardly anything has been
    // heard, so starting the surah again still counts as continued.
    awaitTask(rig.service->setReciter(kUntimed));
    awaitTask(rig.service->playSurah(5));
    rig.player->setPosition(1000ms);
    EXPECT_EQ(awaitTask(rig.service->switchReciter(kOtherTimed)).outcome, QuranReciterSwitchOutcome::continued);

    // Nothing under way: the new voice is simply current.
    awaitTask(rig.service->stop());
    // With playback stopped, the switch only adopts the voice and starts nothing.
    EXPECT_EQ(awaitTask(rig.service->switchReciter(kTimed)).outcome, QuranReciterSwitchOutcome::nothingPlaying);
    EXPECT_EQ(rig.state().reciterId, kTimed);
    EXPECT_EQ(rig.state().status, S::idle);
}

TEST(QuranAudioSwitchTest, ARepeatIsCarriedAndAFailedVoiceLeavesTheOldOnePlaying) {
    Rig rig;
    rig.timings->others.insert(
        MemoryCacheStore::key(kOtherTimed, 2),
        SurahAyahTimings{kOtherTimed, 2, {at(1, 0, 5000), at(2, 6000, 11000), at(3, 11500, 16000)}});
    awaitTask(rig.service->repeatAyah(2, 2, 4));
    rig.player->setPosition(9000ms);  // ayah 2's unit end: one recital done
    // Of four recitals one is done and the second is under way, which leaves two.
    ASSERT_EQ(rig.state().repeatRemaining, 2);
    EXPECT_EQ(awaitTask(rig.service->switchReciter(kOtherTimed)).outcome, QuranReciterSwitchOutcome::continued);
    EXPECT_EQ(rig.state().ayahNumber, 2);
    EXPECT_EQ(rig.state().repeatRemaining, 2);
    // The ayah's unit ends where ayah 3 is entered, 11500 - 350 = 11150. This finishes the second
    // recital, so the count falls to 1 and playback returns to the ayah's entry at 5650 ms.
    rig.player->setPosition(11150ms);  // the new voice's ayah 2 ends later
    EXPECT_EQ(rig.state().repeatRemaining, 1);
    EXPECT_EQ(rig.player->seeks.back(), 5650ms);

    // A voice that lacks a surah in play changes nothing.
    awaitTask(rig.service->playSurah(11));
    const auto lacking = awaitTask(rig.service->switchReciter(kFirstTen));
    EXPECT_EQ(lacking,
              (QuranReciterSwitch{QuranReciterSwitchOutcome::kept, QStringLiteral("قارئ العشر لم يسجّل سورة هود.")}));
    EXPECT_EQ(rig.state().reciterId, kOtherTimed);

    // A stream that cannot be opened puts the old voice back where it was.
    awaitTask(rig.service->playSurah(2));
    rig.player->setPosition(7000ms);
    const int loads = rig.player->loadCalls;
    // Holding the load lets the test fail the new voice's open and nothing else.
    rig.player->holdLoads = true;
    // Followed and not awaited, because the switch cannot finish until the held load is answered.
    auto failed = audio_test::follow(rig.service->switchReciter(kTimed));
    ASSERT_TRUE(audio_test::spinUntil([&] { return rig.player->heldLoads().size() == 1; }));
    // Must be cleared before the rejection: the service then reloads the old voice, and that load
    // would otherwise be held as well.
    rig.player->holdLoads = false;
    rig.player->heldLoads()[0]->reject(AudioPlayerException(-2, QStringLiteral("network unreachable")));
    ASSERT_TRUE(audio_test::spinUntil([&] { return failed->done; }));
    EXPECT_EQ(*failed->value, (QuranReciterSwitch{QuranReciterSwitchOutcome::kept, kConnection}));
    // One load for the new voice that failed and one to bring back the old voice.
    EXPECT_EQ(rig.player->loadCalls, loads + 2);
    EXPECT_EQ(rig.player->loadedSources.back().location(), QStringLiteral("https://audio.test/other_timed/002.mp3"));
    EXPECT_EQ(rig.state().reciterId, kOtherTimed);
    // Returned to the exact position, without the step back that follows a dropped stream.
    EXPECT_EQ(rig.player->seeks.back(), 7000ms);
    EXPECT_EQ(rig.state().status, S::playing);
}

TEST(QuranAudioSwitchTest, APassageAndAListWaitingToStartAgainGoOnInTheNewVoice) {
    Rig rig;
    rig.player->nextLength = 1500ms;
    const QList<AyahTiming> three{at(1, 0, 300), at(2, 500, 800), at(3, 1000, 1300)};
    rig.timings->surahs.insert(3, SurahAyahTimings{kTimed, 3, three});
    rig.timings->others.insert(MemoryCacheStore::key(kOtherTimed, 3), SurahAyahTimings{kOtherTimed, 3, three});

    // A passage (no walk) is carried and continues at the ayah heard.
    awaitTask(rig.service->playAyahRange(3, 2, 3));
    rig.player->setPosition(1100ms);
    EXPECT_EQ(awaitTask(rig.service->switchReciter(kOtherTimed)).outcome, QuranReciterSwitchOutcome::continued);
    // 350 ms before ayah 3 would be 650, inside ayah 2, so the entry is held at ayah 2's end, 800
    // ms.
    EXPECT_EQ(rig.player->seeks.back(), 800ms);
    EXPECT_EQ(rig.state().ayahNumber, 3);
    rig.player->setPosition(1300ms);
    EXPECT_EQ(rig.state().status, S::completed);  // the passage's end in the new voice

    // During the pause before the list starts again: the new voice at once,
    // and the list starts in it.
    awaitTask(rig.service->switchReciter(kTimed));
    // Two rounds with a gap between them; the switch below comes during that gap.
    awaitTask(rig.service->playAyahRanges({{3, 1, 1}, {3, 2, 2}}, 0, {}, QuranRepeatGap::fromCode(-1), 2));
    rig.player->setPosition(300ms);
    ASSERT_TRUE(audio_test::spinUntil([&] { return rig.state().ayahNumber == 2; }));
    // The end of the passage 2..2 and with it of the first round, so the pause begins.
    rig.player->setPosition(800ms);
    ASSERT_TRUE(audio_test::spinUntil([&] { return rig.state().repeatWaiting; }));
    EXPECT_EQ(awaitTask(rig.service->switchReciter(kOtherTimed)).outcome, QuranReciterSwitchOutcome::continued);
    EXPECT_EQ(rig.state().reciterId, kOtherTimed);
    // The second round starts at once in the new voice, from the list's first passage, without the
    // rest of the pause.
    ASSERT_TRUE(audio_test::spinUntil([&] { return rig.player->isPlaying(); }));
    EXPECT_EQ(rig.player->loadedSources.back().location(), QStringLiteral("https://audio.test/other_timed/003.mp3"));
    EXPECT_EQ(rig.state().ayahNumber, 1);
}

TEST(QuranAudioSwitchTest, TheQueueIsRevoicedAndATafsirVoiceIsStopped) {
    Rig rig;
    rig.service->continueToNextSurah = true;
    awaitTask(rig.service->playSurah(3));
    rig.player->setPosition(1000ms);  // within the first seconds: nothing to carry is missed
    EXPECT_EQ(awaitTask(rig.service->switchReciter(kFirstTen)).outcome, QuranReciterSwitchOutcome::continued);
    // The expected queue holds only the surahs the new voice has, so it stops at surah 10 instead
    // of running to the end of the Quran.
    QList<QuranQueueItem> ten;
    for (int s = 1; s <= 10; ++s) ten.append({kFirstTen, s});
    EXPECT_EQ(rig.state().queue, ten);
    // The index counts from zero, so 2 is surah 3, the one playing.
    EXPECT_EQ(rig.state().queueIndex, 2);

    // From here the service holds a tafsir voice, whose playback is not carried into a recitation.
    awaitTask(rig.service->switchReciter(kTafsir));
    EXPECT_TRUE(rig.service->holdsTafsir());
    EXPECT_TRUE(rig.service->isTafsirVoice(kTafsir));
    EXPECT_FALSE(rig.service->isTafsirVoice(QStringLiteral("nobody")));
    EXPECT_EQ(awaitTask(rig.service->switchReciter(kTimed)).outcome, QuranReciterSwitchOutcome::nothingPlaying);
    EXPECT_EQ(rig.state().status, S::idle);
    // One stop over both switches, after which the service stays idle in the new voice.
    EXPECT_EQ(rig.player->stopCalls, 1);
}

}  // namespace
