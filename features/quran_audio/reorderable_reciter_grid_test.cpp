/*
 * Drives the reciter grid with real mouse, key and accessibility events inside a scroll view and
 * checks what it reports and where its cells stand. The fixture's build() makes the window and
 * wires the grid's callbacks to plain lists, which the tests read back after a drag. A test has to
 * call build() before cell(), press() or glide(), since the grid does not exist until then. Drags
 * run on real timers, so the tests wait for holds, glides and drops, with a time limit wherever
 * they poll for a result. The bob and swell tests instead set the time of a float animation by
 * hand.
 */
#include "features/quran_audio/reorderable_reciter_grid.h"

#include "ui/theme/reduced_motion.h"
#include "ui/widgets/overlay_host.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QAccessible>
#include <QGuiApplication>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Milliseconds, set as the platform's press-and-hold interval in SetUp so that the holds below do
// not depend on the machine's own setting.
constexpr int kStandardHold = 300;

// Two calls with the same count give separate lists with equal ids in equal order, which is how
// the tests imitate a republished catalogue.
QList<Recitation> recitations(int count) {
    QList<Recitation> list;
    for (int i = 0; i < count; ++i) {
        Recitation r;
        r.id = QStringLiteral("r%1").arg(i);
        r.reciterId = r.id;
        list << r;
    }
    return list;
}

// Reduces a list to its order, so that a failed comparison prints readable ids.
QStringList ids(const QList<Recitation>& list) {
    QStringList out;
    for (const Recitation& r : list) out << r.id;
    return out;
}

// A window with the grid in a scroll view of `viewHeight`, cells 100 × 120
// in `columns` columns.
class ReorderableReciterGridTest : public ::testing::Test {
protected:
    // Owns the scroll area, and through it the grid, by Qt's parent chain, so the raw pointers
    // below must not be deleted by hand.
    QWidget window;
    QScrollArea* scroll = nullptr;
    ReorderableReciterGrid* grid = nullptr;
    int arranged = 0;
    QList<std::pair<int, int>> reorders;
    QStringList opened;
    // One entry for each call of the cell builder, in call order: empty for a cell in its place, a
    // value for the carried copy.
    QList<std::optional<qreal>> builtLifts;
    // When set, what each cell shows in place of its id.
    std::function<QWidget*()> content;

    // The interval belongs to the whole application, not to one widget, so it is set again for
    // every test.
    void SetUp() override { QGuiApplication::styleHints()->setMousePressAndHoldInterval(kStandardHold); }
    // Takes back the override a test may have made, or it would leak into the next test.
    void TearDown() override { setReducedMotionForTesting(std::nullopt); }

