#include "features/quran_base/view/pictures/mushaf_page_pictures.h"

#include "features/quran_base/view/pictures/test_support/mushaf_pictures_fixture.h"
#include "features/quran_base/view/pictures/mushaf_raster.h"
#include "platform/frame_scheduler/frame_scheduler.h"
#include "testing/await_task.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <QTest>

#include <gtest/gtest.h>

using namespace pictures_fixture;

namespace {

MushafPageRef acquired(MushafPagePictures& store, int page, const MushafPalette& palette) {
    testing_support::Running<MushafPageRef> run(store.acquire(asset(page), mushafInks(palette)));
    return run.wait();
}

QString acquireError(MushafPagePictures& store, const QString& path, const MushafPalette& palette) {
    testing_support::Running<MushafPageRef> run(store.acquire(path, mushafInks(palette)));
    try {
        run.wait();
    } catch (const AppError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// The colour of each band of the fixture, top to bottom, and the paper.
std::vector<QRgb> bands(const MushafPicture& picture) {
    QImage image(100, 140, QImage::Format_ARGB32);
    QPainter p(&image);
    picture.paint(p, QRectF(0, 0, 100, 140));
    p.end();
    std::vector<QRgb> out{image.pixel(2, 2)};
    for (int i = 0; i < 7; ++i) out.push_back(image.pixel(50, 16 + i * 18));
    return out;
}

TEST(MushafPageRecolouring, EverySentinelTakesItsInkAndOrnamentsKeepTheirColour) {
    const QByteArray page = compiledPage();
    const char* const ids[] = {"default_light", "default_dark", "sepia_night", "oled"};
    std::vector<MushafPictureHandle> pictures;
    for (const char* id : ids)
        pictures.push_back(decodeRecolouredMushafPage(page, mushafRecolourMap(mushafInks(paletteById(id)))));
    // Checked once every palette is decoded: the pictures of one page share
    // its outlines, never each other's colours.
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        const MushafPalette& p = paletteById(ids[i]);
        const std::vector<QRgb> expected{p.background.rgba(), p.gold.rgba(), p.green.rgba(), p.ink.rgba(),
                                         p.text.rgba(),       p.text.rgba(), p.text.rgba(),  kLiteral};
        EXPECT_EQ(bands(*pictures[i]), expected);
    }
}

TEST(MushafPageRecolouring, KeysNameTheInksInTheirOwnOrderAndEqualInksShareOne) {
    const MushafPageInks inks = mushafInks(paletteById("default_light"));
    EXPECT_EQ(mushafPictureKey(asset(7), inks), asset(7) + "|#fbf6e9|#101010|#b8912f|#101010|#5a964d|#101010|#101010");
    // The ink set's own order: background, gold, green, ink, mark, sajda, text.
    MushafPageInks marked = inks;
    marked.mark = 0xFF00AA00;
    EXPECT_EQ(mushafPictureKey(asset(7), marked).section('|', 6, 6), QStringLiteral("#00aa00"));
    MushafPalette twin = paletteById("default_light");
    twin.id = QStringLiteral("twin");
    twin.label = QStringLiteral("x");
    twin.accent = QColor(Qt::red);  // not an ink
    EXPECT_EQ(mushafPictureKey(asset(7), mushafInks(twin)), mushafPictureKey(asset(7), inks));
    // Alpha is not part of the key.
    marked.mark = 0x4000AA00;
    EXPECT_EQ(mushafPictureKey(asset(7), marked).section('|', 6, 6), QStringLiteral("#00aa00"));
}

class MushafPagePicturesTest : public ::testing::Test {
protected:
    Compiler compiler;
    std::shared_ptr<MushafSvg> service = compiler.service();
    MushafPagePictures store{service};
};

TEST_F(MushafPagePicturesTest, PinsCountHoldersAndReleasingTwiceUnpinsOnce) {
    const MushafPalette& light = paletteById("default_light");
    MushafPageRef a = acquired(store, 7, light);
    std::optional<MushafPageRef> b = store.acquireNow(asset(7), mushafInks(light));
    ASSERT_TRUE(b);
    EXPECT_EQ(a.picture(), b->picture());
    EXPECT_EQ(store.pinCount(a.key()), 2);
    EXPECT_EQ(store.decodes(), 1);
    EXPECT_EQ(store.residency.value(), 1);
    b->release();
    b->release();
    EXPECT_EQ(store.pinCount(a.key()), 1);
    a.release();
    EXPECT_EQ(store.pinCount(a.key()), 0);
    EXPECT_TRUE(store.isResident(a.key()));
    // Not resident: nothing, and no pin taken.
    EXPECT_FALSE(store.acquireNow(asset(8), mushafInks(light)));
    EXPECT_EQ(store.pinCount(mushafPictureKey(asset(8), mushafInks(light))), 0);
}

TEST_F(MushafPagePicturesTest, TrimmingToFortySkipsPinnedPictures) {
    const MushafPalette& light = paletteById("default_light");
    MushafPageRef oldest = acquired(store, 3, light);
    for (int page = 4; page <= 43; ++page) {
        testing_support::Running<void> warm(precacheMushafPage(store, asset(page), light));
        warm.wait();
    }
    const QStringList keys = store.residentKeys();
    EXPECT_EQ(keys.size(), 40);
    EXPECT_EQ(keys.first(), oldest.key());
    EXPECT_FALSE(store.isResident(mushafPictureKey(asset(4), mushafInks(light))));
    EXPECT_TRUE(store.isResident(mushafPictureKey(asset(5), mushafInks(light))));
}

// Memory pressure while pages are shown, twice over the same key: each
// holder keeps drawing the picture it holds, and each picture goes with its
// last holder, neither sooner nor never.
TEST_F(MushafPagePicturesTest, EvictedPicturesLiveExactlyAsLongAsTheirHolders) {
    const MushafPalette& light = paletteById("default_light");
    MushafPageRef first = acquired(store, 7, light);
    std::weak_ptr<const MushafPicture> firstPicture = first.picture();
    MemoryPressure::notify();
    EXPECT_FALSE(store.acquireNow(asset(7), mushafInks(light)));
    MushafPageRef second = acquired(store, 7, light);  // decoded anew
    std::weak_ptr<const MushafPicture> secondPicture = second.picture();
    EXPECT_NE(firstPicture.lock(), secondPicture.lock());
    store.evict();
    ASSERT_FALSE(firstPicture.expired());
    ASSERT_FALSE(secondPicture.expired());
    EXPECT_EQ(bands(*first.picture())[0], light.background.rgba());
    first.release();
    EXPECT_TRUE(firstPicture.expired());
    EXPECT_FALSE(secondPicture.expired());
    second.release();
    EXPECT_TRUE(secondPicture.expired());
    EXPECT_EQ(store.pinCount(mushafPictureKey(asset(7), mushafInks(light))), 0);
    // The compiled bytes stayed: only the cheap decode was repeated.
    EXPECT_EQ(*compiler.compiles, 1);
}

TEST_F(MushafPagePicturesTest, AFailedDecodeLeavesNoPinNoPictureAndStartsOverNextTime) {
    const MushafPalette& light = paletteById("default_light");
    const QString bad = QStringLiteral("assets/images/mushaf_libya/pages_svgz/bad.svgz");
    EXPECT_EQ(acquireError(store, bad, light), QStringLiteral("mushaf page compile failed: damaged drawing"));
    const QString key = mushafPictureKey(bad, mushafInks(light));
    EXPECT_EQ(store.pinCount(key), 0);
    EXPECT_EQ(store.pendingDecodes(), 0);
    EXPECT_EQ(store.residency.value(), 0);
    EXPECT_EQ(acquireError(store, bad, light), QStringLiteral("mushaf page compile failed: damaged drawing"));
    EXPECT_EQ(*compiler.compiles, 2);
    // Warming swallows the failure; a page that is not a drawing needs none.
    testing_support::Running<void> warm(precacheMushafPage(store, bad, light));
    EXPECT_NO_THROW(warm.wait());
    testing_support::Running<void> image(
        precacheMushafPage(store, QStringLiteral("assets/images/mushaf_libya/007.avif"), light));
    image.wait();
    EXPECT_EQ(*compiler.compiles, 3);
}

TEST_F(MushafPagePicturesTest, PagesAwayFromTheFocusWaitForIdleOrTheFocus) {
    const MushafPalette& light = paletteById("default_light");
    const MushafPageInks inks = mushafInks(light);
    store.setGateTimeoutForTesting(600000);
    store.focusOn(12);
    FrameScheduler::instance().holdForTesting(true);
    QFuture<void> focus = store.warm(asset(12), inks);
    QFuture<void> neighbour = store.warm(asset(13), inks);
    QFuture<void> farther = store.warm(asset(14), inks);
    ASSERT_TRUE(settle([&] { return focus.isFinished() && store.waitingAtGate() == 2; }));
    EXPECT_FALSE(neighbour.isFinished());
    // Turning to the page opens its gate at once.
    store.focusOn(13);
    EXPECT_TRUE(settle([&] { return neighbour.isFinished(); }));
    EXPECT_FALSE(farther.isFinished());
    // An idle moment opens the rest.
    FrameScheduler::instance().runPending(FrameScheduler::Kind::idle);
    EXPECT_TRUE(settle([&] { return farther.isFinished(); }));
    FrameScheduler::instance().holdForTesting(false);

    // Without an idle moment, the 250 ms timer does it.
    store.setGateTimeoutForTesting(MushafPagePictures::kIdleGateMs);
    FrameScheduler::instance().holdForTesting(true);
    QFuture<void> late = store.warm(asset(17), inks);
    ASSERT_TRUE(settle([&] { return store.waitingAtGate() == 1; }));
    EXPECT_TRUE(settle([&] { return late.isFinished(); }, 3000));
    FrameScheduler::instance().runPending(FrameScheduler::Kind::idle);  // finds nothing left to open
    FrameScheduler::instance().holdForTesting(false);
    EXPECT_EQ(store.waitingAtGate(), 0);
    EXPECT_EQ(store.residentKeys().size(), 4);
}

// Turning on lets go of the pages left behind, and a moment later what they
// took goes back to the system, with the reader still open; pages kept near
// the focus ask for nothing.
TEST_F(MushafPagePicturesTest, PagesLeftBehindAreLetGoAndTheirMemoryGivenBack) {
    const MushafPageInks inks = mushafInks(paletteById("default_light"));
    store.focusOn(30);
    for (int page = 30; page <= 32; ++page) {
        QFuture<void> warmed = store.warm(asset(page), inks);
        ASSERT_TRUE(settle([&] { return warmed.isFinished(); }, 3000));
    }
    store.focusOn(31);
    QTest::qWait(MushafPagePictures::kTrimDelayMs + 200);
    EXPECT_EQ(store.trims(), 0) << "nothing was let go";
    store.focusOn(30 + MushafPagePictures::kNearPages + 2);
    EXPECT_FALSE(store.isResident(mushafPictureKey(asset(30), inks)));
    EXPECT_TRUE(store.isResident(mushafPictureKey(asset(32), inks)));
    EXPECT_TRUE(settle([&] { return store.trims() == 1; }, MushafPagePictures::kTrimDelayMs + 2000));
}

TEST_F(MushafPagePicturesTest, MemoryPressureAlsoGivesBackRasterSnapshots) {
    MushafPageRef ref = acquired(store, 7, paletteById("default_dark"));
    MushafPageRasterSlot slot;
    slot.imageFor(ref.picture(), ref.size(), QSizeF(100, 140), 1);
    ASSERT_TRUE(slot.holds());
    MemoryPressure::notify();
    EXPECT_FALSE(slot.holds());
    EXPECT_TRUE(store.residentKeys().isEmpty());
    EXPECT_TRUE(ref.picture());
}

// Unpinned pictures stay only near the page in focus and within the byte
// budget, the least recently used going first; pinned ones stay whatever
// their distance or size.
TEST_F(MushafPagePicturesTest, UnpinnedPicturesStayNearTheFocusAndWithinTheBudget) {
    const MushafPalette& light = paletteById("default_light");
    const auto key = [&](int page) { return mushafPictureKey(asset(page), mushafInks(light)); };
    store.setGateTimeoutForTesting(0);
    store.setReleaseDelayForTesting(600000);
    MushafPageRef held = acquired(store, 30, light);
    store.focusOn(50);
    for (int page = 40; page <= 60; ++page) {
        testing_support::Running<void> warm(precacheMushafPage(store, asset(page), light));
        warm.wait();
    }
    const auto resident = [&] {
        QList<int> pages;
        for (int page = 1; page <= 70; ++page)
            if (store.isResident(key(page))) pages << page;
        return pages;
    };
    QList<int> expected{30};
    for (int page = 50 - MushafPagePictures::kNearPages; page <= 50 + MushafPagePictures::kNearPages; ++page)
        expected << page;
    EXPECT_EQ(resident(), expected);
    store.focusOn(58);
    expected = {30};
    for (int page = 58 - MushafPagePictures::kNearPages; page <= 50 + MushafPagePictures::kNearPages; ++page)
        expected << page;
    EXPECT_EQ(resident(), expected) << "turning on leaves the pages behind";

    // A budget of three pictures keeps the pinned one and the two last used.
    const qint64 one = store.residentBytes() / expected.size();
    ASSERT_GT(one, 0);
    store.setResidentBudgetForTesting(one * 3);
    testing_support::Running<void> again(precacheMushafPage(store, asset(57), light));
    again.wait();
    testing_support::Running<void> last(precacheMushafPage(store, asset(61), light));
    last.wait();
    EXPECT_EQ(resident(), (QList<int>{30, 57, 61}));
    EXPECT_LE(store.residentBytes(), one * 3 + one / 2);
}

// Once the last page view lets go, the store gives back every picture, every
// snapshot, the decoded outlines and the compiled bytes; while any page is
// held it keeps them.
TEST_F(MushafPagePicturesTest, EverythingIsGivenBackOnceNoPageIsHeld) {
    const MushafPalette& light = paletteById("default_light");
    store.setReleaseDelayForTesting(30);
    std::optional<MushafPageRef> first = acquired(store, 7, light);
    std::optional<MushafPageRef> second = acquired(store, 8, light);
    auto slot = std::make_unique<MushafPageRasterSlot>();
    slot->imageFor(first->picture(), first->size(), QSizeF(100, 140), 1);
    ASSERT_TRUE(slot->holds());
    ASSERT_GT(service->compiledBytes(), 0);
    std::weak_ptr<const MushafPicture> picture = first->picture();

    first->release();
    QElapsedTimer waited;
    waited.start();
    settle([&] { return waited.elapsed() > 200; }, 1000);
    EXPECT_EQ(store.releases(), 0) << "page 8 is still shown";
    EXPECT_EQ(store.residentKeys().size(), 2);

    second->release();
    slot.reset();  // the page views go with the reader
    ASSERT_TRUE(settle([&] { return store.releases() == 1; }, 3000));
    EXPECT_TRUE(store.residentKeys().isEmpty());
    EXPECT_EQ(store.residentBytes(), 0);
    EXPECT_EQ(service->compiledBytes(), 0);
    EXPECT_EQ(MushafRasterBudget::bytes(), 0);
    EXPECT_TRUE(picture.expired());
    // The next reader starts over from the page's bytes.
    const int compiles = *compiler.compiles;
    MushafPageRef back = acquired(store, 7, light);
    EXPECT_EQ(*compiler.compiles, compiles + 1);
    EXPECT_EQ(bands(*back.picture())[0], light.background.rgba());
}

// The store and then its compile service close while a page is still being
// compiled: the compile's future ends with no bytes, and the waiter hears
// that the store closed.
TEST(MushafPagePicturesClosing, ADecodeOutlivingTheStoreAndItsCompilerEndsWithAnError) {
    Compiler compiler;
    auto service = compiler.service();
    auto store = std::make_unique<MushafPagePictures>(service);
    QFuture<void> warmed = store->warm(asset(7), mushafInks(paletteById("default_light")));
    store.reset();
    service.reset();
    ASSERT_TRUE(settle([&] { return warmed.isFinished(); }));
    try {
        warmed.waitForFinished();
        ADD_FAILURE() << "the waiter was told nothing";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("mushaf page store closed"));
    }
}

}  // namespace
