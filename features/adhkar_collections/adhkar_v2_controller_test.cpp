/*
 * Runs the controller against real SQLite stores in temporary folders under a clock the tests set.
 * Each test starts from a content database built from the shared fixture plus the extra rows
 * below, offered as the bundled asset, with one user-state store shared by the day counts and the
 * controller. Coroutines are driven to their end with awaitTask, after which the observables, the
 * session and sometimes the store itself are checked. Several tests write to the user-state store
 * directly, to set up a state the controller has not seen.
 */
#include "features/adhkar_collections/adhkar_v2_controller.h"

#include "data/adhkar/adhkar_v2_repository.h"
#include "data/adhkar/adhkar_v2_user_state_repository.h"
#include "data/database/bundled_database.h"
#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// The stores' content fixture, with what the controller's tables name:
// a hidden public category, the after-prayer category a daily-grid id
// reads, browsable collections and 25 more searchable entries.
const char* kExtraSql = R"sql(
INSERT INTO categories VALUES
  ('cat_tashahhud', 't', 'sec_x', NULL, 'التشهد', NULL, 'topic', 'visible', 'ok', 4, 7, 1),
  ('cat_after_salah_prayer', 'asp', 'sec_y', NULL, 'بعد الصلاة', NULL, 'topic', 'hidden', 'ok', 5, 8, 1),
  ('cat_masaa', 'masaa', 'sec_daily', NULL, 'المساء', NULL, 'routine', 'visible', 'ok', 1, 2, 1);
WITH RECURSIVE n(i) AS (SELECT 41 UNION ALL SELECT i + 1 FROM n WHERE i < 65)
INSERT INTO text_units SELECT i, 'نص ' || i, 'نص ' || i FROM n;
WITH RECURSIVE n(i) AS (SELECT 41 UNION ALL SELECT i + 1 FROM n WHERE i < 65)
INSERT INTO recitation_entries SELECT i, 're_e' || i, 're/f' || i, i, 'ctx', '', NULL, 'checked', NULL, NULL, NULL,
  NULL FROM n;
WITH RECURSIVE n(i) AS (SELECT 41 UNION ALL SELECT i + 1 FROM n WHERE i < 65)
INSERT INTO entry_categories SELECT i, 'cat_b', i, 1 FROM n;
INSERT INTO entry_categories VALUES (41, 'cat_after_salah_prayer', 1, 0), (42, 'cat_after_salah_prayer', 2, 0);
-- Late in the index, but its title holds the query.
UPDATE recitation_entries SET display_title_ar = 'نص العنوان' WHERE id = 65;
UPDATE collections SET is_browsable = 1 WHERE id = 'harvello_100';
INSERT INTO collections VALUES ('hisn_almuslim', 'hisn', 'حصن', 'book', NULL, 0, 1, 1),
  ('quranic_duas', 'q', 'قرآنية', 'book', NULL, 3, 0, 1);
)sql";

// Reduces categories to their ids, so one comparison checks content, order and length.
QStringList ids(const QList<AdhkarV2Category>& list) {
    QStringList out;
    for (const auto& c : list) out << c.id;
    return out;
}

// Does the same for entries, by entry key.
QStringList keys(const QList<AdhkarV2CategoryEntry>& list) {
    QStringList out;
    for (const auto& e : list) out << e.entryKey;
    return out;
}

