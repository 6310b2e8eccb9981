#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/test_support/quran_audio_rig.h"

#include "features/quran_audio/quran_audio_now_playing.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

using namespace quran_audio_rig;
using S = QuranPlaybackStatus;

// Three short ayahs in a file of 1.5 s: the entries are 0, 300 and 800 ms
// and every unit ends at its ayah's end.
struct ShortRig : Rig {
    ShortRig() {
        player->nextLength = 1500ms;
        timings->surahs.insert(3, SurahAyahTimings{kTimed, 3, {at(1, 0, 300), at(2, 500, 800), at(3, 1000, 1300)}});
    }
    bool waitFor(const std::function<bool()>& done) { return audio_test::spinUntil(done, 4000); }
};

TEST(QuranAudioRepeatTest, AUnitRunsOnIntoTheSilenceAfterItsAyah) {
    Rig rig;
    // Silences of 1 s, 300 ms and 3 s after the first three ayahs; the file
    // is 10 s longer than the last ayah.
    rig.timings->surahs.insert(
        4, SurahAyahTimings{kTimed, 4, {at(1, 0, 2000), at(2, 3000, 5000), at(3, 5300, 7000), at(4, 10000, 12000)}});
    rig.player->nextLength = 22s;
    awaitTask(rig.service->playSurah(4));
    const std::vector<std::pair<AyahTiming, microseconds>> ends{{at(1, 0, 2000), 2650ms},
                                                                {at(2, 3000, 5000), 5000ms},
                                                                {at(3, 5300, 7000), 8200ms},
                                                                {at(4, 10000, 12000), 13200ms}};
    for (const auto& [timing, end] : ends)
        EXPECT_EQ(QuranAudioServiceProbe::unitEnd(*rig.service, timing), end) << timing.ayah;

    // A file that ends 100 ms after the last ayah ends the unit at the ayah.
    rig.player->nextLength = 12100ms;
    awaitTask(rig.service->stop());
    awaitTask(rig.service->playSurah(4));
    EXPECT_EQ(QuranAudioServiceProbe::unitEnd(*rig.service, at(4, 10000, 12000)), 12000ms);
}

TEST(QuranAudioRepeatTest, AnAyahIsRepeatedThenPlaybackGoesOn) {
    ShortRig rig;
    awaitTask(rig.service->repeatAyah(3, 2, 3));
    EXPECT_EQ(rig.player->seeks.back(), 300ms);
    EXPECT_EQ(rig.service->nowPlaying()->description()->title, QStringLiteral("تكرار سورة آل عمران - الآية 2"));
    EXPECT_EQ(rig.state().repeatCount, 3);
    EXPECT_EQ(rig.state().repeatRemaining, 2);

    for (int left : {1, 0}) {
        const size_t seeks = rig.player->seeks.size();
        rig.player->setPosition(800ms);
        ASSERT_EQ(rig.player->seeks.size(), seeks + 1);
        EXPECT_EQ(rig.player->seeks.back(), 300ms);
        EXPECT_EQ(rig.state().repeatRemaining, left);
    }
    // The last recital ends and the surah plays on.
    const size_t seeks = rig.player->seeks.size();
    rig.player->setPosition(800ms);
    EXPECT_EQ(rig.player->seeks.size(), seeks);
    EXPECT_EQ(rig.state().repeatCount, 0);
    EXPECT_EQ(rig.state().status, S::playing);
    rig.player->setPosition(900ms);
    EXPECT_EQ(rig.state().ayahNumber, 3);

    EXPECT_EQ(messageOf([&] { awaitTask(rig.service->repeatAyah(3, 2, 0)); }),
              QStringLiteral("repeatCount must be at least 1"));
    EXPECT_EQ(messageOf([&] { awaitTask(rig.service->playFromAyah(3, 2, 1)); }),
              QStringLiteral("eachAyah must be at least 2"));
}

