/*
 * Checks AdhanPlayer in two settings. The fixture's tests drive a scripted fake player beneath the
 * real session-safe wrapper, so loads, failures and state changes come when a test asks for them;
 * the AdhanPlayerAudio tests play generated WAV files through mpv with its null output. In both,
 * follow() starts playAdhan and records its outcome, and spinUntil() waits for a condition before
 * the next step, because the coroutine may need several events to get there.
 */
#include "features/adhan/adhan_player.h"

#include "platform/audio/mpv_audio_player.h"
#include "platform/audio/session_safe_audio_player.h"
#include "platform/audio/test_support/audio_test_support.h"
#include "platform/audio/test_support/fake_audio_player.h"
#include "platform/base/teardown.h"
#include "testing/debug_capture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using audio_test::follow;
using audio_test::spinFor;
using audio_test::spinUntil;
using std::chrono::milliseconds;

namespace {

AdhanSoundOption asset(const QString& path) {
    AdhanSoundOption sound;
    sound.id = QStringLiteral("on_prayer");
    sound.assetPath = path;
    return sound;
}

class AdhanPlayerTest : public ::testing::Test {
protected:
    // The raw pointer is taken before the fake is moved into the wrapper. AdhanPlayer owns the
    // wrapper and, through it, the fake, so m_fake is valid only as long as m_player lives.
    AdhanPlayerTest() {
        auto fake = std::make_unique<FakeAudioPlayer>();
        m_fake = fake.get();
        m_player = std::make_unique<AdhanPlayer>(std::make_unique<SessionSafeAudioPlayer>(std::move(fake)));
    }

