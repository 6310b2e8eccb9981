/*
 * Drives KhatmaRepository against a real SQLite file in a temporary folder, with the clock and the
 * time zone fixed. The tests act through the store and check the result in two ways: through the
 * store's own reads, and through a second connection that sees only what reached the disk. The two
 * differ while the disk refuses writes, so it matters which one a check uses. Fixtures lay down
 * stores of older, newer or incomplete layouts, and must be in place before the store's first
 * call, because that call opens and upgrades the file.
 */
#include "data/khatma/khatma_repository.h"

#include "platform/base/user_notice.h"
#include "platform/base/write_faults.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "testing/zone_scope.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QRegularExpression>

#include <cerrno>

namespace {

// The exact column order of a newly made file. An upgraded file has the same names in another
// order, because SQLite appends added columns at the end, so the upgrade from the first version
// compares sorted copies of the two lists.
const QStringList kPlanColumns{"id",
                               "title",
                               "plan_type",
                               "daily_pages",
                               "daily_thumuns",
                               "duration_days",
                               "start_date",
                               "completed_date",
                               "current_page",
                               "is_active",
                               "created_at",
                               "is_continuous",
                               "reminder_mode",
                               "reminder_prayer",
                               "reminder_offset_minutes",
                               "reminder_time",
                               "uid",
                               "schema",
                               "scope_kind",
                               "scope_from",
                               "scope_to",
                               "unit",
                               "amount",
                               "snap",
                               "ward_starts",
                               "done_wards",
                               "read_through",
                               "cycle",
                               "mushaf_id",
                               "pages_left"};
// This order also matters to RecordsDaysAndTakesWardsBack, whose INSERT into khatma_days names no
// columns and relies on the values falling into these places.
const QStringList kDayColumns{"khatma_id", "date", "pages_read", "is_completed", "wards_done"};

// Gives each test its own folder, file and store. GoogleTest builds a new fixture object per test,
// so no plan or day leaks from one test to the next.
class KhatmaRepositoryTest : public ::testing::Test {
protected:
    QString path() const { return dir.file(QStringLiteral("khatma.db")); }
    void fromFixture(const char* name) {
        // Works only before the store's first call: the store is constructed with the path alone
        // and opens the file when it is first asked for something.
        fixtures::buildDatabaseFromFile(path(), QStringLiteral("data/khatma/") + QLatin1String(name));
    }
    // A second connection, as another look at the file on disk.
    std::shared_ptr<SqliteDatabase> raw() const { return SqliteDatabase::open(path()); }
    QStringList columnsOf(const QString& table) const {
        QStringList names;
        for (const SqlRow& row : raw()->rawQuery(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            names.append(row.value("name").toString());
        return names;
    }
    bool hasUidIndex() const {
        return !raw()
                    ->rawQuery("SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'khatmas_uid'")
                    .isEmpty();
    }
    // Makes a plan of three wards starting at 2:1, 2:11 and 2:21 and ending at 2:30, so ten ayahs
    // each. Without a start date the store takes today from the fake clock. Several tests rely on
    // these numbers, among them the ward count of 3 and readThrough of 1.
    KhatmaModel create(const QString& title, std::optional<QString> start = std::nullopt) {
        return awaitTask(store.createScopedKhatma(KhatmaNewPlan{
            .title = title,
            .scopeKind = KhatmaScopeKind::surah,
            .unit = KhatmaUnit::ayah,
            .amount = 10,
            .wards = KhatmaWards({{2, 1}, {2, 11}, {2, 21}}, {2, 30}),
            .readThrough = 1,
            .pagesLeft = 4,
            .startDate = std::move(start),
            .reminderMode = KhatmaReminderMode::prayer,
            .reminderPrayer = KhatmaReminderPrayer::maghrib,
            .reminderOffsetMinutes = 15,
        }));
    }
    // Reads through the store, so it also shows changes that are kept in memory because the disk
    // refused them. Compare wardsOn, which does not.
    std::optional<KhatmaDayEntry> day(qint64 id, const char* date) {
        return awaitTask(store.getDayEntry(id, QString::fromLatin1(date)));
    }
    // Reads the file itself, past the store. The result -1 means there is no row for that day,
    // which differs from 0, a row without a finished ward.
    int wardsOn(qint64 id, const char* date) {
        const SqlRows rows = raw()->rawQuery("SELECT wards_done FROM khatma_days WHERE khatma_id = ? AND date = ?",
                                             {id, QString::fromLatin1(date)});
        return rows.isEmpty() ? -1 : rows.first().value("wards_done").toInt();
    }

    // Member order counts here: the zone and the clock are in force before the store exists, and
    // dir must come before store because path() uses it. Destruction runs the other way round, so
    // the store is gone before its folder is.
    ZoneScope zone{"Africa/Tripoli"};
    // Today is 7 March 2025 at 20:15:03.250. The default start date, the created_at text and the
    // streaks expected below all follow from it.
    FakeClock clock{QDateTime(QDate(2025, 3, 7), QTime(20, 15, 3, 250))};
    TempDir dir;
    KhatmaRepository store{path()};
};

// Anchored at both ends, so a longer or shorter id fails, and so does one with upper-case digits.
const QRegularExpression kUid(QStringLiteral("^[0-9a-f]{16}$"));

TEST_F(KhatmaRepositoryTest, ANewFileHasEveryColumnInOrder) {
    // The read comes first because it is what creates the file; the checks after it look at the
    // tables on disk.
    EXPECT_TRUE(awaitTask(store.getAllKhatmas()).isEmpty());
    EXPECT_EQ(columnsOf("khatmas"), kPlanColumns);
    EXPECT_EQ(columnsOf("khatma_days"), kDayColumns);
    EXPECT_TRUE(hasUidIndex());
    EXPECT_EQ(raw()->userVersion(), 5);
}

// A title keeps nothing that reorders or controls the text around it:
// cleaned when the plan is made, and when a title stored before is read.
TEST_F(KhatmaRepositoryTest, ATitleKeepsNothingThatReordersOrControlsText) {
    const QString clean = QStringLiteral("ختمة evil");
    // U+202E would show the text after it from right to left; the bell and the line break are
    // control characters. All three go, while the ordinary space between the words stays.
    const KhatmaModel created = create(QStringLiteral("ختمة \u202Eevil\u0007\n"));
    EXPECT_EQ(created.title, clean);
    const auto stored = [&] {
        return raw()
            ->rawQuery("SELECT title FROM khatmas WHERE id = ?", {created.id})
            .first()
            .value("title")
            .toString();
    };
    EXPECT_EQ(stored(), clean);
    store.close();
    // Written past the store, so the marks really are in the file and only the cleaning done on
    // reading can remove them. U+2067, U+2069 and U+202B steer text direction, and U+0085 is a
    // control character.
    raw()->execute(QStringLiteral("UPDATE khatmas SET title = ? WHERE id = ?"),
                   {QStringLiteral("\u2067ختمة\u2069 \u202Bقديمة\u0085"), created.id});
    KhatmaRepository reopened(path());
    EXPECT_EQ(awaitTask(reopened.getKhatma(created.id))->title, QStringLiteral("ختمة قديمة"));
}

TEST_F(KhatmaRepositoryTest, UpgradesAFirstVersionFileKeepingItsPlans) {
    fromFixture("khatma_v1_fixture.sql");
    const QList<KhatmaModel> all = awaitTask(store.getAllKhatmas());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).title, QStringLiteral("ختمة رمضان"));
    EXPECT_EQ(all.at(0).currentPage, 41);
    EXPECT_EQ(all.at(0).schema, 1);
    EXPECT_FALSE(all.at(0).isScoped());
    EXPECT_EQ(all.at(1).completedDate, QStringLiteral("2024-03-01"));
    // The first plans had no uid, so the upgrade has to make one per row; a single default shared
    // by both would break the rule that uids are unique.
    EXPECT_NE(all.at(0).uid, all.at(1).uid);
    for (const KhatmaModel& plan : all) EXPECT_TRUE(kUid.match(plan.uid.value_or(QString())).hasMatch());

