/*
 * Tests the recitation service through its published state, its tasks and the calls that reach a
 * fake player, without sound or network. A test builds a Rig, issues commands on its service,
 * plays the back end's part by moving the position, ending the file or failing it, and then
 * compares the state with the player's recorded sources, limits and seeks. Commands are awaited
 * directly where nothing has to happen in between. Where a load must stay open, the player holds
 * it, the command is followed in the background, and the test resolves or rejects the load by
 * hand. Timings, cached copies and failures are set on the Rig before the command that should meet
 * them.
 */
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/test_support/quran_audio_rig.h"

#include "core/startup/error_hooks.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_now_playing.h"
#include "features/quran_audio/recitation_failure.h"
#include "platform/audio/audio_errors.h"
#include "platform/audio/test_support/audio_test_support.h"
#include "platform/audio/test_support/fake_audio_player.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

using namespace std::chrono_literals;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

using namespace quran_audio_rig;

// Covers the defaults and the small synchronous rules in one Rig, so the later counts build on the
// earlier steps: the listener totals near the end are running totals, and an added publication in
// between shifts them.
TEST(QuranAudioServiceTest, AFreshServicePublishesIdleAndTheSmallOperationsKeepTheirBounds) {
    Rig rig;
    const auto& s = rig.state();
    EXPECT_EQ(s.status, QuranPlaybackStatus::idle);
    EXPECT_EQ(s.reciterId, kTimed);
    EXPECT_EQ(s.playbackSpeed, 1.0);
    EXPECT_TRUE(s.queue.isEmpty());
    EXPECT_EQ(s.queueIndex, -1);
    EXPECT_EQ(s.repeatMode, QuranRepeatMode::off);
    EXPECT_FALSE(rig.service->resumePoint().value());
    EXPECT_EQ(quranPlaybackStatusText(QuranPlaybackStatus::playing), QStringLiteral("QuranPlaybackStatus.playing"));

    // Speeds outside the range are clamped and not refused: 3.0 is published as 2.0 and 0.5 as
    // 0.75, while 1.25 passes unchanged. The player must receive the clamped value too, or the
    // sound and the shown speed would differ.
    for (auto [asked, published] : std::vector<std::pair<double, double>>{{3.0, 2.0}, {0.5, 0.75}, {1.25, 1.25}}) {
        awaitTask(rig.service->setPlaybackSpeed(asked));
        EXPECT_EQ(rig.state().playbackSpeed, published);
        EXPECT_EQ(rig.player->speed().value(), published);
    }
    // Numbers just outside 1 to 114 fall back to the number as text, so a bad index yields a label
    // and no out-of-range read of the names.
    EXPECT_EQ(QuranAudioService::surahNameOf(0), QStringLiteral("0"));
    EXPECT_EQ(QuranAudioService::surahNameOf(115), QStringLiteral("115"));
    EXPECT_EQ(QuranAudioService::surahNameOf(1), QStringLiteral("الفاتحة"));
    EXPECT_EQ(QuranAudioService::surahNameOf(2), QStringLiteral("البقرة"));
    EXPECT_EQ(QuranAudioService::surahNameOf(113), QStringLiteral("الفلق"));
    EXPECT_EQ(QuranAudioService::surahNameOf(114), QStringLiteral("الناس"));

    // Every publication reaches the listeners; the queue view only changes.
    int states = 0, snapshots = 0;
    // The returned subscriptions are kept in locals for the rest of the test, as the counters are
    // read after several more publications.
    auto a = rig.service->state().subscribe([&](const QuranAudioPlaybackState&) { ++states; });
    auto b = rig.service->queueSnapshot().subscribe([&](const QuranQueueSnapshot&) { ++snapshots; });
    QuranAudioServiceProbe::emitCleared(*rig.service, 5);
    EXPECT_FALSE(rig.state().ayahNumber);
    QuranAudioServiceProbe::emitNothing(*rig.service);
    QuranAudioServiceProbe::emitNothing(*rig.service);
    // Three probe calls give three notifications, even though the last two change nothing. The
    // count also shows that subscribing does not itself deliver the current state, which would
    // have made it four.
    EXPECT_EQ(states, 3);
    EXPECT_EQ(snapshots, 0);

    // The same repeat mode again publishes nothing.
    rig.service->setRepeatMode(QuranRepeatMode::one);
    rig.service->setRepeatMode(QuranRepeatMode::one);
    // Three from the probe calls plus one for the first change to repeat one; the second, equal
    // request adds none.
    EXPECT_EQ(states, 4);
    EXPECT_EQ(rig.state().repeatMode, QuranRepeatMode::one);
}

