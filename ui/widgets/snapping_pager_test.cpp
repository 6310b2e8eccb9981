#include "ui/widgets/snapping_pager.h"

#include "testing/await_task.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Leaves that say which leaf they are bound to, and count their binds.
struct Fixture {
    int creates = 0;
    int binds = 0;
    SnappingPager::Leaves leaves() {
        return {[this](QWidget* parent) -> QWidget* {
                    ++creates;
                    return new QLabel(parent);
                },
                [this](QWidget* leaf, int index) {
                    ++binds;
                    static_cast<QLabel*>(leaf)->setText(QString::number(index));
                }};
    }
};

std::unique_ptr<SnappingPager> pager(Fixture& f, int count, int initial, Qt::LayoutDirection dir) {
    auto p = std::make_unique<SnappingPager>(count, 0.74, f.leaves(), initial);
    p->setLayoutDirection(dir);
    p->resize(1000, 600);
    p->show();
    return p;
}

TEST(SnappingPagerTest, LeavesAreAFractionOfTheWidthAndTheNextEntersFromTheReadingSide) {
    Fixture f;
    auto p = pager(f, 602, 10, Qt::RightToLeft);
    EXPECT_EQ(f.creates, 3) << "the leaf in view and its two neighbours";
    ASSERT_TRUE(p->hasPosition());
    EXPECT_EQ(p->position(), 10);
    ASSERT_TRUE(p->leafAt(10) && p->leafAt(11) && p->leafAt(9));
    EXPECT_EQ(p->leafAt(10)->geometry(), QRect(130, 0, 740, 600)) << "centred, 0.74 of the width";
    EXPECT_EQ(p->leafAt(11)->geometry().x(), 130 - 740) << "right to left: the next leaf waits on the left";
    EXPECT_EQ(p->leafAt(9)->geometry().x(), 130 + 740);

    p->setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(p->leafAt(11)->geometry().x(), 130 + 740);

    // A far jump rebinds the three widgets, none made anew: the leaf in view
    // at once, the two beside it on the next turn of the loop, after the
    // frame that shows the jump.
    QSignalSpy changed(p.get(), &SnappingPager::pageChanged);
    p->jumpTo(300);
    EXPECT_EQ(f.creates, 3);
    EXPECT_EQ(static_cast<QLabel*>(p->leafAt(300))->text(), QStringLiteral("300"));
    EXPECT_FALSE(p->leafAt(299) || p->leafAt(301)) << "the neighbours bound inside the jump";
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->leafAt(299) && p->leafAt(301); }, 1000));
    EXPECT_EQ(p->leafAt(301)->geometry().x(), 130 + 740) << "placed once bound";
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 300);
    p->jumpTo(5000);
    EXPECT_EQ(p->position(), 601) << "clamped to the last leaf";
    EXPECT_FALSE(p->leafAt(602));

    // A caller may move leaves (an overview) without owning the layout.
    p->leafGeometry = [](int, const QRectF& natural) { return natural.adjusted(10, 10, -10, -10); };
    p->relayout();
    EXPECT_EQ(p->leafAt(601)->geometry(), QRect(140, 10, 720, 580));
}

// A reader's pager is 1 / 0.74 times its view, so its leaves stand at
// fractional places. The leaf at rest in view covers its place rounded
// outward, and every other leaf, beside it or moving, keeps that size at
// whole-pixel steps from it: what a neighbour drew ahead fits once it comes
// into view, and nothing of a neighbour shows in the view at rest.
TEST(SnappingPagerTest, EveryLeafKeepsTheSizeOfTheLeafInViewAtFractionalPlaces) {
    Fixture f;
    auto p = std::make_unique<SnappingPager>(604, 0.74, f.leaves(), 200);
    p->setLayoutDirection(Qt::RightToLeft);
    for (const int view : {1100, 1000, 1600, 1366}) {
        SCOPED_TRACE(view);
        p->resize(int(std::lround(view / 0.74)), 800);
        p->show();
        p->jumpTo(200);
        const double w = p->leafWidth(), left = (p->width() - w) / 2;
        const QRect inView = QRectF(left, 0, w, 800).toAlignedRect();
        EXPECT_EQ(p->leafAt(200)->geometry(), inView) << "at rest";
        auto sizes = [&] {
            QList<QSize> out;
            for (QWidget* leaf : p->leaves())
                if (leaf->isVisibleTo(p.get())) out.append(leaf->size());
            return out;
        };
        const QList<QSize> three{inView.size(), inView.size(), inView.size()};
        EXPECT_EQ(sizes(), three) << "at rest";
        EXPECT_EQ(p->leafAt(201)->geometry().right() + 1, inView.left()) << "the next leaf ends where the view begins";
        EXPECT_EQ(p->leafAt(199)->geometry().left(), inView.right() + 1);
        // Part way through a drag, the row between two leaves.
        QTest::mousePress(p.get(), Qt::LeftButton, {}, QPoint(700, 400));
        for (int x = 690; x >= 400; x -= 37) QTest::mouseMove(p.get(), QPoint(x, 400));
        EXPECT_NE(p->position(), std::round(p->position())) << "the drag moved the row";
        EXPECT_EQ(sizes(), three) << "moving, at " << p->position();
        QTest::mouseRelease(p.get(), Qt::LeftButton, {}, QPoint(400, 400));
        p->jumpTo(201);
        EXPECT_EQ(p->leafAt(201)->geometry(), inView) << "at rest, one leaf on";
        EXPECT_EQ(sizes(), three) << "at rest, one leaf on";
    }
}

