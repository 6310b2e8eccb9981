#include "host/view_controller.h"
#include "testing/event_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QWidget>

namespace {

// The library's root widget: it counts how often it was painted.
class CountingRoot : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

CountingRoot* root = nullptr;

int handRoot(Engine* engine) {
    root = new CountingRoot;
    engine->setRootWidget(root);
    return 0;
}

void pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) testing_support::processEventsFor(5);
}

TEST(ViewControllerTest, FirstFrameComesAfterThePaintOfTheRootAlsoWhileHidden) {
    ViewController controller(EngineProject{}, QSize(800, 600), &handRoot);
    ASSERT_NE(controller.engine(), nullptr);
    ASSERT_NE(root, nullptr);
    int paintsSeenByFirstFrame = -1;
    controller.engine()->addNextFrameCallback([&] { paintsSeenByFirstFrame = root->paints; });

    pump(50);
    EXPECT_EQ(paintsSeenByFirstFrame, -1) << "a frame was reported without any paint";

    controller.forceRedraw();  // the view is in no shown window
    // A loaded machine may take longer than one short pass to paint.
    for (int i = 0; i < 200 && paintsSeenByFirstFrame == -1; ++i) pump(10);
    EXPECT_GE(paintsSeenByFirstFrame, 1);
    EXPECT_GE(controller.paintedFrames(), 1);
    root = nullptr;
}

}  // namespace
