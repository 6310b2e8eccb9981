/*
 * Runs the day counts against a real user-state store in a temporary directory, with a fake clock
 * that sets the local date. The tests make counts through the public coroutines, wait for each to
 * finish, then compare the session with what the database holds. They cover the mapping from
 * reader to routine, completing and undoing entries, scoped and unscoped rows, restarting, the
 * change of day at midnight and reloading within a day.
 */
#include "data/adhkar/adhkar_v2_day_counts.h"

#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Sets just the key and the repeat target, the fields these tests rely on.
AdhkarV2CategoryEntry entry(const QString& key, int repeat = 1) {
    AdhkarV2CategoryEntry e;
    e.entryKey = key;
    e.repeatCount = repeat;
    return e;
}

class AdhkarV2DayCountsTest : public ::testing::Test {
protected:
    // The initial load gives the session its day key and counts before a test body runs; the clock
    // member is already built by then, so that day is 2026-03-01.
    void SetUp() override {
        store = std::make_shared<AdhkarV2UserStateRepository>(dir.file("state.db"));
        counts = std::make_unique<AdhkarV2DayCounts>(store);
        awaitTask(counts->loadPersistedState());
    }
    // Closes the database while the fixture's directory member still exists.
    void TearDown() override { store->closeForTesting(); }
    SqlRows rows(const QString& sql) { return awaitTask(store->database())->rawQuery(sql); }
    // Each row becomes "day scope entry count". An empty scope leaves two spaces in a row, and
    // since a space sorts before letters, unscoped rows come first within a day.
    QStringList completion() {
        QStringList out;
        for (const SqlRow& r : rows("SELECT day_key || ' ' || scope_key || ' ' || entry_key || ' ' || done_count FROM "
                                    "adhkar_completion_v3 ORDER BY 1"))
            out << r.first().toString();
        return out;
    }
    // Reads the store rather than the session, so the expectations prove what was written.
    std::optional<AdhkarV2RoutineProgressSnapshot> routine(const QString& id, const QString& day) {
        return awaitTask(store->loadAllRoutineProgressForDay(day)).value(id);
    }

    TempDir dir;
    // Declared ahead of the store and the counts, so it is in place before they are created and
    // outlives them.
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
    std::shared_ptr<AdhkarV2UserStateRepository> store;
    std::unique_ptr<AdhkarV2DayCounts> counts;
    // Two entries with different targets: re_a needs three counts, re_b just one. Completing one
    // of them makes half the category.
    const QList<AdhkarV2CategoryEntry> reader{entry("re_a", 3), entry("re_b")};
};

