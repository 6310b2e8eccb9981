/*
 * Covers which layers TrayFrame shows for each kind of layout, and how a sheet drag ends. Reduced
 * motion lets the first test reach the landed state without running an event loop, and the second
 * needs no entry at all.
 */
#include "features/quran/tray/tray_frame.h"

#include "ui/theme/reduced_motion.h"
#include "features/quran/tray/tray_widgets.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(TrayFrame, TheLayersShownFollowTheLayoutsKind) {
    // With motion reduced, springIn() sets the presence to 1 before it returns, so the checks on
    // it can follow directly.
    setReducedMotionForTesting(true);
    struct Case {
        const char* name;
        bool wide, onFoot, railHidden, detailShown;
        bool detail, rail, grab;
    };
    // The docked sheet leaves the rail allowed and still expects it hidden, since that layout
    // never shows one. The wide rows differ only in the hidden rail.
    const Case cases[] = {
        {"wide with rail", true, false, false, true, true, true, false},
        {"wide without rail", true, false, true, true, true, false, false},
        {"docked sheet", false, true, false, true, true, false, true},
        {"floating, card hidden", false, false, false, false, false, true, false},
        {"floating, rail hidden", false, false, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget tray;
        tray.resize(800, 600);
        int changes = 0;
        // The frame is declared after the tray and so destroyed first, while its ticker still
        // exists.
        TrayFrame frame(&tray, [&changes] { ++changes; });
        frame.springIn();
        EXPECT_TRUE(frame.landed());
        EXPECT_EQ(frame.presence(), 1);
        EXPECT_GE(changes, 1);
        AyahTrayLayout l;
        l.wide = c.wide;
        l.onFoot = c.onFoot;
        l.railHidden = c.railHidden;
        l.detailShown = c.detailShown;
        l.cardHeight = l.detailLayerHeight = 300;
        l.railHeight = 56;
        l.detailTop = 200;
        frame.place(l, QSizeF(tray.size()), 100);
        // The tray itself is never shown, so visibility is asked relative to it; isVisible() would
        // be false for every layer.
        EXPECT_EQ(frame.detail()->isVisibleTo(&tray), c.detail);
        EXPECT_EQ(frame.rail()->isVisibleTo(&tray), c.rail);
        EXPECT_EQ(frame.grab()->isVisibleTo(&tray), c.grab);
        // What is shown takes the pointer.
        const QRegion region = frame.layersRegion();
        for (TrayLayer* layer : {frame.detail(), frame.rail(), frame.grab()})
            if (layer->isVisibleTo(&tray)) {
                EXPECT_TRUE(region.contains(layer->target().toAlignedRect().center()));
            }
    }
    // Gives the setting back, as it would otherwise carry over into later tests in the same
    // process.
    setReducedMotionForTesting(std::nullopt);
}

TEST(TrayFrame, ASheetPulledFarOrFlungGoesAnyOtherReleaseSpringsBack) {
    struct Case {
        double pull, velocity;
        bool dismiss;
    };
    // The first row goes by distance alone and the second by speed, with a pull of only 20. The
    // third has too little of both, and the last moves upwards, which does not dismiss.
    const Case cases[] = {{80, 0, true}, {20, 900, true}, {20, 100, false}, {-30, -400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pull << " at " << c.velocity);
        QWidget tray;
        // An empty callback is allowed: setPresence() checks it before the call.
        TrayFrame frame(&tray, {});
        frame.dragUpdate(c.pull);
        EXPECT_TRUE(frame.drag().dragging());
        const TrayFrame::Release release = frame.dragEnd(c.velocity);
        EXPECT_EQ(release.dismiss, c.dismiss);
        EXPECT_FALSE(frame.drag().dragging());
        // A sheet that stays springs back to rest; one that goes stays
        // where the finger left it.
        EXPECT_EQ(frame.drag().offset(), c.dismiss ? c.pull : 0);
        // A new pull gives restart() an offset to clear in the rows that sprang back as well,
        // where it is 0 by now.
        frame.dragUpdate(10);
        frame.restart();
        EXPECT_EQ(frame.drag().offset(), 0);
        EXPECT_EQ(frame.presence(), 0);
    }
}