// The numbers show a lead of 350 ms before the ayah's start, limited by zero and by the end of the
// ayah before it. Where two ayahs overlap, the later one's own start is used.
TEST(QuranAudioServiceTest, EntryPointsLeadTheAyahButNeverReachBackIntoThePreviousOne) {
    const QList<AyahTiming> opening{at(1, 900, 4000), at(2, 4100, 8000), at(3, 7900, 9000)};
    // Ayah 1 is entered at zero although its timing starts at 900 ms, so whatever precedes it in
    // the recording is heard. Surah 9 is the exception: 900 - 350 gives 550 ms.
    EXPECT_EQ(QuranAudioService::entryPointOf(opening, 0, 1), 0us);                 // first ayah of a surah
    EXPECT_EQ(QuranAudioService::entryPointOf(opening, 0, 9), 550ms);               // surah 9 opens without it
    // 200 - 350 would be negative, so the entry is held at zero.
    EXPECT_EQ(QuranAudioService::entryPointOf({at(1, 200, 4000)}, 0, 9), 0us);      // under the lead
    // 4100 - 350 is 3750, which lies inside ayah 1; its end at 4000 wins.
    EXPECT_EQ(QuranAudioService::entryPointOf(opening, 1, 1), 4000ms);              // 100 ms after the end
    // Ayah 2 ends at 8000, after this start at 7900. Taking the previous end here would cut off
    // the first 100 ms of the ayah asked for, so the start itself is the entry.
    EXPECT_EQ(QuranAudioService::entryPointOf(opening, 2, 1), 7900ms);              // starts before the end
    // The first timing in the list need not be ayah 1. Ayah 5 gets the ordinary lead, 9000 - 350,
    // and not the jump to zero.
    EXPECT_EQ(QuranAudioService::entryPointOf({at(5, 9000, 9500)}, 0, 2), 8650ms);  // not ayah 1
}

TEST(QuranAudioServiceTest, ASurahStreamsWithinItsLimitAndTheAyahFollowsThePosition) {
    Rig rig;
    awaitTask(rig.service->playSurah(2));
    ASSERT_EQ(rig.player->loadedSources.size(), 1u);
    EXPECT_EQ(rig.player->loadedSources[0],
              AudioSource::url(QUrl(QStringLiteral("https://audio.test/talvorin_qaloon/002.mp3"))));
    // A stream with no local copy to fall back on gets the longest limit of the three seen in
    // these tests: 20 s here, 12 s for a local file, 10 s for a stream that has an older copy
    // behind it.
    EXPECT_EQ(rig.player->loadTimeouts[0], 20s);
    EXPECT_EQ(rig.state().status, QuranPlaybackStatus::playing);
    EXPECT_EQ(rig.state().sourceKind, QuranAudioSourceKind::streamUrl);
    EXPECT_FALSE(rig.state().withoutFollowing);
    EXPECT_EQ(rig.state().duration, 60s);
    EXPECT_EQ(rig.state().queue, (QList<QuranQueueItem>{{kTimed, 2}}));
    EXPECT_TRUE(rig.service->holds(kTimed, 2));
    EXPECT_EQ(rig.service->nowPlaying()->description()->title, QStringLiteral("سورة البقرة"));

    // ayah 2's entry is 4850 ms, ayah 3's 9000 ms (the end of ayah 2).
    const std::vector<std::pair<int, std::optional<int>>> positions{{100, 1},  {4200, 1},  {4900, 2},  {8999, 2},
                                                                    {9050, 3}, {14000, 3}, {20000, 3}, {4000, 1}};
    // The positions run in order on one loaded surah and end with a jump back from 20000 to 4000,
    // so the ayah has to be found from the position itself and cannot merely count upwards. In the
    // gap before an entry the earlier ayah stays current: 4200 is still ayah 1, because ayah 2 is
    // entered at 4850.
    for (const auto& [ms, ayah] : positions) {
        rig.player->setPosition(milliseconds(ms));
        EXPECT_EQ(rig.state().ayahNumber, ayah) << ms;
        EXPECT_EQ(rig.state().position, milliseconds(ms));
    }

    // The surah already loaded starts again from its beginning, unloaded.
    awaitTask(rig.service->playSurah(2));
    // Still one load: replaying what the player holds is a seek to zero, which spares a second
    // opening of the stream. The ayah must go back to 1 with it.
    EXPECT_EQ(rig.player->loadCalls, 1);
    EXPECT_EQ(rig.player->seeks.back(), 0ms);
    EXPECT_EQ(rig.state().ayahNumber, 1);
}

TEST(QuranAudioServiceTest, LoadsUseTheFileOrTheStreamAndSayWhyOneCannotPlay) {
    TempDir dir;
    {
        // The cached path is looked up by reciter and surah together, so the file is registered
        // under the same reciter that is then selected. Its 9000 bytes are enough to be accepted,
        // unlike the 8191 bytes tried below.
        Rig rig;
        rig.store->paths.insert(MemoryCacheStore::key(kUntimed, 5),
                                dir.write(QStringLiteral("005.mp3"), QByteArray(9000, 'a')));
        awaitTask(rig.service->setReciter(kUntimed));
        awaitTask(rig.service->playSurah(5));
        EXPECT_EQ(rig.player->loadedSources.back(), AudioSource::file(dir.file(QStringLiteral("005.mp3"))));
        EXPECT_EQ(rig.player->loadTimeouts.back(), 12s);
        EXPECT_EQ(rig.state().sourceKind, QuranAudioSourceKind::localFile);
        EXPECT_FALSE(rig.state().ayahNumber);  // no timings for this recitation
        EXPECT_TRUE(rig.state().withoutFollowing);
    }

    const std::vector<std::tuple<QByteArray, bool, QString>> broken{
        {QByteArray(8191, 'x'), true,
         QStringLiteral("ملف التلاوة المحلي غير مكتمل (8191 بايت). احذف السورة وأعد تنزيلها.")},
        {QByteArray(), false, QStringLiteral("ملف التلاوة المحلي غير موجود.")},
    };
    // The two files differ in how they fail: one exists but is too short, the other is registered
    // in the store and absent from disk. Both are caught before the player is asked, hence zero
    // loads, and the service does not quietly turn to the stream.
    for (const auto& [bytes, written, message] : broken) {
        Rig rig;
        const QString path = dir.file(QStringLiteral("007.mp3"));
        // Both rounds share one directory and one file name, so the short file of the first round
        // has to go before the round that needs it missing.
        QFile::remove(path);
        if (written) dir.write(QStringLiteral("007.mp3"), bytes);
        rig.store->paths.insert(MemoryCacheStore::key(kTimed, 7), path);
        EXPECT_EQ(messageOf([&] { awaitTask(rig.service->playSurah(7)); }), message);
        EXPECT_EQ(rig.state().status, QuranPlaybackStatus::error);
        EXPECT_EQ(rig.state().errorMessage, message);
        EXPECT_EQ(rig.player->loadCalls, 0);
    }

    // Without a recitation server every start says so, and nothing loads.
    Rig offline(false);
    // The same words must reach the caller through the failed task and the listeners through the
    // state. A queue start goes through the same check as a single surah.
    EXPECT_EQ(messageOf([&] { awaitTask(offline.service->playSurah(2)); }), recitationNoAddressMessage());
    EXPECT_EQ(offline.state().errorMessage, recitationNoAddressMessage());
    EXPECT_EQ(messageOf([&] { awaitTask(offline.service->playQueue({{kTimed, 3}})); }), recitationNoAddressMessage());
    EXPECT_EQ(offline.player->loadCalls, 0);
}