class AdhkarV2ControllerTest : public ::testing::Test {
protected:
    // The folders are set before the repositories exist, so both the asset and the databases are
    // found in this test's own directories.
    void SetUp() override {
        AssetBundle::setRootFolder(assets.path());
        Sqlite::setDatabasesPath(databases.path());
        prefs = std::make_unique<Preferences>(work.file("prefs.json"));
        const QString built = work.file("content.db");
        // The extra rows are appended to the fixture's script and can therefore rely on its
        // tables.
        fixtures::buildDatabase(built, fixtures::readSource("data/adhkar/adhkar_v2_content_fixture.sql") + kExtraSql);
        QFile f(built);
        f.open(QIODevice::ReadOnly);
        assets.write(QString::fromLatin1(AdhkarV2Repository::kAssetName), f.readAll());
        content = std::make_shared<AdhkarV2Repository>(prefs.get());
        state = std::make_shared<AdhkarV2UserStateRepository>(work.file("state.db"));
        // The day counts get the same state object the controller gets, so rows a test writes
        // through state are the ones being counted.
        counts = std::make_shared<AdhkarV2DayCounts>(state);
        // Owned by a unique_ptr, so weak_from_this is empty and startKept runs its tasks unkept.
        // The fixture keeps the controller alive while they run.
        controller = std::make_unique<AdhkarV2Controller>(content, state, counts, prefs.get());
    }
    // The controller goes first, while its stores are still open; then the databases are closed.
    // The folder settings are static and would otherwise carry over into the next test.
    void TearDown() override {
        controller.reset();
        state->closeForTesting();
        closeBundledDatabasesForTesting();
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }
    // A stub with just the key and repeat count, for tests that count without loading content.
    AdhkarV2CategoryEntry entry(int n, int repeat = 1) {
        AdhkarV2CategoryEntry e;
        e.entryKey = QStringLiteral("re_e%1").arg(n);
        e.repeatCount = repeat;
        return e;
    }

    // Members are destroyed in reverse order, so the folders declared here outlast the stores that
    // keep files in them.
    TempDir assets, databases, work;
    // Fixes the local date, which makes the day key the same on every run.
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
    std::unique_ptr<Preferences> prefs;
    std::shared_ptr<AdhkarV2Repository> content;
    std::shared_ptr<AdhkarV2UserStateRepository> state;
    std::shared_ptr<AdhkarV2DayCounts> counts;
    std::unique_ptr<AdhkarV2Controller> controller;
};

// Goes through a complete load on top of older stored data, then a second load to see what
// survives it.
TEST_F(AdhkarV2ControllerTest, TheHomeLoadFillsTheTabAndKeepsAReadersProgress) {
    EXPECT_TRUE(controller->isLoading.value()) << "loading before any data";
    // State of an earlier version: today's unscoped count and routine under
    // an old key that the aliases move, then into the routine's scope; and
    // a collection holding a content entry.
    awaitTask(state->database())
        ->rawInsert("INSERT INTO adhkar_completion_v2 (day_key, entry_key, done_count, updated_at) VALUES (?, ?, ?, ?)",
                    {"2026-03-01", "re_old1", 1, 0});
    awaitTask(state->saveRoutineProgress({"cat_sabah", "2026-03-01", 0, {"re_old1"}, false, 0}));
    const auto mine = awaitTask(state->createCustomCollection("مجموعتي"));
    // Added through the store and not the controller, so the saved keys checked later can only
    // come from the load.
    awaitTask(state->addEntriesToCustomCollection(mine.collectionId, {"re_e31"}));

    std::vector<bool> loading;
    auto watch = controller->isLoading.subscribe([&](bool v) { loading.push_back(v); });
    awaitTask(controller->loadHomeData());
    EXPECT_EQ(loading.back(), false);
    EXPECT_FALSE(controller->isLoading.value());

    // cat_tashahhud is a public row of the extra script but is on the hidden list, so it must be
    // absent here and present in the index.
    EXPECT_EQ(ids(controller->categories.value()), (QStringList{"cat_sabah", "cat_b", "cat_masaa", "cat_a"}))
        << "public categories in their order, without the hidden ids";
    EXPECT_TRUE(controller->categoryIndex.contains("cat_tashahhud")) << "the index keeps hidden ids";
    EXPECT_TRUE(controller->categoryIndex.contains("cat_after_salah_prayer")) << "legacy replacement added";
    QStringList collections;
    for (const auto& c : controller->collections.value()) collections << c.id;
    // quranic_duas is on the curated list but not marked browsable in the content, so it drops
    // out.
    EXPECT_EQ(collections, (QStringList{"hisn_almuslim", "harvello_100"})) << "browsable ones of the three, in order";
    ASSERT_EQ(controller->customCollections.value().size(), 1);
    EXPECT_EQ(controller->sessionState().savedKeys, (QSet<QString>{"re_e31"}));
    EXPECT_EQ(controller->sessionState().dayKey, "2026-03-01");
    // One of 28 entries is done, about 0.036. The count was stored under re_old1, so this also
    // shows that the migration ran before the session was read.
    EXPECT_NEAR(controller->categoryProgress("cat_sabah"), 1.0 / 28, 1e-9) << "the migrated count of re_e1";
    // Resolves to cat_after_salah_prayer, whose two entries have no counts.
    EXPECT_DOUBLE_EQ(controller->categoryProgress("cat_after_salah_daily"), 0);

    // A reader's progress in a category no routine tracks outlives a reload.
    const QList<AdhkarV2CategoryEntry> reader{entry(31), entry(34)};
    // Each stub needs one repetition, so one increment completes the first of two entries and the
    // share is 1 / 2.
    awaitTask(controller->incrementDoneForEntry(reader[0], 0, QStringLiteral("cat_a"), reader));
    EXPECT_DOUBLE_EQ(controller->categoryProgress("cat_a"), 0.5);
    // cat_a is not a routine, so the reload does not recompute it; its share has to stay in the
    // session.
    awaitTask(controller->loadHomeData());
    EXPECT_DOUBLE_EQ(controller->categoryProgress("cat_a"), 0.5);
}