// The last ayah's unit ends at the file's end, which the player may report
// before its position gets there: the repeat still runs, as often as asked.
TEST(QuranAudioRepeatTest, EveryAyahOfTheSurahTheLastIncludedIsRecitedAsOftenAsAsked) {
    const std::pair<int, AyahTiming> ayahs[] = {{1, at(1, 0, 300)}, {2, at(2, 500, 800)}, {3, at(3, 1000, 1300)}};
    for (const auto& [ayah, timing] : ayahs)
        for (const int count : {2, 3, -1}) {
            SCOPED_TRACE(QStringLiteral("ayah %1 ×%2").arg(ayah).arg(count).toStdString());
            ShortRig rig;
            // 1.7 s of silence after the last ayah: its unit runs 1.2 s into it.
            rig.player->nextLength = 3000ms;
            awaitTask(rig.service->repeatAyah(3, ayah, count));
            const milliseconds entry = rig.player->seeks.back();
            const bool last = ayah == 3;
            // The recital ends: the position reaches the unit's end, or for
            // the last ayah the file ends while the position last said it
            // stood short of the unit's end.
            auto endRecital = [&] {
                if (last) {
                    ASSERT_GT(QuranAudioServiceProbe::unitEnd(*rig.service, timing), 2000ms);
                    rig.player->setPosition(2000ms);
                    rig.complete();
                } else {
                    rig.player->setPosition(
                        std::chrono::ceil<milliseconds>(QuranAudioServiceProbe::unitEnd(*rig.service, timing)));
                }
            };
            const int recitals = count == -1 ? 6 : count;
            for (int heard = 1; heard < recitals; ++heard) {
                const size_t seeks = rig.player->seeks.size();
                endRecital();
                ASSERT_EQ(rig.player->seeks.size(), seeks + 1) << "recital " << heard << " is followed by another";
                EXPECT_EQ(rig.player->seeks.back(), entry);
                EXPECT_EQ(rig.state().status, S::playing);
                EXPECT_TRUE(rig.player->isPlaying());
                EXPECT_EQ(rig.state().ayahNumber, ayah);
                EXPECT_EQ(rig.state().repeatRemaining, count == -1 ? -1 : count - 1 - heard);
            }
            if (count == -1) continue;
            const size_t seeks = rig.player->seeks.size();
            endRecital();
            EXPECT_EQ(rig.player->seeks.size(), seeks) << "no recital more than asked";
            EXPECT_EQ(rig.state().repeatCount, 0);
            EXPECT_EQ(rig.state().status, last ? S::completed : S::playing);
        }
}

