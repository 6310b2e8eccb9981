/*
 * Drives the scroll engine by hand: the tests call onTick() with chosen times and read the outcome
 * from a fake list behind the Surface. They check the distance per frame, the stop at the end of
 * either kind of content, and how levels are clamped, stored and loaded. start() has to come
 * before the frames, since onTick() ignores them while nothing runs.
 */
#include "features/quran/reader/reader_auto_scroll.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/temp_dir.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A list of a given length, moved only through the surface.
struct FakeList {
    double offset = 0;
    double max = 10000;
    int moves = 0;
    // Empty sends the engine to the list; a value sends it to the reflowed text.
    std::optional<double> reflowZoom;
    double reflowMoved = 0;
    bool reflowFollows = true;

    // The callbacks hold a pointer to this object, so the list must outlive the scroll and must
    // not be moved or copied in between.
    ReaderAutoScroll::Surface surface() {
        return {
            .offset = [this] { return std::optional<double>(offset); },
            .maxOffset = [this] { return max; },
            .jumpTo =
                [this](double to) {
                    offset = to;
                    ++moves;
                },
            .reflowZoom = [this] { return reflowZoom; },
            .reflowAdvance =
                [this](double px) {
                    reflowMoved += px;
                    return reflowFollows;
                },
            .canMove = [] { return true; },
        };
    }
};

// Smooth frames at 60 Hz for `seconds`, starting at `from`.
double frames(ReaderAutoScroll& scroll, double from, double seconds) {
    // Both ends are ticked, so one second makes 61 ticks and 60 gaps, the first tick only setting
    // the time. The last time is returned for the caller to go on from.
    const int n = int(std::lround(seconds * 60));
    for (int i = 0; i <= n; ++i) scroll.onTick(from + i / 60.0);
    return from + n / 60.0;
}

TEST(ReaderAutoScrollTest, EachFrameMovesBySpeedTimesItsTimeAndAStallMovesNothing) {
    QWidget owner;
    FakeList list;
    int stops = 0;
    ReaderAutoScroll scroll(&owner, list.surface(), [&](bool) { ++stops; });
    scroll.start();
    ASSERT_TRUE(scroll.running());
    EXPECT_EQ(scroll.level(), 8);
    double at = frames(scroll, 0, 1.0);
    EXPECT_NEAR(list.offset, 48, 1e-6) << "level 8 moves 48 pixels a second; the first frame moves nothing";

    const double before = list.offset;
    // The stalled frame still becomes the new starting time, so the next one covers 0.1 s and
    // moves 48 * 0.1 = 4.8 pixels.
    scroll.onTick(at + 0.5);
    EXPECT_EQ(list.offset, before) << "a half-second gap moves nothing";
    scroll.onTick(at + 0.5 + 0.1);
    EXPECT_NEAR(list.offset, before + 4.8, 1e-6) << "and frames go on from there";

    // Reflowed text at size 1.5 moves by the speed times the size squared.
    list.reflowZoom = 1.5;
    // The jump to time 10 counts as a stall, so only the 60 gaps that follow move the text: 48 *
    // 1.5 * 1.5 = 108 pixels.
    frames(scroll, 10, 1.0);
    EXPECT_NEAR(list.reflowMoved, 108, 1e-6);

    scroll.pause();
    EXPECT_FALSE(scroll.running());
    EXPECT_EQ(stops, 1);
    scroll.pause();
    EXPECT_EQ(stops, 1) << "pausing a stopped scroll is nothing";
    const double frozen = list.reflowMoved;
    scroll.onTick(30);
    EXPECT_EQ(list.reflowMoved, frozen);
}

TEST(ReaderAutoScrollTest, TheEndIsToldOnceOnTheFrameAfterTheListReachedIt) {
    QWidget owner;
    FakeList list;
    list.max = 10;
    // Each gap of 0.016 s is worth 0.768 pixels. The list goes from 8.5 to 9.268, then 10.036 is
    // clamped to 10. That frame began 0.732 from the end, beyond the slack of 0.5, so the end is
    // told one frame later.
    list.offset = 8.5;
    std::vector<bool> stopped;
    ReaderAutoScroll scroll(&owner, list.surface(), [&](bool end) { stopped.push_back(end); });
    scroll.start();
    scroll.onTick(0);
    scroll.onTick(0.016);
    EXPECT_NEAR(list.offset, 9.268, 1e-9);
    scroll.onTick(0.032);
    EXPECT_EQ(list.offset, 10) << "clamped to the end";
    EXPECT_TRUE(scroll.running());
    scroll.onTick(0.048);
    EXPECT_FALSE(scroll.running());
    scroll.onTick(0.064);
    EXPECT_EQ(stopped, std::vector<bool>{true});

    // Reflowed text that has nothing after it stops the same way.
    list.reflowZoom = 2.0;
    list.reflowFollows = false;
    scroll.start();
    scroll.onTick(1);
    // The tick at 1 only set the time, as stopping had cleared the old one. This one asks for 48 *
    // 4 * 0.016 = 3.072 pixels, and the answer false ends the scroll.
    scroll.onTick(1.016);
    EXPECT_FALSE(scroll.running());
    EXPECT_EQ(stopped, (std::vector<bool>{true, true}));
}

TEST(ReaderAutoScrollTest, LevelsAreClampedStoredAndReadFromTheOlderKey) {
    EXPECT_EQ(ReaderAutoScroll::pxPerSecond(0), 6);
    EXPECT_EQ(ReaderAutoScroll::pxPerSecond(12), 96);
    EXPECT_EQ(ReaderAutoScroll::pxPerSecond(20), 96);

    TempDir dir;
    struct Case {
        std::optional<qint64> level, old;
        std::optional<int> loaded;
    };
    // Stored level, older key, expected result. The row 4, 2, 4 shows that the newer key wins, and
    // an older value of 1 falls to the default.
    const Case cases[] = {
        {20, std::nullopt, 12},
        {-3, std::nullopt, 0},
        {std::nullopt, 1, 8},
        {std::nullopt, 2, 11},
        {std::nullopt, 0, 5},
        {4, 2, 4},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // A file for each case keeps the keys of one from reaching the next.
        Preferences store(dir.file(QStringLiteral("p%1.json").arg(n++)));
        if (c.level) store.setInt(QString::fromLatin1(ReaderAutoScroll::kLevelKey), *c.level);
        if (c.old) store.setInt(QString::fromLatin1(ReaderAutoScroll::kOldSpeedKey), *c.old);
        EXPECT_EQ(ReaderAutoScroll::loadLevel(store), c.loaded);
        if (!c.level) {
            // Loading only reads, so the older key is converted again each time until a step
            // stores a level.
            EXPECT_FALSE(store.contains(QString::fromLatin1(ReaderAutoScroll::kLevelKey))) << "not written back";
        }
    }

    QWidget owner;
    FakeList list;
    ReaderAutoScroll scroll(&owner, list.surface(), {});
    Preferences store(dir.file(QStringLiteral("steps.json")));
    // setLevel() stores nothing. One below the top, the first step succeeds and the second is
    // refused.
    scroll.setLevel(11);
    EXPECT_TRUE(scroll.changeLevel(1, store));
    EXPECT_FALSE(scroll.changeLevel(1, store)) << "12 is the fastest";
    EXPECT_EQ(prefs::readInt(store, QString::fromLatin1(ReaderAutoScroll::kLevelKey)), 12);
    // A new object on the same file has to find the level there.
    Preferences reread(dir.file(QStringLiteral("steps.json")));
    EXPECT_EQ(ReaderAutoScroll::loadLevel(reread), 12) << "the step is kept for the next reader";
}

}  // namespace
