/*
 * Runs the more pill and a chooser row as live widgets, with real timers and synthesized mouse
 * events, and checks their motion and the tool order a drop leaves behind. The fixture points the
 * shared preferences at a temporary store and turns reduced motion off, because both tests measure
 * animations while they run. Time bounds are wall-clock, so each wait has an upper limit.
 */
#include "features/quran/tray/tray_widgets.h"

#include "ui/theme/reduced_motion.h"
#include "features/quran/tray/tray_tool_chooser.h"
#include "features/quran/tray/tray_tools.h"
#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TrayWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setInstance(&store);
        TrayTools::resetForTesting();
        setReducedMotionForTesting(false);
    }
    // The preferences are detached last, while `store` still exists: the fixture's members are
    // destroyed only after this returns.
    void TearDown() override {
        setReducedMotionForTesting(std::nullopt);
        TrayTools::resetForTesting();
        Preferences::setInstance(nullptr);
    }

    // Declared before `store`, whose path comes from it; reverse destruction also ends the store
    // before its directory.
    TempDir dir;
    Preferences store{dir.file(QStringLiteral("prefs.json"))};
};

TEST_F(TrayWidgetsTest, TheMorePillsArrowBobsWhenTheListShowsAndWhenToolsComeToLieBelow) {
    QWidget host;
    host.resize(300, 200);
    auto* list = new QScrollArea(&host);
    list->setGeometry(0, 0, 300, 200);
    auto* body = new QWidget;
    // A body 600 high in a view 200 high leaves about 400 below, well over the 24 the pill needs.
    // After the later scroll to 100 about 300 remain, so `hasMore` does not change.
    body->setFixedSize(280, 600);
    list->setWidget(body);
    host.show();
    QApplication::processEvents();
    TrayMorePill pill(list, false, 24, &host);
    // Shown with more below: one nod of 3 up and down over 900 ms.
    ASSERT_TRUE(pill.hasMore());
    EXPECT_TRUE(pill.bobbing());
    double highest = 0;
    double lowest = 0;
    QElapsedTimer clock;
    clock.start();
    // qWait runs the event loop that advances the bob; the 3000 ms cap ends the loop if it never
    // stops.
    while (pill.bobbing() && clock.elapsed() < 3000) {
        highest = std::max(highest, pill.bobOffset());
        lowest = std::min(lowest, pill.bobOffset());
        QTest::qWait(10);
    }
    EXPECT_FALSE(pill.bobbing());
    EXPECT_GE(clock.elapsed(), 850);
    EXPECT_NEAR(highest, 3, 0.3);
    EXPECT_NEAR(lowest, -3, 0.3);
    EXPECT_EQ(pill.bobOffset(), 0);
    // A scroll that keeps more below does not nod again; reaching the end
    // (nothing below) does.
    list->verticalScrollBar()->setValue(100);
    EXPECT_FALSE(pill.bobbing());
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_FALSE(pill.hasMore());
    EXPECT_TRUE(pill.bobbing());
}

TEST_F(TrayWidgetsTest, ADraggedChooserRowIsRaisedFollowsThePointerAndSettlesAtItsDrop) {
    TrayToolChooser chooser;
    chooser.resize(420, 1400);
    chooser.show();
    QApplication::processEvents();
    auto* row = chooser.findChild<TrayToolChooserRow*>(QStringLiteral("tray-tools-row-tafsir"));
    ASSERT_TRUE(row);
    QWidget* handle = nullptr;
    for (QWidget* w : row->findChildren<QWidget*>())
        if (w->accessibleName() == QStringLiteral("اسحب لترتيب تفسير الآية")) handle = w;
    ASSERT_TRUE(handle);
    const QPoint rest = row->pos();
    const QPoint grip = handle->rect().center();
    // Sampled before the press, near the top edge, as the baseline for the raised row's panel.
    const QColor flat = row->grab().toImage().pixelColor(row->width() / 2, 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    EXPECT_TRUE(row->lifted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->lift() >= 0.999; }, 1000));
    // The raised row is drawn on its own panel.
    const QImage raised = row->grab().toImage();
    EXPECT_NE(raised.pixelColor(row->width() / 2, 2), flat);
    // It rides with the pointer, down past two neighbours.
    const int step = row->height() * 2 + row->height() / 2;
    // Built by hand so that the move carries the left button as held. Its position is relative to
    // the handle before the row moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(0, step)),
                     handle->mapToGlobal(QPointF(grip + QPoint(0, step))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    EXPECT_EQ(row->pos(), rest + QPoint(0, step));
    // The handle rode along, so the pointer is still on its grip.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip);
    EXPECT_FALSE(row->lifted());
    // The drop moved the tool two places on.
    const QList<TrayTool> order = TrayTools::ordered();
    EXPECT_EQ(order.indexOf(TrayTool::tafsir), 2);
}

}  // namespace
