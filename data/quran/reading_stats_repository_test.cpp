#include "data/quran/reading_stats_repository.h"

#include "platform/base/user_notice.h"
#include "platform/base/write_faults.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"
#include "testing/zone_scope.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTimeZone>

#include <cerrno>

namespace {

// Europe/Berlin moves its clocks on 2026-03-29 (a 23-hour day) and on
// 2026-10-25 (a 25-hour day).
class ReadingStatsRepositoryTest : public ::testing::Test {
protected:
    void at(int month, int day, int hour, int minute = 0) {
        clock.set(QDateTime(QDate(2026, month, day), QTime(hour, minute)));
    }
    void rows(std::initializer_list<std::pair<const char*, int>> days) {
        auto db = SqliteDatabase::open(dir.file(QStringLiteral("reading_stats.db")));
        db->execute(QStringLiteral("DELETE FROM reading_log"));
        for (auto [date, pages] : days)
            db->execute(QStringLiteral("INSERT INTO reading_log VALUES (?, ?)"), {QString::fromLatin1(date), pages});
    }
    int pagesOn(const char* date) {
        const auto week = awaitTask(store.getWeekData(QDate::fromString(QString::fromLatin1(date), Qt::ISODate)));
        return week.first().pagesRead;
    }

    ZoneScope zone{"Europe/Berlin"};
    FakeClock clock;
    TempDir dir;
    ReadingStatsRepository store{dir.file(QStringLiteral("reading_stats.db"))};
    void SetUp() override {
        at(3, 10, 12);
        // Opens (and creates) the file.
        EXPECT_EQ(awaitTask(store.getAllTimeTotalPages()), 0);
    }
};

TEST_F(ReadingStatsRepositoryTest, APageCountsOncePerLocalDay) {
    at(3, 28, 23, 50);
    for (int page : {5, 5, 6, 5}) awaitTask(store.logPageRead(page));
    EXPECT_EQ(pagesOn("2026-03-28"), 2);
    at(3, 29, 0, 10);
    awaitTask(store.logPageRead(5));
    EXPECT_EQ(pagesOn("2026-03-29"), 1);
    EXPECT_EQ(awaitTask(store.getAllTimeTotalPages()), 3);
}

// Pages read while the disk refuses writes are each kept and all reach the
// file with the next page; a page whose logging failed otherwise is not
// taken for counted, so reading it again counts it.
TEST_F(ReadingStatsRepositoryTest, PagesTheDiskRefusesAreKeptAndAFailedPageCountsLater) {
    for (const int err : {ENOSPC, EROFS}) {
        SCOPED_TRACE(err == ENOSPC ? "full" : "read-only");
        user_notice::resetForTesting();
        at(4, err == ENOSPC ? 1 : 2, 12);
        const QString day = err == ENOSPC ? "2026-04-01" : "2026-04-02";
        {
            const write_faults::FullDiskScope fault(dir.path(), err);
            for (int page : {1, 2, 3, 2}) awaitTask(store.logPageRead(page));
            // Every read shows the kept pages as read.
            EXPECT_EQ(pagesOn(day.toLatin1()), 3);
            EXPECT_EQ(awaitTask(store.getTotalPagesForDateRange(QDate::fromString(day, Qt::ISODate),
                                                                QDate::fromString(day, Qt::ISODate))),
                      3);
            // The read-only day follows the full one, whose 4 pages were written.
            EXPECT_EQ(awaitTask(store.getCurrentStreak()), err == ENOSPC ? 1 : 2);
            EXPECT_EQ(awaitTask(store.getBestDay()),
                      err == ENOSPC ? (DayReading{day, 3}) : (DayReading{QStringLiteral("2026-04-01"), 4}));
            EXPECT_EQ(awaitTask(store.getWeeksWithData()).size(), 1);
        }
        EXPECT_TRUE(SqliteDatabase::open(dir.file(QStringLiteral("reading_stats.db")))
                        ->rawQuery(QStringLiteral("SELECT 1 FROM reading_log WHERE date = ?"), {day})
                        .isEmpty())
            << "written while the disk refused it";
        awaitTask(store.logPageRead(4));
        EXPECT_EQ(pagesOn(day.toLatin1()), 4);
    }
    const auto other = SqliteDatabase::open(dir.file(QStringLiteral("reading_stats.db")));
    other->execute(QStringLiteral("ALTER TABLE reading_log RENAME TO reading_log_away"));
    awaitTask(store.logPageRead(9));
    other->execute(QStringLiteral("ALTER TABLE reading_log_away RENAME TO reading_log"));
    awaitTask(store.logPageRead(9));
    EXPECT_EQ(pagesOn("2026-04-02"), 5);
    user_notice::resetForTesting();
}

// The file goes bad under the open store. The next page sets it aside and
// rebuilds it from what still reads, and the pages this run counted today
// are in the rebuilt store (once: a day that came back keeps the larger
// count), with the page that found the damage.
TEST_F(ReadingStatsRepositoryTest, ARebuiltLogKeepsTheRunsPagesOfToday) {
    const struct {
        const char* damage;
        bool everyByte;  // else the header alone, which the rebuild reads past
        int day;         // of May; the day before holds 4 pages from before the run
        int earlier;     // pages of the day before once rebuilt
    } cases[] = {{"the header", false, 3, 4}, {"every byte", true, 6, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        QList<user_notice::Notice> told;
        user_notice::setPresenter([&](const user_notice::Notice& n) { told.append(n); });
        const QString path = dir.file(QStringLiteral("reading_stats.db"));
        const QByteArray today = QDate(2026, 5, c.day).toString(Qt::ISODate).toLatin1();
        const QByteArray before = QDate(2026, 5, c.day - 1).toString(Qt::ISODate).toLatin1();
        rows({{before.constData(), 4}});
        at(5, c.day, 12);
        for (int page = 1; page <= 9; ++page) awaitTask(store.logPageRead(page));
        ASSERT_EQ(pagesOn(today), 9);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // The header's change counter goes in both, so the open store reads the file anew.
            file.write(QByteArray(c.everyByte ? file.size() : 100, '\x5a'));
        }
        awaitTask(store.logPageRead(10));
        EXPECT_EQ(pagesOn(today), 10);
        EXPECT_EQ(pagesOn(before), c.earlier);
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told.first().kind, user_notice::Kind::storeRebuilt);
        awaitTask(store.logPageRead(3));
        EXPECT_EQ(pagesOn(today), 10) << "a page of today counted again";
        user_notice::setPresenter(nullptr);
        user_notice::resetForTesting();
    }
}

