#include "features/quran/view/page/mushaf_zoom_viewer.h"
#include "testing/touch_screen.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The viewer over a 400 × 600 page, inside a parent that records what the
// viewer let through.
class ZoomViewerTest : public ::testing::Test {
protected:
    class Behind : public QWidget {
    public:
        int wheels = 0;

    protected:
        void wheelEvent(QWheelEvent* e) override {
            ++wheels;
            e->accept();
        }
    };

    ZoomViewerTest() {
        viewer = new MushafZoomViewer(zoom, new QWidget, &behind);
        behind.resize(400, 600);
        viewer->resize(400, 600);
        viewer->callbacks.onInteractionStart = [this](QPointF, QPointF) { calls.push_back("start"); };
        viewer->callbacks.onInteractionUpdate = [this](QPointF, QPointF, double scale, int pointers) {
            calls.push_back("update");
            lastScale = scale;
            lastPointers = pointers;
        };
        viewer->callbacks.onInteractionEnd = [this](double) { calls.push_back("end"); };
        behind.show();
    }

    // A wheel step of `dy` pixels (down is positive) at `at`, delivered as
    // the window system delivers it: Qt passes only such a wheel on to the
    // parents when a widget ignores it.
    void wheel(double dy, Qt::KeyboardModifiers keys = Qt::NoModifier, QPointF at = {100, 200}, double dx = 0) {
        QWheelEvent e(at, viewer->mapToGlobal(at), QPoint(int(-dx), int(-dy)), QPoint(int(-dx * 2), int(-dy * 2)),
                      Qt::NoButton, keys, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(viewer, &e);  // sendEvent would clear the mark
    }
    void gesture(Qt::NativeGestureType type, double value = 0, QPointF at = {200, 300}) {
        QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, at, at, viewer->mapToGlobal(at), value,
                              QPointF(), 0);
        QApplication::sendEvent(viewer, &e);
    }

    MushafZoomController zoom;
    Behind behind;
    MushafZoomViewer* viewer;
    std::vector<std::string> calls;
    double lastScale = 0;
    int lastPointers = -1;
};

TEST_F(ZoomViewerTest, ControlWheelZoomsAboutThePointerAsOneInteraction) {
    wheel(-100, Qt::ControlModifier);
    EXPECT_NEAR(zoom.scale(), std::exp(0.5), 1e-9);
    // The point under the pointer stays put.
    EXPECT_NEAR(zoom.value().map(QPointF(100, 200)).x(), 100, 1e-6);
    EXPECT_NEAR(zoom.value().map(QPointF(100, 200)).y(), 200, 1e-6);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "end"}));
    EXPECT_EQ(lastScale, 1);
    EXPECT_EQ(lastPointers, 0);
    EXPECT_EQ(behind.wheels, 0);

    // From 1.5 a step down by 100 (× 0.6065) falls below fit: the identity.
    zoom.setValue(QTransform(1.5, 0, 0, 1.5, -50, -50));
    wheel(100, Qt::MetaModifier);
    EXPECT_TRUE(zoom.value().isIdentity());

    // A sideways scroll with the modifier is not the viewer's.
    wheel(0, Qt::ControlModifier, {100, 200}, 80);
    EXPECT_EQ(behind.wheels, 1);
}

TEST_F(ZoomViewerTest, APlainWheelPansOnlyAZoomedPageThatAllowsIt) {
    wheel(120);
    EXPECT_EQ(behind.wheels, 1) << "at fit the wheel goes on to the pager";
    EXPECT_TRUE(calls.empty());

    zoom.setValue(QTransform(1.5, 0, 0, 1.5, -100, -100));
    wheel(40);
    EXPECT_EQ(behind.wheels, 1);
    EXPECT_DOUBLE_EQ(zoom.value().dy(), -140);
    EXPECT_DOUBLE_EQ(zoom.value().dx(), -100);

    viewer->setWheelPans(false);  // a page of the continuous scroll
    wheel(40);
    EXPECT_EQ(behind.wheels, 2);
    EXPECT_DOUBLE_EQ(zoom.value().dy(), -140);
}

TEST_F(ZoomViewerTest, ATrackpadPinchZoomsByEachStepsRatioAndSettlesAtTheEnd) {
    int nudged = 0, ended = 0;
    viewer->callbacks.onPanZoomEnd = [&] { ++ended; };
    gesture(Qt::BeginNativeGesture);
    gesture(Qt::ZoomNativeGesture, 0.5);
    EXPECT_NEAR(zoom.scale(), 1.5, 1e-9);
    gesture(Qt::ZoomNativeGesture, 0.0002);  // noise
    EXPECT_NEAR(zoom.scale(), 1.5, 1e-9);
    EXPECT_EQ(calls.size(), 3u);
    // A nudge that takes the step leaves the page as it is.
    viewer->callbacks.zoomNudge = [&](double) {
        ++nudged;
        return true;
    };
    gesture(Qt::ZoomNativeGesture, 0.2);
    EXPECT_NEAR(zoom.scale(), 1.5, 1e-9);
    EXPECT_EQ(nudged, 1);
    gesture(Qt::EndNativeGesture);
    EXPECT_EQ(ended, 1);

    // From 4 a factor of 2 stops at 5.
    viewer->callbacks.zoomNudge = {};
    zoom.setValue(QTransform(4, 0, 0, 4, -600, -900));
    gesture(Qt::BeginNativeGesture);
    gesture(Qt::ZoomNativeGesture, 1.0);
    EXPECT_DOUBLE_EQ(zoom.scale(), 5);
}

TEST_F(ZoomViewerTest, ATwoFingerPinchIsReportedButDoesNotZoom) {
    const std::unique_ptr<QPointingDevice> screenDevice = makeTouchScreen();
    QPointingDevice* screen = screenDevice.get();
    QTest::touchEvent(viewer, screen).press(0, QPoint(150, 300)).press(1, QPoint(250, 300));
    QTest::touchEvent(viewer, screen).move(0, QPoint(100, 300)).move(1, QPoint(300, 300));
    EXPECT_NEAR(lastScale, 2.0, 1e-9);
    EXPECT_EQ(lastPointers, 2);
    EXPECT_TRUE(zoom.value().isIdentity());
    QTest::touchEvent(viewer, screen).release(0, QPoint(100, 300)).release(1, QPoint(300, 300));
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "end"}));

    // A zoomed page pans with the fingers.
    zoom.setValue(QTransform(2, 0, 0, 2, -200, -300));
    viewer->setPanEnabled(true);
    QTest::touchEvent(viewer, screen).press(0, QPoint(200, 300));
    QTest::touchEvent(viewer, screen).move(0, QPoint(230, 310));
    QTest::touchEvent(viewer, screen).release(0, QPoint(230, 310));
    EXPECT_DOUBLE_EQ(zoom.value().dx(), -170);
    EXPECT_DOUBLE_EQ(zoom.value().dy(), -290);
}

}  // namespace