    // For the default four columns the grid is 4 * 110 - 10 = 430 wide, as there is no gap after
    // the last column, and the window is 480 wide. It returns nothing, as a function with an
    // ASSERT must, and leaves its widgets in the fixture's members.
    void build(int count = 8, int columns = 4, int viewHeight = 600) {
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(columns * 110 + 40, viewHeight);
        // The carried copy rides in the window's overlay, so the host is attached before any lift.
        OverlayHost::attach(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        layout->addWidget(scroll);
        grid = new ReorderableReciterGrid(
            [this](const Recitation& r, std::optional<qreal> lift) -> QWidget* {
                builtLifts << lift;
                if (content) return content();
                auto* label = new QLabel(r.id);
                label->setAccessibleName(r.id);
                return label;
            },
            {.onArrange =
                 [this] {
                     ++arranged;
                     // Runs in the middle of a lift, so arranging is switched on while a press is
                     // still held. The null animation means that these cells do not bob.
                     grid->setArranging(true, nullptr);
                 },
             .onReorder =
                 [this](int from, int to) {
                     // Just records the move: the grid has to reorder its own items, which the
                     // tests check through items().
                     reorders << std::pair{from, to};
                 },
             .onOpen = [this](const Recitation& r) { opened << r.id; }});
        ReciterSlotGeometry g;
        g.columns = columns;
        g.cellWidth = 100;
        g.cellHeight = 120;
        g.columnGap = 10;
        g.rowGap = 10;
        g.width = columns * 110 - 10;
        grid->setSlotGeometry(g);
        grid->setItems(recitations(count));
        grid->setFixedWidth(int(g.width));
        scroll->setWidget(grid);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Looks the cell up by its present place. During a drag the carried cell keeps its old index;
    // after the drop the same index names another cell.
    ReorderableReciterCell* cell(int index) const { return grid->cellsInOrder().at(index); }
    // A point inside slot `index`, in the coordinates of `from`.
    QPoint slotCentre(int index, QWidget* from) const {
        // Half of a 100 × 120 cell, so this is the centre for the geometry that build() sets.
        const QPointF local = grid->slotGeometry().slot(index) + QPointF(50, 60);
        // Going through screen coordinates takes in the scroll offset and any shift the receiving
        // cell has at this moment.
        return from->mapFromGlobal(grid->mapToGlobal(local.toPoint()));
    }
    void press(ReorderableReciterCell* c) { QTest::mousePress(c, Qt::LeftButton, {}, QPoint(50, 60)); }
    // Moves the pointer of a press on `c` to `target` (in `c`'s coordinates
    // now) in a few steps. Each step is aimed at a fixed point of the
    // screen: the pressed cell itself slides as the others make room, and
    // points taken once in its coordinates drift with it on a slow machine.
    void glide(ReorderableReciterCell* c, QPoint target) {
        // Both ends are fixed on the screen before the first step; step 3 of 6 then lies halfway
        // between them, wherever the cell has slid by then.
        const QPoint start = c->mapToGlobal(QPoint(50, 60));
        const QPoint end = c->mapToGlobal(target);
        for (int step = 1; step <= 6; ++step) {
            QTest::mouseMove(c, c->mapFromGlobal(start + (end - start) * step / 6));
            QTest::qWait(16);
        }
    }
    // The default holds for 420 ms, 120 ms past the standard interval, to leave room for a late
    // timer. The button stays down, so the caller must release it.
    void lift(ReorderableReciterCell* c, int holdMs = kStandardHold + 120) {
        press(c);
        QTest::qWait(holdMs);
    }
    // The drag lasts until the copy has landed, not just until the release. Returns false if it is
    // still there after three seconds, and true at once if there is no drag.
    bool waitSettled() {
        return QTest::qWaitFor([&] { return !grid->hasDrag(); }, 3000);
    }
};

// Follows one whole drag from slot 0 to slot 5: hold, lift, make room, release, drop, report. With
// four columns the target lies in the second row, so the cell in slot 4 has to slide up across the
// row break into slot 3.
TEST_F(ReorderableReciterGridTest, ALongPressOutsideArrangingLiftsAndADragReportsTheMove) {
    build();
    lift(cell(0));
    ASSERT_TRUE(grid->hasDrag());
    EXPECT_EQ(arranged, 1) << "the lift turns arranging on";
    ASSERT_TRUE(grid->carriedCopy());
    EXPECT_TRUE(grid->carriedCopy()->isVisible());
    EXPECT_TRUE(grid->carriedCopy()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(builtLifts.last().has_value()) << "the carried copy is built lifted";
    EXPECT_TRUE(cell(0)->carried());
    EXPECT_TRUE(cell(0)->contentHidden()) << "only the copy shows the carried reciter";

    glide(cell(0), slotCentre(5, cell(0)));
    EXPECT_EQ(grid->dragTo(), 5);
    EXPECT_TRUE(grid->dragMoved());
    // The cells between slide one slot towards the gap.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(cell(i)->targetShift(), grid->slotGeometry().slot(i - 1) - grid->slotGeometry().slot(i)) << i;
    // Cell 6 lies past the target, so nothing needs to move there.
    EXPECT_EQ(cell(6)->targetShift(), QPointF());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cell(3)->isGliding(); }, 1500));
    EXPECT_EQ(cell(3)->currentShift(), cell(3)->targetShift()) << "the make-room glide comes to rest at its target";