    // Same columns as a new file, in the order the steps added them.
    QStringList sorted = columnsOf("khatmas");
    QStringList expected = kPlanColumns;
    sorted.sort();
    expected.sort();
    EXPECT_EQ(sorted, expected);
    // Places 10 and 11 come right after the ten columns the old file began with. A new file has
    // daily_thumuns at place 4 instead, so code that reads columns by position would fail on
    // upgraded files.
    EXPECT_EQ(columnsOf("khatmas").mid(10, 2), (QStringList{"daily_thumuns", "is_continuous"}));
    EXPECT_EQ(columnsOf("khatma_days"), kDayColumns);
    EXPECT_TRUE(hasUidIndex());
    EXPECT_EQ(raw()->userVersion(), 5);
    EXPECT_EQ(day(1, "2025-03-02"), (KhatmaDayEntry{"2025-03-02", 21, true}));
    // The day stays completed although no ward is counted for it: wards_done is new to this file
    // and starts at 0, and the old completed mark is not worked out again from it.
    EXPECT_EQ(wardsOn(1, "2025-03-02"), 0);
}

TEST_F(KhatmaRepositoryTest, UpgradesAFourthVersionFileKeepingIdsAndReminders) {
    fromFixture("khatma_v4_fixture.sql");
    const auto plan = awaitTask(store.getKhatma(7));
    ASSERT_TRUE(plan);
    // A uid that is already there must survive the upgrade rather than be replaced by a new one.
    // The columns the plan did not have before, such as read_through and amount, read as 0.
    EXPECT_EQ(plan->uid, QStringLiteral("00112233aabbccdd"));
    EXPECT_EQ(plan->reminderMode, KhatmaReminderMode::prayer);
    EXPECT_EQ(plan->reminderOffsetMinutes, -10);
    EXPECT_TRUE(plan->isContinuous);
    EXPECT_EQ(plan->readThrough, 0);
    EXPECT_EQ(plan->amount, 0);
    EXPECT_EQ(columnsOf("khatma_days"), kDayColumns);
    EXPECT_EQ(raw()->userVersion(), 5);
}

TEST_F(KhatmaRepositoryTest, AFileWithoutThePlanTableGetsItWithoutDoubledColumns) {
    fromFixture("khatma_v2_without_plans_fixture.sql");
    EXPECT_TRUE(awaitTask(store.getActiveKhatmas()).isEmpty());
    // Compared unsorted: the missing table is made in its newest form at once, so the later
    // upgrade steps must notice that their columns exist and not add them again.
    EXPECT_EQ(columnsOf("khatmas"), kPlanColumns);
    EXPECT_EQ(columnsOf("khatma_days"), kDayColumns);
    EXPECT_EQ(day(4, "2025-05-05"), (KhatmaDayEntry{"2025-05-05", 3, false}));
    EXPECT_EQ(raw()->userVersion(), 5);
}

TEST_F(KhatmaRepositoryTest, AFailedStepLeavesTheFileAsItWas) {
    // A day record that is a view: the last step cannot add its column.
    fromFixture("khatma_v4_fixture.sql");
    // SQLite cannot add a column to a view, so the upgrade fails at khatma_days after it has
    // already changed khatmas. That makes the test show that the earlier steps are rolled back
    // too, not just the failing one.
    raw()->execute("ALTER TABLE khatma_days RENAME TO day_log; CREATE VIEW khatma_days AS SELECT * FROM day_log;");
    EXPECT_THROW(awaitTask(store.getActiveKhatmas()), SqliteError);
    EXPECT_EQ(raw()->userVersion(), 4);
    EXPECT_FALSE(columnsOf("khatmas").contains("schema"));
    EXPECT_EQ(raw()->rawQuery("SELECT title FROM khatmas").first().value("title"), QStringLiteral("ورد الفجر"));
    // No half-open state is kept: the next call tries again, and succeeds
    // once the file can be upgraded.
    EXPECT_THROW(awaitTask(store.getKhatma(7)), SqliteError);
    // With the view gone there is no khatma_days at all, since the real table is now called
    // day_log. The upgrade therefore makes the table anew, and the plan with id 7 is still there.
    raw()->execute("DROP VIEW khatma_days");
    const auto plan = awaitTask(store.getKhatma(7));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->uid, QStringLiteral("00112233aabbccdd"));
    EXPECT_EQ(columnsOf("khatma_days"), kDayColumns);
    EXPECT_EQ(raw()->userVersion(), 5);
}

