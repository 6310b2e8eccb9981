/*
 * Checks the two pure view functions, bottomBarView() and reciterTransportView(), on facts built
 * by hand, so no engine, widget or event loop is needed. viewing() gives an idle engine with a
 * surah on the page, and playing() adds an engine at work on top of it. The tests change single
 * fields of these and compare texts, glyphs, progress and the actions on offer. A last part
 * follows the repeat mode of the transport bar through its full cycle.
 */
#include "features/quran_audio/bottom_bar_quran_player.h"
#include "features/quran_audio/reciter_transport_bar.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Status = QuranPlaybackStatus;

// The engine state keeps its defaults, which count as idle. The fresh download state is one that
// can be played, which is why the tests below expect the play glyph and a full line from it.
BottomBarFacts viewing(int surah) {
    BottomBarFacts f;
    f.viewSurah = surah;
    f.viewSurahName = QStringLiteral("البقرة");
    f.reciterName = QStringLiteral("قارئ التجربة");
    f.download = SurahDownloadState::fresh(surah);
    return f;
}

// The engine's surah has a different name from the one in view, so a title shows which of the two
// it was taken from. A position of 25000 ms in 100000 ms makes the expected progress 0.25.
BottomBarFacts playing(int engineSurah, int viewSurah, Status status = Status::playing) {
    BottomBarFacts f = viewing(viewSurah);
    f.state.status = status;
    f.state.surahNumber = engineSurah;
    f.state.ayahNumber = 4;
    f.state.duration = 100000ms;
    f.state.position = 25000ms;
    f.engineSurahName = QStringLiteral("الفَاتِحَة");
    return f;
}

// Takes the three reasons for a band one at a time, after showing that none of them means no band.
TEST(BottomBarQuranPlayerTest, TheBandIsThereWhileTheEngineHoldsASurahTheSurahDownloadsOrListeningIsOn) {
    BottomBarFacts idle = viewing(2);
    EXPECT_FALSE(bottomBarView(idle).present);
    idle.listening = true;
    const BottomBarView listening = bottomBarView(idle);
    EXPECT_TRUE(listening.present);
    EXPECT_FALSE(listening.active) << "the idle player is not expandable";
    EXPECT_EQ(listening.title, QStringLiteral("سورة البقرة"));
    EXPECT_EQ(listening.status, QStringLiteral("قارئ التجربة"));
    EXPECT_EQ(listening.glyph, faSolid(0xF04B));
    EXPECT_DOUBLE_EQ(listening.progress, 1.0) << "the line says the surah can be played";

    // Neither the engine nor the listening switch is on here, so the download alone must bring the
    // band. The text rounds 42.6 up to 43, while the line keeps the exact 0.426.
    BottomBarFacts downloading = viewing(2);
    downloading.download->status = SurahDownloadStatus::downloading;
    downloading.download->progress = 0.426;
    const BottomBarView d = bottomBarView(downloading);
    EXPECT_TRUE(d.present);
    EXPECT_EQ(d.status, QStringLiteral("جاري التنزيل 43%"));
    EXPECT_EQ(d.glyph, faSolid(0xF019));
    EXPECT_DOUBLE_EQ(d.progress, 0.426);
    EXPECT_FALSE(d.playPause) << "transport is off while the surah downloads";

    // No download state and no names, so each fallback shows: the general title, the general word
    // for a reciter, the download glyph and an empty line.
    BottomBarFacts none = viewing(2);
    none.download.reset();
    none.viewSurahName.clear();
    none.reciterName.clear();
    none.listening = true;
    const BottomBarView bare = bottomBarView(none);
    EXPECT_EQ(bare.title, QStringLiteral("مشغل التلاوة"));
    EXPECT_EQ(bare.status, QStringLiteral("القارئ"));
    EXPECT_EQ(bare.glyph, faSolid(0xF019));
    EXPECT_DOUBLE_EQ(bare.progress, 0.0);
}