    // Read before the release, because the finished drop raises the epoch by one.
    const int epoch = grid->epoch();
    QTest::mouseRelease(cell(0), Qt::LeftButton, {}, slotCentre(5, cell(0)));
    EXPECT_TRUE(grid->dropping());
    EXPECT_TRUE(reorders.isEmpty()) << "reported only once the copy sits in its slot";
    ASSERT_TRUE(waitSettled());
    EXPECT_EQ(reorders, (QList<std::pair<int, int>>{{0, 5}}));
    // r0 is taken out first and then put in at index 5, so r1 to r5 each move up one place and r6
    // and r7 stay.
    EXPECT_EQ(ids(grid->items()), (QStringList{"r1", "r2", "r3", "r4", "r5", "r0", "r6", "r7"}));
    EXPECT_EQ(grid->epoch(), epoch + 1);
    EXPECT_FALSE(grid->carriedCopy());
    for (ReorderableReciterCell* c : grid->cellsInOrder())
        EXPECT_EQ(c->currentShift(), QPointF()) << c->id().toStdString();
    EXPECT_EQ(cell(5)->id(), QStringLiteral("r0"));
    EXPECT_FALSE(cell(5)->contentHidden());
    EXPECT_EQ(cell(5)->pos(), grid->slotGeometry().slot(5).toPoint());
}

TEST_F(ReorderableReciterGridTest, AReleaseWithoutMovingDropsBackAndReportsNothing) {
    build();
    lift(cell(2));
    ASSERT_TRUE(grid->hasDrag());
    const int epoch = grid->epoch();
    // The same point as the press, so the target is still the cell's own slot. The epoch must
    // still go up, as the end of a drag places the cells anew even when the order is unchanged.
    QTest::mouseRelease(cell(2), Qt::LeftButton, {}, QPoint(50, 60));
    ASSERT_TRUE(waitSettled());
    EXPECT_TRUE(reorders.isEmpty());
    EXPECT_EQ(grid->epoch(), epoch + 1);
    EXPECT_EQ(ids(grid->items()), ids(recitations(8)));
    EXPECT_TRUE(opened.isEmpty()) << "a lift is no tap";
}

// The same hold of 200 ms is used twice: below the standard 300 it is a tap outside arranging, and
// above the quick 140 it lifts while arranging.
TEST_F(ReorderableReciterGridTest, TheShortHoldLiftsOnlyWhileArrangingAndTapsOpenOnlyOutsideIt) {
    build();
    // Outside arranging: a 200 ms press is a tap, not a lift.
    press(cell(1));
    QTest::qWait(200);
    EXPECT_FALSE(grid->hasDrag());
    QTest::mouseRelease(cell(1), Qt::LeftButton, {}, QPoint(50, 60));
    EXPECT_EQ(opened, QStringList{"r1"});
    EXPECT_EQ(arranged, 0);

    grid->setArranging(true, nullptr);
    // While arranging a tap opens nothing...
    QTest::mouseClick(cell(1), Qt::LeftButton, {}, QPoint(50, 60));
    // The keyboard has to obey the same rule as the mouse here.
    QTest::keyClick(cell(1), Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{"r1"});
    // ...and 140 ms lift.
    lift(cell(1), ReorderableReciterGrid::kQuickHoldMs + 60);
    EXPECT_TRUE(grid->hasDrag());
    EXPECT_EQ(arranged, 0) << "already arranging";
    QTest::mouseRelease(cell(1), Qt::LeftButton, {}, QPoint(50, 60));
    ASSERT_TRUE(waitSettled());
}

// The first setItems() brings new objects with equal ids and must leave the drag and its target
// alone. The second swaps the last two, far from the dragged cell, and still has to cancel it.
TEST_F(ReorderableReciterGridTest, ANewListDuringADragKeepsItOnlyWithTheSameIdsInOrder) {
    build();
    lift(cell(0));
    glide(cell(0), slotCentre(2, cell(0)));
    ASSERT_EQ(grid->dragTo(), 2);
    // The same ids in the same order, as a catalogue refresh republishes.
    grid->setItems(recitations(8));
    EXPECT_TRUE(grid->hasDrag());
    EXPECT_EQ(grid->dragTo(), 2);
    QList<Recitation> swapped = recitations(8);
    swapped.swapItemsAt(6, 7);
    // Read after the harmless refresh, so the single step up belongs to the cancel alone.
    const int epoch = grid->epoch();
    grid->setItems(swapped);
    EXPECT_FALSE(grid->hasDrag());
    EXPECT_FALSE(grid->carriedCopy());
    EXPECT_EQ(grid->epoch(), epoch + 1);
    EXPECT_EQ(grid->liftValue(), 0);
    // Events of the cancelled drag's pointer do nothing now.
    QTest::mouseRelease(cell(0), Qt::LeftButton, {}, slotCentre(2, cell(0)));
    // Leaves time for a drop that had wrongly begun to land and report itself.
    QTest::qWait(600);
    EXPECT_TRUE(reorders.isEmpty());
    EXPECT_EQ(ids(grid->items()), ids(swapped));
}