// The file says version 6 while the code knows 5. It must be neither upgraded nor marked down to
// 5, yet reads and writes of the known columns have to work.
TEST_F(KhatmaRepositoryTest, AFileFromANewerVersionOpensAsItIs) {
    fromFixture("khatma_v6_fixture.sql");
    const QStringList before = columnsOf("khatmas");
    const auto plan = awaitTask(store.getKhatma(9));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->wardCount(), 3);
    EXPECT_EQ(plan->wardsDone(), 1);
    EXPECT_EQ(plan->reminderTime, QStringLiteral("21:30"));
    awaitTask(store.recordDay(9, "2025-06-02", 1, 3));
    awaitTask(store.updateKhatma(9, {{"read_through", 7}}));
    // Closing forces the next read to open the file again, so the 7 comes from the disk and not
    // from the connection that wrote it.
    store.close();
    EXPECT_EQ(awaitTask(store.getKhatma(9))->readThrough, 7);

    // Its version, its own column and table and their values stay.
    EXPECT_EQ(raw()->userVersion(), 6);
    EXPECT_EQ(columnsOf("khatmas"), before);
    EXPECT_EQ(raw()->rawQuery("SELECT colour FROM khatmas WHERE id = 9").first().value("colour"),
              QStringLiteral("green"));
    EXPECT_EQ(raw()->rawQuery("SELECT text FROM khatma_notes").first().value("text"), QStringLiteral("keep me"));
    EXPECT_EQ(day(9, "2025-06-01"), (KhatmaDayEntry{"2025-06-01", 1, true}));
    EXPECT_EQ(day(9, "2025-06-02"), (KhatmaDayEntry{"2025-06-02", 3, true}));
}