TEST(QuranAudioRepeatTest, APauseBetweenRecitalsHoldsThePlayerAndEndsOnItsOwnOrEarly) {
    {
        // As long as the recital just heard: 500 ms.
        ShortRig rig;
        awaitTask(rig.service->repeatAyah(3, 2, 2, QuranRepeatGap::fromCode(-1)));
        const int plays = rig.player->playCalls;
        rig.player->setPosition(800ms);
        EXPECT_TRUE(rig.state().repeatWaiting);
        ASSERT_TRUE(rig.state().repeatWaitEndsAt);
        EXPECT_NEAR(double(QDateTime::currentDateTime().msecsTo(*rig.state().repeatWaitEndsAt)), 500.0, 150.0);
        EXPECT_EQ(rig.state().status, S::playing);
        EXPECT_FALSE(rig.player->isPlaying());
        rig.complete();  // a report while the pause runs changes nothing
        EXPECT_EQ(rig.state().status, S::playing);
        ASSERT_TRUE(rig.waitFor([&] { return rig.player->playCalls == plays + 1; }));
        EXPECT_FALSE(rig.state().repeatWaiting);
        EXPECT_EQ(rig.player->seeks.back(), 300ms);
        EXPECT_EQ(rig.state().repeatRemaining, 0);
    }
    {
        // endRepeat during a 10 s pause goes on with the next ayah at once.
        ShortRig rig;
        awaitTask(rig.service->repeatAyah(3, 2, 3, QuranRepeatGap::fromCode(10)));
        rig.player->setPosition(800ms);
        ASSERT_TRUE(rig.state().repeatWaiting);
        const int plays = rig.player->playCalls;
        awaitTask(rig.service->endRepeat());
        EXPECT_EQ(rig.player->playCalls, plays + 1);
        EXPECT_FALSE(rig.state().repeatWaiting);
        EXPECT_EQ(rig.state().repeatCount, 0);
        rig.player->setPosition(900ms);
        EXPECT_EQ(rig.state().ayahNumber, 3);
    }
    {
        // pause turns a running pause into a held one; resume goes on at
        // once with the next recital.
        ShortRig rig;
        awaitTask(rig.service->repeatAyah(3, 2, 3, QuranRepeatGap::fromCode(10)));
        rig.player->setPosition(800ms);
        awaitTask(rig.service->pause());
        EXPECT_EQ(rig.state().status, S::paused);
        EXPECT_FALSE(rig.state().repeatWaiting);
        const int plays = rig.player->playCalls;
        awaitTask(rig.service->resume());
        EXPECT_EQ(rig.player->playCalls, plays + 1);
        EXPECT_EQ(rig.player->seeks.back(), 300ms);
        EXPECT_EQ(rig.state().status, S::playing);
        EXPECT_EQ(rig.state().repeatRemaining, 1);
    }
    {
        // endRepeat while the ayah is being recited lets it finish.
        ShortRig rig;
        awaitTask(rig.service->repeatAyah(3, 2, 3));
        rig.player->setPosition(600ms);
        awaitTask(rig.service->endRepeat());
        EXPECT_TRUE(rig.player->isPlaying());
        EXPECT_EQ(rig.state().ayahNumber, 2);
        const size_t seeks = rig.player->seeks.size();
        rig.player->setPosition(800ms);
        EXPECT_EQ(rig.player->seeks.size(), seeks);
        rig.player->setPosition(900ms);
        EXPECT_EQ(rig.state().ayahNumber, 3);
    }
}

TEST(QuranAudioRepeatTest, ATalqeenWalkGivesTheListenerATurnAfterEveryAyah) {
    ShortRig rig;
    awaitTask(rig.service->playAyahRange(3, 1, 3, 0, {}, {}, 1, QuranTalqeen::fromPercent(100)));
    EXPECT_TRUE(rig.state().talqeenActive);
    EXPECT_EQ(rig.state().repeatCount, 0);
    EXPECT_EQ(rig.state().ayahNumber, 1);
    EXPECT_EQ(rig.service->nowPlaying()->description()->title, QStringLiteral("سورة آل عمران - الآيات 1-3"));

    // Ayah 1 was heard for 300 ms, ayah 2 for 500 ms: the turns last as long.
    for (const auto& [end, turn, nextAyah, nextEntry] :
         std::vector<std::tuple<int, int, int, int>>{{300, 300, 2, 300}, {800, 500, 3, 800}}) {
        rig.player->setPosition(milliseconds(end));
        ASSERT_TRUE(rig.state().repeatWaiting) << end;
        EXPECT_NEAR(double(QDateTime::currentDateTime().msecsTo(*rig.state().repeatWaitEndsAt)), turn, 150.0);
        ASSERT_TRUE(rig.waitFor([&] { return rig.state().ayahNumber == nextAyah && rig.player->isPlaying(); }));
        EXPECT_EQ(rig.player->seeks.back(), milliseconds(nextEntry));
    }
    // The turn after the last ayah, then the walk is done.
    rig.player->setPosition(1300ms);
    ASSERT_TRUE(rig.state().repeatWaiting);
    ASSERT_TRUE(rig.waitFor([&] { return rig.state().status == S::completed; }));
    EXPECT_EQ(rig.state().position, 1300ms);
    EXPECT_FALSE(rig.state().talqeenActive);

    // Ended early during that last turn, the walk completes as well rather
    // than standing paused under a playing status.
    awaitTask(rig.service->playAyahRange(3, 2, 3, 0, {}, {}, 1, QuranTalqeen::fromPercent(100)));
    rig.player->setPosition(800ms);
    ASSERT_TRUE(rig.waitFor([&] { return rig.state().ayahNumber == 3 && rig.player->isPlaying(); }));
    rig.player->setPosition(1300ms);
    ASSERT_TRUE(rig.state().repeatWaiting);
    awaitTask(rig.service->endRepeat());
    EXPECT_EQ(rig.state().status, S::completed);
    EXPECT_FALSE(rig.state().repeatWaiting);
    EXPECT_FALSE(rig.player->isPlaying());
}