// Makes a late step fail, so earlier steps have visible results and later ones do not run.
TEST_F(AdhkarV2ControllerTest, AFailedStepEndsTheLoadAndKeepsWhatEarlierStepsChanged) {
    awaitTask(controller->loadHomeData());
    const int before = int(controller->categories.value().size());
    // Created behind the controller's back: its list can only show this collection if the second
    // load reached that step.
    awaitTask(state->createCustomCollection("جديدة"));
    // The content store cannot read its collections any more. The copy is
    // opened as a file that never changes, so its open is closed first, as
    // the program closes it before the file is replaced.
    awaitTask(content->database())->close();
    SqliteDatabase::open(Sqlite::resolvePath(QString::fromLatin1(AdhkarV2Repository::kFileName)), {})
        ->execute("DROP TABLE collections");
    // The collections table is read after the categories are set, so the throw comes once those
    // are already in place. It must reach the caller and not be swallowed.
    EXPECT_ANY_THROW(awaitTask(controller->loadHomeData()));
    EXPECT_FALSE(controller->isLoading.value());
    EXPECT_EQ(controller->customCollections.value().size(), 1) << "step 6 ran before the failure";
    EXPECT_EQ(controller->categories.value().size(), before) << "the failing step changed nothing";
}

// Covers each way an id can be resolved, and shows where the resolved reader and the displayed
// count follow different rules.
TEST_F(AdhkarV2ControllerTest, IdsResolveToTheCategoryThatIsRead) {
    awaitTask(controller->loadHomeData());
    // Each row gives the id asked for, the reader category expected for it, and the count the grid
    // would show.
    const struct {
        const char* id;
        const char* reader;
        int count;
    } cases[] = {
        {"cat_after_salah_daily", "cat_after_salah_prayer", 2},  // grid, without its own category
        {"cat_quran_duas", "cat_book_quran", 0},                 // grid, reader not in the index
        {"cat_sabah", "cat_sabah", 28},
        {"cat_distress", "cat_dua_distress", 0},  // legacy, no own category with entries
        {"cat_hidden", "cat_hidden", 0},          // never loaded
        {"cat_unknown", "cat_unknown", 0},
    };
    // For cat_distress the two calls part: the reader comes from the legacy table, but the count
    // does not follow that table and stays 0 for an id that is neither in the index nor in the
    // grid.
    for (const auto& c : cases) {
        EXPECT_EQ(controller->resolveReaderCategoryId(c.id), c.reader) << c.id;
        EXPECT_EQ(controller->dailyGridDisplayCount(c.id), c.count) << c.id;
    }
    // The hidden and the missing id are dropped, and the rest keep the order asked for.
    EXPECT_EQ(ids(controller->categoriesByIds({"cat_b", "cat_tashahhud", "cat_missing", "cat_sabah"})),
              (QStringList{"cat_b", "cat_sabah"}));
    // Loading goes through the same resolving: the entries are the two the extra script filed
    // under cat_after_salah_prayer, in their positions.
    EXPECT_EQ(keys(awaitTask(controller->loadCategoryEntries("cat_after_salah_daily"))),
              (QStringList{"re_e41", "re_e42"}));
}

