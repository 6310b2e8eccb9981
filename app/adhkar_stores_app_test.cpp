#include "app/test_support/assembled_app.h"

#include "data/adhkar/adhkar_repository.h"
#include "data/adhkar/adhkar_v2_day_counts.h"
#include "core/notifications/inert_services.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/sqlite/sqlite.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "platform/base/clock.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/tolerant_read.h"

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
    EXPECT_EQ(prefs::readInt(app.scope.prefs, QString::fromLatin1(AdhkarV2Repository::kAssetVersionKey)),
              AdhkarV2Repository::kAssetVersion);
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

// The classic store is copied from the shipped asset at the controller's
// first look-up; the controller's day follows the registered prayer times,
// and a count lands in the user tables of the copied file.
TEST(AdhkarStoresAppTest, TheClassicStoreAndControllerRunFromTheRegistry) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.isRegistered<AdhkarController>());
    auto& controller = registry.find<AdhkarController>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !controller.isLoading.value(); }, 15000));
    // Every chapter of Hisn al-Muslim, the morning and evening among them once.
    EXPECT_EQ(controller.categories.value().size(), 135);
    EXPECT_FALSE(app.logged(QStringLiteral("adhkar categories failed to load")));
    EXPECT_EQ(prefs::readInt(app.scope.prefs, QString::fromLatin1(AdhkarRepository::kAssetVersionKey)),
              AdhkarRepository::kAssetVersion);
    EXPECT_TRUE(QFileInfo::exists(Sqlite::resolvePath(QString::fromLatin1(AdhkarRepository::kFileName))));

    // The day key is the one the prayer times give for now.
    auto& prayers = registry.find<PrayerTimesController>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return prayers.todayPrayers.value().has_value(); }, 15000));
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return controller.dayKey.value() == controller.dayKeyAt(Clock::get().now()); }, 5000));
    EXPECT_TRUE(controller.dayBoundaryTimer().isActive());

    const qint64 first = controller.categories.value().first().id;
    ASSERT_TRUE(awaitTask(controller.loadAdhkar(first), 15000));
    ASSERT_FALSE(controller.adhkar.value().isEmpty());
    const DhikrItem item = controller.adhkar.value().first();
    awaitTask(controller.incrementDoneForItem(item));
    auto& store = registry.find<AdhkarRepository>();
    EXPECT_EQ(awaitTask(store.getCompletionForDay(controller.dayKey.value(), first)).value(item.id), 1);

    // A home-screen panel's tasbih tap reaches the same counter.
    const int before = controller.tasbihCount.value();
    awaitTask(handleHomeWidgetUri(QUrl(QStringLiteral("app://widget/tasbih_increment"))));
    EXPECT_EQ(controller.tasbihCount.value(), before + 1);
}

}  // namespace