TEST(QuranAudioRepeatTest, TheTalqeenTurnReplacesTheAyahGapInAWalk) {
    ShortRig rig;
    awaitTask(rig.service->playAyahRange(3, 1, 2, 2, QuranRepeatGap::fromCode(5), {}, 1, QuranTalqeen{2.0}));
    EXPECT_EQ(rig.state().repeatCount, 2);
    rig.player->setPosition(300ms);
    ASSERT_TRUE(rig.state().repeatWaiting);
    // 300 ms heard at factor 2: 600 ms, not the 5 s gap.
    EXPECT_NEAR(double(QDateTime::currentDateTime().msecsTo(*rig.state().repeatWaitEndsAt)), 600.0, 150.0);
}

TEST(QuranAudioRepeatTest, AListOfPassagesPlaysRepeatsAfterItsOwnLengthAndCompletes) {
    const QList<QuranAudioRange> list{{3, 1, 1}, {3, 2, 2}, {3, 3, 3}};
    auto playThrough = [](ShortRig& rig) {
        for (const auto& [end, ayah, entry] : std::vector<std::tuple<int, int, int>>{{300, 2, 300}, {800, 3, 800}}) {
            rig.player->setPosition(milliseconds(end));
            ASSERT_TRUE(rig.waitFor([&, ayah = ayah] { return rig.state().ayahNumber == ayah; })) << end;
            EXPECT_EQ(rig.player->seeks.back(), milliseconds(entry));
        }
        rig.player->setPosition(1300ms);
    };
    {
        ShortRig rig;
        awaitTask(rig.service->playAyahRanges(list, 0, {}, QuranRepeatGap::fromCode(-1), 2));
        EXPECT_EQ(rig.state().repeatCount, 2);
        playThrough(rig);
        // The three took 300 + 500 + 500 ms: the pause before the list
        // starts again lasts as long, and no step is offered meanwhile.
        ASSERT_TRUE(rig.waitFor([&] { return rig.state().repeatWaiting; }));
        EXPECT_FALSE(rig.state().canStepBack);
        EXPECT_FALSE(rig.state().canStepForward);
        EXPECT_EQ(rig.state().repeatRemaining, 0);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(rig.waitFor([&] { return rig.state().ayahNumber == 1 && rig.player->isPlaying(); }));
        EXPECT_GE(clock.elapsed(), 1100);
        EXPECT_EQ(rig.player->seeks.back(), 0ms);
        playThrough(rig);
        ASSERT_TRUE(rig.waitFor([&] { return rig.state().status == S::completed; }));
        EXPECT_EQ(rig.state().position, 1300ms);
        EXPECT_EQ(rig.state().repeatCount, 0);
    }
    {
        // endRepeat during that pause completes the list.
        ShortRig rig;
        awaitTask(rig.service->playAyahRanges(list, 0, {}, QuranRepeatGap::fromCode(10), 2));
        playThrough(rig);
        ASSERT_TRUE(rig.waitFor([&] { return rig.state().repeatWaiting; }));
        awaitTask(rig.service->endRepeat());
        EXPECT_EQ(rig.state().status, S::completed);
        EXPECT_FALSE(rig.state().repeatWaiting);
    }
}

