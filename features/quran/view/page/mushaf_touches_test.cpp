/*
 * Checks the pinch counter first by itself, fed with made-up ids, times and positions, and then
 * behind its event filter, with simulated touches on a real widget tree. The direct tests
 * subscribe to `pinching` where the number of changes matters, so a repeated notification fails
 * them as surely as a wrong value. The last test uses a child that takes its touches, which shows
 * that the filter does not depend on events climbing up to the content.
 */
#include "features/quran/view/page/mushaf_touches.h"
#include "testing/touch_screen.h"

#include <QApplication>
#include <QEvent>
#include <QPointingDevice>
#include <QTest>
#include <QTouchEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Kind = MushafTouches::Kind;
const QSizeF kWindow(800, 600);

struct Touch {
    qint64 atMs;
    QPointF position;
    Kind kind;
};

struct PinchCase {
    const char* name;
    Touch first;
    Touch second;
    bool pinching;
};

TEST(MushafTouches, TwoFingersWithinHalfASecondMakeAPinch) {
    // Far from every edge, so that only the time and the kind decide the cases that use it.
    const QPointF mid(400, 300);
    // In the edge cases one finger is refused, which leaves the other with no partner: y = 590
    // lies beyond 600 - 24 = 576, and x = 10 lies below 24.
    const PinchCase cases[] = {
        {"300 ms apart", {0, mid, Kind::touch}, {300, mid, Kind::touch}, true},
        {"600 ms apart", {0, mid, Kind::touch}, {600, mid, Kind::touch}, false},
        {"a stylus and a finger", {0, mid, Kind::stylus}, {100, mid, Kind::touch}, true},
        {"an inverted stylus", {0, mid, Kind::invertedStylus}, {100, mid, Kind::touch}, true},
        {"10 px from the left edge", {0, QPointF(10, 300), Kind::touch}, {100, mid, Kind::touch}, false},
        {"10 px from the bottom edge", {0, mid, Kind::touch}, {100, QPointF(400, 590), Kind::touch}, false},
        {"mice", {0, mid, Kind::mouse}, {100, mid, Kind::mouse}, false},
        {"a trackpad", {0, mid, Kind::trackpad}, {100, mid, Kind::touch}, false},
    };
    for (const PinchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh counter for each case, since fingers left down by one case would pair with those
        // of the next.
        MushafTouches touches;
        int told = 0;
        auto listening = touches.pinching.subscribe([&](const bool&) { ++told; });
        touches.pointerDown(1, c.first.atMs, c.first.position, kWindow, c.first.kind);
        touches.pointerDown(2, c.second.atMs, c.second.position, kWindow, c.second.kind);
        EXPECT_EQ(touches.isPinching(), c.pinching);
        EXPECT_EQ(told, c.pinching ? 1 : 0);
    }
}

TEST(MushafTouches, APinchLastsUntilTheLastFingerIsLifted) {
    MushafTouches touches;
    int told = 0;
    auto listening = touches.pinching.subscribe([&](const bool&) { ++told; });
    touches.pointerDown(1, 0, {300, 300}, kWindow, Kind::touch);
    touches.pointerDown(2, 100, {400, 300}, kWindow, Kind::touch);
    // Lands 50 ms after the second finger, so it would start a pinch by itself if one were not
    // already running.
    touches.pointerDown(3, 150, {500, 300}, kWindow, Kind::touch);
    EXPECT_EQ(told, 1) << "a third finger does not tell again";
    touches.pointerUp(1);
    touches.pointerUp(2);
    EXPECT_TRUE(touches.isPinching());
    touches.pointerUp(9);  // never counted
    EXPECT_TRUE(touches.isPinching());
    touches.pointerUp(3);
    EXPECT_FALSE(touches.isPinching());
    EXPECT_EQ(told, 2);
    // A finger that comes later than half a second after the first does not
    // start one.
    touches.pointerDown(4, 1000, {300, 300}, kWindow, Kind::touch);
    // Finger 4 is still down but landed 600 ms earlier, outside the 500 ms window.
    touches.pointerDown(5, 1600, {400, 300}, kWindow, Kind::touch);
    EXPECT_FALSE(touches.isPinching());
}

// A page under the counter that takes its touches, as the zoom viewer does.
class TouchTaker : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Returning true for an accepted touch keeps it from being passed up to the content, so the
    // counter can learn of it only through the application's filter. A cancel is left to QWidget.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::TouchBegin || e->type() == QEvent::TouchUpdate || e->type() == QEvent::TouchEnd) {
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
};

TEST(MushafTouchCounter, CountsTheTouchesThatReachTheContent) {
    QWidget window;
    window.resize(800, 600);
    auto* content = new QWidget(&window);
    content->setGeometry(0, 0, 800, 600);
    auto* child = new TouchTaker(content);
    // The offset matters when points are read: (100, 100) in the child is (200, 200) in the
    // window, well inside the edge zone's border.
    child->setGeometry(100, 100, 600, 400);
    child->setAttribute(Qt::WA_AcceptTouchEvents);
    window.show();
    MushafTouches touches;
    // Declared after the window and the touches, so it is destroyed before both. It is a child of
    // `content`, and going first keeps its parent from deleting an object on the stack.
    MushafTouchCounter counter(content, touches);
    const std::unique_ptr<QPointingDevice> screenDevice = makeTouchScreen();
    QPointingDevice* screen = screenDevice.get();
    // The event is sent when the temporary sequence is destroyed, at the end of the statement.
    QTest::touchEvent(child, screen).press(0, QPoint(100, 100));
    QTest::touchEvent(child, screen).move(0, QPoint(100, 100)).press(1, QPoint(300, 100));
    EXPECT_TRUE(touches.isPinching());
    EXPECT_EQ(touches.pointersDown(), 2);
    QTest::touchEvent(child, screen).release(0, QPoint(100, 100)).release(1, QPoint(300, 100));
    EXPECT_FALSE(touches.isPinching());
    EXPECT_EQ(touches.pointersDown(), 0);

    // A sequence the system cancels lifts every finger at once.
    QTest::touchEvent(child, screen).press(2, QPoint(100, 100));
    QTest::touchEvent(child, screen).move(2, QPoint(100, 100)).press(3, QPoint(300, 100));
    ASSERT_TRUE(touches.isPinching());
    // Built without any points: the counter clears every finger on a cancel and does not look for
    // ids in it.
    QTouchEvent cancel(QEvent::TouchCancel, screen);
    QApplication::sendEvent(child, &cancel);
    EXPECT_FALSE(touches.isPinching());
    EXPECT_EQ(touches.pointersDown(), 0);
}

}  // namespace