TEST_F(KhatmaRepositoryTest, CreatesAWardPlanAndReadsItBack) {
    // The counter is static and shared by all stores in the process, so earlier tests may have
    // raised it. Only the difference is checked.
    const int revision = KhatmaRepository::revision().value();
    const KhatmaModel created = create("سورة البقرة");
    EXPECT_EQ(KhatmaRepository::revision().value(), revision + 1);
    EXPECT_GT(created.id, 0);
    EXPECT_EQ(created.startDate, QStringLiteral("2025-03-07"));
    EXPECT_EQ(created.createdAt, QStringLiteral("2025-03-07T20:15:03.250"));
    EXPECT_EQ(created.currentPage, 2);
    // The new plan carries no duration of its own; the expected 3 matches its three wards.
    EXPECT_EQ(created.durationDays, 3);
    EXPECT_TRUE(kUid.match(*created.uid).hasMatch());

    store.close();
    KhatmaRepository reopened(path());
    const auto read = awaitTask(reopened.getKhatma(created.id));
    ASSERT_TRUE(read);
    // The model handed back by the creation and the one read from the reopened file go through the
    // same checks, so a field that is returned but not saved, or saved wrongly, shows up.
    for (const KhatmaModel* m : {&created, &*read}) {
        EXPECT_EQ(m->schema, 2);
        EXPECT_EQ(m->planType, QStringLiteral("scoped"));
        EXPECT_EQ(m->scopeKind, KhatmaScopeKind::surah);
        EXPECT_EQ(m->unit, KhatmaUnit::ayah);
        EXPECT_EQ(m->scopeFrom, QStringLiteral("2:1"));
        EXPECT_EQ(m->scopeTo, QStringLiteral("2:30"));
        EXPECT_EQ(m->wardStarts, QStringLiteral("2:1,2:11,2:21"));
        EXPECT_EQ(m->doneWards, QStringLiteral("AA=="));
        EXPECT_EQ(m->readThrough, 1);
        EXPECT_EQ(m->pagesLeft, 4);
        EXPECT_EQ(m->mushafId, QStringLiteral("libya-tavel-qaloon"));
        EXPECT_EQ(m->reminderPrayer, KhatmaReminderPrayer::maghrib);
        EXPECT_EQ(m->reminderOffsetMinutes, 15);
        EXPECT_EQ(m->reminderTime, std::nullopt);
        EXPECT_EQ(m->wardCount(), 3);
        EXPECT_EQ(m->wardsDone(), 0);
    }
    EXPECT_EQ(read->uid, created.uid);
    EXPECT_EQ(create("later", QStringLiteral("2025-04-01")).startDate, QStringLiteral("2025-04-01"));
}

