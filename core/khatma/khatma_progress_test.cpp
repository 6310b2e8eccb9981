/*
 * Checks page crediting on small ward plans and the date helpers on fixed days. Most crediting
 * tests share kPages, whose first two wards meet on page 5, because the shared page is where
 * crediting, dwelling, marking and resuming differ. Crediting and marking change the done set they
 * are given, so later checks in a test see the earlier marks unless a new set is built. The date
 * tests set a time zone first, since streaks depend on the local date.
 */
#include "core/khatma/khatma_progress.h"

#include "testing/zone_scope.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <stdexcept>

namespace {

// Ward 0 pages 1-5, ward 1 pages 5-9 (sharing page 5), ward 2 pages 10-14.
const QList<KhatmaWardPages> kPages{{1, 5}, {5, 9}, {10, 14}};

// The set has three wards to match kPages; a test that needs another length builds its own.
KhatmaDoneSet doneSet(std::initializer_list<int> wards) {
    KhatmaDoneSet set(3);
    for (int w : wards) set.mark(w);
    return set;
}

QSet<int> single(int page) { return {page}; }
// Pairs an odd page with the even one after it, so 9 and 10 both give {9, 10}.
QSet<int> spread(int page) {
    const int right = page % 2 == 1 ? page : page - 1;
    return {right, right + 1};
}

}  // namespace

TEST(KhatmaCrediting, PagesCountOnlyInOrder) {
    KhatmaDoneSet done = doneSet({});
    EXPECT_EQ(khatmaExpectedPage(kPages, done, 0), 1);
    // Sorted and without repeats the list is 1 to 5, so five pages count. Page 5 ends ward 0, but
    // ward 1 runs to 9 and stays undone.
    const KhatmaCredit credit = creditKhatmaPages(done, {5, 3, 1, 2, 2, 4, 1}, 0, kPages);
    EXPECT_EQ(credit, (KhatmaCredit{5, {0}, 5}));
    EXPECT_TRUE(done[0]);
    EXPECT_FALSE(done[1]);
    EXPECT_EQ(khatmaExpectedPage(kPages, done, 5), 6);

    KhatmaDoneSet fresh = doneSet({});
    // Page 1 is expected, so neither 3 nor 4 counts and the read-through page stays at 0.
    EXPECT_EQ(creditKhatmaPages(fresh, {3, 4}, 0, kPages), (KhatmaCredit{0, {}, 0}));
    EXPECT_EQ(fresh.count(), 0);
    // Turning past 7 and 8 while 5 is expected.
    KhatmaDoneSet waiting = doneSet({});
    EXPECT_EQ(creditKhatmaPages(waiting, {7, 8}, 4, kPages), (KhatmaCredit{4, {}, 0}));
}

TEST(KhatmaCrediting, OnePageCanFinishSeveralWards) {
    // Wards 0 and 1 both end on page 3; ward 2 is already done out of order.
    const QList<KhatmaWardPages> pages{{1, 3}, {3, 3}, {4, 4}, {4, 6}};
    KhatmaDoneSet done(4);
    done.mark(2);
    // Page 3 finishes wards 0 and 1. Ward 2 is already done, so ward 3 is next and page 4 is
    // expected; it counts, but ward 3 ends on 6 and stays open.
    const KhatmaCredit credit = creditKhatmaPages(done, {1, 2, 3, 4}, 0, pages);
    EXPECT_EQ(credit.wardsCompleted, (QList<int>{0, 1}));
    EXPECT_EQ(credit.readThrough, 4);
    EXPECT_EQ(credit.pagesCredited, 4);
    EXPECT_FALSE(done[3]);
}

TEST(KhatmaCrediting, NothingCountsWhenEveryWardIsDone) {
    KhatmaDoneSet done = doneSet({0, 1, 2});
    EXPECT_EQ(khatmaExpectedPage(kPages, done, 14), std::nullopt);
    EXPECT_EQ(creditKhatmaPages(done, {15, 1, 14}, 14, kPages), (KhatmaCredit{14, {}, 0}));
    EXPECT_FALSE(khatmaDwellMayCredit(done, 15, 14, kPages));
    // A done set longer than the pages known: the first undone ward has none.
    KhatmaDoneSet longer(5);
    for (int w : {0, 1, 2}) longer.mark(w);
    // Ward 3 is the first undone one, while kPages ends at ward 2.
    EXPECT_EQ(khatmaExpectedPage(kPages, longer, 14), std::nullopt);
}