TEST(SnappingPagerTest, AnAnimatedMoveReportsItsLeavesAndEndsTheScroll) {
    Fixture f;
    auto p = pager(f, 10, 0, Qt::RightToLeft);
    QSignalSpy started(p.get(), &SnappingPager::scrollStarted);
    QSignalSpy ended(p.get(), &SnappingPager::scrollEnded);
    QSignalSpy changed(p.get(), &SnappingPager::pageChanged);
    QSignalSpy moved(p.get(), &SnappingPager::positionChanged);
    awaitTask(p->animateTo(1, 120));
    EXPECT_EQ(p->position(), 1);
    EXPECT_FALSE(p->isScrolling());
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(ended.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_GT(moved.count(), 2) << "fractional positions on the way";

    // A jump in the middle of an animation ends it; the awaited move returns.
    auto task = p->animateTo(5, 2000);
    QTest::qWait(30);
    EXPECT_TRUE(p->isScrolling());
    p->jumpTo(8);
    awaitTask(std::move(task));
    EXPECT_EQ(p->position(), 8);
    EXPECT_EQ(ended.count(), 2);
    awaitTask(p->animateTo(8, 100));
    EXPECT_EQ(started.count(), 2) << "a move to where it is starts nothing";
}

TEST(SnappingPagerTest, AMouseDragPullsTheRowAndLetsGoOntoALeaf) {
    Fixture f;
    auto p = pager(f, 10, 3, Qt::RightToLeft);
    const QPoint middle(500, 300);
    // A short slow drag springs back.
    QTest::mousePress(p.get(), Qt::LeftButton, {}, middle);
    QTest::mouseMove(p.get(), middle + QPoint(40, 0));
    QTest::qWait(120);
    QTest::mouseMove(p.get(), middle + QPoint(100, 0));
    EXPECT_TRUE(p->isScrolling());
    EXPECT_GT(p->position(), 3) << "right to left: dragging right pulls the next leaf in from the left";
    QTest::qWait(200);
    QTest::mouseMove(p.get(), middle + QPoint(101, 0));
    QTest::mouseRelease(p.get(), Qt::LeftButton, {}, middle + QPoint(101, 0));
    QTest::qWait(SnappingPager::kSettleMs + 150);
    EXPECT_EQ(p->position(), 3);

    // A quick flick goes on to the next leaf in its direction.
    QTest::mousePress(p.get(), Qt::LeftButton, {}, middle);
    for (int x = 10; x <= 80; x += 10) QTest::mouseMove(p.get(), middle - QPoint(x, 0));
    QTest::mouseRelease(p.get(), Qt::LeftButton, {}, middle - QPoint(80, 0));
    QTest::qWait(SnappingPager::kSettleMs + 150);
    EXPECT_EQ(p->position(), 2) << "a flick to the left brings back the previous leaf of a right-to-left book";

    // Held still, drags pass it by.
    p->setInteractive(false);
    QTest::mousePress(p.get(), Qt::LeftButton, {}, middle);
    for (int x = 10; x <= 300; x += 10) QTest::mouseMove(p.get(), middle - QPoint(x, 0));
    QTest::mouseRelease(p.get(), Qt::LeftButton, {}, middle - QPoint(300, 0));
    QTest::qWait(50);
    EXPECT_EQ(p->position(), 2);
}

}  // namespace
