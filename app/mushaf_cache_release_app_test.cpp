#include "app/test_support/mushaf_reader_app.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran_base/services/page_drawing/mushaf_svg.h"
#include "features/quran_base/view/pictures/mushaf_page_pictures.h"
#include "features/quran_base/view/pictures/mushaf_raster.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <algorithm>

#include <unistd.h>

namespace {

// The reader opened from home, its page drawn.
MushafReaderScreen* openedAndDrawn(AssembledApp& app) {
    MushafReaderScreen* reader = openMushafReader(app);
    if (!reader || !AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 20000)) return nullptr;
    return reader;
}

// From the start to home, then into the reader.
MushafReaderScreen* readerDrawn(AssembledApp& app) {
    app.firstFrame();
    if (!app.untilHome()) return nullptr;
    return openedAndDrawn(app);
}

// One page turned with the keyboard, settled and drawn.
::testing::AssertionResult turnedAndDrawn(MushafReaderScreen* reader) {
    const int before = reader->currentPage();
    QTest::keyClick(reader, Qt::Key_Left);
    if (reader->currentPage() == before) return ::testing::AssertionFailure() << "the key did not turn " << before;
    if (!AssembledApp::waitFor([&] { return !reader->pendingSettle(); }, 3000))
        return ::testing::AssertionFailure() << "page " << reader->currentPage() << " never settled";
    if (!AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 5000))
        return ::testing::AssertionFailure() << "page " << reader->currentPage() << " stayed blank";
    return ::testing::AssertionSuccess();
}

// The process's resident size, from the kernel's page counts.
double residentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

}  // namespace

// The reader's page caches live while the reader is open and no longer:
// turning pages fills them, within their bounds; leaving for home gives back
// the pictures, the snapshots and the compiled pages, and coming back draws
// the page again from its bytes.
TEST(MushafCacheRelease, LeavingTheReaderGivesItsPageCachesBack) {
    AssembledApp app;
    MushafReaderScreen* reader = readerDrawn(app);
    ASSERT_TRUE(reader);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(turnedAndDrawn(reader));
    auto& pictures = Registry::instance().find<MushafPagePictures>();
    auto& compiled = Registry::instance().find<MushafSvg>();
    EXPECT_FALSE(pictures.residentKeys().isEmpty());
    EXPECT_LE(pictures.residentBytes(), MushafPagePictures::kResidentBudget + 8 * 1024 * 1024);
    EXPECT_GT(MushafRasterBudget::bytes(), 0);
    EXPECT_GT(compiled.compiledBytes(), 0);
    app.shot(QStringLiteral("mushaf_cache_release"), QStringLiteral("reader_before_leaving"));
    const int releases = pictures.releases();
    const int left = reader->currentPage();
    ASSERT_GT(left, 1);

    ASSERT_TRUE(backToHome(app));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return pictures.releases() > releases; }, 5000));
    EXPECT_TRUE(pictures.residentKeys().isEmpty());
    EXPECT_EQ(pictures.residentBytes(), 0);
    EXPECT_EQ(MushafRasterBudget::bytes(), 0);
    // Only the two opening pages, read precompiled, stay.
    for (const QString& asset : compiled.compiledAssets()) {
        const std::optional<int> page = mushafPageNumberOf(asset);
        EXPECT_TRUE(page == 1 || page == 2) << asset.toStdString();
    }

    app.shot(QStringLiteral("mushaf_cache_release"), QStringLiteral("home_after_release"));

    reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 20000))
        << "the page the reader was left on is drawn again";
    EXPECT_EQ(reader->currentPage(), left);
    app.shot(QStringLiteral("mushaf_cache_release"), QStringLiteral("reader_reopened"));
}

// A hundred pages read one after another, then home: the reader holds no
// more than its bounded caches on the way, and what it took goes back. The
// program alone is about 80 to 120 MiB on home; it must stay under 200 in
// the reader and come back under 150 on home. After other tests in the same
// process (a repeated run) home starts larger: the reader may then add no
// more than the 120 MiB and leave no more behind than the 30 MiB those
// limits allow the program alone.
TEST(MushafCacheRelease, AHundredPagesStayWithinBoundsAndHomeIsSmallAgain) {
    AssembledApp app;
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    AssembledApp::pump(1000);
    const double home = residentMiB();
    MushafReaderScreen* reader = openedAndDrawn(app);
    ASSERT_TRUE(reader);
    // In the reading state: the bars hidden, the pages at their largest.
    reader->chrome().hideBars();
    const int first = reader->currentPage();
    double highest = residentMiB();
    while (reader->currentPage() - first < 100) {
        ASSERT_TRUE(turnedAndDrawn(reader));
        highest = std::max(highest, residentMiB());
    }
    EXPECT_LT(highest, std::max(200.0, home + 120)) << "in the reader, from " << home << " MiB on home";
    ASSERT_TRUE(backToHome(app));
    auto& pictures = Registry::instance().find<MushafPagePictures>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return pictures.releases() > 0; }, 10000));
    AssembledApp::pump(3000);
    const double back = residentMiB();
    const double limit = home <= 130 ? 150 : home + 30;
    EXPECT_LT(back, limit) << "back on home, from " << home << " MiB before reading";
}
