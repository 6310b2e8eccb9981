/*
 * Drives the user-state store end to end against a real SQLite file in a temporary folder, under a
 * clock that moves only when a test moves it. A test acts through the repository's coroutines, run
 * to completion by awaitTask, then checks the result with raw SQL, so a fault in a load method
 * can't hide one in a save. Failures are provoked from outside, by garbage bytes, triggers that
 * abort a statement and simulated disk errors. Where a value must have reached the disk, the
 * repository is closed and replaced before it is read again. The migration tests start from a
 * prepared older file instead of an empty folder.
 */
#include "data/adhkar/adhkar_v2_user_state_repository.h"

#include "data/adhkar/adhkar_v2_day_counts.h"
#include "platform/base/errors.h"
#include "platform/base/user_notice.h"
#include "platform/base/write_faults.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cerrno>

namespace {

// Members are destroyed in reverse order, so the repository goes before the folder that holds its
// file. Keep `dir` declared first.
class AdhkarV2UserStateTest : public ::testing::Test {
protected:
    // Only names the path. The file is opened by a test's first operation, which leaves time to
    // put other content there beforehand.
    void SetUp() override { repo = std::make_unique<AdhkarV2UserStateRepository>(dir.file("state.db")); }
    void TearDown() override {
        if (repo) repo->closeForTesting();
    }
    // The reference stays valid only while the repository keeps its handle. Fetch it anew after
    // reopen() instead of storing it across the call.
    SqliteDatabase& db() { return *awaitTask(repo->database()); }
    SqlRows rows(const QString& sql, const QVariantList& args = {}) { return db().rawQuery(sql, args); }
    // Takes a single value per row, so the query must select exactly one column; join several with
    // `||`.
    QStringList column(const QString& sql, const QVariantList& args = {}) {
        QStringList out;
        for (const SqlRow& r : rows(sql, args)) out << r.first().toString();
        return out;
    }
    // Gives "key@position" in position order, so a gap or a wrong number shows up as well as a
    // wrong sequence.
    QStringList items(const QString& collectionId) {
        QStringList out;
        for (const SqlRow& r : rows("SELECT entry_key, position FROM adhkar_custom_collection_items_v2 WHERE "
                                    "collection_id = ? ORDER BY position",
                                    {collectionId}))
            out << QStringLiteral("%1@%2").arg(r["entry_key"].toString()).arg(r["position"].toLongLong());
        return out;
    }
    // Closes the old handle before a second repository takes the same path. Reads after this come
    // from the file, not from anything the old object held in memory.
    void reopen() {
        repo->closeForTesting();
        repo = std::make_unique<AdhkarV2UserStateRepository>(dir.file("state.db"));
    }