// Surah 1 plays while surah 2 is in view, and nothing of surah 2 may reach the bar. The rows after
// it walk through the status texts.
TEST(BottomBarQuranPlayerTest, AnotherSurahPlayingTakesTheWholeBarAndTheStatusFollowsTheEngine) {
    const BottomBarView v = bottomBarView(playing(1, 2));
    EXPECT_TRUE(v.active);
    EXPECT_TRUE(v.thisSurah);
    EXPECT_EQ(v.surah, 1);
    EXPECT_EQ(v.title, QStringLiteral("سورة الفَاتِحَة"));
    EXPECT_EQ(v.status, QStringLiteral("قارئ التجربة · الآية 4"));
    EXPECT_EQ(v.glyph, faSolid(0xF04C));
    EXPECT_DOUBLE_EQ(v.progress, 0.25);
    EXPECT_TRUE(v.seekable);
    EXPECT_TRUE(v.isPlaying);
    EXPECT_TRUE(v.repeat);

    // `untimed` comes last with a default, so only the row that needs it has to name it.
    struct Row {
        const char* name;
        Status status;
        bool reconnecting, waiting, talqeen;
        const char* text;
        bool untimed = false;
    };
    // Each row sets just the flags that pick its branch. The talqeen row also has `waiting` set,
    // as the gap row does, and so proves that talqeen is asked first.
    const Row rows[] = {
        {"loading", Status::loading, false, false, false, "جاري فتح التلاوة"},
        {"reconnecting", Status::buffering, true, false, false, "انقطع الاتصال · يعيد المحاولة"},
        {"buffering", Status::buffering, false, false, false, "جاري تجهيز الصوت"},
        {"paused", Status::paused, false, false, false, "متوقف مؤقتاً · قارئ التجربة"},
        {"gap", Status::playing, false, true, false, "فاصل قبل التكرار · الآية 4"},
        {"talqeen", Status::playing, false, true, true, "دورك · الآية 4 · 3 ث"},
        {"without timings", Status::playing, false, false, false, "قارئ التجربة · دون متابعة الآيات", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        BottomBarFacts f = playing(1, 1, r.status);
        f.state.withoutFollowing = r.untimed;
        f.state.reconnecting = r.reconnecting;
        f.state.repeatWaiting = r.waiting;
        f.state.talqeenActive = r.talqeen;
        // Set for every row, though only the talqeen text may show it; the other rows prove that a
        // count left over stays out of their texts.
        f.talqeenSecondsLeft = 3;
        const BottomBarView row = bottomBarView(f);
        EXPECT_EQ(row.status, QString::fromUtf8(r.text));
        EXPECT_EQ(row.isBusy, r.status == Status::loading || r.status == Status::buffering);
        // All rows have the same duration, so the status alone decides whether seeking is
        // possible.
        EXPECT_EQ(row.seekable, r.status == Status::playing || r.status == Status::paused);
    }
}

// The state has an error but no surah number, so `active` is false and the title falls back to the
// surah in view. The error text and glyph must appear all the same.
TEST(BottomBarQuranPlayerTest, AnErrorWithoutASurahStillSaysSoAndSegmentsNeedANextItem) {
    BottomBarFacts f = viewing(2);
    f.state.status = Status::error;
    f.listening = true;
    BottomBarView v = bottomBarView(f);
    EXPECT_FALSE(v.active);
    EXPECT_EQ(v.status, QStringLiteral("تعذر التشغيل"));
    EXPECT_EQ(v.glyph, faSolid(0xF06A));
    EXPECT_EQ(v.title, QStringLiteral("سورة البقرة"));
    // A message from the engine replaces the general error text.
    f.state.errorMessage = QStringLiteral("انقطع الخادم");
    EXPECT_EQ(bottomBarView(f).status, QStringLiteral("انقطع الخادم"));

    // One item at index 0 has no neighbour on either side. "Previous" is still offered because the
    // engine is active.
    BottomBarFacts one = playing(1, 1);
    one.state.queue = {QuranQueueItem{QStringLiteral("r"), 1}};
    one.state.queueIndex = 0;
    v = bottomBarView(one);
    EXPECT_TRUE(v.previousSegment) << "the engine restarts the item";
    EXPECT_FALSE(v.nextSegment);
    one.state.repeatMode = QuranRepeatMode::all;
    EXPECT_FALSE(bottomBarView(one).nextSegment) << "one item has no next even in repeat-all";
    // Repeat-all is still on from the step before, so the second item is the only change, and it
    // is enough to bring "next".
    one.state.queue << QuranQueueItem{QStringLiteral("r"), 2};
    EXPECT_TRUE(bottomBarView(one).nextSegment);
    // Only the backward step is allowed, which shows that one direction makes stepping available
    // without enabling the other.
    one.state.canStepBack = true;
    v = bottomBarView(one);
    EXPECT_TRUE(v.ayahStepping);
    EXPECT_TRUE(v.stepBack);
    EXPECT_FALSE(v.stepForward);
}

// The queue snapshot supplies the items, status, surah and duration, and the playback state the
// position and ayah, so the view has to join the two: 50000 ms of 200000 ms gives 0.25.
TEST(ReciterTransportBarTest, ItShowsOnlyACurrentItemAndItsRepeatCornerNamesTheModeInForce) {
    QuranQueueSnapshot q;
    q.items = {QuranQueueItem{QStringLiteral("r"), 1}};
    // With a single item the only valid index is 0, so this one points just past the end.
    q.currentIndex = 1;
    q.status = Status::playing;
    q.surahNumber = 1;
    q.duration = 200000ms;
    QuranAudioPlaybackState s;
    s.position = 50000ms;
    s.ayahNumber = 3;
    EXPECT_FALSE(reciterTransportView(q, s, {}, {}).present) << "an index past the items shows no band";
    q.currentIndex = 0;
    ReciterTransportView v = reciterTransportView(q, s, QStringLiteral("قارئ"), QStringLiteral("الفاتحة"));
    EXPECT_TRUE(v.present);
    EXPECT_EQ(v.title, QStringLiteral("سورة الفاتحة"));
    EXPECT_EQ(v.status, QStringLiteral("قارئ · الآية 3"));
    EXPECT_DOUBLE_EQ(v.progress, 0.25);
    EXPECT_FALSE(v.nextSegment);
    EXPECT_TRUE(v.pauses);
    EXPECT_EQ(v.repeatCorner.label, QStringLiteral("التكرار: متوقّف"));
    EXPECT_FALSE(v.repeatCorner.active);

    // Buffering takes seeking away and marks the bar busy, yet the main button must still act as
    // pause.
    q.status = Status::buffering;
    v = reciterTransportView(q, s, QStringLiteral("قارئ"), QStringLiteral("الفاتحة"));
    EXPECT_FALSE(v.seekable);
    EXPECT_TRUE(v.isBusy);
    EXPECT_TRUE(v.pauses) << "a tap while it opens pauses";
    q.repeatMode = QuranRepeatMode::one;
    v = reciterTransportView(q, s, {}, {});
    EXPECT_EQ(v.repeatCorner.label, QStringLiteral("تكرار المقطع"));
    EXPECT_EQ(v.repeatCorner.symbol, QStringLiteral("repeat.1"));
    EXPECT_TRUE(v.repeatCorner.active);

    // Each result is the input of the next call, so three calls must pass through all and one and
    // come back to off.
    QuranRepeatMode mode = QuranRepeatMode::off;
    QList<QuranRepeatMode> met;
    for (int i = 0; i < 3; ++i) met << (mode = nextTransportRepeatMode(mode));
    EXPECT_EQ(met, (QList<QuranRepeatMode>{QuranRepeatMode::all, QuranRepeatMode::one, QuranRepeatMode::off}));
}

}  // namespace
