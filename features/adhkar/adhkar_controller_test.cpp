/*
 * Drives the adhkar controller against a real repository, whose database is built from an SQL
 * fixture, while a fake clock and a fixed fajr of 05:10 decide which day it is. Tests that need
 * stored state start a controller through the fixture and wait for its first load; the others
 * build one directly and skip that load. Results are checked twice where it matters, in the
 * controller's observables and in the store. Tasbih saves run unawaited, so those tests poll or
 * let events run before they look, whereas the coroutine calls are awaited to their end.
 */
#include "features/adhkar/adhkar_controller.h"

#include "data/adhkar/adhkar_repository.h"
#include "data/database/bundled_database.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/write_faults.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fake_clock.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "testing/event_wait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <cerrno>

namespace {

// Fajr at 05:10 local time every day.
std::optional<QDateTime> fajrAt0510(const QDate& date) { return QDateTime(date, QTime(5, 10)); }

// GoogleTest builds a new fixture for each test, but the asset, database and document folders are
// set through static calls and outlive it. SetUp therefore points them at this test's own folders
// and TearDown puts them back.
class AdhkarControllerTest : public ::testing::Test {
protected:
    // The folders are redirected first, then the fixture database is written into the asset folder
    // under the name the repository asks for. The repository comes last, so that nothing it opens
    // lies outside the temporary folders.
    void SetUp() override {
        AssetBundle::setRootFolder(m_assets.path());
        Sqlite::setDatabasesPath(m_databases.path());
        AppPaths::setOverride(AppPaths::Kind::documents, m_documents.path());
        m_prefs = std::make_unique<Preferences>(m_work.file("prefs.json"));
        const QString built = m_work.file("asset.db");
        fixtures::buildDatabase(built, fixtures::readSource("data/adhkar/adhkar_content_fixture.sql"));
        QFile f(built);
        f.open(QIODevice::ReadOnly);
        m_assets.write(QString::fromLatin1(AdhkarRepository::kAssetName), f.readAll());
        m_repository = std::make_shared<AdhkarRepository>(m_prefs.get());
    }
    // Members are destroyed after TearDown, so the databases are closed here while their folder
    // still exists, and before the path to it is reset.
    void TearDown() override {
        closeBundledDatabasesForTesting();
        AppPaths::setOverride(AppPaths::Kind::documents, {});
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }
    // Waiting for ready() matters: onInit() only starts the load, and a test that went on at once
    // could have its values overwritten by the stored ones.
    std::unique_ptr<AdhkarController> started(AdhkarController::FajrSource fajr = fajrAt0510) {
        auto controller = std::make_unique<AdhkarController>(m_repository, std::move(fajr));
        controller->onInit();
        awaitTask(controller->ready());
        return controller;
    }
    // A missing item is recorded as a failure and an empty one is returned, since the ASSERT
    // macros cannot be used in a function that returns a value.
    DhikrItem item(AdhkarController& c, qint64 id) {
        for (const DhikrItem& i : c.adhkar.value())
            if (i.id == id) return i;
        ADD_FAILURE() << "item " << id << " not loaded";
        return {};
    }
    // Saves run without waiting; they end once the store has the last value.
    void waitForStored(const char* key, const QString& value) {
        // Up to 200 rounds of 10 ms give a save about two seconds to arrive. A missing row reads
        // as an empty string, and a value that never arrives fails at the comparison below with
        // the key named.
        QString seen;
        for (int i = 0; i < 200 && seen != value; ++i) {
            testing_support::processEventsFor(10);
            seen = awaitTask(m_repository->getStateValue(QString::fromLatin1(key))).value_or(QString());
        }
        EXPECT_EQ(seen, value) << key;
    }