TEST(QuranAudioServiceTest, AnOutdatedCopyPlaysWhenTheStreamFailsAndOnlyForWholeSurahs) {
    TempDir dir;
    Rig rig;
    Recitation r = rig.provider->getRecitation(kTimed);
    // The reciter's data now names a recording of 50000 for surah 2, while the store describes the
    // local copy as 9000. This mismatch is what makes the copy outdated; the file itself is long
    // enough to play.
    r.surahAudio.insert(2, SurahAudioIdentity{50000, std::nullopt});
    rig.provider->mergeRecitations({r});
    rig.store->paths.insert(MemoryCacheStore::key(kTimed, 2),
                            dir.write(QStringLiteral("002.mp3"), QByteArray(9000, 'b')));
    rig.store->described.insert(MemoryCacheStore::key(kTimed, 2), LocalSurahAudio{9000, std::nullopt, std::nullopt});

    // The stream is held and then fails; the copy's load goes through.
    rig.player->holdLoads = true;
    auto whole = audio_test::follow(rig.service->playSurah(2));
    // The load has to be pending before it can be rejected, so the test waits for it to appear in
    // the player's held list.
    ASSERT_TRUE(audio_test::spinUntil([&] { return rig.player->heldLoads().size() == 1; }));
    EXPECT_EQ(rig.player->loadTimeouts[0], 10s);
    // Holding is switched off before the rejection, because the rejection makes the service load
    // the copy at once; with holding still on, that second load would hang too.
    rig.player->holdLoads = false;
    rig.player->heldLoads()[0]->reject(AudioTimeoutException(QStringLiteral("late")));
    ASSERT_TRUE(audio_test::spinUntil([&] { return whole->done; }));
    // Surfaces any error of the command: the stream's failure must be absorbed by the fallback and
    // not reach the caller.
    whole->rethrow();
    EXPECT_EQ(rig.player->loadedSources.back(), AudioSource::file(dir.file(QStringLiteral("002.mp3"))));
    EXPECT_EQ(rig.state().status, QuranPlaybackStatus::playing);
    EXPECT_TRUE(rig.state().playingOutdatedCopy);
    // With the timed recording, 5000 ms would be ayah 2, entered at 4850. Following the ayahs here
    // would highlight wrong ones, since the timings belong to the newer recording.
    rig.player->setPosition(5000ms);
    EXPECT_FALSE(rig.state().ayahNumber);  // the copy is not the timed recording

    // Starting from an ayah needs the timed recording.
    awaitTask(rig.service->stop());
    // Fails the stream again, this time for a start from an ayah. The old copy could be opened,
    // but the place of ayah 2 in it is unknown, so the command is refused with an explanation.
    rig.player->nextLoadFailure = std::make_exception_ptr(AudioTimeoutException(QStringLiteral("late")));
    EXPECT_EQ(messageOf([&] { awaitTask(rig.service->playFromAyah(2, 2)); }),
              QStringLiteral("لا تتوفر توقيتات الآيات لنسختك المحفوظة من هذه السورة: للقارئ تسجيل أحدث يُنزَّل حين يعود "
                             "الاتصال، وإلى ذلك الحين تُشغَّل السورة كاملة."));
}

// Goes through the outcomes of one command in turn: a successful seek, an ayah without a timing, a
// failed lookup, and a reciter with no timings. Each refusal has its own message, so the listener
// can tell a passing problem from a lasting one.
TEST(QuranAudioServiceTest, StartingFromAnAyahSeeksToItsEntryOrSaysWhyNot) {
    Rig rig;
    awaitTask(rig.service->playFromAyah(2, 2));
    EXPECT_EQ(rig.player->seeks.back(), 4850ms);
    EXPECT_EQ(rig.state().status, QuranPlaybackStatus::playing);
    EXPECT_EQ(rig.state().ayahNumber, 2);
    EXPECT_EQ(rig.service->nowPlaying()->description()->title, QStringLiteral("سورة البقرة - من الآية 2"));

    // Timings for surah 2 are there, but none for ayah 9; the message names the missing ayah as
    // surah:ayah.
    EXPECT_EQ(messageOf([&] { awaitTask(rig.service->playFromAyah(2, 9)); }),
              QStringLiteral("لا تتوفر توقيتات هذه الآية بعد: 2:9"));
    rig.timings->failAyahLookups = true;
    EXPECT_EQ(messageOf([&] { awaitTask(rig.service->playFromAyah(2, 2)); }),
              QStringLiteral("تعذر تحميل توقيتات الآيات: لا اتصال بالإنترنت."));
    EXPECT_EQ(rig.state().status, QuranPlaybackStatus::error);

    awaitTask(rig.service->setReciter(kUntimed));
    // Lookups are still set to fail at this point. Getting this message and not the connection one
    // shows that a reciter without timings is recognised whatever the lookup would say.
    EXPECT_EQ(messageOf([&] { awaitTask(rig.service->playFromAyah(2, 2)); }),
              QStringLiteral("هذا القارئ يدعم تشغيل السورة فقط ولا تتوفر له توقيتات الآيات."));
}