TEST_F(ReadingStatsRepositoryTest, StreaksCountCalendarDays) {
    const struct {
        std::initializer_list<std::pair<const char*, int>> days;
        int month, day, hour;
        int streak;
    } cases[] = {
        {{{"2026-03-10", 3}, {"2026-03-09", 1}, {"2026-03-08", 2}}, 3, 10, 12, 3},
        {{{"2026-03-08", 3}}, 3, 10, 12, 0},
        {{{"2026-03-09", 3}, {"2026-03-07", 4}}, 3, 10, 12, 1},
        {{{"2026-03-10", 0}, {"2026-03-09", 2}}, 3, 10, 12, 1},
        // Across the short day: just after midnight, yesterday is the 29th,
        // and the 23-hour 29th still follows the 28th.
        {{{"2026-03-29", 2}, {"2026-03-28", 1}}, 3, 30, 0, 2},
        {{{"2026-03-30", 1}, {"2026-03-29", 2}, {"2026-03-28", 1}, {"2026-03-27", 1}}, 3, 30, 0, 4},
        // And the long day in autumn.
        {{{"2026-10-26", 1}, {"2026-10-25", 2}, {"2026-10-24", 1}}, 10, 26, 23, 3},
        {{{"2026-10-25", 1}}, 10, 26, 23, 1},
    };
    for (const auto& c : cases) {
        rows(c.days);
        at(c.month, c.day, c.hour, 30);
        EXPECT_EQ(awaitTask(store.getCurrentStreak()), c.streak) << c.month << "-" << c.day;
    }
    rows({{"2026-03-10", 1}, {"not a day", 1}});
    at(3, 10, 12);
    EXPECT_EQ(awaitTask(store.getCurrentStreak()), 0) << "a date that does not parse gives 0";
}

TEST_F(ReadingStatsRepositoryTest, WeeksStartOnSaturdayAcrossClockChanges) {
    // Monday just after midnight, on the first day after the short Sunday.
    rows({{"2026-03-30", 1}, {"2026-03-27", 2}, {"2026-03-21", 1}, {"2026-03-14", 1}, {"2026-03-20", 1}});
    at(3, 30, 0, 30);
    EXPECT_EQ(awaitTask(store.getWeeksWithData()),
              (QList<QDate>{QDate(2026, 3, 28), QDate(2026, 3, 21), QDate(2026, 3, 14)}));
    // Only earlier weeks: the current week's Saturday comes first.
    rows({{"2026-03-14", 1}, {"2026-03-20", 1}});
    EXPECT_EQ(awaitTask(store.getWeeksWithData()), (QList<QDate>{QDate(2026, 3, 28), QDate(2026, 3, 14)}));
    EXPECT_EQ(ReadingStatsRepository::saturdayOf(QDate(2026, 10, 25)), QDate(2026, 10, 24));
    EXPECT_EQ(ReadingStatsRepository::saturdayOf(QDate(2026, 10, 30)), QDate(2026, 10, 24));
    EXPECT_EQ(ReadingStatsRepository::saturdayOf(QDate(2026, 10, 31)), QDate(2026, 10, 31));
}

TEST_F(ReadingStatsRepositoryTest, WeekDaysBestDayAndTotals) {
    // The week of 2026-10-24 holds the long Sunday.
    rows({{"2026-10-25", 4}, {"2026-10-29", 12}, {"2026-10-31", 12}, {"2026-10-23", 3}});
    const QList<DayReading> week = awaitTask(store.getWeekData(QDate(2026, 10, 24)));
    EXPECT_EQ(week, (QList<DayReading>{{"2026-10-24", 0},
                                       {"2026-10-25", 4},
                                       {"2026-10-26", 0},
                                       {"2026-10-27", 0},
                                       {"2026-10-28", 0},
                                       {"2026-10-29", 12},
                                       {"2026-10-30", 0}}));
    EXPECT_EQ(week[1].dateTime(), QDate(2026, 10, 25));
    EXPECT_EQ(awaitTask(store.getBestDay()), (DayReading{"2026-10-31", 12}));
    EXPECT_EQ(awaitTask(store.getTotalPagesForDateRange(QDate(2026, 10, 29), QDate(2026, 10, 29))), 12);
    EXPECT_EQ(awaitTask(store.getTotalPagesForDateRange(QDate(2026, 10, 24), QDate(2026, 10, 31))), 28);
    EXPECT_EQ(awaitTask(store.getAllTimeTotalPages()), 31);
}

TEST_F(ReadingStatsRepositoryTest, AnEmptyLogAnswersNothing) {
    EXPECT_EQ(awaitTask(store.getCurrentStreak()), 0);
    EXPECT_FALSE(awaitTask(store.getBestDay()).has_value());
    EXPECT_TRUE(awaitTask(store.getWeeksWithData()).isEmpty());
}

}  // namespace
