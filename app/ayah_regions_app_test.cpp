#include "app/test_support/assembled_app.h"

#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "features/quran_base/view/regions/test_support/regions_fixture.h"

#include <gtest/gtest.h>

namespace {

// A bundle without the region file: the repository the registry hands out
// says so once and answers nothing, and the program goes on.
TEST(AyahRegionsAppTest, WithoutARegionFileThePagesHaveNoAyahs) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    TempDir empty;
    AssetBundle::setRootFolder(empty.path());
    auto& regions = Registry::instance().find<MushafGeometryRepository>();
    EXPECT_TRUE(awaitTask(regions.listAyahsOnPage(3)).isEmpty());
    EXPECT_FALSE(awaitTask(regions.hitTest({0.3, 0.12}, 3)));
    EXPECT_FALSE(awaitTask(regions.getAyah(2, 255)));
    EXPECT_TRUE(app.logged(QStringLiteral("mushaf ayah regions: none this run — asset not found")))
        << app.log().join('\n').toStdString();
    EXPECT_TRUE(app.home() && app.home()->isVisible());
    AssetBundle::setRootFolder(qEnvironmentVariable("SABELUNE_DATA_DIR"));
}

// With a region file installed in the program's assets, the registry's
// repository reads it on the first question.
TEST(AyahRegionsAppTest, TheRegistryReadsAnInstalledRegionFile) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    TempDir assets;
    regions_fixture::install(assets);
    AssetBundle::setRootFolder(assets.path());
    auto& regions = Registry::instance().find<MushafGeometryRepository>();
    const QList<MushafAyahRegionRef> onPage = awaitTask(regions.listAyahsOnPage(4));
    ASSERT_EQ(onPage.size(), 2);
    EXPECT_EQ(onPage[0]->key(), QStringLiteral("2:2"));
    EXPECT_EQ(awaitTask(regions.hitTest({0.05, 0.17}, 4)), onPage[1]);
    EXPECT_EQ(awaitTask(regions.pageRangeForSurah(2)), (MushafPageRange{3, 4}));
    EXPECT_FALSE(app.logged(QStringLiteral("mushaf ayah regions")));
}

}  // namespace