    TempDir dir;
    // Fixed at 2026-03-01 09:00:00. The damaged-file test relies on this very time in a file name.
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
    std::unique_ptr<AdhkarV2UserStateRepository> repo;
};

// Comparing the stored `sql` text as well as the names means a table that came back with other
// columns would fail too.
TEST_F(AdhkarV2UserStateTest, FirstStartCreatesTheSchemaAndASecondChangesNothing) {
    const QString schemaSql = "SELECT type, name, sql FROM sqlite_master ORDER BY type, name";
    const auto first = rows(schemaSql);
    EXPECT_EQ(column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name").size(), 9);
    // SQLite stores no SQL text for the indexes it makes itself for PRIMARY KEY and UNIQUE, so the
    // NOT NULL test leaves just the ones created by name.
    EXPECT_EQ(column("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"),
              (QStringList{"idx_completion_v2_day", "idx_completion_v3_day", "idx_custom_items_collection"}));
    EXPECT_EQ(db().userVersion(), 4);
    reopen();
    EXPECT_EQ(rows(schemaSql), first);

    // A file that says version 4 but lacks a table gains it.
    db().execute("DROP TABLE adhkar_user_custom_items_v2");
    // Dropping the table leaves the user version at 4, so opening can't rely on the version number
    // to decide whether tables need creating.
    reopen();
    EXPECT_EQ(rows(schemaSql), first);
}

// A damaged file is set aside, a new one takes its place and saves, and the
// user is told once. (A journal or log beside it never survives the failed
// open: the database engine plays back or drops it on its own.)
TEST_F(AdhkarV2UserStateTest, ADamagedFileIsSetAsideAndANewOneSaves) {
    repo->closeForTesting();
    // An SQLite file begins with a fixed header text. These bytes lack it, so the engine refuses
    // the file as not being a database.
    const QByteArray garbage(16384, '\x33');
    dir.write("state.db", garbage);
    user_notice::resetForTesting();
    QList<user_notice::Notice> told;
    // Must be in place before the first operation, because that is what opens the file and raises
    // the notice. The lambda holds `told` by reference, hence the presenter is taken away again
    // before the test ends.
    user_notice::setPresenter([&](const user_notice::Notice& notice) { told.append(notice); });
    repo = std::make_unique<AdhkarV2UserStateRepository>(dir.file("state.db"));
    awaitTask(repo->setDoneCount("2026-03-01", "morning_1", 3));
    user_notice::setPresenter(nullptr);
    // Comparing the whole list also proves that there was a single notice.
    EXPECT_EQ(told,
              (QList<user_notice::Notice>{{user_notice::Kind::storeRebuilt, user_notice::Store::adhkarProgress, 0}}));
    // The suffix is the fake clock's time, 2026-03-01 09:00:00, and the old bytes are kept
    // unchanged under the new name.
    EXPECT_EQ(dir.read("state.db.damaged-20260301-090000"), garbage);
    reopen();
    EXPECT_EQ(awaitTask(repo->loadCompletionForDay("2026-03-01")).value("morning_1"), 3);
    user_notice::resetForTesting();
}

// Starts from a prepared older file. `aliases` leads from an old key to its present one, and
// `fingerprintToKey` from a fingerprint-style key such as "re/fp_a" to "re_a".
class AdhkarV2MigrationTest : public AdhkarV2UserStateTest {
protected:
    // The file has to exist before the first operation opens the path, or an empty database would
    // be created and there would be nothing to migrate.
    void SetUp() override {
        fixtures::buildDatabaseFromFile(dir.file("state.db"), "data/adhkar/adhkar_v2_user_state_fixture.sql");
        AdhkarV2UserStateTest::SetUp();
        maps.aliases.insert("re_old", "re_new");
        maps.aliases.insert("legacy_b", "re_b");
        maps.fingerprintToKey.insert("re/fp_a", "re_a");
    }
    AdhkarV2IdentityMaps maps;
};

// Identity runs first so that counts and the routines' completed lists already name entries by the
// same keys when the counts are given scopes.
TEST_F(AdhkarV2MigrationTest, IdentityThenScope) {
    EXPECT_EQ(db().userVersion(), 4) << "an older file is brought up to the schema";
    // A count already in the scoped table wins over a moved one.
    db().execute("INSERT INTO adhkar_completion_v3 VALUES ('2026-03-01', '', 're_d', 9, 1)");

    awaitTask(repo->migrateToStableIdentityKeys(maps));
    EXPECT_EQ(awaitTask(repo->getStateValue(AdhkarV2UserStateRepository::kIdentityFlag)), QStringLiteral("complete"));

    // In SQLite, joining with NULL gives NULL. Without IFNULL a bookmark lacking a category would
    // lose its whole line, not just the middle part.
    EXPECT_EQ(column("SELECT entry_key || '|' || IFNULL(bookmarked_from_category_id, '') || '|' || created_at FROM "
                     "adhkar_bookmarks_v2 ORDER BY entry_key"),
              (QStringList{"re_keep||33", "re_new|cat_sabah|11"}));
    EXPECT_EQ(column("SELECT day_key || ' ' || entry_key || ' ' || done_count FROM adhkar_completion_v2 ORDER BY 1"),
              (QStringList{"2026-03-01 re_b 4", "2026-03-01 re_c 1", "2026-03-01 re_d 7", "2026-03-01 re_new 5",
                           "2026-03-02 re_new 3"}));
    // Text that can't be parsed as JSON is left as it stands and doesn't stop the migration.
    EXPECT_EQ(column("SELECT completed_entry_keys_json FROM adhkar_routine_progress_v2 ORDER BY routine_category_id"),
              (QStringList{"[\"re_b\"]", "not json", "[\"re_a\",\"re_new\",\"re_b\"]"}));
    // cc_1 now starts at position 1. The migration doesn't renumber, so code that reads positions
    // must not assume that they begin at 0 or have no gaps.
    EXPECT_EQ(items("cc_1"), (QStringList{"re_x@1", "re_new@2"})) << "the old key's row is dropped, its place free";
    EXPECT_EQ(items("cc_2"), (QStringList{"re_y@0", "re_new@1"}));

    // Flagged: a second run does nothing even with other maps.
    AdhkarV2IdentityMaps other;
    // Would turn re_new into re_newer in cc_2 if the flag were ignored.
    other.aliases.insert("re_new", "re_newer");
    awaitTask(repo->migrateToStableIdentityKeys(other));
    EXPECT_EQ(items("cc_2"), (QStringList{"re_y@0", "re_new@1"}));

    awaitTask(repo->migrateCompletionToScopes(adhkarV2ReaderCategoryForRoutine));
    // One old count can become several rows: re_b's 4 stands under both cat_after_salah_prayer and
    // cat_sabah. re_c goes to the empty scope, which shows as two spaces in a row and sorts first.
    // re_d keeps the 9 that was already there, not the moved 7.
    EXPECT_EQ(column("SELECT day_key || ' ' || scope_key || ' ' || entry_key || ' ' || done_count FROM "
                     "adhkar_completion_v3 ORDER BY 1"),
              (QStringList{"2026-03-01  re_c 1", "2026-03-01  re_d 9", "2026-03-01 cat_after_salah_prayer re_b 4",
                           "2026-03-01 cat_sabah re_b 4", "2026-03-01 cat_sabah re_new 5", "2026-03-02  re_new 3"}));
    EXPECT_TRUE(rows("SELECT * FROM adhkar_completion_v2").isEmpty());
    // Loaded keys carry the scope as a prefix, "cat_sabah::re_new", while an entry in the empty
    // scope is found by its bare key, "re_c".
    const auto day = awaitTask(repo->loadCompletionForDay("2026-03-01"));
    EXPECT_EQ(day.value("cat_sabah::re_new"), 5);
    EXPECT_EQ(day.value("re_c"), 1);

    // Put in by raw SQL, since setDoneCount writes to the v3 table. If the scope migration ran
    // again, this row would be moved away.
    db().execute("INSERT INTO adhkar_completion_v2 VALUES ('2026-03-05', 're_late', 1, 1)");
    awaitTask(repo->migrateCompletionToScopes(adhkarV2ReaderCategoryForRoutine));
    EXPECT_EQ(rows("SELECT * FROM adhkar_completion_v2").size(), 1) << "a second scope migration does nothing";
}

TEST_F(AdhkarV2MigrationTest, FailedScopeMigrationLeavesEverythingAsItWas) {
    // Makes emptying the old table fail. Rows already copied to the v3 table must then be rolled
    // back, and the flag must stay unset so that a later run can try again.
    db().execute("CREATE TRIGGER refuse BEFORE DELETE ON adhkar_completion_v2 BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_THROW(awaitTask(repo->migrateCompletionToScopes(adhkarV2ReaderCategoryForRoutine)), SqliteError);
    EXPECT_TRUE(rows("SELECT * FROM adhkar_completion_v3").isEmpty());
    EXPECT_FALSE(awaitTask(repo->getStateValue(AdhkarV2UserStateRepository::kScopeFlag)));
}

// Scope is part of a count's identity: re_x has 2 in cat_sabah and 1 in the empty scope on the
// same day, and neither overwrites the other.
TEST_F(AdhkarV2UserStateTest, CountsByDayAndScopeAndRoutineSnapshots) {
    awaitTask(repo->setDoneCount("2026-03-01", "re_x", 2, "cat_sabah"));
    awaitTask(repo->setDoneCount("2026-03-01", "re_x", 1));
    awaitTask(repo->setDoneCount("2026-03-02", "re_x", 4));
    auto day = awaitTask(repo->loadCompletionForDay("2026-03-01"));
    EXPECT_EQ(day, (QHash<QString, int>{{"cat_sabah::re_x", 2}, {"re_x", 1}}));
    // Deletes the cat_sabah row alone; the one left for that day is the unscoped count of 1.
    awaitTask(repo->setDoneCount("2026-03-01", "re_x", 0, "cat_sabah"));
    EXPECT_EQ(rows("SELECT * FROM adhkar_completion_v3 WHERE day_key = '2026-03-01'").size(), 1)
        << "a count of 0 deletes the row";

    awaitTask(repo->saveRoutineProgress({"cat_sabah", "2026-03-01", 3, {"re_b", "re_a"}, false, 77}));
    // Same routine and day as the save before, so it replaces that row instead of adding a second.
    awaitTask(repo->saveRoutineProgress({"cat_sabah", "2026-03-01", 4, {"re_b", "re_a"}, true, 78}));
    const auto routines = awaitTask(repo->loadAllRoutineProgressForDay("2026-03-01"));
    ASSERT_EQ(routines.size(), 1);
    EXPECT_EQ(routines["cat_sabah"].lastPosition, 4);
    // The order of completion is kept: re_b stays ahead of re_a, unsorted.
    EXPECT_EQ(routines["cat_sabah"].completedEntryKeys, (QStringList{"re_b", "re_a"}));
    EXPECT_TRUE(routines["cat_sabah"].routineDone);
    EXPECT_EQ(column("SELECT completed_entry_keys_json FROM adhkar_routine_progress_v2"),
              (QStringList{"[\"re_b\",\"re_a\"]"}));
}

// Counts and routine progress made while the disk refuses writes read back
// at once and reach the file with the next change once it takes writes.
TEST_F(AdhkarV2UserStateTest, ProgressTheDiskRefusesIsKeptAndWrittenLater) {
    for (const int err : {ENOSPC, EROFS}) {
        SCOPED_TRACE(err == ENOSPC ? "full" : "read-only");
        user_notice::resetForTesting();
        // A day of its own for each error, so rows written in the first round can't satisfy the
        // second.
        const QString day = err == ENOSPC ? "2026-03-01" : "2026-03-02";
        // Stored while the disk still works, so that the refused delete below has a row to hide.
        awaitTask(repo->setDoneCount(day, "re_gone", 2));
        {
            // The fault lasts until the closing brace. Calls inside it must not throw, although
            // nothing reaches the file.
            const write_faults::FullDiskScope fault(dir.path(), err);
            EXPECT_NO_THROW(awaitTask(repo->setDoneCount(day, "re_x", 3, "cat_sabah")));
            EXPECT_NO_THROW(awaitTask(repo->setDoneCount(day, "re_gone", 0)));
            EXPECT_NO_THROW(awaitTask(repo->saveRoutineProgress({"cat_sabah", day, 5, {"re_x"}, false, 77})));
            // The kept changes are laid over what the file holds: re_x appears with 3, and re_gone
            // is absent although its row with 2 is still on disk.
            EXPECT_EQ(awaitTask(repo->loadCompletionForDay(day)), (QHash<QString, int>{{"cat_sabah::re_x", 3}}));
            EXPECT_EQ(awaitTask(repo->loadAllRoutineProgressForDay(day)).value("cat_sabah").lastPosition, 5);
        }
        // Raw SQL bypasses the kept changes and still finds one row, the old re_gone. The end of
        // the fault alone writes nothing.
        EXPECT_EQ(rows("SELECT * FROM adhkar_completion_v3 WHERE day_key = ?", {day}).size(), 1);
        // The next change takes the kept ones with it. The reopen after it proves that they are in
        // the file, including the delete of re_gone.
        awaitTask(repo->setDoneCount(day, "re_y", 1));
        reopen();
        EXPECT_EQ(awaitTask(repo->loadCompletionForDay(day)),
                  (QHash<QString, int>{{"cat_sabah::re_x", 3}, {"re_y", 1}}));
        EXPECT_EQ(awaitTask(repo->loadAllRoutineProgressForDay(day)).value("cat_sabah").lastPosition, 5);
    }
    user_notice::resetForTesting();
}

TEST_F(AdhkarV2UserStateTest, CollectionsCreateNameAndSortIndex) {
    const auto first = awaitTask(repo->createCustomCollection("  ورد  "));
    EXPECT_TRUE(QRegularExpression("^cc_\\d+_\\d{6}$").match(first.collectionId).hasMatch())
        << first.collectionId.toStdString();
    EXPECT_EQ(first.name, QStringLiteral("ورد"));
    EXPECT_EQ(first.sortIndex, 0);
    EXPECT_EQ(awaitTask(repo->createCustomCollection("ثان")).sortIndex, 1);
    EXPECT_TRUE(awaitTask(repo->customCollectionNameExists(QStringLiteral(" ورد "))));
    // Leaving out the collection's own id lets it be renamed to the name it already has.
    EXPECT_FALSE(awaitTask(repo->customCollectionNameExists(QStringLiteral("ورد"), first.collectionId)));
    // The same letters with a vowel mark count as a different name; comparison trims outer spaces
    // but doesn't strip marks.
    EXPECT_FALSE(awaitTask(repo->customCollectionNameExists(QStringLiteral("وِرد"))));
    for (const auto& c : awaitTask(repo->loadCustomCollections()))
        awaitTask(repo->deleteCustomCollection(c.collectionId));
    // With no collections left, numbering starts again at 0 instead of going on from the last
    // index used.
    EXPECT_EQ(awaitTask(repo->createCustomCollection("بعد")).sortIndex, 0);
}

TEST_F(AdhkarV2UserStateTest, AddingSkipsHeldKeysAndRemovingRenumbersThroughNegativePositions) {
    const auto c = awaitTask(repo->createCustomCollection("أ"));
    awaitTask(repo->addEntriesToCustomCollection(c.collectionId, {"re_b"}));
    clock.advanceSecs(5);
    // re_b is already held and re_a is given twice, so one row is added. It takes position 1:
    // skipped keys use up no number.
    awaitTask(repo->addEntriesToCustomCollection(c.collectionId, {"re_a", "re_b", "re_a"}));
    EXPECT_EQ(items(c.collectionId), (QStringList{"re_b@0", "re_a@1"}));
    awaitTask(repo->addEntriesToCustomCollection(c.collectionId, {"re_c", "re_d"}));
    EXPECT_EQ(awaitTask(repo->loadCustomCollections()).first().itemCount, 4);

    // Removing from the middle: the positions after it move down by one,
    // which with the unique position only works through negative positions.
    clock.advanceSecs(5);
    // Logs position changes in the order they are made. Being temporary, the table and trigger
    // belong to this connection and leave the file's schema alone.
    db().execute("CREATE TEMP TABLE moves (key TEXT, position INTEGER)");
    db().execute("CREATE TEMP TRIGGER moved AFTER UPDATE OF position ON adhkar_custom_collection_items_v2 "
                 "BEGIN INSERT INTO moves VALUES (new.entry_key, new.position); END");
    awaitTask(repo->removeEntryFromCustomCollection(c.collectionId, "re_a"));
    EXPECT_EQ(items(c.collectionId), (QStringList{"re_b@0", "re_c@1", "re_d@2"}));
    // First pass: index i becomes -(i + 1), so even index 0 turns negative and can't clash with a
    // position in use. Second pass: the final 0, 1, 2. re_b goes through both although its place
    // doesn't change.
    EXPECT_EQ(column("SELECT key || '@' || position FROM moves ORDER BY rowid"),
              (QStringList{"re_b@-1", "re_c@-2", "re_d@-3", "re_b@0", "re_c@1", "re_d@2"}));
    // The clock was moved on before the removal, so this time can come from the removal alone, not
    // from the earlier adds.
    EXPECT_EQ(awaitTask(repo->loadCustomCollections()).first().updatedAt, clock.nowMs());
    EXPECT_EQ(awaitTask(repo->loadCustomCollectionEntryKeys(c.collectionId)), (QStringList{"re_b", "re_c", "re_d"}));
}

TEST_F(AdhkarV2UserStateTest, SyncMakesTheEntryAMemberOfExactlyTheSelection) {
    const auto a = awaitTask(repo->createCustomCollection("أ"));
    const auto b = awaitTask(repo->createCustomCollection("ب"));
    awaitTask(repo->addEntriesToCustomCollection(a.collectionId, {"re_x", "re_k", "re_y"}));
    awaitTask(repo->addEntriesToCustomCollection(b.collectionId, {"re_z"}));
    // Leaves a, where re_y closes the gap from 2 to 1, and joins b at the end, at position 1.
    awaitTask(repo->syncOfficialEntryInCollections("re_k", {b.collectionId}));
    EXPECT_EQ(items(a.collectionId), (QStringList{"re_x@0", "re_y@1"}));
    EXPECT_EQ(items(b.collectionId), (QStringList{"re_z@0", "re_k@1"}));
    EXPECT_EQ(awaitTask(repo->loadAllOfficialKeysInCollections()), (QSet<QString>{"re_x", "re_y", "re_z", "re_k"}));
    // Puts re_k in both collections, so the empty selection has to remove it from more than one.
    awaitTask(repo->addEntriesToCustomCollection(a.collectionId, {"re_k"}));
    awaitTask(repo->syncOfficialEntryInCollections("re_k", {}));
    EXPECT_EQ(items(a.collectionId), (QStringList{"re_x@0", "re_y@1"}));
    EXPECT_EQ(items(b.collectionId), (QStringList{"re_z@0"}));
}

TEST_F(AdhkarV2UserStateTest, WrittenDuasGoWithTheLastCollectionThatHoldsThem) {
    const auto a = awaitTask(repo->createCustomCollection("أ"));
    const auto b = awaitTask(repo->createCustomCollection("ب"));
    const auto shared = awaitTask(repo->createUserCustomItem(false, "  نص  ", " عنوان "));
    EXPECT_TRUE(QRegularExpression("^cu_\\d+_\\d{6}$").match(shared.itemKey).hasMatch());
    EXPECT_EQ(shared.textAr, QStringLiteral("نص"));
    EXPECT_EQ(shared.titleAr, QStringLiteral("عنوان"));
    const auto own = awaitTask(repo->createUserCustomItem(true, "نص آخر", ""));
    const auto other = awaitTask(repo->createUserCustomItem(true, "نص ثالث", ""));
    // `shared` will be in both collections, `own` and `other` in this one alone.
    awaitTask(repo->addEntriesToCustomCollection(a.collectionId, {shared.itemKey, own.itemKey, other.itemKey, "re_x"}));
    awaitTask(repo->addEntriesToCustomCollection(b.collectionId, {shared.itemKey}));

    awaitTask(repo->removeEntryFromCustomCollection(a.collectionId, other.itemKey));
    // One transaction for the collection, its items and its orphaned duas.
    awaitTask(repo->deleteCustomCollection(a.collectionId));
    // `own` went with collection a. `other` had been taken out of a beforehand and is gone too.
    // `shared` survives because b still holds it.
    const auto found = awaitTask(repo->loadUserCustomItemsByKeys({shared.itemKey, own.itemKey, other.itemKey}));
    EXPECT_EQ(found.keys(), (QList<QString>{shared.itemKey}));
    EXPECT_FALSE(found.value(shared.itemKey).showTitle);
    EXPECT_TRUE(
        rows("SELECT * FROM adhkar_custom_collection_items_v2 WHERE collection_id = ?", {a.collectionId}).isEmpty());
    EXPECT_TRUE(awaitTask(repo->loadUserCustomItemsByKeys({})).isEmpty());

    // A failure part way leaves the collection whole.
    db().execute(
        "CREATE TRIGGER refuse BEFORE DELETE ON adhkar_custom_collections_v2 BEGIN SELECT RAISE(ABORT, 'no'); END");
    // The trigger stops the delete of the collection's row, so whatever was removed in the same
    // transaction must come back: the item at position 0 and the dua itself.
    EXPECT_THROW(awaitTask(repo->deleteCustomCollection(b.collectionId)), SqliteError);
    EXPECT_EQ(items(b.collectionId), (QStringList{shared.itemKey + "@0"}));
    EXPECT_EQ(awaitTask(repo->loadUserCustomItemsByKeys({shared.itemKey})).size(), 1);
}

TEST_F(AdhkarV2UserStateTest, FocusPreferencesFromTheRow) {
    // A new database has no preferences row yet, and the load then answers with defaults instead
    // of failing.
    EXPECT_EQ(awaitTask(repo->loadFocusPreferences()).trackedRoutineIds,
              AdhkarV2FocusPreferences::defaultTrackedRoutineIds());
    // Mode and tracked list fall back separately. An unknown mode becomes smart; an empty array,
    // text that isn't JSON and a JSON object all give the default routines, while a readable mode
    // beside them is kept.
    const struct {
        const char* mode;
        const char* tracked;
        AdhkarV2FocusSuggestionMode expectedMode;
        QStringList expectedTracked;
    } cases[] = {
        {"pinned", "[]", AdhkarV2FocusSuggestionMode::pinned, AdhkarV2FocusPreferences::defaultTrackedRoutineIds()},
        {"bogus", "not json", AdhkarV2FocusSuggestionMode::smart, AdhkarV2FocusPreferences::defaultTrackedRoutineIds()},
        {"timeOfDay", "[\"cat_masaa\"]", AdhkarV2FocusSuggestionMode::timeOfDay, {"cat_masaa"}},
        {"sequential", "{\"a\":1}", AdhkarV2FocusSuggestionMode::sequential,
         AdhkarV2FocusPreferences::defaultTrackedRoutineIds()},
    };
    for (const auto& c : cases) {
        // The fixed id 1 makes each case replace the row of the one before.
        db().rawInsert("INSERT OR REPLACE INTO adhkar_focus_prefs_v2 (id, suggestion_mode, pinned_category_id, "
                       "tracked_routine_ids_json, updated_at) VALUES (1, ?, 'cat_x', ?, 0)",
                       {QString::fromLatin1(c.mode), QString::fromLatin1(c.tracked)});
        const auto prefs = awaitTask(repo->loadFocusPreferences());
        EXPECT_EQ(prefs.suggestionMode, c.expectedMode) << c.mode;
        EXPECT_EQ(prefs.trackedRoutineIds, c.expectedTracked) << c.tracked;
        // The pinned category is returned whatever the mode, not just for `pinned`.
        EXPECT_EQ(prefs.pinnedCategoryId, QStringLiteral("cat_x"));
    }
}

// The label follows Arabic number grammar: one and two have words of their own without a digit, 3
// and 10 take the plural, 11 and 250 the singular noun. Zero and below share the invitation to
// create a first collection.
TEST(AdhkarV2CustomCollections, CountLabelAndKeyTests) {
    const struct {
        int n;
        QString label;
    } cases[] = {
        {-1, "أنشئ مجموعتك الأولى"}, {0, "أنشئ مجموعتك الأولى"}, {1, "مجموعة واحدة"}, {2, "مجموعتان"}, {3, "3 مجموعات"},
        {10, "10 مجموعات"},          {11, "11 مجموعة"},          {250, "250 مجموعة"}};
    for (const auto& c : cases) EXPECT_EQ(adhkarV2CustomCollectionCountLabel(c.n), c.label) << c.n;
    EXPECT_TRUE(adhkarV2IsUserCustomItemKey("cu_1_000001"));
    EXPECT_FALSE(adhkarV2IsUserCustomItemKey("re_1"));
    EXPECT_TRUE(adhkarV2IsOfficialItemKey("re_1"));
    // The slash matters: "re/1" has the shape of the fingerprint keys that the identity migration
    // replaces, and it isn't accepted as an official key.
    EXPECT_FALSE(adhkarV2IsOfficialItemKey("re/1"));
    EXPECT_EQ(adhkarV2CustomReaderCategoryId("cc_1"), "custom_collection:cc_1");
    EXPECT_TRUE(adhkarV2IsCustomReaderCategory("custom_collection:cc_1"));
}

TEST_F(AdhkarV2UserStateTest, AWrittenDuaAndItsPlaceInTheCollectionAreOneWrite) {
    const auto a = awaitTask(repo->createCustomCollection("أ"));
    awaitTask(repo->addEntriesToCustomCollection(a.collectionId, {"re_x"}));
    const auto dua = awaitTask(repo->addUserCustomItemToCollection(a.collectionId, true, " نص ", " عنوان "));
    EXPECT_TRUE(adhkarV2IsUserCustomItemKey(dua.itemKey));
    // The new dua goes after re_x, at the next position, 1.
    EXPECT_EQ(items(a.collectionId), (QStringList{"re_x@0", dua.itemKey + "@1"}));
    EXPECT_EQ(awaitTask(repo->loadUserCustomItemsByKeys({dua.itemKey})).value(dua.itemKey).titleAr,
              QStringLiteral("عنوان"));

    const auto duas = [&] { return column("SELECT item_key FROM adhkar_user_custom_items_v2"); };
    // No collection, or an append that fails, leaves no dua behind.
    EXPECT_THROW(awaitTask(repo->addUserCustomItemToCollection("cc_missing", true, "نص", "")), StateError);
    // Lets the dua's own insert pass and refuses its place in the collection, so a dua written
    // outside the shared transaction would stay behind and show up in duas().
    db().execute("CREATE TRIGGER refuse BEFORE INSERT ON adhkar_custom_collection_items_v2 BEGIN SELECT RAISE(ABORT, "
                 "'no'); END");
    EXPECT_THROW(awaitTask(repo->addUserCustomItemToCollection(a.collectionId, true, "نص آخر", "")), SqliteError);
    EXPECT_EQ(duas(), (QStringList{dua.itemKey}));
    EXPECT_EQ(items(a.collectionId).size(), 2);
}

}  // namespace