    FakeAudioPlayer* m_fake;
    std::unique_ptr<AdhanPlayer> m_player;
};

TEST_F(AdhanPlayerTest, ChoosesTheSourceAndTheSafetyStop) {
    AdhanSoundOption cut = asset(QStringLiteral("assets/audio/notification/a.mp3"));
    cut.filePath = QStringLiteral("/voices/v/full.mp3");
    cut.playUntilSeconds = 95.5;
    AdhanSoundOption none;
    // Expected stops are the length plus 120000 ms. The first case has a file and an asset, and
    // the file wins; its cut of 95.5 s outranks the reported 300000 ms, giving 215500. With no
    // length reported the assumed 300000 gives 420000, and the sound with no path uses the
    // built-in asset, whose reported 4000 gives 124000.
    const struct {
        const char* name;
        AdhanSoundOption sound;
        std::optional<milliseconds> reported;
        AudioSource source;
        milliseconds safety;
    } cases[] = {
        {"installed voice cut at the takbir", cut, milliseconds(300000),
         AudioSource::file(QStringLiteral("/voices/v/full.mp3")).clippedTo(milliseconds(95500)), milliseconds(215500)},
        {"shipped sound of unknown length", asset(QStringLiteral("assets/audio/notification/b.mp3")), std::nullopt,
         AudioSource::asset(QStringLiteral("assets/audio/notification/b.mp3")), milliseconds(420000)},
        {"neither file nor asset", none, milliseconds(4000),
         AudioSource::asset(QStringLiteral("assets/audio/notification/on_prayer_dhuhr.mp3")), milliseconds(124000)},
    };
    for (const auto& c : cases) {
        m_fake->nextLength = c.reported;
        auto run = follow(m_player->playAdhan(c.sound));
        // The interval appears once the load is over and the timer is armed, so the source and the
        // stop can both be read from here on.
        ASSERT_TRUE(spinUntil([&] { return m_player->safetyInterval().has_value(); })) << c.name;
        EXPECT_EQ(m_fake->loadedSources.back(), c.source) << c.name;
        EXPECT_EQ(*m_player->safetyInterval(), c.safety) << c.name;
        EXPECT_TRUE(m_player->isPlaying());
        EXPECT_TRUE(m_player->playing.value());
        m_fake->publish(false, AudioProcessingState::completed);
        ASSERT_TRUE(spinUntil([&] { return run->done; })) << c.name;
        EXPECT_FALSE(run->error) << c.name;
        EXPECT_FALSE(m_player->isPlaying());
        EXPECT_FALSE(m_player->playing.value());
        EXPECT_FALSE(m_player->safetyInterval());
        // Idle instead of the published completed shows that playAdhan stopped the player after
        // the voice ended.
        EXPECT_EQ(m_fake->processingState(), AudioProcessingState::idle) << c.name;
    }
}

TEST_F(AdhanPlayerTest, AStopFromAnywhereEndsThePlayback) {
    auto run = follow(m_player->playAdhan(asset(QStringLiteral("assets/a.mp3"))));
    // Waiting for play() puts the first voice past its load, so the load count below can grow only
    // through the second.
    ASSERT_TRUE(spinUntil([&] { return m_fake->playCalls == 1; }));

    // A second adhan while the first plays returns at once and loads nothing.
    auto second = follow(m_player->playAdhan(asset(QStringLiteral("assets/b.mp3"))));
    ASSERT_TRUE(spinUntil([&] { return second->done; }));
    EXPECT_EQ(m_fake->loadCalls, 1);
    EXPECT_FALSE(run->done);

    auto stop = follow(m_player->stopAdhan());
    ASSERT_TRUE(spinUntil([&] { return run->done && stop->done; }));
    EXPECT_FALSE(run->error);
    EXPECT_FALSE(m_player->playing.value());
}

// Three failures run in turn on one player: in load(), in play() and during playback. Each must
// reach the caller and leave the player free for the next, or the following playAdhan would return
// at once.
TEST_F(AdhanPlayerTest, FailuresEndThePlaybackAndReachTheCaller) {
    m_fake->nextLoadFailure = std::make_exception_ptr(AudioPlayerException(2, QStringLiteral("no such file")));
    auto failedLoad = follow(m_player->playAdhan(asset(QStringLiteral("assets/missing.mp3"))));
    ASSERT_TRUE(spinUntil([&] { return failedLoad->done; }));
    EXPECT_THROW(failedLoad->rethrow(), AudioPlayerException);
    EXPECT_FALSE(m_player->isPlaying());
    EXPECT_EQ(m_fake->stopCalls, 1);

    m_fake->nextLoadFailure = nullptr;
    m_fake->nextPlayFailure =
        std::make_exception_ptr(AudioPlatformException(QStringLiteral("refused"), QStringLiteral("no device")));
    DebugCapture log;
    auto failedPlay = follow(m_player->playAdhan(asset(QStringLiteral("assets/a.mp3"))));
    ASSERT_TRUE(spinUntil([&] { return failedPlay->done; }));
    EXPECT_THROW(failedPlay->rethrow(), AudioPlatformException);
    EXPECT_TRUE(log.contains("[SessionSafeAudioPlayer] play failed: "));
    EXPECT_FALSE(m_player->isPlaying());

    m_fake->nextPlayFailure = nullptr;
    auto broken = follow(m_player->playAdhan(asset(QStringLiteral("assets/a.mp3"))));
    // Playback has to be running first, so that the error arrives through the playbackError signal
    // and not as an exception from play().
    ASSERT_TRUE(spinUntil([&] { return m_fake->isPlaying(); }));
    m_fake->failPlayback(AudioPlayerException(5, QStringLiteral("decoder died")));
    ASSERT_TRUE(spinUntil([&] { return broken->done; }));
    EXPECT_THROW(broken->rethrow(), AudioPlayerException);
    EXPECT_FALSE(m_player->isPlaying());
}

// No end is published here. The timer fires after 30 + 50 = 80 ms, its stop turns the fake idle
// and the run ends as if stopped by hand. That run then makes a stop of its own, hence at least
// one call.
TEST_F(AdhanPlayerTest, TheSafetyTimerStopsAPlayerThatNeverEnds) {
    m_player->setSafetyMargin(milliseconds(50));
    m_fake->nextLength = milliseconds(30);
    auto run = follow(m_player->playAdhan(asset(QStringLiteral("assets/a.mp3"))));
    ASSERT_TRUE(spinUntil([&] { return run->done; }, 2000));
    EXPECT_FALSE(run->error);
    EXPECT_GE(m_fake->stopCalls, 1);
    EXPECT_FALSE(m_player->isPlaying());
}

// The program ending while a voice plays: no pass of the event loop comes
// after its end, so the voice's task must run to its end within it (left
// suspended, it kept its frame and the caller's past the process).
TEST_F(AdhanPlayerTest, AVoiceStillPlayingAtTheProgramsEndEndsWithIt) {
    auto run = follow(m_player->playAdhan(asset(QStringLiteral("assets/a.mp3"))));
    ASSERT_TRUE(spinUntil([&] { return m_fake->isPlaying(); }));
    // Only the difference counts: after the wait is rejected, playAdhan makes exactly one closing
    // stop.
    const int stopsBefore = m_fake->stopCalls;
    Teardown::run({});
    // Checked without spinning: run() itself must carry the coroutine to its end.
    ASSERT_TRUE(run->done);
    EXPECT_THROW(run->rethrow(), WaitCancelled);
    EXPECT_FALSE(m_player->isPlaying());
    EXPECT_FALSE(m_player->playing.value());
    EXPECT_EQ(m_fake->stopCalls, stopsBefore + 1);

    // Once the end is over, a voice plays and ends as before.
    auto next = follow(m_player->playAdhan(asset(QStringLiteral("assets/a.mp3"))));
    ASSERT_TRUE(spinUntil([&] { return m_fake->isPlaying(); }));
    m_fake->publish(false, AudioProcessingState::completed);
    ASSERT_TRUE(spinUntil([&] { return next->done; }));
    EXPECT_FALSE(next->error);
}

TEST(AdhanPlayerAudio, PlaysAGeneratedClipToItsEnd) {
    MpvAudioPlayer::setAudioOutput(QStringLiteral("null"));
    TempDir dir;
    AdhanSoundOption sound;
    sound.filePath = dir.write(QStringLiteral("tone.wav"), audio_test::sineWav(8000, 1.0));
    {
        // The inner block destroys the player before the audio output setting is put back.
        AdhanPlayer player;
        QElapsedTimer clock;
        clock.start();
        auto run = follow(player.playAdhan(sound));
        // Also ends when the run finishes early, so a failed load shows in the next check and not
        // as a timeout.
        ASSERT_TRUE(spinUntil([&] { return player.safetyInterval().has_value() || run->done; }, 5000));
        ASSERT_FALSE(run->done) << "ended before it played";
        // The real length of the clip plus the margin.
        EXPECT_NEAR(player.safetyInterval()->count(), 1000 + 120000, 50);
        ASSERT_TRUE(spinUntil([&] { return run->done; }, 5000));
        EXPECT_FALSE(run->error);
        // A lower bound under the clip's 1000 ms leaves room for timing and still catches a clip
        // that was cut off early.
        EXPECT_GE(clock.elapsed(), 800);
        EXPECT_FALSE(player.isPlaying());
        EXPECT_EQ(player.player().processingState(), AudioProcessingState::idle);
    }
    MpvAudioPlayer::setAudioOutput(QString());
}

TEST(AdhanPlayerAudio, ASoundThatCannotBeOpenedFallsBackToTheDefaultVoiceLoggedOnce) {
    MpvAudioPlayer::setAudioOutput(QStringLiteral("null"));
    TempDir dir;
    AdhanSoundOption standIn;
    standIn.id = QStringLiteral("default_voice");
    standIn.filePath = dir.write(QStringLiteral("voice.wav"), audio_test::sineWav(8000, 0.5));
    AdhanSoundOption gone;
    gone.id = QStringLiteral("gone_voice");
    gone.filePath = dir.file(QStringLiteral("gone/voice.mp3"));
    {
        AdhanPlayer player;
        player.setFallbackSound([standIn] { return standIn; });
        DebugCapture log;
        for (int round = 0; round < 2; ++round) {
            auto run = follow(player.playAdhan(gone));
            ASSERT_TRUE(spinUntil([&] { return player.safetyInterval().has_value() || run->done; }, 5000));
            ASSERT_FALSE(run->done) << "nothing played in place of the missing file";
            // The stand-in's own length decides the safety stop.
            EXPECT_NEAR(player.safetyInterval()->count(), 500 + 120000, 50);
            ASSERT_TRUE(spinUntil([&] { return run->done; }, 5000));
            EXPECT_FALSE(run->error);
        }
        EXPECT_EQ(log.lines().filter(QStringLiteral("[AdhanPlayer] cannot open ") + gone.filePath.value()).size(), 1)
            << log.lines().join(u'\n').toStdString();

        // With no voice to stand in, the failure reaches the caller.
        player.setFallbackSound([] { return std::optional<AdhanSoundOption>(); });
        auto failed = follow(player.playAdhan(gone));
        ASSERT_TRUE(spinUntil([&] { return failed->done; }, 5000));
        EXPECT_TRUE(failed->error);
    }
    MpvAudioPlayer::setAudioOutput(QString());
}

}  // namespace
