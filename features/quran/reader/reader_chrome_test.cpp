/*
 * Tests the reader chrome's states, fade, auto-hide timer and sheet memory through its public
 * methods. Flags stands in for the preferences, the overview and the tour, and the gates read it
 * live, so a test can change a flag after the object is built. Fades and timers run in real time,
 * with an upper limit on each wait.
 */
#include "features/quran/reader/reader_chrome.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The lambdas capture this object, so it must outlive the ReaderChrome it serves; the tests
// declare it first.
struct Flags {
    bool pageChrome = true;
    bool autoHide = true;
    bool overview = false;
    bool tour = false;
    ReaderChrome::Gates gates() {
        return {[this] { return pageChrome; }, [this] { return autoHide; }, [this] { return overview; },
                [this] { return tour; }};
    }
};

// Spins the event loop until the fade stops, up to 2 seconds for a fade of 160 ms; returns true at
// once if none runs.
bool fadeSettles(ReaderChrome& chrome) {
    return QTest::qWaitFor([&] { return !chrome.fadeRunning(); }, 2000);
}

// A full round from bars up to hidden and back, once with the page chrome on and once with it off.
// The page chrome is checked right after the hiding tap and again after the fade, because it has
// to switch at the start and stay.
TEST(ReaderChromeTest, TapsMoveBetweenTheBarsAndTheQuietOrBarePage) {
    for (bool pageChrome : {true, false}) {
        SCOPED_TRACE(pageChrome);
        Flags flags;
        flags.pageChrome = pageChrome;
        ReaderChrome chrome(flags.gates(), true);
        EXPECT_TRUE(chrome.barsVisible());
        EXPECT_FALSE(chrome.pageChromeVisible());
        EXPECT_DOUBLE_EQ(chrome.fade(), 1.0);

        chrome.toggle();
        EXPECT_FALSE(chrome.barsVisible());
        // The page chrome comes in as the bars start to go.
        EXPECT_EQ(chrome.pageChromeVisible(), pageChrome);
        ASSERT_TRUE(fadeSettles(chrome));
        EXPECT_DOUBLE_EQ(chrome.fade(), 0.0);
        EXPECT_EQ(chrome.pageChromeVisible(), pageChrome);
        EXPECT_FALSE(chrome.autoHidePending());

        chrome.toggle();
        EXPECT_TRUE(chrome.barsVisible());
        EXPECT_FALSE(chrome.pageChromeVisible()) << "the page chrome leaves as the bars start to show";
        ASSERT_TRUE(fadeSettles(chrome));
        EXPECT_DOUBLE_EQ(chrome.fade(), 1.0);
        EXPECT_TRUE(chrome.autoHidePending());
    }
}

TEST(ReaderChromeTest, ASearchResultOpensOnTheQuietPageWithTheFadeAtZero) {
    Flags flags;
    ReaderChrome chrome(flags.gates(), false);
    EXPECT_FALSE(chrome.barsVisible());
    EXPECT_TRUE(chrome.pageChromeVisible());
    EXPECT_DOUBLE_EQ(chrome.fade(), 0.0);
    // The constructor asks the gate too, so a second object built now opens on the bare page.
    flags.pageChrome = false;
    ReaderChrome bare(flags.gates(), false);
    EXPECT_FALSE(bare.pageChromeVisible());
}

TEST(ReaderChromeTest, TheAutoHideWaitsThirtySecondsUnlessSomethingHoldsTheBars) {
    struct Case {
        const char* name;
        bool autoHide, overview, tour, pending;
    };
    const Case cases[] = {
        {"plain", true, false, false, true},
        {"switched off", false, false, false, false},
        {"overview on", true, true, false, false},
        {"tour running", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Flags flags;
        flags.autoHide = c.autoHide;
        flags.overview = c.overview;
        flags.tour = c.tour;
        ReaderChrome chrome(flags.gates(), true);
        chrome.restartAutoHide();
        EXPECT_EQ(chrome.autoHidePending(), c.pending);
        if (c.pending) {
            EXPECT_EQ(chrome.autoHideTimer().interval(), 30000);
        }
    }

    // The timer's end hides the bars; a show in between starts it again.
    Flags flags;
    ReaderChrome chrome(flags.gates(), true);
    // Shortens the wait to 40 ms so that the real timer can run out within the test.
    chrome.autoHideTimer().setInterval(40);
    chrome.restartAutoHide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !chrome.barsVisible(); }, 2000));
    EXPECT_TRUE(chrome.pageChromeVisible());
    chrome.showBars();
    // No events are processed between showBars() and this check, so the short timer cannot have
    // fired yet.
    EXPECT_TRUE(chrome.autoHidePending());
    chrome.hideBars();
    EXPECT_FALSE(chrome.autoHidePending()) << "hiding cancels the timer";
}

TEST(ReaderChromeTest, ASheetGivesBackTheLayerThatWasUp) {
    Flags flags;
    ReaderChrome chrome(flags.gates(), true);
    chrome.sheetOpened();
    EXPECT_FALSE(chrome.barsVisible());
    chrome.sheetClosed();
    EXPECT_TRUE(chrome.barsVisible());

    chrome.hideBars();
    ASSERT_TRUE(fadeSettles(chrome));
    // Here the bars are already away, so what has to come back is the quiet page.
    chrome.sheetOpened();
    chrome.sheetClosed();
    EXPECT_FALSE(chrome.barsVisible());
    EXPECT_TRUE(chrome.pageChromeVisible());

    // Switching the page chrome off while the bars are away takes it off.
    flags.pageChrome = false;
    chrome.refreshPageChrome();
    EXPECT_FALSE(chrome.pageChromeVisible());
}

}  // namespace
