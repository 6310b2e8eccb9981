/*
 * Exercises the lookup through its public entry point, with a temporary directory standing in for
 * the application's assets. Each test starts from an empty cache and the same shipped table, then
 * replaces or removes the file as it needs. Since the cache belongs to the process and not to the
 * fixture, clearing it is what keeps the tests independent of their order.
 */
#include "features/home/ramadan/ramadan_hadith.h"

#include "platform/assets/asset_bundle.h"
#include "features/home/daily_content/daily_content_pool.h"
#include "platform/hijri/hijri_calendar.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

class RamadanHadithTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first so that a table read by an earlier test cannot answer in place of the one
        // shipped here.
        RamadanHadith::clearCache();
        ship(fixtures::readSource(QStringLiteral("features/home/ramadan/testdata/ramadan_table.json")));
    }
    // Keeps this fixture's table from reaching other tests in the same process.
    void TearDown() override { RamadanHadith::clearCache(); }

    void ship(const QByteArray& json) { dir.write(QStringLiteral("assets/data/ramadan_hadith.json"), json); }
    void unship() { QFile::remove(dir.file(QStringLiteral("assets/data/ramadan_hadith.json"))); }

    // Takes the date the lookup should land on. The correction is subtracted here because
    // forDayIndex adds it again: for 1 March with correction 1, the index is that of 28 February.
    std::optional<RamadanHadithEntry> lookup(const QDate& date, int correction = 0) {
        const int index = dailyContentIndexForDate(date.addDays(-correction));
        return awaitTask(RamadanHadith::forDayIndex(index, correction, &bundle));
    }

    // The Gregorian date of a Hijri day, from the platform's calendar.
    static QDate gregorianOf(int year, int month, int day) {
        const QDate date = HijriCalendar::toGregorian({year, month, day});
        // A date the calendar cannot convert is reported with its Hijri parts, which points to the
        // calendar and not to the lookup.
        EXPECT_TRUE(date.isValid()) << year << "-" << month << "-" << day;
        return date;
    }

    // Must stay declared before bundle, whose initialiser reads its path; members are built in
    // order of declaration.
    TempDir dir;
    AssetBundle bundle{dir.path()};
};

TEST_F(RamadanHadithTest, AnswersOnlyInRamadanWithTheCorrection) {
    // Pins the calendar first. The fixed indexes below rely on 2025-03-01 being 1 Ramadan 1446, so
    // a calendar that differs stops the test here.
    ASSERT_EQ(HijriCalendar::fromGregorian(QDate(2025, 3, 1)), (HijriDate{1446, 9, 1}));
    const auto first = awaitTask(RamadanHadith::forDayIndex(1886, 0, &bundle));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->day, 1);
    EXPECT_EQ(first->text, QStringLiteral("text of day one"));
    EXPECT_EQ(first->source, QStringLiteral("reference one"));
    // One day earlier is the end of Shaban.
    EXPECT_FALSE(awaitTask(RamadanHadith::forDayIndex(1886, -1, &bundle)));
    // The correction moves the day: 2025-02-28 shown one day later is 1 Ramadan.
    const auto moved = awaitTask(RamadanHadith::forDayIndex(1885, 1, &bundle));
    // Index 1885 plus a correction of 1 reaches the same date as 1886 above, so day 1 is expected
    // again.
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->day, 1);
}

TEST_F(RamadanHadithTest, TakesTheDaysEntryOrTheLastOne) {
    struct Case {
        int hijriDay;
        const char* text;
        const char* source;
    };
    const Case cases[] = {
        {5, "text of day five", ""},  // the later entry of a day wins; a null source is ""
        {29, "text of day twenty-nine", ""},
        {3, "text of day twenty-nine", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hijriDay);
        const auto entry = lookup(gregorianOf(1446, 9, c.hijriDay));
        ASSERT_TRUE(entry);
        // The day reported is the one asked for, even when the text is borrowed: day 3 has no row,
        // so it shows the text of day 29 but still says 3.
        EXPECT_EQ(entry->day, c.hijriDay);
        EXPECT_EQ(entry->text, QString::fromUtf8(c.text));
        EXPECT_EQ(entry->source, QString::fromUtf8(c.source));
    }
    // A thirtieth day answers with the table's day 29, reported as day 30.
    int year = 1440;
    while (HijriCalendar::daysInMonth(year, 9) != 30) ++year;
    // The year comes from a search and not from a constant, since the length of Ramadan changes
    // from year to year and is the calendar's to decide.
    const auto thirtieth = lookup(gregorianOf(year, 9, 30));
    ASSERT_TRUE(thirtieth);
    EXPECT_EQ(thirtieth->day, 30);
    EXPECT_EQ(thirtieth->text, QStringLiteral("text of day twenty-nine"));
}

TEST_F(RamadanHadithTest, OutsideRamadanReadsNoAsset) {
    // With the file gone, an attempt to read it would fail and log a line. The empty capture at
    // the end thus shows that no read was tried.
    unship();
    DebugCapture capture;
    EXPECT_FALSE(lookup(gregorianOf(1446, 8, 15)));
    // The first day after Ramadan checks the upper edge of the month.
    EXPECT_FALSE(lookup(gregorianOf(1446, 10, 1)));
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST_F(RamadanHadithTest, ABrokenTableGivesNothingAndIsRetried) {
    const QDate day = gregorianOf(1446, 9, 10);
    const char* broken[] = {
        "",                                          // missing asset
        "{",                                         // not JSON
        R"({"day": []})",                            // no "days"
        R"({"days": []})",                           // no entries
        R"({"days": [{"day": "1", "text": "x"}]})",  // day as a text
        R"({"days": [{"day": 1}]})",                 // no text
        R"({"days": [{"day": 1, "text": "x", "source": 3}]})",
        R"({"days": [{"day": 31, "text": "x"}]})",
        R"({"days": ["x"]})",
    };
    for (const char* json : broken) {
        SCOPED_TRACE(json);
        // Each case has to be read from its own file, so nothing kept from the case before may
        // answer.
        RamadanHadith::clearCache();
        // The empty string stands for a missing file, so that case removes the asset instead of
        // writing an empty one.
        if (*json) {
            ship(json);
        } else {
            unship();
        }
        DebugCapture capture;
        EXPECT_FALSE(lookup(day));
        // Exactly one line: a failure must be neither silent nor reported twice.
        ASSERT_EQ(capture.lines().size(), 1);
        EXPECT_TRUE(capture.lines().first().startsWith(QStringLiteral("[RamadanHadith] ")));
    }
    // A failed load keeps nothing: the next lookup reads the asset again,
    // and a table once read stays for the run.
    RamadanHadith::clearCache();
    // The steps from here build on each other: the missing file fails, the shipped one is then
    // found, and after it is removed again the same answer has to come from memory. Clearing the
    // cache in between would defeat the last step.
    unship();
    EXPECT_FALSE(lookup(day));
    ship(R"({"days": [{"day": 10, "text": "x"}]})");
    EXPECT_EQ(lookup(day)->text, QStringLiteral("x"));
    unship();
    EXPECT_EQ(lookup(day)->text, QStringLiteral("x"));
}

}  // namespace
