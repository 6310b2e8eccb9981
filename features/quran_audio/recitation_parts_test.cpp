// The parts the recitation service is made of, each on its own: the timing
// follower's reading of a position, which failures the recovery tries
// again, and where an ayah step lands.
#include "features/quran_audio/ayah_stepper.h"
#include "features/quran_audio/playback_recovery.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/test_support/quran_audio_rig.h"
#include "features/quran_audio/timing_follower.h"

#include "testing/await_task.h"

#include <gtest/gtest.h>

namespace {

using namespace quran_audio_rig;
using namespace std::chrono_literals;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Surah 2 of the rig: ayah 1 at 0–4 s, ayah 2 at 5.2–9 s, ayah 3 at
// 9.1–15 s, in a file of 60 s.
TEST(TimingFollowerTest, APositionIsReadAsTheAyahItFallsIn) {
    Rig rig;
    awaitTask(rig.service->playSurah(2));
    TimingFollower& follower = QuranAudioServiceProbe::follower(*rig.service);
    ASSERT_TRUE(follower.timedSurahLoaded());
    const struct {
        int ms;
        int ayah;
    } cases[] = {{0, 1}, {1000, 1}, {3900, 1}, {6000, 2}, {8900, 2}, {9500, 3}, {14900, 3}};
    for (const auto& c : cases) {
        const auto timing = follower.timingForPosition(milliseconds(c.ms));
        ASSERT_TRUE(timing) << c.ms;
        EXPECT_EQ(timing->ayah, c.ayah) << c.ms;
    }
    for (int ayah : {1, 2, 3}) EXPECT_EQ(follower.indexOfTiming(at(ayah, 0, 0)), ayah - 1);
    EXPECT_EQ(follower.indexOfTiming(at(7, 0, 0)), -1);

    // A recital runs into the silence after its voice, never into the next
    // voice, and the last one at most 1.2 s past its voice.
    const microseconds first = follower.unitEnd(at(1, 0, 4000));
    EXPECT_GT(first, 4000ms);
    EXPECT_LE(first, 5200ms - 150ms);
    EXPECT_EQ(follower.unitEnd(at(2, 5200, 9000)), 9000ms);
    EXPECT_EQ(follower.unitEnd(at(3, 9100, 15000)), 16200ms);

    follower.forgetTimings();
    EXPECT_FALSE(follower.timedSurahLoaded());
    EXPECT_FALSE(follower.timingForPosition(6000ms));
    EXPECT_EQ(follower.unitEnd(at(1, 0, 4000)), 4000ms);
}

TEST(PlaybackRecoveryTest, EveryFailureButAnAudioSessionRefusalIsTriedAgain) {
    const struct {
        std::exception_ptr error;
        bool transient;
    } cases[] = {
        {std::make_exception_ptr(AudioPlayerException(-2, QStringLiteral("network unreachable"))), true},
        {std::make_exception_ptr(AudioPlayerException(-13, QStringLiteral("session lost"))), true},
        {std::make_exception_ptr(AudioTimeoutException(QStringLiteral("the stream stalled"))), true},
        {std::make_exception_ptr(QuranAudioException(QStringLiteral("انتهى بث السورة قبل آخرها."))), true},
        {std::make_exception_ptr(AudioPlatformException(QStringLiteral("denied"), QStringLiteral("no device"))), true},
        {std::make_exception_ptr(AudioPlatformException(QStringLiteral("audio-Session"), QStringLiteral("x"))), false},
        {std::make_exception_ptr(AudioPlatformException(QStringLiteral("x"), QStringLiteral("The SESSION ended"))),
         false},
    };
    int row = 0;
    for (const auto& c : cases) EXPECT_EQ(PlaybackRecovery::transient(c.error), c.transient) << "row " << row++;
}

// Reader ayahs 1, 2 (no voice), 3 in two timings, 4; the timings number
// them tenfold.
TEST(AyahStepperTest, AStepSkipsTimingsWithoutVoiceAndCountsAReaderAyahOnce) {
    const QList<AyahTiming> t{at(10, 0, 4000), at(20, 5000, 5000), at(30, 6000, 9000), at(31, 9000, 12000),
                              at(40, 12000, 15000)};
    const AyahStepper::ReaderAyah reader = [](const AyahTiming& timing) { return timing.ayah / 10; };
    const struct {
        int direction;
        int current;
        std::optional<int> reader;
        std::optional<int> own;
    } cases[] = {
        {+1, -1, 0, 0}, {+1, 0, 2, 2},   {+1, 2, 4, 3},    {+1, 4, {}, {}}, {-1, 4, 2, 3},
        {-1, 2, 0, 0},  {-1, 0, {}, {}}, {-1, -1, {}, {}}, {0, 2, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AyahStepper::ayahStepIndex(t, c.direction, c.current, reader), c.reader)
            << c.direction << " from " << c.current;
        EXPECT_EQ(AyahStepper::ayahStepIndex(t, c.direction, c.current), c.own) << c.direction << " from " << c.current;
    }
    EXPECT_EQ(AyahStepper::lastAyahStart(t, reader), 4);
    // The last ayah in two timings starts at its first.
    EXPECT_EQ(AyahStepper::lastAyahStart(t.mid(0, 4), reader), 2);
    EXPECT_EQ(AyahStepper::lastAyahStart(t.mid(0, 4)), 3);
    EXPECT_EQ(AyahStepper::firstPlayableAyah(t), 0);
    EXPECT_EQ(AyahStepper::firstPlayableAyah(t.mid(1)), 1);
    EXPECT_FALSE(AyahStepper::firstPlayableAyah({at(1, 0, 0)}));
    EXPECT_FALSE(AyahStepper::lastAyahStart({}));
}

}  // namespace