// A timing source that never answers holds up no start: a surah's timings
// are asked while its source opens and waited for a bounded time, after
// which the surah plays without following its ayahs; a start from an ayah
// says it found no timing. The status never stays loading.
TEST(QuranAudioServiceTest, TimingsThatNeverComeHoldUpNoStart) {
    {
        Rig rig;
        rig.timings->silent = true;
        // Shortens the service's wait so that the test runs quickly; the 2000 ms bounds below
        // leave ample room above 300 ms on a slow machine.
        rig.service->timingLimit = 300ms;
        rig.player->holdLoads = true;
        auto start = audio_test::follow(rig.service->playSurah(2));
        ASSERT_TRUE(audio_test::spinUntil([&] { return rig.player->heldLoads().size() == 1; }));
        // The source is still held, so a count of one proves that the timings were asked for
        // alongside the load. Asking only afterwards would add the two waits together.
        EXPECT_EQ(rig.timings->asks, 1) << "the timings wait for the source";
        rig.player->holdLoads = false;
        QElapsedTimer clock;
        // The clock starts just before the load is released, so it measures only what the silent
        // timing source adds to the start.
        clock.start();
        rig.player->heldLoads()[0]->resolve(true);
        ASSERT_TRUE(audio_test::spinUntil([&] { return start->done; }, 3000));
        start->rethrow();
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(rig.state().status, QuranPlaybackStatus::playing);
        EXPECT_EQ(rig.state().surahNumber, 2);
        EXPECT_FALSE(rig.state().ayahNumber);
    }
    {
        Rig rig;
        rig.timings->silent = true;
        rig.service->timingLimit = 300ms;
        QElapsedTimer clock;
        clock.start();
        // A start from an ayah cannot do without its timing, so here the limit ends in a failure
        // where a whole surah would play on.
        EXPECT_EQ(messageOf([&] { awaitTask(rig.service->playFromAyah(2, 2), 3000); }),
                  QStringLiteral("لا تتوفر توقيتات هذه الآية بعد: 2:2"));
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(rig.state().status, QuranPlaybackStatus::error);
        // The place to start is looked up before anything is opened, so a start that cannot
        // succeed costs no load.
        EXPECT_EQ(rig.player->loadCalls, 0);
    }
}

// The timings of a start a stop overtook come in after the next surah's:
// they are dropped, and the next surah's ayahs are still followed.
TEST(QuranAudioServiceTest, AnOvertakenStartsLateTimingsLeaveTheNextSurahsAlone) {
    Rig rig;
    // Only surah 3's timings are delayed; those of surah 2 arrive normally and are in use when the
    // late ones come.
    rig.timings->lateSurah = 3;
    rig.timings->lateBy = 400ms;
    rig.player->holdLoads = true;
    auto first = audio_test::follow(rig.service->playSurah(3));
    ASSERT_TRUE(audio_test::spinUntil([&] { return rig.player->heldLoads().size() == 1; }));
    awaitTask(rig.service->stop());
    // The stopped command finishes although its load is never resolved. Waiting for it here keeps
    // the two starts apart.
    ASSERT_TRUE(audio_test::spinUntil([&] { return first->done; }));
    rig.player->holdLoads = false;
    awaitTask(rig.service->playSurah(2));
    // 700 ms outlasts the 400 ms delay, so surah 3's timings have arrived by the time the position
    // moves. A shorter wait would let the test pass without trying the case.
    audio_test::spinFor(700);
    rig.player->setPosition(4900ms);
    // 4900 is just past ayah 2's entry at 4850, so the answer depends on surah 2's own timings
    // still being in place.
    EXPECT_EQ(rig.state().ayahNumber, 2);
    EXPECT_FALSE(rig.state().withoutFollowing);
}

