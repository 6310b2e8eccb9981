/*
 * Drives SessionSafeAudioPlayer over a fake whose play() can be held open, so each test chooses
 * what the fake publishes before the start succeeds or fails. The tests then compare three
 * effects: the error the caller receives, the lines logged and the pauses that reach the fake. The
 * last test covers plain forwarding of loads, seeks, stops and playback errors.
 */
#include "platform/audio/session_safe_audio_player.h"

#include "platform/audio/test_support/audio_test_support.h"
#include "platform/audio/test_support/fake_audio_player.h"
#include "testing/debug_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using audio_test::await;
using audio_test::follow;
using audio_test::spinUntil;

namespace {

// `fake` points into the object `player` owns, so it dangles once `player` is reset.
struct Harness {
    FakeAudioPlayer* fake;
    std::unique_ptr<SessionSafeAudioPlayer> player;
};

// The raw pointer is taken before the move, which empties `fake`.
Harness makeHeldPlayer() {
    auto fake = std::make_unique<FakeAudioPlayer>();
    fake->holdPlays = true;
    FakeAudioPlayer* raw = fake.get();
    return {raw, std::make_unique<SessionSafeAudioPlayer>(std::move(fake))};
}

const QString logPrefix = QStringLiteral("[SessionSafeAudioPlayer] play failed: ");

}  // namespace

