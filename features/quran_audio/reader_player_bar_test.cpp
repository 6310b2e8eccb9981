/*
 * Exercises the compact player bar through its public drag and toggle calls and through synthetic
 * mouse events, and the band that grows and shrinks around a child. In the bar tests an Observable
 * stands for the caller's expanded switch and a Recorder logs which actions ran; both are declared
 * before the bar so that they outlive it. Written switch values and drag positions are checked at
 * once, while animated ones are awaited with the ASSERT_SOON macros, because they settle only as
 * the event loop runs.
 */
#include "features/quran_audio/reader_player_bar.h"

#include "features/quran_base/widgets/mini_player_progress_row.h"
#include "testing/assert_soon.h"

#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QTest>

namespace {

// Logs action names in the order they run. The closures from note() capture this recorder's
// address, so it must stay in place for as long as a config holding them can fire.
struct Recorder {
    QStringList calls;
    std::function<void()> note(const QString& name) {
        return [this, name] { calls << name; };
    }
};

// Builds an idle, expandable bar with both optional buttons shown. Segment actions, ayah stepping
// and the corner overrides are left unset, so a test that changes one of them sees its effect
// alone.
ReaderPlayerBarConfig liveConfig(Observable<std::optional<bool>>* expanded, Recorder& r) {
    ReaderPlayerBarConfig c;
    c.expanded = expanded;
    c.title = QStringLiteral("مشغل التلاوة");
    c.statusText = QStringLiteral("القارئ");
    c.expandable = true;
    c.onPlayPause = r.note(QStringLiteral("play"));
    c.onSeekBack = r.note(QStringLiteral("back"));
    c.onSeekForward = r.note(QStringLiteral("forward"));
    c.onClose = r.note(QStringLiteral("close"));
    c.onEndListening = r.note(QStringLiteral("end"));
    c.onSettings = r.note(QStringLiteral("settings"));
    c.onRecitationMenu = r.note(QStringLiteral("menu"));
    c.showQueueButton = true;
    c.showRepeatButton = true;
    return c;
}

// What one gesture on a bar leaves: the written switch and the actions run.
struct DragCase {
    const char* name;
    // False seeds the switch with none rather than false, so a false found afterwards proves that
    // the gesture wrote it.
    bool startOpen;
    double drag;  // px, downwards positive, on the fallback height of 96
    // None stands for a drag that ends without any measured speed, which leaves the decision to
    // the reveal.
    std::optional<double> velocity;
    bool playing;
    // None means that the gesture must leave the switch unwritten.
    std::optional<bool> expandedAfter;
    bool closes;
};

// The rows sit on either side of each threshold. With 96 px for a full reveal, 48 px up gives
// exactly 0.5 and folds, while 49 px gives about 0.51 and opens. From open, 10 px down leaves
// about 0.9, so 290 px/s stays open but 301 px/s folds. Closing needs more than 700 px/s, so 701
// closes and 700 does not.
TEST(ReaderPlayerBarTest, ADragOpensOrFoldsByFlingOrHalfwayAndAQuickFlingDownClosesAnIdleFoldedBar) {
    const DragCase cases[] = {
        {"slow drag to exactly half folds", false, -48, 0.0, false, false, false},
        {"slow drag past half opens", false, -49, std::nullopt, false, true, false},
        {"fling up opens from anywhere", false, -5, -301.0, false, true, false},
        {"fling down folds an open bar", true, 10, 301.0, false, false, false},
        {"a slow fling is decided by the reveal", true, 10, 290.0, false, true, false},
        {"quick fling down on an idle folded bar closes", false, 0, 701.0, false, std::nullopt, true},
        {"the same fling while playing only keeps it folded", false, 0, 701.0, true, false, false},
        {"a fling of 700 exactly does not close", false, 0, 700.0, false, false, false},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        Observable<std::optional<bool>> expanded{c.startOpen ? std::optional<bool>(true) : std::nullopt};
        Recorder r;
        ReaderPlayerBarConfig config = liveConfig(&expanded, r);
        config.isPlaying = c.playing;
        ReaderPlayerBar bar(config);
        // The starting reveal is read from the switch without an animation, so it can be checked
        // before any event is processed.
        EXPECT_DOUBLE_EQ(bar.reveal(), c.startOpen ? 1.0 : 0.0);
        // Never laid out: the movement converts with the 96 px fallback.
        EXPECT_DOUBLE_EQ(bar.sectionHeight(), ReaderPlayerBar::kFallbackSectionHeight);
        bar.dragStart();
        ASSERT_TRUE(bar.dragging());
        bar.dragUpdate(c.drag);
        // Downward movement is positive and folds, hence the subtraction: 5 px up from folded
        // gives 5 / 96, about 0.052. The clamp mirrors the 0 to 1 range of the reveal.
        EXPECT_NEAR(bar.reveal(), std::clamp((c.startOpen ? 1.0 : 0.0) - c.drag / 96.0, 0.0, 1.0), 1e-9);
        bar.dragEnd(c.velocity);
        EXPECT_FALSE(bar.dragging());
        EXPECT_EQ(expanded.value(), c.expandedAfter);
        EXPECT_EQ(r.calls.contains(QStringLiteral("close")), c.closes);
        // A gesture that closes writes no switch value, so there is no animation target to wait
        // for.
        if (c.expandedAfter) ASSERT_SOON_EQ(bar.reveal(), *c.expandedAfter ? 1.0 : 0.0);
    }
}

// Covers the three outcomes of a tap: open, fold, or run the downloads action when the bar cannot
// expand.
TEST(ReaderPlayerBarTest, ATapTogglesAtHalfTowardsFoldedAndAnUnexpandableBarOnlyOpensTheDownloads) {
    Observable<std::optional<bool>> expanded{std::nullopt};
    Recorder r;
    ReaderPlayerBar bar(liveConfig(&expanded, r));
    EXPECT_EQ(bar.titleHint(), QStringLiteral("افتح المشغل"));
    bar.toggle();
    EXPECT_EQ(expanded.value(), std::optional<bool>(true)) << "a null switch counts as folded and is written true";
    ASSERT_SOON_EQ(bar.reveal(), 1.0);
    EXPECT_EQ(bar.titleHint(), QStringLiteral("اطوِ المشغل"));
    bar.dragStart();
    // Half of the 96 px fallback height, since this bar was never laid out: 1 - 48 / 96 = 0.5.
    bar.dragUpdate(48);
    EXPECT_DOUBLE_EQ(bar.reveal(), 0.5);
    bar.toggle();
    EXPECT_EQ(expanded.value(), std::optional<bool>(false)) << "a tap at exactly half folds";

    ReaderPlayerBarConfig idle = liveConfig(&expanded, r);
    idle.expandable = false;
    idle.onDownloads = r.note(QStringLiteral("downloads"));
    // The switch is set to true so that the next bar's folded state can come only from expandable
    // being false.
    expanded.set(true);
    ReaderPlayerBar fixed(idle);
    EXPECT_DOUBLE_EQ(fixed.reveal(), 0.0) << "an unexpandable bar never reveals its section";
    fixed.dragStart();
    EXPECT_FALSE(fixed.dragging());
    fixed.toggle();
    EXPECT_TRUE(r.calls.contains(QStringLiteral("downloads")));
    // The tap went to the downloads action, so the shared switch keeps its value.
    EXPECT_EQ(expanded.value(), std::optional<bool>(true));
    EXPECT_EQ(fixed.titleHint(), QStringLiteral("التنزيلات"));
    // Becoming unexpandable folds an open bar.
    ReaderPlayerBar open(liveConfig(&expanded, r));
    ASSERT_DOUBLE_EQ(open.reveal(), 1.0);
    open.setConfig(idle);
    ASSERT_SOON_EQ(open.reveal(), 0.0);
}

// Turns the master switch off while the actions stay set, so a disabled button can be traced to
// the switch and not to a lacking action.
TEST(ReaderPlayerBarTest, TheMasterSwitchDimsEverythingButEndingAndTheCornersAndSegmentsFallBackToDeadPlaceholders) {
    Observable<std::optional<bool>> expanded{true};
    Recorder r;
    ReaderPlayerBarConfig config = liveConfig(&expanded, r);
    config.controlsEnabled = false;
    config.onRepeatAyah = r.note(QStringLiteral("repeat"));
    // A count of -1 selects the endless repeat label and the icon checked below.
    config.ayahRepeatCount = -1;
    ReaderPlayerBar bar(config);
    EXPECT_FALSE(bar.backButton()->isEnabled());
    EXPECT_FALSE(bar.centralButton()->isEnabled());
    EXPECT_FALSE(bar.forwardButton()->isEnabled());
    const QList<MiniPlayerControlButton*> extras = bar.extraButtons();
    // Both optional buttons are shown, giving the fixed order queue, previous, end, next, repeat
    // that the indices below rely on.
    ASSERT_EQ(extras.size(), 5);
    QStringList labels;
    for (MiniPlayerControlButton* b : extras) labels << b->face().label;
    EXPECT_EQ(labels, (QStringList{QStringLiteral("قائمة التلاوة"), QStringLiteral("رجوع 30 ثانية"),
                                   QStringLiteral("إنهاء الاستماع"), QStringLiteral("تقديم 30 ثانية"),
                                   QStringLiteral("تكرار مستمر")}));
    for (int i : {0, 1, 3, 4}) EXPECT_FALSE(extras[i]->isEnabled()) << i;
    EXPECT_TRUE(extras[2]->isEnabled());
    EXPECT_EQ(extras[4]->face().icon, faSolid(0xF534));
    EXPECT_TRUE(bar.leadingCorner()->actionable());
    EXPECT_TRUE(bar.trailingCorner()->actionable());
    // QAbstractButton::click() does nothing on a disabled button, so the two recorded calls also
    // prove that both were enabled.
    extras[2]->click();
    bar.leadingCorner()->click();
    EXPECT_EQ(r.calls, (QStringList{QStringLiteral("end"), QStringLiteral("settings")}));

    // The placeholders stay dead even with the master switch on.
    config.controlsEnabled = true;
    bar.setConfig(config);
    EXPECT_FALSE(bar.extraButtons()[1]->isEnabled());
    EXPECT_FALSE(bar.extraButtons()[3]->isEnabled());
    // One segment action is enough to turn both buttons from 30-second placeholders into segment
    // buttons; each is then enabled by its own action.
    config.onNextSegment = r.note(QStringLiteral("next"));
    bar.setConfig(config);
    EXPECT_EQ(bar.extraButtons()[1]->face().label, QStringLiteral("المقطع السابق"));
    EXPECT_FALSE(bar.extraButtons()[1]->isEnabled()) << "no previous action";
    EXPECT_TRUE(bar.extraButtons()[3]->isEnabled());
}

// Only the previous-ayah action is given, so the two side buttons differ: back is live and forward
// is dead, although both have a seek action.
TEST(ReaderPlayerBarTest, StepModeSwapsTheSideButtonsAndKeepsSeeksOnLongPress) {
    Observable<std::optional<bool>> expanded{false};
    Recorder r;
    ReaderPlayerBarConfig config = liveConfig(&expanded, r);
    config.ayahStepping = true;
    config.onPreviousAyah = r.note(QStringLiteral("previousAyah"));
    config.isPlaying = true;
    config.progress = 1.7;
    ReaderPlayerBar bar(config);
    EXPECT_EQ(bar.backButton()->face().label, QStringLiteral("الآية السابقة"));
    EXPECT_TRUE(bar.backButton()->isEnabled());
    EXPECT_FALSE(bar.forwardButton()->isEnabled()) << "no next-ayah action";
    EXPECT_EQ(bar.centralButton()->face().label, QStringLiteral("إيقاف مؤقت"));
    EXPECT_FALSE(bar.offersCloseAction());
    EXPECT_FALSE(bar.closeAction()->isVisible());
    bar.show();
    QTest::mousePress(bar.backButton(), Qt::LeftButton);
    // Holds for 650 ms, 150 ms beyond the long-press threshold, so a late timer does not turn the
    // hold into a tap.
    QTest::qWait(MiniPlayerControlButton::kLongPressMs + 150);
    QTest::mouseRelease(bar.backButton(), Qt::LeftButton);
    EXPECT_EQ(r.calls, QStringList{QStringLiteral("back")}) << "the long press seeks and no tap follows it";
    QTest::mouseClick(bar.backButton(), Qt::LeftButton);
    EXPECT_EQ(r.calls.last(), QStringLiteral("previousAyah"));
    // A stale progress outside 0..1 is clamped everywhere it is drawn.
    ASSERT_SOON_EQ(bar.progressLineFraction(), 1.0);
    EXPECT_LE(bar.progressRow()->value(), bar.progressRow()->maximum());
}

TEST(ReaderPlayerBarTest, AnUprightDragStartedOnAButtonOpensTheBarWithoutPressingIt) {
    Observable<std::optional<bool>> expanded{false};
    Recorder r;
    ReaderPlayerBar bar(liveConfig(&expanded, r));
    bar.resize(420, bar.sizeHint().height());
    bar.show();
    // The gesture uses global positions, so the window has to be on screen before they are
    // computed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QWidget* button = bar.centralButton();
    const QPoint at = button->rect().center();
    QTest::mousePress(button, Qt::LeftButton, {}, at);
    for (int dy = 10; dy <= 80; dy += 10) {
        // The move is built by hand to carry the held left button, and its global position moves
        // along with the local one.
        QMouseEvent move(QEvent::MouseMove, QPointF(at.x(), at.y() - dy),
                         button->mapToGlobal(QPointF(at.x(), at.y() - dy)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(button, &move);
        // Puts real time between the moves and lets pending events run, so the drag does not
        // arrive as one instantaneous jump.
        QTest::qWait(5);
    }
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(at.x(), at.y() - 80));
    EXPECT_EQ(expanded.value(), std::optional<bool>(true));
    EXPECT_FALSE(r.calls.contains(QStringLiteral("play")));
    ASSERT_SOON_EQ(bar.reveal(), 1.0);
    EXPECT_GT(bar.sectionHeight(), 0);
    // The handle and main row take 14 + 48 = 62 px, so a hint above 82 shows that the unrolled
    // section adds real height.
    EXPECT_GT(bar.sizeHint().height(), ReaderPlayerBar::kHandleHeight + ReaderPlayerBar::kMainRowHeight + 20);
}

// A child with a fixed 60 px height hint, against which the band's partial heights are measured.
class Block : public QWidget {
public:
    QSize sizeHint() const override { return {200, 60}; }
};

TEST(PlayerBandPresenceTest, ShrinksWithItsLastContentThenTakesNoRoomAndGrowsBackAtOnce) {
    auto* content = new Block;
    PlayerBandPresence band(content);
    EXPECT_EQ(band.shown(), content) << "created with a child it starts shown";
    EXPECT_EQ(band.sizeHint().height(), content->sizeHint().height());
    band.setChild(nullptr);
    EXPECT_EQ(band.shown(), content) << "the last content stays while the band shrinks";
    // Samples the middle of the 240 ms shrink. Only the open range between 0 and 60 is checked,
    // because the exact height depends on timer precision.
    QTest::qWait(PlayerBandPresence::kShrinkMs / 2);
    EXPECT_GT(band.sizeHint().height(), 0);
    EXPECT_LT(band.sizeHint().height(), 60);
    // Giving the same child back in mid-shrink must reverse the band to full height.
    band.setChild(content);
    ASSERT_SOON_EQ(band.heightFactor(), 1.0);
    EXPECT_EQ(band.sizeHint().height(), content->sizeHint().height());
    band.setChild(nullptr);
    ASSERT_SOON(band.shown() == nullptr);
    EXPECT_EQ(band.sizeHint(), QSize(0, 0));
    // Reading the child here relies on the band hiding it, not deleting it, once the shrink ends.
    EXPECT_TRUE(content->isHidden());

    PlayerBandPresence empty;
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
    EXPECT_FALSE(empty.hasChild());
}

}  // namespace