// No home load is done first, since the search builds its index from the repository alone.
TEST_F(AdhkarV2ControllerTest, SearchListsTitleHitsFirstAndAtMostForty) {
    // Three visible parts, two spaces and a marked letter, normalize to one letter, which is below
    // the minimum of two.
    EXPECT_TRUE(awaitTask(controller->searchAdhkarText(QStringLiteral(" نَ "))).isEmpty()) << "one letter";
    // The vowel mark in the query is removed before matching, so it finds texts written without
    // it.
    const auto rows = awaitTask(controller->searchAdhkarText(QStringLiteral("نَص")));
    // Text hits alone could fill the list, so reaching exactly the limit shows that the title hit
    // took one of the 40 places.
    ASSERT_EQ(rows.size(), AdhkarV2Controller::kSearchLimit);
    EXPECT_EQ(rows.first().entryKey, "re_e65") << "the title hit leads although it is indexed late";
    int titled = 0;
    // Each row whose title holds the word adds one; a total of 1 means the other 39 were found by
    // their text.
    for (const auto& r : rows) titled += r.displayTitleAr.contains(QStringLiteral("نص"));
    EXPECT_EQ(titled, 1);
    // This word stands only in the title given to entry 65, so a search that ignored titles would
    // return nothing.
    const auto one = awaitTask(controller->searchAdhkarText(QStringLiteral("العنوان")));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first().entryKey, "re_e65");
}

// Takes one collection through its whole life, trying each limit just beyond and exactly at its
// edge.
TEST_F(AdhkarV2ControllerTest, UserCollectionsAndWrittenDuasKeepTheirLimits) {
    awaitTask(controller->loadHomeData());
    // 81 letters is one over the limit.
    EXPECT_FALSE(awaitTask(controller->createCustomCollection(QString(81, QChar(u'ا')))));
    // Two spaces and 80 letters make 82 characters, accepted because the length is taken after
    // trimming.
    const auto created = awaitTask(controller->createCustomCollection(QStringLiteral("  ") + QString(80, QChar(u'ا'))));
    ASSERT_TRUE(created);
    EXPECT_FALSE(awaitTask(controller->createCustomCollection(QString(80, QChar(u'ا'))))) << "name taken";
    // The trailing space is ignored in the comparison. With the collection's own id excluded, the
    // same name counts as free.
    EXPECT_TRUE(controller->isCustomCollectionNameTaken(QString(80, QChar(u'ا')) + " "));
    EXPECT_FALSE(controller->isCustomCollectionNameTaken(QString(80, QChar(u'ا')), created->collectionId));
    const QString id = created->collectionId;

    // Three refusals follow: a text one character too long, a title one too long, and a text of
    // spaces only. The empty key list afterwards shows that none of them wrote anything.
    EXPECT_FALSE(awaitTask(controller->addCustomDuaToCollection(id, true, QString(4001, QChar(u'ب')), "")));
    EXPECT_FALSE(awaitTask(controller->addCustomDuaToCollection(id, true, "نص", QString(121, QChar(u'ع')))));
    EXPECT_FALSE(awaitTask(controller->addCustomDuaToCollection(id, true, "   ", "")));
    EXPECT_TRUE(awaitTask(state->loadCustomCollectionEntryKeys(id)).isEmpty()) << "refusals write nothing";
    // Exactly 4000 characters are accepted. The title is given but hidden, which the empty display
    // title below relies on.
    EXPECT_TRUE(awaitTask(controller->addCustomDuaToCollection(id, false, QString(4000, QChar(u'ب')), "عنوان")));
    EXPECT_EQ(controller->customCollections.value().first().itemCount, 1) << "the collections were reloaded";

    // Content keys (one old, one missing) and a dua that was deleted.
    awaitTask(state->addEntriesToCustomCollection(id, {"re_old1", "re_gone", "re_e3"}));
    // The dua is added to the collection and its row then deleted directly, leaving a key that
    // points to nothing.
    const auto gone = awaitTask(state->createUserCustomItem(true, "نص محذوف", ""));
    awaitTask(state->addEntriesToCustomCollection(id, {gone.itemKey}));
    awaitTask(state->database())
        ->rawUpdate("DELETE FROM adhkar_user_custom_items_v2 WHERE item_key = ?", {gone.itemKey});
    const auto entries = awaitTask(controller->loadCustomCollectionEntries(id));
    // The collection holds five keys: the long dua, re_old1, re_gone, re_e3 and the deleted dua.
    // re_gone and the deleted dua lead nowhere, so three entries remain in stored order.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(adhkarV2IsUserCustomItemKey(entries[0].entryKey));
    EXPECT_EQ(entries[0].contextKey, "custom:user");
    EXPECT_EQ(entries[0].displayTitleAr, "") << "the title is hidden";
    EXPECT_EQ(entries[0].verificationStatus, "user_custom");
    EXPECT_EQ(entries[0].textAr.size(), 4000);
    EXPECT_EQ(entries[1].entryKey, "re_e1") << "the old key shows the new entry";
    EXPECT_EQ(entries[2].entryKey, "re_e3");

    const auto holding = awaitTask(controller->collectionsContainingEntry("re_e3"));
    ASSERT_EQ(holding.size(), 1);
    // The empty set means the entry should be in no collection, so it is taken out of the only one
    // that held it.
    awaitTask(controller->syncEntryToAzkariCollections("re_e3", {}));
    EXPECT_TRUE(awaitTask(controller->collectionsContainingEntry("re_e3")).isEmpty());
    EXPECT_FALSE(awaitTask(controller->renameCustomCollection(id, "  ")));
    // The new name is saved without its outer spaces, and the observable shows it without a
    // separate reload.
    EXPECT_TRUE(awaitTask(controller->renameCustomCollection(id, " جديد ")));
    EXPECT_EQ(controller->customCollections.value().first().name, "جديد");
    awaitTask(controller->deleteCustomCollection(id));
    EXPECT_EQ(controller->customCollectionCount(), 0);
}

