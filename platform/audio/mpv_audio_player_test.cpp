/*
 * Runs the mpv player through real loads and real-time playback of a generated tone and compares
 * what it publishes with the wall clock. The fixture picks the output and writes the tone before a
 * test body makes its player, since the output applies only to players created afterwards. A call
 * is either awaited, giving an empty optional if it did not finish and otherwise a result holding
 * a value or an error, or followed, so that a second call can overtake it. Playback is then
 * watched by polling the published state and position. Two tests go through the session-safe
 * wrapper, the others use the mpv player directly.
 */
#include "platform/audio/mpv_audio_player.h"
#include "platform/audio/session_safe_audio_player.h"

#include "platform/audio/test_support/audio_test_support.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>

using audio_test::await;
using audio_test::follow;
using audio_test::spinFor;
using audio_test::spinUntil;
using std::chrono::milliseconds;

namespace {

class AudioPlayerTest : public ::testing::Test {
protected:
    // The output name is static and shared by the whole process, so it is set before each test and
    // cleared again in TearDown; otherwise "null" would carry over to players made later in the
    // same process.
    void SetUp() override {
        MpvAudioPlayer::setAudioOutput(QStringLiteral("null"));
        m_tone = m_dir.write(QStringLiteral("tone.wav"), audio_test::sineWav());
    }
    void TearDown() override { MpvAudioPlayer::setAudioOutput(QString()); }

    // Loads the one-second tone and checks that it opened.
    void loadTone(AudioPlayer& player, std::optional<AudioSource> source = std::nullopt) {
        // The checks go from outside in: an empty optional means the load never finished, then the
        // result may hold an error, and only then may the value be read. A fatal assertion here
        // leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test
        // as well.
        auto loaded = await(player.load(source.value_or(AudioSource::file(m_tone))));
        ASSERT_TRUE(loaded) << "load did not finish";
        ASSERT_FALSE(loaded->error);
        m_length = *loaded->value;
    }

    // Gives false when the state is not reached in time, so callers must assert the result. It
    // polls, so a state that comes and goes between two looks can be missed; completed lasts until
    // the next operation and suits it.
    bool waitForState(AudioPlayer& player, AudioProcessingState state, int timeoutMs = 5000) {
        return spinUntil([&] { return player.processingState() == state; }, timeoutMs);
    }

