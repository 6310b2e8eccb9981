#include "app/test_support/mushaf_reader_app.h"
#include "features/quran_base/services/page_drawing/mushaf_svg.h"
#include "features/quran_base/view/pictures/mushaf_page_pictures.h"
#include "features/quran_base/view/pictures/mushaf_raster.h"

#include <gtest/gtest.h>

#include <QTest>

// The reader's page caches live while the reader is open and no longer:
// turning pages fills them, within their bounds; leaving for home gives back
// the pictures, the snapshots and the compiled pages, and coming back draws
// the page again from its bytes.
TEST(MushafCacheRelease, LeavingTheReaderGivesItsPageCachesBack) {
    AssembledApp app;
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 20000));
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(reader, Qt::Key_Left);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->pendingSettle(); }, 3000));
        ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 5000))
            << "page " << reader->currentPage() << " stayed blank";
    }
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