TEST_F(ReorderableReciterGridTest, AccessibilityMovesStepOnePlaceAndStopAtTheEnds) {
    build(5);
    grid->setArranging(true, nullptr);
    grid->nudge(0, -1);
    // With five items the last index is 4, so this move and the one before it would leave the list
    // and must be ignored.
    grid->nudge(4, +1);
    EXPECT_TRUE(reorders.isEmpty());
    const int epoch = grid->epoch();
    grid->nudge(2, -1);
    EXPECT_EQ(reorders, (QList<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(ids(grid->items()), (QStringList{"r0", "r2", "r1", "r3", "r4"}));
    EXPECT_EQ(grid->epoch(), epoch + 1);
    EXPECT_EQ(cell(1)->pos(), grid->slotGeometry().slot(1).toPoint()) << "moved cells jump to their place";

    // The same moves reach assistive technology as the cell's actions.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(cell(3));
    ASSERT_TRUE(face);
    ASSERT_TRUE(face->actionInterface());
    EXPECT_EQ(face->actionInterface()->actionNames(),
              (QStringList{ReorderableReciterCell::forwardActionName(), ReorderableReciterCell::backwardActionName()}));
    face->actionInterface()->doAction(ReorderableReciterCell::backwardActionName());
    EXPECT_EQ(reorders.last(), (std::pair{3, 4}));
}

// Scrolling needs both a pointer in the edge band and a drag that has really moved. Cell 9 is in
// column 1 of the third row, whose top is 2 * 130 = 260, so a press 100 into it lands at 360,
// below the band's start at 320.
TEST_F(ReorderableReciterGridTest, TheCarriedCellScrollsTheViewNearItsEdgeOnlyOnceItHasMoved) {
    build(40, 4, 400);
    scroll->verticalScrollBar()->setValue(0);
    grid->setAutoScrollInsets(0, 0);
    // Cell 9 stands in the third row (260..380): pressed 100 into it, the
    // pointer is already inside the bottom band (below 400 - 80).
    ReorderableReciterCell* carried = cell(9);
    const QPoint at(50, 100);
    QTest::mousePress(carried, Qt::LeftButton, {}, at);
    QTest::qWait(kStandardHold + 120);
    ASSERT_TRUE(grid->hasDrag());
    // 15 pixels is short of the 24 that count as movement; the 30 further down, measured from the
    // same press, is past it.
    QTest::mouseMove(carried, at + QPoint(0, 15));
    QTest::qWait(250);
    EXPECT_FALSE(grid->dragMoved());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0) << "no scrolling before the pointer has moved 24 pixels";
    QTest::mouseMove(carried, at + QPoint(0, 30));
    ASSERT_TRUE(grid->dragMoved());
    // No more pointer events are sent while this waits, so the scrolling has to go on by itself
    // under a resting pointer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->verticalScrollBar()->value() > 80; }, 2000));
    // The target follows the scrolled content.
    EXPECT_GT(grid->dragTo(), 9);
    QTest::mouseRelease(carried, Qt::LeftButton, {}, at + QPoint(0, 30));
    const int atRelease = scroll->verticalScrollBar()->value();
    QTest::qWait(200);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), atRelease) << "no scrolling once the drop has begun";
    ASSERT_TRUE(waitSettled());
    // How far the view scrolls depends on the machine's speed, so no fixed target is expected,
    // just that r9 ended up at the index that was reported.
    ASSERT_EQ(reorders.size(), 1);
    EXPECT_EQ(reorders.first().first, 9);
    EXPECT_EQ(grid->items().at(reorders.first().second).id, QStringLiteral("r9"));
}