TEST(QuranAudioRepeatTest, PassageStartsCheckTheirArgumentsAndAPauseParksThem) {
    ShortRig rig;
    const std::vector<std::pair<std::function<QCoro::Task<void>()>, QString>> refused{
        {[&] { return rig.service->playAyahRanges({}); }, QStringLiteral("لا يوجد مقطع للتشغيل.")},
        {[&] { return rig.service->playAyahRange(2, 10, 5); }, QStringLiteral("نهاية المقطع يجب أن تكون بعد بدايته.")},
        {[&] { return rig.service->playAyahRange(2, 1, 3, 1); }, QStringLiteral("eachAyah must be at least 2")},
        {[&] { return rig.service->playAyahRange(2, 1, 3, 0, {}, {}, -2); },
         QStringLiteral("repeatCount must be at least 1")},
    };
    for (const auto& [start, message] : refused) {
        EXPECT_EQ(messageOf([&] { awaitTask(start()); }), message);
        EXPECT_EQ(rig.state().status, S::idle);
    }

    // repeatCount 0 plays the passage once.
    awaitTask(rig.service->playAyahRange(3, 1, 2, 0, {}, {}, 0));
    rig.player->setPosition(800ms);
    EXPECT_EQ(rig.state().status, S::completed);

    // A pause that overtakes the start while the surah loads leaves the
    // player at the passage's first ayah.
    awaitTask(rig.service->stop());
    rig.player->holdLoads = true;
    auto start = audio_test::follow(rig.service->playAyahRange(3, 2, 3));
    ASSERT_TRUE(rig.waitFor([&] { return rig.player->heldLoads().size() == 1; }));
    awaitTask(rig.service->pause());
    rig.player->heldLoads()[0]->resolve(true);
    ASSERT_TRUE(rig.waitFor([&] { return start->done; }));
    start->rethrow();
    ASSERT_TRUE(rig.waitFor([&] { return rig.state().ayahNumber == 2; }));
    EXPECT_EQ(rig.state().status, S::paused);
    EXPECT_EQ(rig.player->seeks.back(), 300ms);
    EXPECT_EQ(rig.player->playCalls, 1);
}

TEST(QuranAudioRepeatTest, APositionOfWhatPlayedBeforeAStartEndsNoPassage) {
    ShortRig rig;
    awaitTask(rig.service->playSurah(2));
    rig.player->setPosition(20000ms);
    rig.player->holdLoads = true;
    auto start = audio_test::follow(rig.service->playAyahRange(3, 1, 2));
    ASSERT_TRUE(rig.waitFor([&] { return rig.player->heldLoads().size() == 1; }));
    rig.player->setPosition(20250ms);  // the old surah still reports
    rig.player->holdLoads = false;
    rig.player->heldLoads()[0]->resolve(true);
    ASSERT_TRUE(rig.waitFor([&] { return start->done; }));
    start->rethrow();
    EXPECT_EQ(rig.state().status, S::playing);
    EXPECT_EQ(rig.state().ayahNumber, 1);
    rig.player->setPosition(800ms);
    EXPECT_EQ(rig.state().status, S::completed);
}