TEST_F(KhatmaRepositoryTest, ListsActiveNewestFirstAndCompletedByDate) {
    const qint64 a = create("a").id;
    // Moving the clock gives the plans different creation times; without it the order of the
    // active ones would not be determined by created_at.
    clock.advanceSecs(60);
    const qint64 b = create("b").id;
    clock.advanceSecs(60);
    const qint64 c = create("c").id;
    clock.advanceSecs(60);
    const qint64 d = create("d").id;
    awaitTask(store.updateKhatma(a, {{"is_active", 0}, {"completed_date", "2025-03-01"}}));
    awaitTask(store.updateKhatma(c, {{"is_active", 0}, {"completed_date", "2025-03-05"}}));
    QList<qint64> ids;
    for (const KhatmaModel& m : awaitTask(store.getAllKhatmas())) ids.append(m.id);
    // Active plans come first, newest first: d, then b. The completed ones follow by completion
    // date, latest first: c of 5 March before a of 1 March.
    EXPECT_EQ(ids, (QList<qint64>{d, b, c, a}));
    // Only the given columns changed.
    EXPECT_EQ(awaitTask(store.getKhatma(a))->title, QStringLiteral("a"));
    EXPECT_EQ(awaitTask(store.getKhatma(999)), std::nullopt);
    // A plan id cannot be given twice.
    const QString uidOfB = *awaitTask(store.getKhatma(b))->uid;
    EXPECT_THROW(awaitTask(store.updateKhatma(d, {{"uid", uidOfB}})), SqliteError);
}

TEST_F(KhatmaRepositoryTest, RecordsDaysAndTakesWardsBack) {
    const qint64 id = create("p").id;
    awaitTask(store.recordDay(id, "2025-03-07", 0, 3));
    EXPECT_EQ(day(id, "2025-03-07"), (KhatmaDayEntry{"2025-03-07", 3, false}));
    awaitTask(store.recordDay(id, "2025-03-07", 1, 2));
    EXPECT_EQ(day(id, "2025-03-07"), (KhatmaDayEntry{"2025-03-07", 5, true}));
    // Pages add up over the calls, 3 + 2 + 1 = 6. This last call brings no ward, and the day must
    // still stay completed from the one before.
    awaitTask(store.recordDay(id, "2025-03-07", 0, 1));
    EXPECT_EQ(day(id, "2025-03-07"), (KhatmaDayEntry{"2025-03-07", 6, true}));
    EXPECT_EQ(wardsOn(id, "2025-03-07"), 1);

    struct Case {
        int wardsBefore;
        int wardsAfter;
        bool completedAfter;
    };
    // Taking a ward back never goes below 0, and the day stays completed while a ward remains: 2
    // becomes 1 and is still completed, 1 becomes 0 and is not.
    const Case cases[] = {{1, 0, false}, {2, 1, true}, {0, 0, false}, {3, 2, true}};
    for (const Case& c : cases) {
        // Replaces the row left by the previous case, so that each case starts from its own ward
        // count. The 4 pages must come through unchanged, because taking back a ward does not take
        // back pages.
        raw()->execute("INSERT OR REPLACE INTO khatma_days VALUES (?, '2025-03-01', 4, ?, ?)",
                       {id, c.wardsBefore > 0 ? 1 : 0, c.wardsBefore});
        awaitTask(store.unrecordDayWard(id, "2025-03-01"));
        EXPECT_EQ(wardsOn(id, "2025-03-01"), c.wardsAfter) << c.wardsBefore;
        EXPECT_EQ(day(id, "2025-03-01"), (KhatmaDayEntry{"2025-03-01", 4, c.completedAfter})) << c.wardsBefore;
    }
    // A day without a row is left without one; no empty record is made for it.
    awaitTask(store.unrecordDayWard(id, "2025-02-01"));
    EXPECT_EQ(day(id, "2025-02-01"), std::nullopt);
}

