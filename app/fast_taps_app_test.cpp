#include "app/test_support/adhkar_steps.h"

#include "features/adhkar_collections/adhkar_deck.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "testing/quick_taps.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

namespace {

// Quick taps where the card under the finger may just have been rebuilt:
// its new button shows on the next turn of the event loop, well inside the
// gap a real hand leaves.
void tapRun(int taps, int gapMs, const std::function<QWidget*()>& target) {
    quickTaps(taps, gapMs, [&] {
        QWidget* w = nullptr;
        if (!AssembledApp::waitFor([&] { return (w = target()) != nullptr; }, 1000)) ADD_FAILURE() << "nothing to tap";
        return w;
    });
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

// The evening adhkar in the deck reader behind the tab: forty taps 0.15 s
// apart, every second one a double click to the window system, count forty
// on the dhikr said a hundred times.
TEST(FastTapsApp, FortyQuickTapsOnTheDeckReaderCountForty) {
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& controller = Registry::instance().find<AdhkarV2Controller>();
    AdhkarV2ReaderScreen* reader =
        openAdhkarV2Category(app, QStringLiteral("cat_masaa"), QStringLiteral("أذكار المساء"));
    ASSERT_NE(reader, nullptr);
    const QList<AdhkarV2CategoryEntry> entries = reader->entries();
    const auto hundred =
        std::find_if(entries.begin(), entries.end(), [](const AdhkarV2CategoryEntry& e) { return e.target() >= 100; });
    ASSERT_NE(hundred, entries.end()) << "no dhikr of a hundred in the evening adhkar";
    const int at = int(hundred - entries.begin());
    reader->goTo(at);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->deck()->card()->options().position == at + 1; }, 3000));
    const auto done = [&] {
        return controller.sessionState().doneCountForEntry(*hundred, QStringLiteral("cat_masaa"));
    };
    ASSERT_EQ(done(), 0);
    tapRun(40, 150, [&]() -> QWidget* { return reader->index() == at ? reader->deck()->card()->body() : nullptr; });
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->isBusy() && done() >= 40; }, 8000));
    EXPECT_EQ(done(), 40);
    EXPECT_EQ(reader->deck()->card()->options().done, 40) << "the card shows every count";
    app.keep(QStringLiteral("h140"), QStringLiteral("deck_after_40_taps"));
}