    TempDir m_dir;
    QString m_tone;
    // The length reported by the last loadTone. Empty is a legal answer of a successful load, so
    // tests that need a number check it before reading it.
    std::optional<milliseconds> m_length;
};

TEST_F(AudioPlayerTest, LoadsTheToneAndPlaysItToTheEnd) {
    SessionSafeAudioPlayer player;  // the application's player, over mpv
    // Asking starts the back end, so an mpv that cannot start fails here and not later as a
    // puzzling load error. The cast is unchecked and holds only while the wrapper's inner player
    // is the mpv one.
    ASSERT_TRUE(static_cast<MpvAudioPlayer&>(player.inner()).isAvailable());
    std::vector<AudioProcessingState> states;
    std::vector<milliseconds> positions;
    auto stateSub = player.playerState().subscribe([&](const AudioPlayerState& s) {
        // The published state also carries the playing flag, so starting playback reports ready a
        // second time. Recording only changes of the processing state keeps the list comparable
        // with the exact sequence expected below.
        if (states.empty() || states.back() != s.processingState) states.push_back(s.processingState);
    });
    auto positionSub = player.position().subscribe([&](milliseconds p) { positions.push_back(p); });

    ASSERT_NO_FATAL_FAILURE(loadTone(player));
    ASSERT_TRUE(m_length);
    EXPECT_NEAR(m_length->count(), 1000, 30);
    EXPECT_EQ(player.duration().value(), m_length);
    EXPECT_EQ(player.playerState().value(), (AudioPlayerState{false, AudioProcessingState::ready}));

    QElapsedTimer clock;
    clock.start();
    auto started = await(player.play());
    ASSERT_TRUE(started && !started->error);
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(waitForState(player, AudioProcessingState::completed));
    // A one-second tone has to take about a second; the lower bound of 800 ms catches an output
    // that swallows the samples at once.
    const qint64 took = clock.elapsed();

    // It played in real time, reporting positions on the way, in order.
    EXPECT_GE(took, 800);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_GE(player.position().value().count(), 900);
    // With a report every 100 ms, about seven fall strictly between 100 and 900 ms. Asking for
    // three leaves room for a slow machine, yet fails if only the start and the end are reported.
    const auto inBetween = std::count_if(positions.begin(), positions.end(),
                                         [](milliseconds p) { return p.count() > 100 && p.count() < 900; });
    EXPECT_GE(inBetween, 3);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(states, (std::vector<AudioProcessingState>{AudioProcessingState::loading, AudioProcessingState::ready,
                                                         AudioProcessingState::completed}));
}

TEST_F(AudioPlayerTest, PauseHoldsThePositionSeekMovesItAndPlayAtTheEndStartsOver) {
    MpvAudioPlayer player;
    ASSERT_NO_FATAL_FAILURE(loadTone(player));
    ASSERT_TRUE(await(player.play()));
    ASSERT_TRUE(spinUntil([&] { return player.position().value().count() >= 200; }));

    ASSERT_TRUE(await(player.pause()));
    EXPECT_FALSE(player.isPlaying());
    const milliseconds heldAt = player.position().value();
    spinFor(300);
    // Exact equality is meant: a paused player must not let the position creep on by audio that
    // was buffered ahead but not heard.
    EXPECT_EQ(player.position().value(), heldAt);
    EXPECT_EQ(player.processingState(), AudioProcessingState::ready);

    auto sought = await(player.seek(milliseconds(700)));
    ASSERT_TRUE(sought && !sought->error) << "seek did not finish";
    EXPECT_NEAR(player.position().value().count(), 700, 40);
    EXPECT_FALSE(player.isPlaying());

    // From 700 ms only the last 300 ms are left to play.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(await(player.play()));
    ASSERT_TRUE(waitForState(player, AudioProcessingState::completed));
    // The bound lies between the 300 ms that remain and the full 1000 ms, so a play that ignored
    // the seek and began at zero would fail.
    EXPECT_LT(clock.elapsed(), 750);

    // Playing from completed rewinds by itself: the state returns to ready and the position drops
    // below 100 ms with no seek from the caller.
    ASSERT_TRUE(await(player.play()));
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.processingState(), AudioProcessingState::ready);
    EXPECT_LT(player.position().value().count(), 100);
    ASSERT_TRUE(waitForState(player, AudioProcessingState::completed));
}

TEST_F(AudioPlayerTest, StopEndsPlaybackAndUnloads) {
    MpvAudioPlayer player;
    ASSERT_NO_FATAL_FAILURE(loadTone(player));
    ASSERT_TRUE(await(player.play()));
    ASSERT_TRUE(spinUntil([&] { return player.position().value().count() > 100; }));

    ASSERT_TRUE(await(player.stop()));
    const AudioPlayerState idle{false, AudioProcessingState::idle};
    EXPECT_EQ(player.playerState().value(), idle);
    EXPECT_EQ(player.duration().value(), std::nullopt);
    EXPECT_EQ(player.position().value(), milliseconds::zero());
    // mpv's late reports of the stopped file change nothing.
    spinFor(300);
    EXPECT_EQ(player.playerState().value(), idle);
    EXPECT_EQ(player.position().value(), milliseconds::zero());

    // Stop forgot the source, so play has nothing to start. The call still finishes, and its
    // failure is carried in the result until rethrow throws it.
    auto replay = await(player.play());
    ASSERT_TRUE(replay && replay->error);
    EXPECT_THROW(replay->rethrow(), StateError);
}

