#include "app/test_support/adhkar_steps.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QWindow>

namespace {

// A run of mouse taps as the window system delivers them: pressed and let
// go 40 ms later, one every `gapMs`, with the events' own timestamps, so
// that two taps close together reach the widget as a double click the way
// a user's do, without the test waiting the time out. Between taps only
// what is already queued runs, as when the user taps faster than a save
// ends. `target` is asked anew for every tap: the card under the finger
// may change.
void tapRun(int taps, int gapMs, const std::function<QWidget*()>& target) {
    ulong t = ulong(QTest::lastMouseTimestamp) + 1000;
    for (int i = 0; i < taps; ++i) {
        // The card under the finger may just have been rebuilt; its new
        // button shows on the next turn of the event loop, well inside the
        // gap a real hand leaves.
        QWidget* w = nullptr;
        AssembledApp::waitFor([&] { return (w = target()) != nullptr; }, 1000);
        if (!w) {
            ADD_FAILURE() << "nothing to tap at tap " << i;
            return;
        }
        QWidget* top = w->window();
        QWindow* window = top->windowHandle();
        const QPointF local = w->mapTo(top, QPointF(w->rect().center()));
        const QPointF global = window->mapToGlobal(local);
        qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {},
                            int(t));
        qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                            int(t + 40));
        QCoreApplication::processEvents();
        t += ulong(gapMs);
    }
    QTest::lastMouseTimestamp = int(t) + QTest::mouseDoubleClickInterval;
}

int doneInActiveCategory(AdhkarController& controller) {
    int sum = 0;
    for (const DhikrItem& item : controller.activeAdhkar()) sum += controller.doneCountForItem(item.id);
    return sum;
}

}  // namespace

// A hundred taps a tenth of a second apart on the reader's count button
// count a hundred: none is dropped while the one before it is stored, none
// is lost on a card that gives way to the next dhikr.
TEST(FastTapsApp, HundredQuickTapsOnTheAdhkarReaderCountHundred) {
    AssembledApp app({.windowSize = {1280, 860}, .preferences = [](Preferences& prefs) {
                          prefs.setString(QStringLiteral("adhkar_reading_mode"), QStringLiteral("tap"));
                      }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& controller = Registry::instance().find<AdhkarController>();
    awaitTask(controller.ready(), 10000);
    Router& router = app.router();
    AdhkarCategoriesScreen* page = openAdhkarCategories(app);
    ASSERT_NE(page, nullptr);
    AdhkarCategoryCard* morning = adhkarCardNamed(page, QStringLiteral("أذكار الصباح"));
    ASSERT_NE(morning, nullptr);
    QTest::mouseClick(morning, Qt::LeftButton, {}, morning->rect().center());
    AdhkarDetailScreen* screen = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            screen = qobject_cast<AdhkarDetailScreen*>(router.currentPage());
            return screen && screen->shownState() == QLatin1String("card") &&
                   visibleNamed<QAbstractButton>(screen, QStringLiteral("adhkarCountButton"));
        },
        8000));
    // To the dhikr said a hundred times, by the reader's next button, so
    // that the run is counted on one card and ends on its completion.
    const QList<DhikrItem> items = controller.activeAdhkar();
    const auto hundred =
        std::find_if(items.begin(), items.end(), [](const DhikrItem& item) { return item.count >= 100; });
    ASSERT_NE(hundred, items.end()) << "no dhikr of a hundred in the morning adhkar";
    const int target = int(hundred - items.begin());
    while (screen->currentIndex() < target) {
        auto* next = visibleNamed<QAbstractButton>(screen, QStringLiteral("adhkarNextButton"));
        ASSERT_NE(next, nullptr);
        const int at = screen->currentIndex();
        QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
        ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->currentIndex() == at + 1; }, 2000));
    }
    ASSERT_EQ(doneInActiveCategory(controller), 0);

    tapRun(100, 100,
           [&]() -> QWidget* { return visibleNamed<QAbstractButton>(screen, QStringLiteral("adhkarCountButton")); });
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return !screen->isBusy() && doneInActiveCategory(controller) >= 100; }, 8000));
    EXPECT_EQ(doneInActiveCategory(controller), 100);
    EXPECT_EQ(controller.doneCountForItem(hundred->id), 100);
    app.keep(QStringLiteral("h127"), QStringLiteral("adhkar_after_100_taps"));
}

// The tasbih counts every one of a hundred quick taps too.
TEST(FastTapsApp, HundredQuickTapsOnTheTasbihCountHundred) {
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& controller = Registry::instance().find<AdhkarController>();
    awaitTask(controller.ready(), 10000);
    ASSERT_TRUE(app.router().push(QStringLiteral("/tasbih")));
    QWidget* area = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (area = visibleNamed(&app.window(), QStringLiteral("tasbihCountingArea"))); }, 5000));
    const int before =
        controller.tasbihCount.value() + controller.tasbihCycles.value() * controller.tasbihTarget.value();
    tapRun(100, 100, [&] { return area; });
    AssembledApp::flush();
    const int after =
        controller.tasbihCount.value() + controller.tasbihCycles.value() * controller.tasbihTarget.value();
    EXPECT_EQ(after - before, 100) << "count " << controller.tasbihCount.value() << ", rounds "
                                   << controller.tasbihCycles.value() << " of " << controller.tasbihTarget.value();
    app.keep(QStringLiteral("h127"), QStringLiteral("tasbih_after_100_taps"));
}