TEST_F(ReorderableReciterGridTest, CellsBobWhileArrangingByTwoPixelsInOneColumnAndThreeInSeveral) {
    setReducedMotionForTesting(false);
    // Not started: setCurrentTime() sets its value by hand, which makes the bob independent of
    // real time.
    QVariantAnimation floatController;
    floatController.setStartValue(0.0);
    floatController.setEndValue(1.0);
    floatController.setDuration(2600);
    build(6, 3);
    grid->setArranging(true, &floatController);
    // Drive the float to the value that puts the first cell at its peak.
    const qreal peak = std::fmod(1.5 - cell(0)->phase(), 1.0);
    floatController.setCurrentTime(int(peak * 2600));
    EXPECT_NEAR(cell(0)->floatLift(), 1, 1e-3);
    EXPECT_NEAR(cell(0)->bobOffset(), 3, 1e-2);
    ReciterSlotGeometry one = grid->slotGeometry();
    one.columns = 1;
    one.width = 100;
    grid->setSlotGeometry(one);
    // One millisecond further, because an unchanged value would send no valueChanged. The step is
    // 1/2600 of a cycle, well within the tolerance.
    floatController.setCurrentTime(int(peak * 2600) + 1);
    EXPECT_NEAR(cell(0)->bobOffset(), 2, 1e-2);
    grid->setArranging(false, &floatController);
    // Compared exactly: leaving arranging must put the cell back fully, not nearly.
    EXPECT_EQ(cell(0)->bobOffset(), 0);
    // With less motion asked for, nothing bobs.
    setReducedMotionForTesting(true);
    grid->setArranging(true, &floatController);
    floatController.setCurrentTime(int(peak * 2600));
    EXPECT_EQ(cell(0)->bobOffset(), 0);
}

// While arranging a cell also swells with its bob, by 1.2 % at the peak,
// about its centre; at rest and outside arranging it is drawn at its size.
TEST_F(ReorderableReciterGridTest, CellsSwellWithTheirBobWhileArranging) {
    setReducedMotionForTesting(false);
    // A dark block of 300 × 200 in the middle of a 400 × 300 cell.
    class Block : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.fillRect(rect(), Qt::white);
            p.fillRect(QRect(50, 50, 300, 200), Qt::black);
        }
    };
    // Set before build(), as the grid asks for its cell contents while it is being filled.
    content = [] { return new Block; };
    build(2, 1);
    ReciterSlotGeometry big = grid->slotGeometry();
    big.cellWidth = 400;
    big.cellHeight = 300;
    big.width = 400;
    grid->setSlotGeometry(big);
    grid->setFixedWidth(400);
    window.resize(460, 700);
    // Lets the pending resizes and layout reach the cells before the first picture is taken.
    QApplication::processEvents();
    // The dark run across the cell's middle row and down its middle column.
    const auto block = [&] {
        // Grabbing the cell shows what is really painted, swell included, which its geometry would
        // not tell.
        const QImage image = cell(0)->grab().toImage();
        QSize run;
        for (int x = 0; x < image.width(); ++x) run.rwidth() += qGray(image.pixel(x, image.height() / 2)) < 128;
        for (int y = 0; y < image.height(); ++y) run.rheight() += qGray(image.pixel(image.width() / 2, y)) < 128;
        return run;
    };
    const QSize rest = block();
    EXPECT_NEAR(rest.width(), 300, 1);
    EXPECT_NEAR(rest.height(), 200, 1);
    QVariantAnimation floatController;
    floatController.setStartValue(0.0);
    floatController.setEndValue(1.0);
    floatController.setDuration(2600);
    grid->setArranging(true, &floatController);
    const qreal peak = std::fmod(1.5 - cell(0)->phase(), 1.0);
    floatController.setCurrentTime(int(peak * 2600));
    const QSize swollen = block();
    // 1.2 % of 300 pixels is 3.6, and of 200 pixels 2.4, so a tolerance of about one pixel still
    // tells a swollen cell from one at rest.
    EXPECT_NEAR(swollen.width(), rest.width() * 1.012, 1.01);
    EXPECT_NEAR(swollen.height(), rest.height() * 1.012, 1.01);
    // At the trough the cell is at rest.
    floatController.setCurrentTime(int(std::fmod(peak + 0.5, 1.0) * 2600));
    EXPECT_EQ(block(), rest);
    grid->setArranging(false, &floatController);
    EXPECT_EQ(block(), rest);
}

}  // namespace