// The audio library and its own libraries load with the first source a
// player opens: made, set up and paused, a player has not touched them, and
// what it was told before then is what the source plays with.
TEST_F(AudioPlayerTest, TheBackEndIsMadeWithTheFirstSourceAndTakesWhatWasSetBefore) {
    // The counter covers the whole process and earlier tests may have raised it, so only the
    // difference counts. isAvailable() must not be called in this test before the load, because
    // asking would itself start the back end.
    const int before = MpvAudioPlayer::backEndsStarted();
    SessionSafeAudioPlayer player;
    ASSERT_TRUE(await(player.setSpeed(2.0)));
    ASSERT_TRUE(await(player.setVolume(0.4)));
    ASSERT_TRUE(await(player.pause()));
    ASSERT_TRUE(await(player.stop()));
    auto early = await(player.play());
    ASSERT_TRUE(early && early->error);
    EXPECT_THROW(early->rethrow(), StateError);
    EXPECT_EQ(MpvAudioPlayer::backEndsStarted(), before) << "nothing was opened yet";
    EXPECT_EQ(player.speed().value(), 2.0);
    EXPECT_EQ(player.volume().value(), 0.4);

    ASSERT_NO_FATAL_FAILURE(loadTone(player));
    EXPECT_EQ(MpvAudioPlayer::backEndsStarted(), before + 1);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(await(player.play()));
    ASSERT_TRUE(waitForState(player, AudioProcessingState::completed));
    // The one-second tone at twice the speed.
    EXPECT_LT(clock.elapsed(), 850);
    EXPECT_GE(player.position().value().count(), 900);
    ASSERT_NO_FATAL_FAILURE(loadTone(player));
    EXPECT_EQ(MpvAudioPlayer::backEndsStarted(), before + 1) << "one back end for the player's life";
}

TEST_F(AudioPlayerTest, SourcesThatCannotBeOpenedFailTheLoad) {
    // Plain text under an audio file name: the load has to fail on the content, since the file
    // exists and its extension looks right.
    const QString text =
        m_dir.write(QStringLiteral("notes.wav"), QByteArray("these are not audio samples\n").repeated(50));
    struct Case {
        const char* name;
        AudioSource source;
        // A part the error message must contain; empty means the wording is not checked.
        QString inMessage;
    };
    const Case cases[] = {
        {"missing file", AudioSource::file(m_dir.file(QStringLiteral("missing.wav"))), QStringLiteral("missing.wav")},
        {"not audio", AudioSource::file(text), QString()},
        {"foreign scheme", AudioSource::url(QUrl(QStringLiteral("lavfi://sine"))), QStringLiteral("lavfi")},
        {"ftp address", AudioSource::url(QUrl(QStringLiteral("ftp://127.0.0.1/a.mp3"))), QStringLiteral("ftp")},
    };
    // One player serves all the cases, so each failed load must also leave it fit for the next
    // one.
    MpvAudioPlayer player;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int errorSignals = 0;
        auto connection = QObject::connect(&player, &AudioPlayer::playbackError, [&] { ++errorSignals; });
        auto loaded = await(player.load(c.source));
        // The slot refers to a counter that lives for one round only, so it is disconnected before
        // the assertions, which may leave the test early.
        QObject::disconnect(connection);
        ASSERT_TRUE(loaded) << "load hung";
        ASSERT_TRUE(loaded->error);
        try {
            loaded->rethrow();
        } catch (const AudioPlayerException& e) {
            EXPECT_LT(e.code(), 0);
            EXPECT_FALSE(e.message().isEmpty());
            if (!c.inMessage.isEmpty()) {
                EXPECT_TRUE(e.message().contains(c.inMessage)) << e.what();
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << "unexpected failure: " << e.what();
        }
        // The caller got it; it is not reported a second time as a playback error.
        EXPECT_EQ(errorSignals, 0);
        EXPECT_EQ(player.playerState().value(), (AudioPlayerState{false, AudioProcessingState::idle}));
    }
    // The player still works afterwards.
    ASSERT_NO_FATAL_FAILURE(loadTone(player));
    EXPECT_NEAR(m_length->count(), 1000, 30);
}

TEST_F(AudioPlayerTest, NewerLoadOrStopInterruptsAPendingLoad) {
    MpvAudioPlayer player;
    auto first = follow(player.load(AudioSource::file(m_tone)));
    // Issued before the first load is waited for, so that one is still pending and gets
    // interrupted. The clip to 500 ms tells the two apart: a result of 1000 would be the first
    // load's.
    auto second = follow(player.load(AudioSource::file(m_tone).clippedTo(milliseconds(500))));
    ASSERT_TRUE(spinUntil([&] { return first->done && second->done; }));
    ASSERT_TRUE(first->error);
    EXPECT_THROW(first->rethrow(), AudioInterruptedException);
    ASSERT_FALSE(second->error);
    EXPECT_EQ(*second->value, milliseconds(500));

    auto third = follow(player.load(AudioSource::file(m_tone)));
    ASSERT_TRUE(await(player.stop()));
    ASSERT_TRUE(spinUntil([&] { return third->done; }));
    EXPECT_THROW(third->rethrow(), AudioInterruptedException);
    // Leaves time for late events of the dropped load, which must not lift the player out of idle.
    spinFor(200);
    EXPECT_EQ(player.processingState(), AudioProcessingState::idle);
}