    // Destruction runs from the last member to the first: the repository goes before the
    // preferences it holds by bare pointer, and both before the folders.
    TempDir m_assets, m_databases, m_documents, m_work;
    std::unique_ptr<Preferences> m_prefs;
    std::shared_ptr<AdhkarRepository> m_repository;
    // Noon is past the fajr of 05:10, so a test that leaves the clock alone runs on the day key
    // 2026-12-15.
    FakeClock m_clock{QDateTime(QDate(2026, 12, 15), QTime(12, 0))};
};

// The day key and the next boundary need only the clock value and the fajr source, so a null
// repository does here. The cases cover both sides of the rule: 03:00 still belongs to the day
// before, 05:10 exactly opens the new day, and 00:30 on 1 January falls back across the year.
TEST(AdhkarDayKey, TheDayBeginsAtFajr) {
    AdhkarController withFajr(nullptr, fajrAt0510);
    AdhkarController withoutTimes(nullptr, [](const QDate&) { return std::optional<QDateTime>(); });
    const struct {
        QDateTime now;
        const char* withFajr;
        const char* withoutTimes;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 5), QTime(3, 0)), "2026-03-04", "2026-03-05"},
        {QDateTime(QDate(2026, 3, 5), QTime(5, 10)), "2026-03-05", "2026-03-05"},
        {QDateTime(QDate(2026, 1, 1), QTime(0, 30)), "2025-12-31", "2026-01-01"},
        {QDateTime(QDate(2026, 3, 5), QTime(23, 59)), "2026-03-05", "2026-03-05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withFajr.dayKeyAt(c.now), QString::fromLatin1(c.withFajr)) << c.now.toString().toStdString();
        EXPECT_EQ(withoutTimes.dayKeyAt(c.now), QString::fromLatin1(c.withoutTimes));
    }
    // The timer aims at the next fajr, or at midnight without prayer times.
    EXPECT_EQ(withFajr.nextDayBoundary(QDateTime(QDate(2026, 3, 5), QTime(3, 0))),
              QDateTime(QDate(2026, 3, 5), QTime(5, 10)));
    // At 06:00 that day's fajr is over, so the boundary is taken from the fajr of the following
    // date.
    EXPECT_EQ(withFajr.nextDayBoundary(QDateTime(QDate(2026, 3, 5), QTime(6, 0))),
              QDateTime(QDate(2026, 3, 6), QTime(5, 10)));
    EXPECT_EQ(withoutTimes.nextDayBoundary(QDateTime(QDate(2026, 3, 5), QTime(6, 0))),
              QDateTime(QDate(2026, 3, 6), QTime(0, 0)));
}

