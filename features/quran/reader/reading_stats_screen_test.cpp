#include "features/quran/reader/reading_stats_screen.h"

#include "ui/widgets/snapping_pager.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"
#include "testing/zone_scope.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Thursday 12 March 2026: its week runs from Saturday the 7th to Friday the
// 13th, which is still to come.
const QDate kToday(2026, 3, 12);
const QDate kWeek(2026, 3, 7);

QList<DayReading> week(QDate start, std::array<int, 7> pages) {
    QList<DayReading> days;
    for (int i = 0; i < 7; ++i) days.append({ReadingStatsRepository::dayKey(start.addDays(i)), pages[size_t(i)]});
    return days;
}

}  // namespace

TEST(ReadingStatsFigures, AWeekCardsFiguresFromItsDays) {
    const struct {
        const char* name;
        std::array<int, 7> days;
        std::optional<std::array<int, 7>> previous;
        int total, active, best, streak;
        QString average;
        std::optional<double> change;
        double chartMax;
    } cases[] = {
        // Three pages on one day: over seven days, not over the one.
        {"one day of three", {0, 0, 3, 0, 0, 0, 0}, std::nullopt, 3, 1, 3, 0, "0.4", std::nullopt, 3},
        // Today unread ends the streak even after days of reading.
        {"today unread", {2, 2, 2, 2, 2, 0, 0}, std::nullopt, 10, 5, 2, 0, "1.4", std::nullopt, 2},
        // Wednesday and today read: two, and Friday (to come) is passed over.
        {"up to today", {1, 1, 1, 0, 4, 5, 0}, std::nullopt, 12, 5, 5, 2, "1.7", std::nullopt, 5},
        // An empty week after a read one: a fall of the whole earlier average.
        {"empty after read",
         {0, 0, 0, 0, 0, 0, 0},
         std::array<int, 7>{7, 0, 0, 0, 0, 0, 0},
         0,
         0,
         0,
         0,
         "0.0",
         -1.0,
         1},
        // An even week: the average line sets the chart's height.
        {"even week",
         {3, 3, 3, 3, 3, 3, 0},
         std::array<int, 7>{0, 0, 0, 0, 0, 0, 0},
         18,
         6,
         3,
         6,
         "2.6",
         18.0 / 7,
         18.0 / 7 * 1.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QList<DayReading>> previous;
        if (c.previous) previous = week(kWeek.addDays(-7), *c.previous);
        const ReadingWeekFigures f = ReadingWeekFigures::of(week(kWeek, c.days), previous, kToday);
        EXPECT_EQ(f.total, c.total);
        EXPECT_EQ(f.activeDays, c.active);
        EXPECT_EQ(f.bestDay, c.best);
        EXPECT_EQ(f.streak, c.streak);
        EXPECT_EQ(QString::number(f.average, 'f', 1), c.average);
        ASSERT_EQ(f.change.has_value(), c.change.has_value());
        if (c.change) {
            EXPECT_NEAR(*f.change, *c.change, 1e-9);
        }
        EXPECT_NEAR(f.chartMax, c.chartMax, 1e-9);
    }
}

TEST(ReadingStatsFigures, RangesStepsAndStreakTexts) {
    EXPECT_EQ(readingWeekRange(kWeek), QStringLiteral("7 - 13 مارس"));
    EXPECT_EQ(readingWeekRange(QDate(2026, 2, 28)), QStringLiteral("28 فبراير - 6 مارس"));
    EXPECT_EQ(readingWeekRange(QDate(2026, 12, 26)), QStringLiteral("26 ديسمبر - 1 يناير"));
    const std::pair<double, int> steps[] = {{1, 1}, {4, 1}, {4.2, 2}, {10, 3}, {17, 5}};
    for (auto [max, step] : steps) EXPECT_EQ(readingChartStep(max), step) << max;
    EXPECT_EQ(readingStreakText(0), QStringLiteral("0"));
    EXPECT_EQ(readingStreakText(3), QStringLiteral("3 🔥"));
}

class ReadingStatsScreenTest : public ::testing::Test {
protected:
    void rows(std::initializer_list<std::pair<const char*, int>> days) {
        awaitTask(store.getAllTimeTotalPages());  // creates the table
        auto db = SqliteDatabase::open(dir.file(QStringLiteral("reading_stats.db")));
        for (auto [date, pages] : days)
            db->execute(QStringLiteral("INSERT INTO reading_log VALUES (?, ?)"), {QString::fromLatin1(date), pages});
    }
    bool loaded(ReadingStatsScreen& screen) {
        return QTest::qWaitFor([&] { return !screen.loading(); }, 3000);
    }

    ZoneScope zone{"Europe/Berlin"};
    FakeClock clock{QDateTime(kToday, QTime(12, 0))};
    TempDir dir;
    ReadingStatsRepository store{dir.file(QStringLiteral("reading_stats.db"))};
};

TEST_F(ReadingStatsScreenTest, AnEmptyLogShowsTheEmptyStateOnly) {
    ReadingStatsScreen screen(&store);
    screen.resize(420, 800);
    screen.show();
    ASSERT_TRUE(loaded(screen));
    EXPECT_TRUE(screen.weekStarts().isEmpty());
    EXPECT_EQ(screen.pager(), nullptr);
    QWidget* empty = screen.findChild<QWidget*>(QStringLiteral("readingStatsEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(screen.findChild<QWidget*>(QStringLiteral("readingAllTimeCard")), nullptr);
}

TEST_F(ReadingStatsScreenTest, AnOlderWeekComesAfterTheEmptyCurrentOne) {
    // Reading only in the week of 21 February.
    rows({{"2026-02-21", 4}, {"2026-02-23", 3}});
    ReadingStatsScreen screen(&store);
    screen.resize(420, 800);
    screen.show();
    ASSERT_TRUE(loaded(screen));
    ASSERT_EQ(screen.weekStarts(), (QList<QDate>{kWeek, QDate(2026, 2, 21)}));
    EXPECT_EQ(screen.allTimePages(), 7);
    EXPECT_EQ(screen.currentStreak(), 0);
    EXPECT_EQ(screen.bestDayPages(), 4);
    ASSERT_NE(screen.pager(), nullptr);
    EXPECT_EQ(screen.pager()->count(), 2);
    EXPECT_NE(screen.findChild<QWidget*>(QStringLiteral("readingAllTimeCard")), nullptr);

    // The card in view loads its week and the older one, once each.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.weekCached(0) && screen.weekCached(1); }, 3000));
    const QList<DayReading> current = awaitTask(screen.weekData(0));
    const QList<DayReading> older = awaitTask(screen.weekData(1));
    const ReadingWeekFigures f = ReadingWeekFigures::of(current, older, kToday);
    EXPECT_EQ(f.total, 0);
    EXPECT_EQ(f.average, 0);
    ASSERT_TRUE(f.change);
    EXPECT_NEAR(*f.change, -1.0, 1e-9) << "a red badge: the older week read 7 pages";
    EXPECT_EQ(f.chartMax, 1) << "an empty week still has a chart of one step";

    // A later visit to the week is read from the screen's cache: a row
    // added meanwhile does not show until the screen opens again.
    rows({{"2026-03-09", 5}});
    EXPECT_EQ(awaitTask(screen.weekData(0)), current);
}
