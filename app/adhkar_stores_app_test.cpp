#include "app/test_support/assembled_app.h"

#include "data/adhkar/adhkar_v2_day_counts.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "platform/paths/app_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

// The running program finds the adhkar stores in its registry; the content
// store opens the shipped database, whose content check passes, and a count
// reaches the user-state database in the documents folder.
TEST(AdhkarStoresAppTest, TheShippedCollectionsOpenAndACountIsKept) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.isRegistered<AdhkarV2Repository>());
    auto& content = registry.find<AdhkarV2Repository>();

    const auto morning = awaitTask(content.getEntriesForCategory(QStringLiteral("cat_sabah")), 15000);
    EXPECT_GE(morning.size(), AdhkarV2Repository::kMinimumMorningRows);
    EXPECT_FALSE(app.logged(QStringLiteral("content check failed")));
    EXPECT_EQ(app.scope.prefs.getInt(QString::fromLatin1(AdhkarV2Repository::kAssetVersionKey)), 6);
    EXPECT_FALSE(awaitTask(content.getPublicCategories()).isEmpty());
    EXPECT_EQ(awaitTask(content.getCollectionChapters(QStringLiteral("hisn_almuslim"))).size(), 135);

    auto& counts = registry.find<AdhkarV2DayCounts>();
    awaitTask(counts.loadHomeState(content));
    awaitTask(counts.incrementDoneForEntry(morning.first(), 0, QStringLiteral("cat_sabah"), morning));
    EXPECT_TRUE(QFileInfo::exists(QDir(AppPaths::documents()).filePath("adhkar_v2_user_state.db")));
    const QString day = AdhkarV2UserStateRepository::localDayKey();
    EXPECT_EQ(awaitTask(counts.store().loadCompletionForDay(day))
                  .value(QStringLiteral("cat_sabah::") + morning.first().entryKey),
              1);
}

}  // namespace