// Covers how taps turn into cycles. Without auto reset the count runs on and a cycle is added at
// each multiple of the target: 66 taps at 33 give count 66 and 2 cycles. With it the count returns
// to 0, so at target 1 three taps leave 0 and 3 cycles.
TEST_F(AdhkarControllerTest, TasbihCountsCyclesAndTargets) {
    const struct {
        const char* name;
        int target;
        bool autoReset;
        int taps;
        int count;
        int cycles;
    } cases[] = {
        {"32 of 33", 33, true, 32, 32, 0},
        {"33rd tap starts again", 33, true, 33, 0, 1},
        {"runs on without auto reset", 33, false, 66, 66, 2},
        {"target 0 never completes", 0, true, 5, 5, 0},
        {"target 1 with auto reset", 1, true, 3, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdhkarController controller(m_repository, fajrAt0510);
        // The observables are set directly, because setTasbihTarget() would also fold the running
        // count, which is checked on its own further down.
        controller.tasbihTarget.set(c.target);
        controller.tasbihAutoReset.set(c.autoReset);
        for (int i = 0; i < c.taps; ++i) controller.incrementTasbih();
        EXPECT_EQ(controller.tasbihCount.value(), c.count);
        EXPECT_EQ(controller.tasbihCycles.value(), c.cycles);
    }
    // Lowering the target under a running count folds it when auto reset is on: 25 at target 10 is
    // two full rounds and 5 over, so the cycles go from 1 to 3. With auto reset off, count and
    // cycles stay as they were.
    for (const bool autoReset : {true, false}) {
        AdhkarController controller(m_repository, fajrAt0510);
        controller.tasbihAutoReset.set(autoReset);
        controller.restoreTasbih(25, 1);
        controller.setTasbihTarget(10);
        EXPECT_EQ(controller.tasbihTarget.value(), 10);
        EXPECT_EQ(controller.tasbihCount.value(), autoReset ? 5 : 25);
        EXPECT_EQ(controller.tasbihCycles.value(), autoReset ? 3 : 1);
    }
}

TEST_F(AdhkarControllerTest, TasbihStateIsSavedAndReadBack) {
    {
        auto controller = started();
        EXPECT_EQ(controller->tasbihPhraseId.value(), QStringLiteral("astaghfirullah"));
        controller->setTasbihTarget(7);
        controller->setTasbihPhrase(QStringLiteral("subhan_allah"));
        controller->setTasbihSoundEnabled(false);
        // Nine taps at target 7 complete one cycle and leave 2, the values waited for next.
        for (int i = 0; i < 9; ++i) controller->incrementTasbih();
        // The controller started further down reads from the store, so these values have to be
        // there before this one goes.
        waitForStored("tasbih_count", "2");
        waitForStored("tasbih_cycles", "1");
        waitForStored("tasbih_sound", "0");
    }
    // Anything but "0" reads as on; a missing row as on.
    awaitTask(m_repository->setStateValue("tasbih_vibrate", "yes"));
    awaitTask(m_repository->setStateValue("tasbih_auto_reset", "0"));
    // Text that is no number falls back to the default of 33, not to the 7 set before.
    awaitTask(m_repository->setStateValue("tasbih_target", "many"));
    auto controller = started();
    EXPECT_EQ(controller->tasbihCount.value(), 2);
    EXPECT_EQ(controller->tasbihCycles.value(), 1);
    EXPECT_EQ(controller->tasbihTarget.value(), 33);
    EXPECT_EQ(controller->tasbihPhraseId.value(), QStringLiteral("subhan_allah"));
    EXPECT_TRUE(controller->tasbihVibrate.value());
    EXPECT_FALSE(controller->tasbihAutoReset.value());
    EXPECT_FALSE(controller->tasbihSoundEnabled.value());
}

// Taps on a disk that is full or refuses writes are shown and kept, never
// thrown away nor thrown; the first tap once the disk takes writes again
// stores them all, and a restart reads them back.
TEST_F(AdhkarControllerTest, TapsTheDiskRefusesAreKeptAndStoredWithTheNextTap) {
    // Asks the table itself, past the repository, whose reads also show values that are kept but
    // not yet on disk. The difference between the two is what this test is about.
    const auto onDisk = [&] {
        const SqlRows rows = Sqlite::open(m_databases.file("adhkar.db"))
                                 ->rawQuery(QStringLiteral("SELECT v FROM adhkar_state WHERE k = 'tasbih_count'"));
        return rows.isEmpty() ? QString() : rows.first().value("v").toString();
    };
    // The second round runs on the database the first one left, so each round puts the count back
    // to 20 and waits for it to be stored.
    for (const int err : {ENOSPC, EROFS}) {
        SCOPED_TRACE(err == ENOSPC ? "full" : "read-only");
        {
            auto controller = started();
            controller->setTasbihTarget(0);
            controller->restoreTasbih(20, 0);
            waitForStored("tasbih_count", "20");
            DebugCapture log;
            {
                // The fault lasts as long as this block. The tap after it is the first one to meet
                // a disk that takes writes again.
                const write_faults::FullDiskScope fault(m_databases.path(), err);
                for (int i = 0; i < 5; ++i) controller->incrementTasbih();
                testing_support::processEventsFor(50);
                EXPECT_EQ(controller->tasbihCount.value(), 25);
                EXPECT_EQ(onDisk(), "20");
                EXPECT_EQ(awaitTask(m_repository->getStateValue("tasbih_count")), "25") << "reads show what is kept";
            }
            EXPECT_EQ(log.count("[uncaught]"), 0);
            controller->incrementTasbih();
            testing_support::processEventsFor(50);
            EXPECT_EQ(onDisk(), "26");
        }
        // Closing the database and building a new repository stands for a restart: whatever the
        // old repository kept in memory is gone, so 26 can only come from disk.
        closeBundledDatabasesForTesting();
        m_repository = std::make_shared<AdhkarRepository>(m_prefs.get());
        EXPECT_EQ(started()->tasbihCount.value(), 26);
    }
}

// Follows one item across fajr. At 04:00 on the 15th the key is still the 14th, and the count made
// at 05:20 must open the 15th and leave the earlier record alone.
TEST_F(AdhkarControllerTest, CountsAreClampedStoredAndCreditedToTheDayOfTheirFajr) {
    m_clock.set(QDateTime(QDate(2026, 12, 15), QTime(4, 0)));
    auto controller = started();
    EXPECT_EQ(controller->dayKey.value(), QStringLiteral("2026-12-14"));
    EXPECT_TRUE(awaitTask(controller->loadAdhkar(1)));

    awaitTask(controller->setDoneCountForItem(item(*controller, 7), 7));  // count 1
    EXPECT_EQ(controller->doneCountForItem(7), 1);
    awaitTask(controller->incrementDoneForItem(item(*controller, 2)));
    awaitTask(controller->incrementDoneForItem(item(*controller, 2)));
    EXPECT_EQ(awaitTask(m_repository->getCompletionForDay("2026-12-14", 1)), (QHash<qint64, int>{{7, 1}, {2, 2}}));
    EXPECT_EQ(controller->lastOpenedItemId.value(), 2);
    // Progress counts finished items, not single repetitions. Item 7 is complete and item 2 stands
    // at 2 of 33, so one of the four items is done: 0.25.
    EXPECT_DOUBLE_EQ(controller->categoryProgress.value().value(1), 0.25);

    // Fajr passed while the program stayed open: the next count starts the
    // new day at 1 instead of adding to yesterday's 2.
    m_clock.set(QDateTime(QDate(2026, 12, 15), QTime(5, 20)));
    awaitTask(controller->incrementDoneForItem(item(*controller, 2)));
    EXPECT_EQ(controller->dayKey.value(), QStringLiteral("2026-12-15"));
    EXPECT_EQ(controller->doneCounts.value(), (QHash<qint64, int>{{2, 1}}));
    EXPECT_EQ(awaitTask(m_repository->getCompletionForDay("2026-12-14", 1)).value(2), 2);
    EXPECT_DOUBLE_EQ(controller->categoryProgress.value().value(1), 0.0);

    // Setting a count to 0 removes the entry from both the map and the stored day, rather than
    // keeping a zero.
    awaitTask(controller->setDoneCountForItem(item(*controller, 2), 0));
    EXPECT_FALSE(controller->doneCounts.value().contains(2));
    EXPECT_TRUE(awaitTask(m_repository->getCompletionForDay("2026-12-15", 1)).isEmpty());
}

TEST_F(AdhkarControllerTest, TheWindowComingBackAfterFajrShowsTheNewDay) {
    m_clock.set(QDateTime(QDate(2026, 12, 15), QTime(23, 30)));
    auto controller = started();
    ASSERT_TRUE(awaitTask(controller->loadAdhkar(3)));
    awaitTask(controller->incrementDoneForItem(item(*controller, 4)));
    EXPECT_EQ(controller->doneCountForItem(4), 1);
    // The day timer is set for the next fajr.
    EXPECT_TRUE(controller->dayBoundaryTimer().isActive());
    // From 23:30 to 05:10 is 5 hours 40 minutes, or 20,400,000 ms. The timer adds one second to
    // that, and the check allows two seconds either way.
    EXPECT_NEAR(controller->dayBoundaryTimer().interval(), (5 * 60 + 40) * 60 * 1000 + 1000, 2000);

    // Moving the fake clock does not make the real timer fire, so the new day can only come from
    // the return to the foreground.
    m_clock.set(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    controller->noteApplicationState(Qt::ApplicationActive);
    // The state change is passed on by a call that returns nothing to await, so the key and the
    // counts are each polled for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->dayKey.value() == QStringLiteral("2026-12-16"); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->doneCounts.value().isEmpty(); }, 5000));
    EXPECT_DOUBLE_EQ(controller->categoryProgress.value().value(3), 0.0);
}

// Two loads overlap, and the one started last must win whichever ends first. The overtaken load
// answers false, and it may neither replace the list nor leave the loading flag on.
TEST_F(AdhkarControllerTest, OnlyTheLatestLoadWritesTheState) {
    // Not yet opened: the first load waits for the copy while the second
    // starts.
    auto controller = std::make_unique<AdhkarController>(m_repository, fajrAt0510);
    auto first = controller->loadAdhkar(1);
    auto second = controller->loadAdhkar(3);
    EXPECT_TRUE(awaitTask(std::move(second)));
    EXPECT_FALSE(awaitTask(std::move(first)));
    EXPECT_EQ(controller->activeCategoryId.value(), 3);
    ASSERT_EQ(controller->adhkar.value().size(), 1);
    EXPECT_EQ(controller->adhkar.value().first().id, 4);
    EXPECT_FALSE(controller->isLoading.value());

    // The last category and item come back at the next start.
    awaitTask(controller->setLastOpenedItem(4));
    auto again = started();
    EXPECT_EQ(again->activeCategoryId.value(), 3);
    EXPECT_EQ(again->lastOpenedItemId.value(), 4);
    EXPECT_EQ(again->categories.value().size(), 4);
    EXPECT_EQ(again->categoryNameById(3), QStringLiteral("أذكار النوم"));
    // An unknown id gives a general title instead of an empty one.
    EXPECT_EQ(again->categoryNameById(99), QStringLiteral("الأذكار"));
}

// Category 1 holds items 1, 2, 6 and 7, and progress is measured over those still included. With
// item 2 alone complete it reads 1 of 1, then 1 of 2 once item 1 is back, then 1 of 4 with all
// included.
TEST_F(AdhkarControllerTest, ProgressionAndBookmarks) {
    auto controller = started();
    ASSERT_TRUE(awaitTask(controller->loadAdhkar(1)));
    EXPECT_TRUE(awaitTask(controller->toggleItemInProgression(6)));
    EXPECT_TRUE(awaitTask(controller->toggleItemInProgression(7)));
    EXPECT_TRUE(awaitTask(controller->toggleItemInProgression(1)));
    // The last item still in the progression cannot be left out.
    EXPECT_FALSE(awaitTask(controller->toggleItemInProgression(2)));
    EXPECT_EQ(controller->activeAdhkar().size(), 1);
    // The ids are stored in ascending order, although they were left out in the order 6, 7, 1.
    EXPECT_EQ(awaitTask(m_repository->getStateValue("category_1_excluded")), QStringLiteral("1,6,7"));
    awaitTask(controller->setDoneCountForItem(item(*controller, 2), 33));
    EXPECT_DOUBLE_EQ(controller->categoryProgress.value().value(1), 1.0);
    // Putting one back always works.
    EXPECT_TRUE(awaitTask(controller->toggleItemInProgression(1)));
    EXPECT_DOUBLE_EQ(controller->categoryProgress.value().value(1), 0.5);
    awaitTask(controller->includeAllInProgression());
    EXPECT_FALSE(controller->hasProgressionCustomization());
    EXPECT_DOUBLE_EQ(controller->categoryProgress.value().value(1), 0.25);

    // Stale ids in the stored set are ignored at load.
    awaitTask(m_repository->setExcludedItemIds(1, {6, 999}));
    ASSERT_TRUE(awaitTask(controller->loadAdhkar(1)));
    EXPECT_EQ(controller->excludedItemIds.value(), (QSet<qint64>{6}));

    awaitTask(controller->toggleBookmark(2));
    EXPECT_TRUE(controller->isItemBookmarked(2));
    ASSERT_TRUE(awaitTask(controller->loadAdhkar(3)));
    awaitTask(controller->toggleBookmark(4));
    EXPECT_FALSE(controller->isItemBookmarked(2));  // another category is loaded
    // Loading a category leaves only its own bookmarks in the set. Loading the favourites brings
    // in those of other categories, so item 2 is known again.
    awaitTask(controller->loadFavoriteAdhkar());
    EXPECT_TRUE(controller->isItemBookmarked(2));
    EXPECT_TRUE(controller->isItemBookmarked(4));
    EXPECT_EQ(controller->favoriteAdhkar.value().size(), 2);
    EXPECT_FALSE(controller->isLoadingFavorites.value());
    awaitTask(controller->toggleBookmark(4));
    EXPECT_FALSE(controller->isItemBookmarked(4));
}

}  // namespace