TEST_F(AudioPlayerTest, ClippedSourceEndsAtItsLength) {
    MpvAudioPlayer player;
    ASSERT_NO_FATAL_FAILURE(loadTone(player, AudioSource::file(m_tone).clippedTo(milliseconds(400))));
    // The length is compared exactly here, unlike the unclipped tone's 30 ms tolerance, because it
    // is the requested clip end.
    EXPECT_EQ(m_length, milliseconds(400));
    EXPECT_EQ(player.duration().value(), milliseconds(400));

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(await(player.play()));
    ASSERT_TRUE(waitForState(player, AudioProcessingState::completed));
    EXPECT_LT(clock.elapsed(), 800);
    EXPECT_LE(player.position().value().count(), 450);
}

TEST_F(AudioPlayerTest, AddressesLoadAndASlowOneTimesOut) {
    LocalHttpServer server;
    server.on(QStringLiteral("/tone.wav"), 200, audio_test::sineWav(), {{"Content-Type", "audio/wav"}});
    LocalHttpResponse slow;
    slow.delayBeforeHeadersMs = 10'000;
    slow.body = audio_test::sineWav();
    server.on(QStringLiteral("/slow.wav"), slow);

    MpvAudioPlayer player;
    QElapsedTimer clock;
    clock.start();
    auto late = await(player.load(AudioSource::url(server.url(QStringLiteral("/slow.wav"))), milliseconds(300)));
    ASSERT_TRUE(late) << "the limit was not kept";
    // The server holds back its headers for 10 s and the limit is 300 ms; ending under 3 s shows
    // that the limit, not the answer, finished the load.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_THROW(late->rethrow(), AudioTimeoutException);
    EXPECT_EQ(player.processingState(), AudioProcessingState::idle);

    ASSERT_NO_FATAL_FAILURE(loadTone(player, AudioSource::url(server.url(QStringLiteral("/tone.wav")))));
    ASSERT_TRUE(m_length);
    EXPECT_NEAR(m_length->count(), 1000, 30);
    EXPECT_EQ(player.processingState(), AudioProcessingState::ready);
}

// A stream cut far before the length it announced (a server that takes no
// range, so the back end cannot go on from the cut) is told as the
// connection's end, not taken as finished; a whole stream just ends.
TEST_F(AudioPlayerTest, AStreamCutShortIsToldAsAClosedConnection) {
    LocalHttpServer server;
    const QByteArray clip = audio_test::sineWav(8000, 6.0);
    server.on(QStringLiteral("/whole.wav"), 200, clip, {{"Content-Type", "audio/wav"}});
    LocalHttpResponse cut;
    cut.headers = {{"Content-Type", "audio/wav"}};
    cut.body = clip;
    // The connection drops after 12000 bytes of the body, enough for the load to succeed, so the
    // failure comes during playback.
    cut.dropAfterBodyBytes = 12000;
    server.on(QStringLiteral("/cut.wav"), cut);

    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole);
        MpvAudioPlayer player;
        QStringList errors;
        QObject::connect(&player, &AudioPlayer::playbackError,
                         [&](const AudioPlayerException& e) { errors << e.message(); });
        ASSERT_NO_FATAL_FAILURE(loadTone(
            player, AudioSource::url(server.url(whole ? QStringLiteral("/whole.wav") : QStringLiteral("/cut.wav")))));
        await(player.setSpeed(2.0));
        await(player.play());
        // Both rounds end in completed, the cut one too; what sets them apart is the playbackError
        // signal. With the load long since answered, that signal is how the failure reaches the
        // caller.
        ASSERT_TRUE(waitForState(player, AudioProcessingState::completed, 10000));
        if (whole) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("; ")).toStdString();
        } else {
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.first().contains(QStringLiteral("connection closed"))) << errors.first().toStdString();
            // The position must stay near the cut and not jump to the length the stream had
            // announced.
            EXPECT_LT(player.position().value(), milliseconds(3000));
        }
    }
}

}  // namespace