// A day is counted together with the progress it brought: when the plan's
// row cannot be written, the day is not recorded either.
TEST_F(KhatmaRepositoryTest, ADayAndItsProgressAreWrittenTogether) {
    const qint64 id = create("p").id;
    awaitTask(store.recordDayAndUpdate(id, "2025-03-07", 1, 4, {{QStringLiteral("read_through"), 5}}));
    EXPECT_EQ(day(id, "2025-03-07"), (KhatmaDayEntry{"2025-03-07", 4, true}));
    EXPECT_EQ(awaitTask(store.getKhatma(id))->readThrough, 5);

    EXPECT_ANY_THROW(
        awaitTask(store.recordDayAndUpdate(id, "2025-03-08", 1, 2, {{QStringLiteral("no_such_column"), 1}})));
    EXPECT_EQ(day(id, "2025-03-08"), std::nullopt);
    // Here the day already has a row. If its half of the change slipped through, it would show 6
    // pages instead of 4.
    EXPECT_ANY_THROW(
        awaitTask(store.recordDayAndUpdate(id, "2025-03-07", 0, 2, {{QStringLiteral("no_such_column"), 1}})));
    EXPECT_EQ(day(id, "2025-03-07"), (KhatmaDayEntry{"2025-03-07", 4, true})) << "the earlier record is untouched";
}

// Days credited while the disk refuses writes are kept in order, read back
// as credited, and reach the file, with the plan's progress, once it takes
// writes again.
TEST_F(KhatmaRepositoryTest, DaysTheDiskRefusesAreKeptAndWrittenInOrder) {
    // A full disk and a read-only one are both treated as a disk that refuses writes. Each round
    // makes a new plan, so the days of the first round do not count in the second.
    for (const int err : {ENOSPC, EROFS}) {
        SCOPED_TRACE(err == ENOSPC ? "full" : "read-only");
        user_notice::resetForTesting();
        const qint64 id = create("p").id;
        {
            const write_faults::FullDiskScope fault(dir.path(), err);
            EXPECT_NO_THROW(awaitTask(store.recordDay(id, "2025-03-07", 1, 3)));
            EXPECT_NO_THROW(
                awaitTask(store.recordDayAndUpdate(id, "2025-03-07", 1, 2, {{QStringLiteral("read_through"), 3}})));
            // Order matters: two wards are credited, 3 + 2 = 5 pages, and one ward is taken back,
            // which leaves 1. Taking it back first would find no row to change and leave 2.
            EXPECT_NO_THROW(awaitTask(store.unrecordDayWard(id, "2025-03-07")));
            // The reads show the kept days and progress, the plan's lists
            // and the month as the single day.
            EXPECT_EQ(day(id, "2025-03-07"), (KhatmaDayEntry{"2025-03-07", 5, true}));
            EXPECT_EQ(awaitTask(store.getMonthEntries(id, 2025, 3)).keys(), (QStringList{"2025-03-07"}));
            EXPECT_EQ(awaitTask(store.getStreak(id)), 1);
            EXPECT_EQ(awaitTask(store.getKhatma(id))->readThrough, 3);
            const QList<KhatmaModel> active = awaitTask(store.getActiveKhatmas());
            EXPECT_TRUE(std::any_of(active.begin(), active.end(),
                                    [&](const KhatmaModel& k) { return k.id == id && k.readThrough == 3; }));
            EXPECT_EQ(wardsOn(id, "2025-03-07"), -1) << "written while the disk refused it";
        }
        // The disk accepts writes again, but nothing has been written yet: the kept changes wait
        // for the next write through the store.
        EXPECT_EQ(wardsOn(id, "2025-03-07"), -1);
        // This write for another day brings the kept changes to the file as well.
        awaitTask(store.recordDay(id, "2025-03-08", 0, 1));
        EXPECT_EQ(wardsOn(id, "2025-03-07"), 1);
        EXPECT_EQ(day(id, "2025-03-07"), (KhatmaDayEntry{"2025-03-07", 5, true}));
        EXPECT_EQ(awaitTask(store.getKhatma(id))->readThrough, 3);
    }
    user_notice::resetForTesting();
}