// Checks the move to a new day when nothing but a progress read happens after midnight.
TEST_F(AdhkarV2ControllerTest, ProgressReadAfterMidnightIsTheNewDays) {
    awaitTask(controller->loadHomeData());
    QList<AdhkarV2CategoryEntry> morning = awaitTask(controller->loadCategoryEntries("cat_sabah"));
    // One increment for each entry completes the category, so the share is full before the clock
    // moves.
    for (const auto& e : morning)
        awaitTask(controller->incrementDoneForEntry(e, 0, QStringLiteral("cat_sabah"), morning));
    ASSERT_DOUBLE_EQ(controller->categoryProgress("cat_sabah"), 1.0);

    // The program stays open in the tray; the next morning nothing is done yet.
    clock.set(QDateTime(QDate(2026, 3, 2), QTime(7, 0)));
    // The first read on the new date returns 0 and also starts the loading of that day.
    EXPECT_DOUBLE_EQ(controller->progressForCategory("cat_sabah"), 0);
    // That load runs detached, so there is no task to await and the day key is polled instead.
    ASSERT_SOON(controller->sessionState().dayKey == "2026-03-02");
    EXPECT_DOUBLE_EQ(controller->progressForCategory("cat_sabah"), 0);
    awaitTask(controller->incrementDoneForEntry(morning[0], 0, QStringLiteral("cat_sabah"), morning));
    // One of 28 on the new day; counts carried over from the day before would give 1.
    EXPECT_NEAR(controller->progressForCategory("cat_sabah"), 1.0 / 28, 1e-9);
    EXPECT_EQ(awaitTask(state->loadCompletionForDay("2026-03-02")).size(), 1) << "the new day's count";
}

// cat_b is pinned and unpinned again around cat_a, so only cat_a may be left.
TEST_F(AdhkarV2ControllerTest, PinsAreSavedAndReadBack) {
    controller->togglePinnedCategory("cat_b");
    controller->togglePinnedCategory("cat_a");
    controller->togglePinnedCategory("cat_b");
    // Read from the preferences directly, which shows that the pins were saved and not merely held
    // in memory.
    EXPECT_EQ(prefs::readStringList(*prefs, AdhkarV2Controller::kPinnedCategoriesKey), QStringList{"cat_a"});
    // A second controller on the same preferences stands for the next start of the program: it has
    // no pins of its own until they are loaded.
    AdhkarV2Controller again(content, state, counts, prefs.get());
    awaitTask(again.loadPinnedCategories());
    EXPECT_TRUE(again.isPinnedCategory("cat_a"));
    EXPECT_FALSE(again.isPinnedCategory("cat_b"));
}

}  // namespace