TEST(KhatmaCrediting, DwellingCountsAWardsOwnLastPage) {
    // Page 5 is shared with ward 1: dwelling does not count it, turning does.
    KhatmaDoneSet done = doneSet({});
    // Page 5 is both the expected page and the end of ward 0, so only the start of ward 1 on it
    // makes this false.
    EXPECT_FALSE(khatmaDwellMayCredit(done, 5, 4, kPages));
    EXPECT_EQ(creditKhatmaPages(done, {5}, 4, kPages).wardsCompleted, (QList<int>{0}));

    KhatmaDoneSet first = doneSet({0});
    // Ward 1 ends on 9 and ward 2 begins on 10, so no page is shared and dwelling is enough.
    EXPECT_TRUE(khatmaDwellMayCredit(first, 9, 8, kPages));
    EXPECT_FALSE(khatmaDwellMayCredit(first, 8, 7, kPages));  // not the ward's last page
    EXPECT_FALSE(khatmaDwellMayCredit(first, 9, 7, kPages));  // not the expected page
    EXPECT_EQ(creditKhatmaPages(first, {9}, 8, kPages), (KhatmaCredit{9, {1}, 1}));

    KhatmaDoneSet last = doneSet({0, 1});
    EXPECT_TRUE(khatmaDwellMayCredit(last, 14, 13, kPages));  // no next ward
}

TEST(KhatmaCrediting, MarkingAWardMovesTheReadThroughPage) {
    struct Case {
        std::initializer_list<int> doneBefore;
        int ward, readThrough, result;
        std::optional<int> expectedAfter;
    };
    const Case cases[] = {
        {{}, 0, 0, 4, 5},     // the shared page 5 is left for ward 1
        {{}, 2, 3, 14, 15},   // no next ward: its last page
        {{}, 1, 12, 12, 13},  // never moves back
        {{}, 5, 3, 3, 4},     // outside the plan: nothing changes
    };
    for (const Case& c : cases) {
        KhatmaDoneSet done = doneSet(c.doneBefore);
        const int before = done.count();
        EXPECT_EQ(markKhatmaWard(done, c.ward, c.readThrough, kPages), c.result) << c.ward;
        // The set holds three wards, so marking ward 5 must leave the count as it was.
        EXPECT_EQ(done.count(), before + (c.ward < 3 ? 1 : 0)) << c.ward;
        // Feeds the result back in as the read-through page. After ward 2 is marked, ward 0 is
        // still undone, yet 15 is expected, because 14 + 1 is greater than its first page 1.
        EXPECT_EQ(khatmaExpectedPage(kPages, done, c.result), c.expectedAfter) << c.ward;
    }
}