TEST(SessionSafeAudioPlayer, FailedStartIsLoggedAndOnlyARefusalWhilePlayingIsPaused) {
    struct Case {
        const char* name;
        std::exception_ptr failure;
        QString text;
        bool playingWhenItFails;
        bool expectPause;
    };
    // A pause needs both conditions: an AudioPlatformException and a player that says it is
    // playing. The first row has both, the second lacks the playing state, and the other three
    // fail with other exception types.
    const Case cases[] = {
        {"refused while playing", std::make_exception_ptr(AudioPlatformException("busy", "the device is taken")),
         "the device is taken", true, true},
        {"refused while not playing", std::make_exception_ptr(AudioPlatformException("busy", "the device is taken")),
         "the device is taken", false, false},
        {"player error while playing", std::make_exception_ptr(AudioPlayerException(-13, "loading failed")),
         "loading failed", true, false},
        {"nothing loaded while playing", std::make_exception_ptr(StateError("Nothing is loaded to play")),
         "Nothing is loaded to play", true, false},
        {"foreign error while playing", std::make_exception_ptr(std::runtime_error("odd")), "odd", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DebugCapture log;
        // A new pair for each case, so the fake's counters start from zero and pauseCalls can be
        // compared with exactly 0 or 1.
        auto [fake, player] = makeHeldPlayer();
        auto outcome = follow(player->play());
        // A QCoro task runs at once up to its first suspension, so the held start exists without
        // the event loop turning.
        ASSERT_EQ(fake->heldPlays().size(), 1u);

        // The back end claims to play, then the start request fails.
        fake->publish(c.playingWhenItFails, AudioProcessingState::ready);
        fake->heldPlays()[0]->reject(c.failure);
        ASSERT_TRUE(spinUntil([&] { return outcome->done; }));

        // The caller that waits still gets the very failure.
        ASSERT_TRUE(outcome->error);
        // Equal exception pointers refer to the same exception object, which is stricter than
        // comparing types or messages.
        EXPECT_EQ(outcome->error, c.failure);
        EXPECT_EQ(log.count(logPrefix + c.text), 1) << log.lines().join('\n').toStdString();
        EXPECT_EQ(log.count(logPrefix), 1);
        // No further spinning is needed: the wrapper starts the pause before it rethrows, and the
        // fake counts it before anything can suspend.
        EXPECT_EQ(fake->pauseCalls, c.expectPause ? 1 : 0);
        // For "refused while playing" this is true && !true, so stopped; for "player error while
        // playing" it is true && !false, so still playing.
        EXPECT_EQ(player->isPlaying(), c.playingWhenItFails && !c.expectPause);
    }
}

TEST(SessionSafeAudioPlayer, SuccessfulStartIsThePlayersOwn) {
    DebugCapture log;
    auto [fake, player] = makeHeldPlayer();
    std::vector<AudioPlayerState> seen;
    auto subscription = player->playerState().subscribe([&](const AudioPlayerState& s) { seen.push_back(s); });

    auto outcome = follow(player->play());
    EXPECT_FALSE(outcome->done);  // waits for the inner start
    fake->publish(true, AudioProcessingState::ready);
    fake->heldPlays()[0]->resolve(true);
    ASSERT_TRUE(spinUntil([&] { return outcome->done; }));

    EXPECT_FALSE(outcome->error);
    EXPECT_EQ(fake->playCalls, 1);
    EXPECT_EQ(fake->pauseCalls, 0);
    EXPECT_EQ(log.count(logPrefix), 0);
    // What the inner player publishes is what this player publishes.
    EXPECT_EQ(seen, (std::vector<AudioPlayerState>{{true, AudioProcessingState::ready}}));
}

TEST(SessionSafeAudioPlayer, LateRefusalAfterTheCallerMovedOnPausesWhateverPlaysThen) {
    DebugCapture log;
    auto [fake, player] = makeHeldPlayer();
    {
        // Started and not awaited: the task is dropped at once.
        auto dropped = player->play();
        // Dropping the task does not cancel the coroutine; it stays suspended on the held start
        // and resumes when that is settled.
        Q_UNUSED(dropped);
    }
    // Meanwhile the player went on to play something.
    fake->publish(true, AudioProcessingState::ready);
    audio_test::spinFor(20);
    EXPECT_EQ(log.count(logPrefix), 0);

    fake->heldPlays()[0]->reject(AudioPlatformException("interrupted", "session lost"));
    // With the task dropped there is no outcome to wait on, so the log line and the pause count
    // are what show that the coroutine resumed.
    ASSERT_TRUE(spinUntil([&] { return log.count(logPrefix + "session lost") == 1; }));
    ASSERT_TRUE(spinUntil([&] { return fake->pauseCalls == 1; }));
    EXPECT_FALSE(player->isPlaying());
}

TEST(SessionSafeAudioPlayer, FailingCorrectivePauseIsIgnored) {
    DebugCapture log;
    auto [fake, player] = makeHeldPlayer();
    // The fake counts the pause and then throws, before it publishes a stopped state.
    fake->nextPauseFailure = std::make_exception_ptr(AudioPlatformException("busy", "cannot pause"));
    auto outcome = follow(player->play());
    fake->publish(true, AudioProcessingState::ready);
    const auto failure = std::make_exception_ptr(AudioPlatformException("busy", "refused"));
    fake->heldPlays()[0]->reject(failure);
    ASSERT_TRUE(spinUntil([&] { return outcome->done; }));

    EXPECT_EQ(outcome->error, failure);  // the start's failure, not the pause's
    EXPECT_EQ(fake->pauseCalls, 1);
    // One line only: the pause's own failure is swallowed without being logged.
    EXPECT_EQ(log.count(logPrefix), 1);
}

TEST(SessionSafeAudioPlayer, RefusalArrivingAfterThePlayerIsGoneDoesNotCrash) {
    DebugCapture log;
    auto [fake, player] = makeHeldPlayer();
    auto outcome = follow(player->play());
    // This shared pointer keeps the held start alive after the fake and its list are destroyed, so
    // it can still be settled.
    auto held = fake->heldPlays()[0];
    // Published as playing so that the refusal gets as far as the check on the inner player, which
    // must find the guarded pointer null by then.
    fake->publish(true, AudioProcessingState::ready);
    player.reset();  // the fake goes with it

    held->reject(AudioPlatformException("busy", "refused"));
    ASSERT_TRUE(spinUntil([&] { return outcome->done; }));
    EXPECT_TRUE(outcome->error);
    // The failure is still logged and delivered. pauseCalls cannot be checked here, as `fake` no
    // longer points at a live object.
    EXPECT_EQ(log.count(logPrefix + "refused"), 1);
}

TEST(SessionSafeAudioPlayer, PassesOtherOperationsAndErrorsThrough) {
    auto fake = std::make_unique<FakeAudioPlayer>();
    FakeAudioPlayer* inner = fake.get();
    SessionSafeAudioPlayer player(std::move(fake));
    int errors = 0;
    QObject::connect(&player, &AudioPlayer::playbackError, [&](const AudioPlayerException& e) {
        ++errors;
        EXPECT_EQ(e.code(), -13);
    });

    // The fake opens no file, so the path need not exist. The 1000 ms answered is its default
    // nextLength of one second, unrelated to the clip end of 95,500 ms, which is checked on the
    // recorded source.
    auto loaded = await(player.load(AudioSource::file("/tmp/x.mp3").clippedTo(std::chrono::milliseconds(95'500))));
    ASSERT_TRUE(loaded && !loaded->error);
    EXPECT_EQ(*loaded->value, std::chrono::milliseconds(1000));
    ASSERT_EQ(inner->loadedSources.size(), 1u);
    EXPECT_EQ(inner->loadedSources[0].clipEnd(), std::chrono::milliseconds(95'500));

    ASSERT_TRUE(await(player.seek(std::chrono::milliseconds(250))));
    // Read from the wrapper although the fake set it: both use the same streams, handed over in
    // the wrapper's constructor.
    EXPECT_EQ(player.position().value(), std::chrono::milliseconds(250));
    ASSERT_TRUE(await(player.stop()));
    EXPECT_EQ(player.processingState(), AudioProcessingState::idle);
    EXPECT_EQ(inner->stopCalls, 1);

    // Emitted by the inner player and received from the wrapper, which connects the two signals
    // when constructed.
    inner->failPlayback(AudioPlayerException(-13, "loading failed"));
    EXPECT_EQ(errors, 1);
}