// An audio back end that refuses to seek (no audio device): the start or
// the repeat that needed the seek ends in one Arabic message, and nothing
// escapes as an uncaught error.
TEST(QuranAudioServiceTest, APlayerThatRefusesToSeekEndsPlaybackWithOneArabicMessage) {
    QStringList uncaught;
    // The handler is global to the process and the one set below refers to a local list, so the
    // earlier handler is kept and put back before the test returns.
    const ErrorHooks::UncaughtHandler before = ErrorHooks::uncaughtHandler();
    ErrorHooks::setUncaughtHandler([&](const QString& error, const QString&) {
        uncaught << error;
        return true;
    });
    const auto refusal = std::make_exception_ptr(AudioPlatformException(
        QStringLiteral("error"), QStringLiteral("The audio back end refused to seek: no device")));
    // The refusal is worded in English, so a single Latin letter in the published message means
    // that the back end's text has leaked into it.
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    struct Case {
        const char* name;
        std::function<void(Rig&)> run;
    };
    const Case cases[] = {
        {"a start from an ayah",
         [&](Rig& rig) {
             rig.player->nextSeekFailure = refusal;
             const QString message = messageOf([&] { awaitTask(rig.service->playFromAyah(2, 2)); });
             EXPECT_EQ(message, rig.state().errorMessage.value_or(QString())) << "the caller hears the same words";
         }},
        {"a repeat's seek back",
         [&](Rig& rig) {
             // The repeat is started first and the refusal armed afterwards, so that it meets the
             // seek back and not a seek belonging to the start.
             awaitTask(rig.service->repeatAyah(2, 1, 3));
             rig.player->nextSeekFailure = refusal;
             // The position that ends the ayah is rounded up to whole milliseconds. Rounding down
             // could leave it just short of an end given in microseconds, and the repeat would not
             // seek.
             rig.player->setPosition(std::chrono::ceil<milliseconds>(
                 QuranAudioServiceProbe::unitEnd(*rig.service, rig.timings->surahs.value(2).ayahs.first())));
             // The result of this wait is not checked here; if it runs out, the status check in
             // the loop below reports it under the case's name.
             audio_test::spinUntil([&] { return rig.state().status == QuranPlaybackStatus::error; }, 2000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.run(rig);
        EXPECT_EQ(rig.state().status, QuranPlaybackStatus::error) << "the bar leaves «opening»";
        const QString message = rig.state().errorMessage.value_or(QString());
        EXPECT_FALSE(message.isEmpty());
        EXPECT_FALSE(message.contains(latin)) << message.toStdString();
        // The device's end of the file that follows is the same failure: no
        // retry, no second message.
        rig.player->failPlayback(AudioPlayerException(-14, QStringLiteral("audio output initialization failed")));
        // Gives a wrongly queued retry or second message time to show itself before the state is
        // compared.
        audio_test::spinFor(50);
        EXPECT_EQ(rig.state().status, QuranPlaybackStatus::error);
        EXPECT_EQ(rig.state().errorMessage, message);
    }
    // Checked once after both cases. No caller awaits the repeat's seek, so its failure could
    // easily end up here if the service did not catch it.
    EXPECT_TRUE(uncaught.isEmpty()) << uncaught.join(QLatin1Char('\n')).toStdString();
    ErrorHooks::setUncaughtHandler(before);
}

TEST(QuranAudioServiceTest, PauseResumeAndTenSecondSeeksStayWithinTheSurah) {
    Rig rig;
    // Nothing loaded: neither a pause nor a seek reaches the player.
    awaitTask(rig.service->pauseOrResume());
    awaitTask(rig.service->seekBy(10s));
    EXPECT_EQ(rig.player->pauseCalls, 0);
    EXPECT_TRUE(rig.player->seeks.empty());

    awaitTask(rig.service->playFromAyah(2, 2));
    awaitTask(rig.service->pauseOrResume());
    EXPECT_EQ(rig.player->pauseCalls, 1);
    EXPECT_EQ(rig.state().status, QuranPlaybackStatus::paused);
    awaitTask(rig.service->pauseOrResume());
    EXPECT_EQ(rig.state().status, QuranPlaybackStatus::playing);

    // The target is clamped to the surah at both ends: 4 s back by 10 s would be -6 s and lands on
    // 0, and 55 s forward by 10 s would be 65 s and lands on the 60 s duration.
    const struct {
        milliseconds at;
        milliseconds by;
        milliseconds lands;
    } cases[] = {{20s, 10s, 30s}, {20s, -10s, 10s}, {4s, -10s, 0s}, {55s, 10s, 60s}};
    for (const auto& c : cases) {
        rig.player->setPosition(c.at);
        awaitTask(rig.service->seekBy(c.by));
        EXPECT_EQ(rig.player->seeks.back(), c.lands) << c.at.count() << " by " << c.by.count();
    }
}

TEST(QuranAudioServiceTest, AStopOrANewerStartOvertakesACommandWaitingForItsLoad) {
    Rig rig;
    rig.player->holdLoads = true;
    int playingSeen = 0;
    // Counts each publication of the playing status, because a brief flash of it between the load
    // and the stop would be gone from the final state.
    auto sub = rig.service->state().subscribe([&](const QuranAudioPlaybackState& s) {
        if (s.status == QuranPlaybackStatus::playing) ++playingSeen;
    });
    auto first = audio_test::follow(rig.service->playSurah(2));
    ASSERT_TRUE(audio_test::spinUntil([&] { return rig.player->heldLoads().size() == 1; }));
    EXPECT_EQ(rig.state().status, QuranPlaybackStatus::loading);
    awaitTask(rig.service->stop());
    // The load is still held, so the command can end only because the stop overtook it, not
    // because its source opened.
    ASSERT_TRUE(audio_test::spinUntil([&] { return first->done; }));
    // Being overtaken is not an error: the task completes without throwing, and the caller has
    // nothing to show the listener.
    first->rethrow();  // ends quietly
    EXPECT_EQ(playingSeen, 0);
    EXPECT_EQ(rig.player->playCalls, 0);
    EXPECT_EQ(rig.state().status, QuranPlaybackStatus::idle);
    EXPECT_FALSE(rig.service->holds(kTimed, 2));

    // Commands run one after another: the second waits for the first.
    rig.player->holdLoads = false;
    auto a = audio_test::follow(rig.service->playSurah(3));
    auto b = audio_test::follow(rig.service->playSurah(4));
    ASSERT_TRUE(audio_test::spinUntil([&] { return a->done && b->done; }));
    // Of two starts in quick succession the later one has the last word. The test does not say
    // whether surah 3 is loaded on the way, only that surah 4 is the final source and the
    // published surah.
    EXPECT_EQ(rig.player->loadedSources.back().location(),
              QStringLiteral("https://audio.test/talvorin_qaloon/004.mp3"));
    EXPECT_EQ(rig.state().surahNumber, 4);
}

TEST(QuranAudioServiceTest, ChangingTheReciterStopsAndStartsAfresh) {
    Rig rig;
    awaitTask(rig.service->setPlaybackSpeed(1.5));
    awaitTask(rig.service->playSurah(2));
    awaitTask(rig.service->setReciter(kTimed));  // the same: nothing
    EXPECT_EQ(rig.state().status, QuranPlaybackStatus::playing);

    awaitTask(rig.service->setReciter(kUntimed));
    // A count of exactly one also proves that choosing the current reciter again stopped nothing.
    EXPECT_EQ(rig.player->stopCalls, 1);
    EXPECT_EQ(rig.state().status, QuranPlaybackStatus::idle);
    EXPECT_EQ(rig.state().reciterId, kUntimed);
    // The speed belongs to the listener and not to the recitation, so it survives the otherwise
    // fresh state.
    EXPECT_EQ(rig.state().playbackSpeed, 1.5);
    EXPECT_EQ(rig.service->queueSnapshot().value().reciterId, kUntimed);
    EXPECT_FALSE(rig.service->holds(kTimed, 2));

    // An unknown reciter is refused and the current choice stays, so a bad id cannot leave the
    // service without a usable reciter.
    EXPECT_EQ(messageOf([&] { awaitTask(rig.service->setReciter(QStringLiteral("nobody"))); }),
              QStringLiteral("Unsupported Quran reciter: nobody"));
    EXPECT_EQ(rig.state().reciterId, kUntimed);
}

TEST(QuranAudioServiceTest, TheQueueAdvancesOncePerSurahEnd) {
    {
        // One surah, repeat off: it completes and nothing follows.
        Rig rig;
        awaitTask(rig.service->playSurah(2));
        rig.complete();
        // Nothing is expected to happen, so there is no condition to wait for; the short spin lets
        // any unwanted advance run before the counts are read.
        audio_test::spinFor(30);
        EXPECT_EQ(rig.state().status, QuranPlaybackStatus::completed);
        EXPECT_EQ(rig.player->loadCalls, 1);
        EXPECT_EQ(rig.player->playCalls, 1);
    }
    // With a queue of one surah both modes come to the same thing: repeating the surah and
    // wrapping round to the only entry each start it again from zero.
    for (QuranRepeatMode mode : {QuranRepeatMode::one, QuranRepeatMode::all}) {
        Rig rig;
        rig.service->setRepeatMode(mode);
        awaitTask(rig.service->playSurah(2));
        // Moves the position away from the start first, as happens near a real end, so that going
        // back to zero is a true change.
        rig.player->setPosition(59000ms);
        rig.complete();
        ASSERT_TRUE(audio_test::spinUntil([&] { return rig.player->playCalls == 2; }));
        EXPECT_EQ(rig.player->seeks.back(), 0ms);
        EXPECT_EQ(rig.state().status, QuranPlaybackStatus::playing);
    }
    {
        // Two reports of the same end move on one surah only.
        Rig rig;
        // Must be set before the start, because the queue is filled then. It holds all 114 surahs,
        // so surah 2 sits at index 1.
        rig.service->continueToNextSurah = true;
        awaitTask(rig.service->playSurah(2));
        EXPECT_EQ(rig.state().queue.size(), 114);
        EXPECT_EQ(rig.state().queueIndex, 1);
        // The second report comes while the next surah is still loading.
        rig.player->holdLoads = true;
        rig.complete();
        rig.complete();
        // Checked straight after the two reports, with no waiting: the first has already begun the
        // next load and the second must not add another. Advancing twice would skip surah 3.
        ASSERT_EQ(rig.player->heldLoads().size(), 1u);
        rig.player->holdLoads = false;
        rig.player->heldLoads()[0]->resolve(true);
        ASSERT_TRUE(audio_test::spinUntil([&] { return rig.state().surahNumber == 3 && rig.player->playCalls == 2; }));
        audio_test::spinFor(30);
        EXPECT_EQ(rig.state().surahNumber, 3);
        EXPECT_EQ(rig.state().queueIndex, 2);
        EXPECT_EQ(rig.player->loadCalls, 2);
    }
}

// The limit between restarting and stepping back lies between the two positions tried: 3500 ms
// restarts surah 2, while 2000 ms goes back to surah 1.
TEST(QuranAudioServiceTest, PreviousRestartsALongPlayedSurahAndOtherwiseStepsBack) {
    Rig rig;
    awaitTask(rig.service->playQueue({{kTimed, 1}, {kTimed, 2}, {kUntimed, 3}}, 1));
    EXPECT_EQ(rig.state().surahNumber, 2);
    rig.player->setPosition(3500ms);
    awaitTask(rig.service->previous());
    EXPECT_EQ(rig.state().surahNumber, 2);
    EXPECT_EQ(rig.player->seeks.back(), 0ms);
    rig.player->setPosition(2000ms);
    awaitTask(rig.service->previous());
    EXPECT_EQ(rig.state().surahNumber, 1);
    awaitTask(rig.service->previous());  // at the first: nothing
    EXPECT_EQ(rig.state().surahNumber, 1);

    // A queue entry of another reciter is played in that reciter's voice.
    awaitTask(rig.service->next());
    awaitTask(rig.service->next());
    EXPECT_EQ(rig.state().reciterId, kUntimed);
    EXPECT_EQ(rig.state().surahNumber, 3);
    // The third entry is the last, so nothing is left in the upcoming view.
    EXPECT_EQ(rig.service->queueSnapshot().value().upcoming().size(), 0);

    // An empty queue stops.
    awaitTask(rig.service->playQueue({}));
    EXPECT_EQ(rig.state().status, QuranPlaybackStatus::idle);
    EXPECT_TRUE(rig.state().queue.isEmpty());
}

TEST(QuranAudioServiceTest, TheResumePointFollowsPlaybackAndIsOfferedAndResumed) {
    Rig rig;
    awaitTask(rig.service->setReciter(kUntimed));
    awaitTask(rig.service->playSurah(5));
    const auto point = [&] { return rig.service->resumePoint().value(); };
    // The point is renewed in steps and not at each position report: with 10000 kept, 14900 is
    // only 4.9 s further and is passed over, while 15000 is a full 5 s and is taken. This spares a
    // write for each tick.
    for (const auto& [ms, kept] : std::vector<std::pair<int, int>>{{10000, 10000}, {14900, 10000}, {15000, 15000}}) {
        rig.player->setPosition(milliseconds(ms));
        ASSERT_TRUE(point());
        EXPECT_EQ(point()->position, milliseconds(kept)) << ms;
        EXPECT_FALSE(point()->ayah);
    }
    EXPECT_FALSE(rig.service->resumeOffer());  // only while idle
    awaitTask(rig.service->stop());
    // Stopping leaves the point in place, as this is what the next start offers to resume.
    EXPECT_EQ(point(), (QuranResumePoint{kUntimed, 5, std::nullopt, 15000ms}));

    // Offered, and resumed, only from 3 s into an untimed surah.
    for (const auto& [ms, offered] : std::vector<std::pair<int, bool>>{{2500, false}, {3000, true}}) {
        Rig fresh;
        awaitTask(fresh.service->setReciter(kUntimed));
        fresh.service->restoreResumePoint(QuranResumePoint{kUntimed, 5, std::nullopt, milliseconds(ms)});
        EXPECT_EQ(fresh.service->resumeOffer().has_value(), offered) << ms;
        // The offer and the resume must agree: at 2500 ms there is no offer and the command
        // returns false, and at 3000 ms both say yes. A button that appears and then does nothing
        // would break this.
        EXPECT_EQ(awaitTask(fresh.service->resumeSurah(5)), offered);
        if (!offered) continue;
        EXPECT_EQ(fresh.player->seeks.back(), 3000ms);
        EXPECT_EQ(fresh.state().status, QuranPlaybackStatus::playing);
        fresh.complete();  // its own surah's end clears it
        EXPECT_FALSE(fresh.service->resumePoint().value());
    }

    // The end of another surah leaves the point as it is.
    Rig other;
    other.service->restoreResumePoint(QuranResumePoint{kTimed, 9, std::nullopt, 40000ms});
    awaitTask(other.service->playSurah(2));
    other.complete();
    // Surah 2 played to its end, but the point names surah 9, so the listener's place in that
    // longer-standing surah is not lost.
    EXPECT_EQ(other.service->resumePoint().value()->surah, 9);

    // A timed point resumes from its ayah's entry, not its position.
    Rig timed;
    timed.service->restoreResumePoint(QuranResumePoint{kTimed, 2, 3, 0ms});
    EXPECT_EQ(timed.service->resumeOffer(), (QuranResumeOffer{3, 0ms, 2}));
    EXPECT_TRUE(awaitTask(timed.service->resumeSurah(2)));
    // The stored position is 0, yet playback starts at 9000, the entry of ayah 3. For a timed
    // reciter the ayah decides the place.
    EXPECT_EQ(timed.player->seeks.back(), 9000ms);
    EXPECT_EQ(timed.state().ayahNumber, 3);
    EXPECT_EQ(timed.state().repeatCount, 0);

    // With the saved each-ayah repeat, a timed point resumes as a walk from
    // its ayah.
    Rig walking;
    walking.service->restoreResumePoint(QuranResumePoint{kTimed, 2, 3, 0ms});
    EXPECT_TRUE(awaitTask(walking.service->resumeSurah(2, 3, QuranRepeatGap::fromCode(2))));
    EXPECT_EQ(walking.player->seeks.back(), 9000ms);
    EXPECT_EQ(walking.state().ayahNumber, 3);
    EXPECT_EQ(walking.state().repeatCount, 3);
    // Two remain of three because the first recitation of ayah 3 is already under way.
    EXPECT_EQ(walking.state().repeatRemaining, 2);

    // A point read from disk after playback began is not taken.
    Rig late;
    awaitTask(late.service->playSurah(2));
    // Starting a surah records no point by itself, so the slot is empty here. The refusal below
    // therefore comes from playback having begun and not from a point already present.
    ASSERT_FALSE(late.service->resumePoint().value());
    late.service->restoreResumePoint(QuranResumePoint{kTimed, 9, std::nullopt, 40000ms});
    EXPECT_FALSE(late.service->resumePoint().value());
}

TEST(QuranAudioServiceTest, TheResumePointIsKeptInItsFile) {
    TempDir dir;
    const QString file = dir.file(QString::fromLatin1(QuranResumePoint::kFileName));
    // Numbers are cut down and not rounded: ayah 3.7 becomes 3, position 1234.9 becomes 1234 and
    // surah 114.5 becomes 114. A missing ayah or position is allowed, the latter counting as zero.
    // A surah of 0, a surah given as text, or a document that is not an object yields no point at
    // all.
    const std::vector<std::pair<QByteArray, std::optional<QuranResumePoint>>> stored{
        {R"({"reciter_id":"talvorin_qaloon","surah":2,"ayah":3.7,"position_ms":1234.9})",
         QuranResumePoint{kTimed, 2, 3, 1234ms}},
        {R"({"reciter_id":"talvorin_qaloon","surah":114.5})", QuranResumePoint{kTimed, 114, std::nullopt, 0ms}},
        {R"({"reciter_id":"talvorin_qaloon","surah":0,"position_ms":5})", std::nullopt},
        {R"({"reciter_id":"","surah":2})", std::nullopt},
        {R"({"reciter_id":"x","surah":"2"})", std::nullopt},
        {R"([1,2])", std::nullopt},
    };
    for (const auto& [text, point] : stored)
        EXPECT_EQ(QuranResumePoint::fromJsonText(text), point) << text.toStdString();

    {
        // The capture is opened before the service is attached to the directory, since the
        // unreadable file is reported during that call.
        DebugCapture log;
        dir.write(QString::fromLatin1(QuranResumePoint::kFileName), "{not json");
        Rig rig;
        keepResumePointOnDevice(*rig.service, dir.path());
        EXPECT_FALSE(rig.service->resumePoint().value());
        EXPECT_TRUE(log.contains(QStringLiteral("[QuranAudio] resume point not read: ")));
    }
    dir.write(QString::fromLatin1(QuranResumePoint::kFileName), stored[0].first);
    Rig rig;
    keepResumePointOnDevice(*rig.service, dir.path());
    keepResumePointOnDevice(*rig.service, dir.path());  // once per service
    EXPECT_EQ(rig.service->resumePoint().value(), stored[0].second);

    // A quick succession of points ends with the last one on disk.
    awaitTask(rig.service->playSurah(2));
    // The last position, 9500, lies past ayah 3's entry at 9000, so the file must finish with ayah
    // 3 even though the earlier reports belong to ayahs 1 and 2.
    for (int ms : {100, 5000, 9500}) rig.player->setPosition(milliseconds(ms));
    // Polls the file because the write need not be done when the position call returns.
    ASSERT_TRUE(audio_test::spinUntil([&] {
        return QuranResumePoint::fromJsonText(dir.read(QString::fromLatin1(QuranResumePoint::kFileName))) ==
               QuranResumePoint{kTimed, 2, 3, 9500ms};
    }));
    // Nothing but the point's own file may remain, so any temporary file used for writing has to
    // be gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(QuranResumePoint::kFileName)});
    rig.complete();
    // The end of the surah clears the point, and the file has to go with it; otherwise the next
    // launch would offer a surah already finished.
    ASSERT_TRUE(audio_test::spinUntil([&] { return !QFile::exists(file); }));
}

TEST(QuranAudioServiceTest, APlayerErrorAfterTheLoadIsShownAndTheSourceLoadedAgain) {
    // A downloaded file that fails is not retried: the listener is told.
    TempDir dir;
    // Registers a local file for surah 2, so the failure below concerns a file source and the
    // error is expected at once, with no waiting for a retry.
    Rig rig;
    rig.store->paths.insert(MemoryCacheStore::key(kTimed, 2),
                            dir.write(QStringLiteral("002.mp3"), QByteArray(9000, 'c')));
    awaitTask(rig.service->playSurah(2));
    rig.player->setPosition(6000ms);
    rig.player->failPlayback(AudioPlayerException(-13, QStringLiteral("unrecognized file format")));
    EXPECT_EQ(rig.state().status, QuranPlaybackStatus::error);
    EXPECT_EQ(rig.state().errorMessage, QStringLiteral("تعذر فتح مصدر التلاوة أو جهاز الصوت."))
        << "the back end's words go to the log";
    // The point is kept through the failure: 6000 ms lies between the entries at 4850 and 9000,
    // which is ayah 2, so the listener can carry on from there.
    EXPECT_EQ(rig.service->resumePoint().value()->ayah, 2);
    awaitTask(rig.service->playSurah(2));
    // Elsewhere, playing the loaded surah again only seeks to zero. After an error the player's
    // source can no longer be relied on, so the same request has to load it anew.
    EXPECT_EQ(rig.player->loadCalls, 2);

    rig.player->failPlayback(AudioPlayerException(-2, QStringLiteral("network unreachable")));
    // The message is chosen from the reported error and not from the kind of source: the
    // connection is named here although a local file is loaded.
    EXPECT_EQ(rig.state().errorMessage, QStringLiteral("لا اتصال بالإنترنت."));
    // A refused start is the start's own failure.
    rig.player->nextPlayFailure =
        std::make_exception_ptr(AudioPlatformException(QStringLiteral("denied"), QStringLiteral("no device")));
    // Here the source opens and the play call itself is refused, so the failure goes to the caller
    // of the start, with words about playing and not about opening.
    EXPECT_EQ(messageOf([&] { awaitTask(rig.service->playSurah(3)); }), QStringLiteral("تعذر تشغيل ملف التلاوة."));
}

}  // namespace