TEST_F(KhatmaRepositoryTest, MonthsStreaksAndDeletion) {
    const qint64 id = create("p").id;
    const qint64 other = create("q").id;
    // Chosen around the edges of March 2025: the days just before and after it, its last day, and
    // a March day of another year.
    for (const char* date : {"2025-03-05", "2025-03-06", "2025-02-28", "2025-04-01", "2024-03-10", "2025-03-31"})
        awaitTask(store.recordDay(id, date, 1, 2));
    // A day with pages but no finished ward. It appears in the month's entries, but does not
    // lengthen the streak, which stops at 5 March.
    awaitTask(store.recordDay(id, "2025-03-04", 0, 2));
    awaitTask(store.recordDay(other, "2025-03-07", 1));

    EXPECT_EQ(awaitTask(store.getMonthEntries(id, 2025, 3)).keys(),
              (QStringList{"2025-03-04", "2025-03-05", "2025-03-06", "2025-03-31"}));
    EXPECT_TRUE(awaitTask(store.getMonthEntries(id, 2025, 5)).isEmpty());

    // An unread today does not break the streak; it is counted back from yesterday, so 6 and 5
    // March give 2. The other plan's record for 7 March must not count here.
    EXPECT_EQ(awaitTask(store.getStreak(id)), 2);  // today, 7 March, not read yet
    awaitTask(store.recordDay(id, "2025-03-07", 1));
    EXPECT_EQ(awaitTask(store.getStreak(id)), 3);
    // Now neither today, 9 March, nor yesterday has been read, so the run that ended on 7 March is
    // over.
    clock.set(QDateTime(QDate(2025, 3, 9), QTime(8, 0)));
    EXPECT_EQ(awaitTask(store.getStreak(id)), 0);

    awaitTask(store.deleteKhatma(id));
    EXPECT_EQ(awaitTask(store.getKhatma(id)), std::nullopt);
    // The plan's days go with it, checked in the file itself; the other plan's day must remain.
    EXPECT_EQ(raw()->rawQuery("SELECT * FROM khatma_days WHERE khatma_id = ?", {id}).size(), 0);
    EXPECT_EQ(day(other, "2025-03-07"), (KhatmaDayEntry{"2025-03-07", 0, true}));
}

TEST(KhatmaRepositoryUid, SixteenHexDigitsEachTime) {
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString uid = KhatmaRepository::newUid();
        EXPECT_TRUE(kUid.match(uid).hasMatch()) << uid.toStdString();
        seen.insert(uid);
    }
    // Sixteen hexadecimal digits are 64 bits, so a repeat among 200 ids is practically impossible
    // unless the generator is broken.
    EXPECT_EQ(seen.size(), 200);
}

}  // namespace