TEST(QuranAudioStepTest, StepsLandOnAyahEntriesAndCrossIntoTheNeighbouringSurah) {
    Rig rig;
    rig.timings->surahs.insert(3, SurahAyahTimings{kTimed, 3, {at(1, 0, 0), at(1, 0, 2000), at(2, 2500, 4000)}});
    awaitTask(rig.service->playFromAyah(2, 3));
    rig.player->setPosition(14000ms);
    EXPECT_TRUE(rig.state().canStepBack);
    EXPECT_TRUE(rig.state().canStepForward);  // into surah 3

    // Back from deep inside ayah 3 lands on ayah 2's entry.
    EXPECT_EQ(awaitTask(rig.service->stepAyah(-1)), (std::optional<std::pair<int, int>>{{2, 2}}));
    EXPECT_EQ(rig.player->seeks.back(), 4850ms);
    EXPECT_EQ(rig.state().ayahNumber, 2);
    EXPECT_EQ(rig.state().status, S::playing);

    // Forward past the last ayah: surah 3 at its first non-empty timing.
    rig.player->setPosition(14000ms);
    EXPECT_EQ(awaitTask(rig.service->stepAyah(+1)), (std::optional<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(rig.state().surahNumber, 3);
    EXPECT_EQ(rig.player->loadedSources.back().location(),
              QStringLiteral("https://audio.test/talvorin_qaloon/003.mp3"));
    EXPECT_EQ(rig.player->seeks.back(), 0ms);
    // And back again: surah 2 at the start of its last ayah.
    EXPECT_EQ(awaitTask(rig.service->stepAyah(-1)), (std::optional<std::pair<int, int>>{{3, 2}}));
    EXPECT_EQ(rig.player->seeks.back(), 9000ms);

    // Paused, a step moves and stays paused.
    awaitTask(rig.service->pause());
    const int plays = rig.player->playCalls;
    EXPECT_EQ(awaitTask(rig.service->stepAyah(-1)), (std::optional<std::pair<int, int>>{{2, 2}}));
    EXPECT_EQ(rig.state().status, S::paused);
    EXPECT_EQ(rig.player->playCalls, plays);

    // Before the first ayah of surah 1 nothing is there to reach.
    Rig first;
    first.timings->surahs.insert(1, SurahAyahTimings{kTimed, 1, {at(1, 0, 3000), at(2, 3500, 6000)}});
    awaitTask(first.service->playFromAyah(1, 1));
    EXPECT_FALSE(first.state().canStepBack);
    EXPECT_EQ(awaitTask(first.service->stepAyah(-1)), std::nullopt);
    EXPECT_EQ(first.state().surahNumber, 1);
    EXPECT_EQ(first.player->loadCalls, 1);
}

TEST(QuranAudioStepTest, APassageConfinesStepsAndARepeatMovesWithThem) {
    Rig rig;
    QList<AyahTiming> seven;
    for (int a = 1; a <= 8; ++a) seven.append(at(a, (a - 1) * 3000, (a - 1) * 3000 + 2500));
    rig.timings->surahs.insert(5, SurahAyahTimings{kTimed, 5, seven});
    awaitTask(rig.service->playAyahRange(5, 5, 7));
    EXPECT_FALSE(rig.state().canStepBack);
    EXPECT_TRUE(rig.state().canStepForward);
    EXPECT_EQ(awaitTask(rig.service->stepAyah(-1)), std::nullopt);
    EXPECT_EQ(awaitTask(rig.service->stepAyah(+1)), (std::optional<std::pair<int, int>>{{6, 5}}));
    EXPECT_EQ(awaitTask(rig.service->stepAyah(+1)), (std::optional<std::pair<int, int>>{{7, 5}}));
    EXPECT_FALSE(rig.state().canStepForward);
    EXPECT_TRUE(rig.state().canStepBack);

    // A one-ayah repeat steps with its full count again.
    awaitTask(rig.service->repeatAyah(5, 3, 4));
    rig.player->setPosition(8650ms);  // ayah 3's unit end
    rig.player->setPosition(8650ms);
    EXPECT_EQ(rig.state().repeatRemaining, 1);
    EXPECT_EQ(awaitTask(rig.service->stepAyah(+1)), (std::optional<std::pair<int, int>>{{4, 5}}));
    EXPECT_EQ(rig.state().repeatRemaining, 3);
    EXPECT_EQ(rig.state().repeatCount, 4);
    rig.player->setPosition(12000ms);
    EXPECT_EQ(rig.state().ayahNumber, 4);  // held on the new ayah

    // A seek cannot leave the ayah being repeated.
    size_t before = rig.player->seeks.size();
    awaitTask(rig.service->seekToPosition(20000ms));
    ASSERT_GT(rig.player->seeks.size(), before);
    EXPECT_EQ(rig.player->seeks[before], 11650ms);  // its unit end
    before = rig.player->seeks.size();
    awaitTask(rig.service->seekToPosition(1000ms));
    ASSERT_GT(rig.player->seeks.size(), before);
    EXPECT_EQ(rig.player->seeks[before], 8650ms);  // its entry
}

TEST(QuranAudioStepTest, SeeksDuringAPauseGoOnAtOnceAndAJumpFadesIn) {
    ShortRig rig;
    awaitTask(rig.service->repeatAyah(3, 2, 3, QuranRepeatGap::fromCode(10)));
    rig.player->setPosition(800ms);
    ASSERT_TRUE(rig.state().repeatWaiting);
    const int plays = rig.player->playCalls;
    awaitTask(rig.service->seekToPosition(400ms));
    EXPECT_EQ(rig.player->playCalls, plays + 1);
    EXPECT_FALSE(rig.state().repeatWaiting);
    EXPECT_EQ(rig.player->seeks.back(), 400ms);

    Rig plain;
    awaitTask(plain.service->playSurah(2));
    plain.player->setPosition(4000ms);
    awaitTask(plain.service->seekBy(-10s));
    EXPECT_EQ(plain.player->seeks.back(), 0ms);

    // A step while playing lands 350 ms before the voice: the volume drops
    // to silence and comes back in six steps of 25 ms.
    plain.player->setPosition(1000ms);
    std::vector<double> volumes;
    auto sub = plain.player->volume().subscribe([&](double v) { volumes.push_back(v); });
    EXPECT_EQ(awaitTask(plain.service->stepAyah(+1)), (std::optional<std::pair<int, int>>{{2, 2}}));
    ASSERT_TRUE(audio_test::spinUntil([&] { return !volumes.empty() && volumes.back() == 1.0; }));
    ASSERT_EQ(volumes.size(), 7u);
    EXPECT_EQ(volumes.front(), 0.0);
    for (int k = 1; k <= 6; ++k) EXPECT_NEAR(volumes[k], k / 6.0, 1e-9) << k;
}

// A player that, once told to, never answers a seek.
class DeafSeekPlayer : public FakeAudioPlayer {
public:
    bool deaf = false;
    QCoro::Task<void> seek(milliseconds position) override {
        if (!deaf) co_return co_await FakeAudioPlayer::seek(position);
        auto never = AudioDeferred<bool>::create();
        m_unanswered.push_back(never);
        co_await never->wait();
        ++m_ended;
    }
    // The seeks left unanswered are answered at the test's end, so that their
    // tasks run to their end rather than stay suspended past it.
    bool answerLeftSeeks() {
        for (const auto& seek : m_unanswered) seek->resolve(true);
        return audio_test::spinUntil([this] { return m_ended == m_unanswered.size(); }, 2000);
    }

private:
    std::vector<std::shared_ptr<AudioDeferred<bool>>> m_unanswered;
    std::size_t m_ended = 0;
};

TEST(QuranAudioStepTest, ASeekThePlayerLeavesUnansweredIsTakenAsDone) {
    auto deafPlayer = std::make_unique<DeafSeekPlayer>();
    DeafSeekPlayer* deaf = deafPlayer.get();
    Rig rig(true, std::move(deafPlayer));
    rig.service->seekLimit = 80ms;
    awaitTask(rig.service->playSurah(2));
    deaf->deaf = true;
    DebugCapture log;
    QElapsedTimer clock;
    clock.start();
    awaitTask(rig.service->seekToPosition(20000ms), 3000);
    EXPECT_GE(clock.elapsed(), 70);
    EXPECT_EQ(rig.state().position, 20000ms);
    EXPECT_TRUE(log.contains(QStringLiteral("[QuranAudioService] seek to 20000 went unanswered")));
    EXPECT_TRUE(deaf->answerLeftSeeks());
}

}  // namespace