TEST(KhatmaCrediting, ResumePageOfAWard) {
    struct Case {
        int ward, readThrough, page;
    };
    // For ward 1, pages 5 to 9, a read-through of 6 goes on at 7, while 2 and 9 both lead to the
    // first page: 3 lies before the ward and 10 after it.
    const Case cases[] = {
        {1, 5, 5},             // page 5 went to ward 0; ward 1's text begins on it
        {1, 6, 7}, {1, 2, 5},  // not reached yet
        {1, 9, 5},             // read past its end
        {0, 0, 1}, {0, 3, 4}, {2, 9, 10}, {2, 12, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(khatmaWardResumePage(kPages, c.ward, c.readThrough), c.page) << c.ward << " at " << c.readThrough;
}

TEST(KhatmaCrediting, PagesTurnedPast) {
    struct Case {
        const char* name;
        bool jumped;
        int settled;
        std::optional<int> previous;
        bool spreads;
        QList<int> pages;
    };
    // In the skipped view, page 10 is left and only 12 is shown, so the needed page 11 is missing.
    // The jump has the same pages as the first case and differs only in its flag.
    const Case cases[] = {
        {"one page forward", false, 11, 10, false, {10}},
        {"one spread forward", false, 11, 9, true, {9, 10}},
        {"backwards", false, 10, 11, false, {}},
        {"a view skipped", false, 12, 10, false, {}},
        {"a jump", true, 11, 10, false, {}},
        {"the first settled page", false, 11, std::nullopt, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(khatmaPagesTurnedPast(c.jumped, c.settled, c.previous, c.spreads ? spread : single), c.pages)
            << c.name;
    // An empty view must return early, since there is no largest page to read from it.
    EXPECT_EQ(khatmaPagesTurnedPast(false, 2, 1, [](int) { return QSet<int>(); }), QList<int>());
}

TEST(KhatmaDates, DayNumbersAndAddedDays) {
    // A zone with a daylight-saving change on 30 March 2025.
    const ZoneScope zone("Europe/Berlin");
    EXPECT_EQ(khatmaDayNumber(QStringLiteral("2025-03-07"), QDate(2025, 3, 7)), 1);
    EXPECT_EQ(khatmaDayNumber(QStringLiteral("2025-03-07"), QDate(2025, 3, 8)), 2);
    EXPECT_EQ(khatmaDayNumber(QStringLiteral("2025-03-07"), QDate(2025, 3, 6)), 0);
    EXPECT_EQ(khatmaDayNumber(QStringLiteral("2025-03-07"), QDate(2025, 3, 1)), -5);
    // Four calendar days lie between the dates, plus one because the start is day 1. The span
    // crosses the clock change, where counting elapsed hours would come out an hour short.
    EXPECT_EQ(khatmaDayNumber(QStringLiteral("2025-03-29"), QDate(2025, 4, 2)), 5);
    EXPECT_EQ(khatmaDayNumber(QStringLiteral("2025-3-7"), QDate(2025, 3, 9)), 3);  // parts read as numbers

    EXPECT_EQ(khatmaAddDays(QDate(2025, 1, 31), 1), QDate(2025, 2, 1));
    EXPECT_EQ(khatmaAddDays(QDate(2025, 3, 1), -1), QDate(2025, 2, 28));
    EXPECT_EQ(khatmaAddDays(QDate(2024, 3, 1), -1), QDate(2024, 2, 29));
    EXPECT_EQ(khatmaAddDays(QDate(2025, 12, 31), 1), QDate(2026, 1, 1));

    EXPECT_EQ(khatmaDateKey(QDate(2025, 3, 7)), QStringLiteral("2025-03-07"));
    EXPECT_EQ(khatmaDateKey(QDate(2025, 12, 1)), QStringLiteral("2025-12-01"));
    // The strings include too few parts, too many parts, a part that is not a number, and a day
    // that February does not have.
    for (const char* bad : {"2025-03", "2025-03-07-1", "x-03-07", "2025-02-30", ""})
        EXPECT_THROW(khatmaParseDate(QString::fromLatin1(bad)), std::invalid_argument) << bad;
}

TEST(KhatmaDates, StreakEndsTodayOrYesterday) {
    const ZoneScope zone("Africa/Tripoli");
    // Without a time spec this is local time, so the zone has to be set before it is built.
    const QDateTime seventh(QDate(2025, 3, 7), QTime(21, 0));
    struct Case {
        QSet<QString> days;
        int streak;
    };
    // Today is the 7th. A run ending on the 6th still counts, one ending on the 5th gives 0, and
    // the gap on the 6th cuts the fifth case to 1.
    const Case cases[] = {
        {{"2025-03-05", "2025-03-06"}, 2},
        {{"2025-03-05", "2025-03-06", "2025-03-07"}, 3},
        {{"2025-03-05"}, 0},
        {{}, 0},
        {{"2025-03-07", "2025-03-05"}, 1},
        {{"2025-02-28", "2025-03-01", "2025-03-02"}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(khatmaStreak(c.days, seventh), c.streak) << c.days.size();
    // Late at night in UTC is already the next day in Tripoli.
    const QDateTime utcLate(QDate(2025, 3, 7), QTime(23, 30), Qt::UTC);
    // 23:30 UTC is 01:30 on the 8th in Tripoli, so the 7th counts as yesterday.
    EXPECT_EQ(khatmaStreak({"2025-03-07"}, utcLate), 1);
    // The 6th is two days back by local date; taking the UTC date would give 1 here.
    EXPECT_EQ(khatmaStreak({"2025-03-06"}, utcLate), 0);
}
