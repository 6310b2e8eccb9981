#include "features/quran_base/view/pictures/mushaf_vector_page.h"

#include "features/quran_base/view/pictures/test_support/mushaf_pictures_fixture.h"
#include "platform/frame_scheduler/frame_scheduler.h"
#include "testing/assert_soon.h"
#include "testing/event_wait.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace pictures_fixture;

namespace {

class MushafVectorPageTest : public ::testing::Test {
protected:
    Compiler compiler;
    std::shared_ptr<MushafSvg> service = compiler.service();
    MushafPagePictures store{service};
    const MushafPalette& light = MushafPalettes::defaultLight();
    QString key(const QString& path) const { return mushafPictureKey(path, mushafInks(light)); }
};

TEST_F(MushafVectorPageTest, TwoViewsOfOnePageShareOnePinnedPictureUntilBothGo) {
    auto one = std::make_unique<MushafVectorPage>(store, asset(9), light);
    ASSERT_SOON(one->reference());
    auto two = std::make_unique<MushafVectorPage>(store, asset(9), light);
    ASSERT_TRUE(two->reference());  // resident: adopted at once
    EXPECT_EQ(one->reference()->picture(), two->reference()->picture());
    EXPECT_EQ(store.pinCount(key(asset(9))), 2);
    EXPECT_EQ(store.decodes(), 1);
    one.reset();
    two.reset();
    EXPECT_EQ(store.pinCount(key(asset(9))), 0);
    EXPECT_TRUE(store.isResident(key(asset(9))));
}

TEST_F(MushafVectorPageTest, FailuresRetryAfter200400And600MsThenWaitForResidency) {
    const QString bad = QStringLiteral("assets/images/mushaf_libya/pages_svgz/bad.svgz");
    MushafVectorPage page(store, bad, light);
    std::vector<int> intervals;
    ASSERT_SOON(page.retryPending());
    while (page.retryPending()) {
        intervals.push_back(page.retryIntervalMs());
        const int count = page.retryCount();
        ASSERT_SOON_WITHIN(page.retryCount() > count, 5000);
    }
    EXPECT_EQ(intervals, (std::vector<int>{200, 400, 600}));
    EXPECT_EQ(page.retryCount(), 4);
    EXPECT_EQ(*compiler.compiles, 4);
    EXPECT_TRUE(page.listensToResidency());
    EXPECT_FALSE(page.reference());
    EXPECT_EQ(store.pinCount(key(bad)), 0);
}

TEST_F(MushafVectorPageTest, ASwitchWhileWaitingReleasesTheLateAnswer) {
    MushafVectorPage page(store, asset(30), light);
    EXPECT_FALSE(page.reference());
    page.display(asset(31), light);
    ASSERT_SOON(page.reference());
    EXPECT_EQ(page.reference()->key(), key(asset(31)));
    ASSERT_SOON(store.isResident(key(asset(30))));
    EXPECT_EQ(store.pinCount(key(asset(30))), 0);
    EXPECT_EQ(store.pinCount(key(asset(31))), 1);
    // A new palette keeps the old picture until the new one is in (held
    // here at the idle gate of a page away from the focus).
    store.setGateTimeoutForTesting(600000);
    FrameScheduler::instance().holdForTesting(true);
    store.focusOn(99);
    const MushafPalette& dark = MushafPalettes::oled();
    const MushafPictureHandle before = page.reference()->picture();
    page.display(asset(31), dark);
    ASSERT_TRUE(settle([&] { return store.waitingAtGate() == 1; }));
    EXPECT_EQ(page.reference()->picture(), before);
    store.focusOn(31);
    FrameScheduler::instance().holdForTesting(false);
    ASSERT_SOON(page.reference()->key() == mushafPictureKey(asset(31), mushafInks(dark)));
    EXPECT_EQ(store.pinCount(key(asset(31))), 0);
}

TEST_F(MushafVectorPageTest, AShownPageWarmsItsSnapshotAndMemoryPressureCannotTakeItsPicture) {
    QWidget window;
    window.resize(200, 280);
    auto* page = new MushafVectorPage(store, asset(40), light, &window);
    page->resize(200, 280);
    window.show();
    ASSERT_SOON(page->reference());
    // Made ahead of painting, when idle.
    ASSERT_SOON(page->baseSlot().holds());
    ASSERT_SOON(page->baseSlot().verified());
    std::weak_ptr<const MushafPicture> picture = page->reference()->picture();
    MemoryPressure::notify();
    EXPECT_FALSE(page->baseSlot().holds());
    EXPECT_FALSE(picture.expired());
    const QImage shown = page->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(5, 5)), light.background);
    EXPECT_EQ(QColor(shown.pixel(100, 30)).rgb(), light.gold.rgb());  // the first band, drawn from vectors
    delete page;
    // Gone with the page, once a drawing ahead under way has finished.
    ASSERT_SOON(picture.expired());
}

// A page given another picture (another page, or its page in a new palette)
// holds no snapshot of the one it gave up, nor takes one a worker was still
// drawing of it: a slot that says it is verified holds what its page shows.
TEST_F(MushafVectorPageTest, APageGivenAnotherPictureKeepsNoSnapshotOfTheOldOne) {
    const MushafPalette& dark = MushafPalettes::oled();
    for (const bool drawing : {false, true}) {
        SCOPED_TRACE(drawing ? "while drawn ahead" : "once drawn");
        ASSERT_TRUE(settle([&] { return store.warm(asset(40), mushafInks(light)).isFinished(); }));
        ASSERT_TRUE(settle([&] { return store.warm(asset(40), mushafInks(dark)).isFinished(); }));
        std::optional<HeldPool> pool;
        if (drawing) pool.emplace();
        MushafVectorPage page(store, asset(40), light);
        page.resize(200, 280);
        ASSERT_TRUE(page.reference());
        const MushafPictureHandle old = page.reference()->picture();
        // Drawn ahead at the next idle moment, on a worker.
        ASSERT_TRUE(settle([&] { return drawing ? page.baseSlot().filling() : page.baseSlot().verified(); }));
        FrameScheduler::instance().holdForTesting(true);  // no warm-up for the new picture yet
        if (drawing)
            page.display(asset(40), dark);
        else
            page.display(asset(41), light);  // not decoded yet: the page waits with paper
        if (pool) pool->letGo();
        testing_support::processEventsFor(30);
        EXPECT_FALSE(page.baseSlot().holdsPicture(old.get()));
        EXPECT_FALSE(page.baseSlot().verified());
        FrameScheduler::instance().holdForTesting(false);
    }
}

}  // namespace