TEST_F(AdhkarV2DayCountsTest, RoutineOfAReader) {
    // The pairs cover each way through the lookup: a grid row whose ids differ, a grid row whose
    // ids match, a routine id accepted directly, and the ids that yield none. The last case shows
    // that the collection prefix wins over the routine id behind it.
    const struct {
        const char* reader;
        std::optional<QString> routine;
    } cases[] = {
        {"cat_book_quran", "cat_quran_duas"},
        {"cat_after_salah_prayer", "cat_after_salah_daily"},
        {"cat_sabah", "cat_sabah"},
        {"cat_after_salah_daily", "cat_after_salah_daily"},
        {"cat_quran_duas", std::nullopt},
        {"cat_hisn_040", std::nullopt},
        {"custom_collection:cat_sabah", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdhkarV2DayCounts::routineCategoryIdForReader(c.reader), c.routine) << c.reader;
}

TEST_F(AdhkarV2DayCountsTest, CountsWriteTheDayTheRoutineAndTheCategoryProgress) {
    // Three counts reach re_a's target of 3 while re_b stays at 0, so one of two entries is
    // complete: progress 0.5 and the routine not done.
    for (int i = 0; i < 3; ++i) awaitTask(counts->incrementDoneForEntry(reader[0], 0, "cat_book_quran", reader));
    auto quran = routine("cat_quran_duas", "2026-03-01");
    ASSERT_TRUE(quran);
    EXPECT_EQ(quran->completedEntryKeys, (QStringList{"re_a"}));
    EXPECT_FALSE(quran->routineDone);
    EXPECT_DOUBLE_EQ(counts->session().categoryProgress.value("cat_book_quran"), 0.5);

    // A single count completes re_b and with it the routine; its position, 1, becomes the stored
    // last position.
    awaitTask(counts->incrementDoneForEntry(reader[1], 1, "cat_book_quran", reader));
    EXPECT_TRUE(routine("cat_quran_duas", "2026-03-01")->routineDone);
    EXPECT_EQ(routine("cat_quran_duas", "2026-03-01")->lastPosition, 1);

    // Undo from the target: no longer complete, the routine not done.
    awaitTask(counts->setDoneCountForEntry(reader[0], 2, 0, "cat_book_quran", reader));
    quran = routine("cat_quran_duas", "2026-03-01");
    // Lowering re_a from 3 to 2 takes its key out of the completed list but leaves re_b's in
    // place.
    EXPECT_EQ(quran->completedEntryKeys, (QStringList{"re_b"}));
    EXPECT_FALSE(quran->routineDone);

    // The same entry in the morning and the evening: two scoped rows; a
    // chapter reader and a user collection touch no routine.
    awaitTask(counts->incrementDoneForEntry(reader[1], 0, "cat_sabah", reader));
    awaitTask(counts->incrementDoneForEntry(reader[1], 0, "cat_masaa", reader));
    // With no category given, the count lands in an unscoped row, even though the reader's entries
    // are passed along.
    awaitTask(counts->incrementDoneForEntry(reader[1], 0, std::nullopt, reader));
    awaitTask(counts->incrementDoneForPersonalEntry(entry("cu_1_000001")));
    awaitTask(counts->incrementDoneForPersonalEntry(entry("cu_1_000001")));
    // Six rows: re_b appears once for each of its three scopes and once unscoped, re_a keeps the 2
    // set by the undo, and the personal item has its two counts in one row.
    EXPECT_EQ(completion(), (QStringList{"2026-03-01  cu_1_000001 2", "2026-03-01  re_b 1",
                                         "2026-03-01 cat_book_quran re_a 2", "2026-03-01 cat_book_quran re_b 1",
                                         "2026-03-01 cat_masaa re_b 1", "2026-03-01 cat_sabah re_b 1"}));
    // One row each for cat_quran_duas, cat_sabah and cat_masaa; the unscoped and personal counts
    // add none.
    EXPECT_EQ(rows("SELECT * FROM adhkar_routine_progress_v2").size(), 3);
    // A count without a category must not file progress under an empty id.
    EXPECT_FALSE(counts->session().categoryProgress.contains(QString()));

    // A count of 0 removes the row and the key.
    awaitTask(counts->setDoneCountForPersonalEntry(entry("cu_1_000001"), 0));
    EXPECT_FALSE(counts->session().counts.contains("cu_1_000001"));
    // The six rows from before, less the personal item's.
    EXPECT_EQ(completion().size(), 5);
}

TEST_F(AdhkarV2DayCountsTest, RestartClearsTheRoutineAndAnEmptyReaderIsNeverDone) {
    for (int i = 0; i < 3; ++i) awaitTask(counts->incrementDoneForEntry(reader[0], 0, "cat_sabah", reader));
    awaitTask(counts->incrementDoneForEntry(reader[1], 1, "cat_sabah", reader));
    ASSERT_TRUE(routine("cat_sabah", "2026-03-01")->routineDone);
    // Restarting means setting every entry to 0 at position 0, which empties the completed list
    // and brings the stored position back from 1 to 0.
    for (int i = 0; i < reader.size(); ++i)
        awaitTask(counts->setDoneCountForEntry(reader[i], 0, 0, "cat_sabah", reader));
    const auto after = routine("cat_sabah", "2026-03-01");
    EXPECT_TRUE(after->completedEntryKeys.isEmpty());
    EXPECT_EQ(after->lastPosition, 0);
    EXPECT_FALSE(after->routineDone);

    // Tests the cache alone: with no entries to complete, a leftover completed key must not make
    // the routine done.
    AdhkarV2RoutineProgressCache cache;
    cache.completedEntryKeys << "re_a";
    cache.recomputeRoutineDone({});
    EXPECT_FALSE(cache.routineDone);
}

TEST_F(AdhkarV2DayCountsTest, ANewLocalDayIsNoticedBeforeTheNextCount) {
    // One minute before midnight. The counts that follow leave re_a at 2 of 3, unfinished, and
    // re_b complete, so the old day has one completed key to hold on to.
    clock.set(QDateTime(QDate(2026, 3, 1), QTime(23, 59)));
    awaitTask(counts->incrementDoneForEntry(reader[0], 0, "cat_sabah", reader));
    awaitTask(counts->incrementDoneForEntry(reader[0], 0, "cat_sabah", reader));
    awaitTask(counts->incrementDoneForEntry(reader[1], 1, "cat_sabah", reader));
    ASSERT_EQ(counts->session().dayKey, "2026-03-01");

    // Just after midnight: no shift at fajr, the date alone decides.
    clock.set(QDateTime(QDate(2026, 3, 2), QTime(0, 1)));
    EXPECT_EQ(AdhkarV2UserStateRepository::localDayKey(), "2026-03-02");
    // The count has to notice the new date by itself, as nothing reloads the session beforehand.
    // Carrying on from yesterday would give 3 instead of 1.
    awaitTask(counts->incrementDoneForEntry(reader[0], 0, "cat_sabah", reader));
    EXPECT_EQ(counts->session().dayKey, "2026-03-02");
    EXPECT_EQ(counts->session().doneCountForEntry(reader[0], "cat_sabah"), 1) << "yesterday's 2 is not carried on";
    EXPECT_EQ(counts->session().doneCountForEntry(reader[1], "cat_sabah"), 0);
    EXPECT_EQ(completion(), (QStringList{"2026-03-01 cat_sabah re_a 2", "2026-03-01 cat_sabah re_b 1",
                                         "2026-03-02 cat_sabah re_a 1"}));
    const auto today = routine("cat_sabah", "2026-03-02");
    ASSERT_TRUE(today);
    EXPECT_TRUE(today->completedEntryKeys.isEmpty()) << "yesterday's completed entry stays with yesterday";
    EXPECT_EQ(routine("cat_sabah", "2026-03-01")->completedEntryKeys, (QStringList{"re_b"}));

    // A reader opening later that day finds the day unchanged; the next day
    // it reloads from the store.
    EXPECT_FALSE(awaitTask(counts->ensureCurrentDay()));
    // Written straight to the store under the coming day, past the session, so the 4 expected
    // below can only come from the reload.
    awaitTask(store->setDoneCount("2026-03-03", "re_b", 4, "cat_sabah"));
    clock.set(QDateTime(QDate(2026, 3, 3), QTime(6, 0)));
    EXPECT_TRUE(awaitTask(counts->ensureCurrentDay()));
    EXPECT_EQ(counts->session().doneCountForEntry(reader[1], "cat_sabah"), 4);
    // Scoped counts are keyed "scope::entry" in the session; re_a has no row on 3 March, so its
    // key must be gone after the reload.
    EXPECT_FALSE(counts->session().counts.contains("cat_sabah::re_a"));
}

TEST_F(AdhkarV2DayCountsTest, AReloadKeepsTheDaysCategoryProgressAndANewDayDropsIt) {
    // This category belongs to no routine, so its progress has no stored routine row behind it.
    // Completing re_b, one of two entries, gives 0.5.
    awaitTask(counts->incrementDoneForEntry(reader[1], 1, "cat_hisn_040", reader));
    ASSERT_DOUBLE_EQ(counts->session().categoryProgress.value("cat_hisn_040"), 0.5);
    // The home load reloads the day; a reader's progress of the same day stays.
    awaitTask(counts->loadPersistedState());
    EXPECT_DOUBLE_EQ(counts->session().categoryProgress.value("cat_hisn_040"), 0.5);
    // Two minutes into the next day at most, the date differs, so this reload drops the progress
    // that the one above kept.
    clock.set(QDateTime(QDate(2026, 3, 2), QTime(0, 1)));
    EXPECT_TRUE(awaitTask(counts->ensureCurrentDay()));
    EXPECT_FALSE(counts->session().categoryProgress.contains("cat_hisn_040"));
}

}  // namespace
