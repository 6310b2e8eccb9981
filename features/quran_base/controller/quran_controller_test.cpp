/*
 * Runs a QuranController over a small book laid out in a temporary directory and checks what its
 * observables, timers and saved data show after moves, look-ups and searches. SetUp prepares the
 * files and repositories; a test then takes a bare controller from made(), or a bootstrapped one
 * from started(), and drives it with go() or by awaiting its tasks. Page information and timers
 * need the event loop, so started() and go() both end in settle(), and tests that count pages wait
 * out the reading delay as well. Counted pages are read back from the stats repository, not from
 * the controller.
 */
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_base/controller/current_reader_surah.h"
#include "features/quran_base/controller/test_support/small_quran.h"

#include "core/services/registry.h"
#include "data/quran/quran_repository.h"
#include "data/quran/reading_stats_repository.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "platform/assets/asset_bundle.h"
#include "platform/compress/compression.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <QFile>
#include <QTest>
#include <QTimer>

namespace {

// The small Quran of six pages (test_support/small_quran.h).
class QuranControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The book's files have to lie in the directory before the database is opened from it.
        shipSmallQuran(dir);
        db = SqliteDatabase::open(dir.file("quran.db"));
        prefs = std::make_unique<Preferences>(dir.file("prefs.json"));
        // The opener ignores its flag and hands out the one fixture database. The repository is
        // given a plain pointer to prefs, so prefs has to outlive it.
        quran = std::make_shared<QuranRepository>([this](bool) { return openFixture(); }, prefs.get());
        stats = std::make_shared<ReadingStatsRepository>(dir.file("reading_stats.db"));
    }
    void TearDown() override {
        // The controller goes first, then the fixture's hold on the repository, and only then is
        // the database closed, so that nothing the fixture owns still queries it.
        controller.reset();
        quran.reset();
        db->close();
    }
    // A slow open makes the first query wait, as the first copy of the
    // shipped file does.
    QCoro::Task<DatabasePtr> openFixture() {
        // Even a short sleep suspends the coroutine, which gives the test control back while the
        // query is still open.
        if (slowOpen) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return DatabasePtr(db);
    }

    // Builds a controller without bootstrapping it, for tests that look at the state before the
    // start. A second call replaces the controller, so a reference from an earlier call must not
    // be used afterwards. The stats and text repositories stay the same across calls.
    QuranController& made() {
        geometry = std::make_shared<MushafGeometryRepository>(&bundle);
        controller =
            std::make_unique<QuranController>(quran, std::make_shared<ThumunRepository>(&bundle), geometry, stats);
        return *controller;
    }
    // The region file is parsed on a worker; it is in before the start, so
    // the short settle after each move is enough.
    QuranController& started() {
        made();
        awaitTask(geometry->listAyahsInOrder());
        awaitTask(controller->bootstrap());
        settle();
        return *controller;
    }
    // Lets the page-information refreshes that a move started finish.
    static void settle() { QTest::qWait(30); }
    // Finds a timer by its object name among the controller's children. An unknown name gives
    // null, so renaming a timer in the controller breaks the tests that dereference the result.
    QTimer* timer(const char* name) const { return controller->findChild<QTimer*>(QString::fromLatin1(name)); }
    // Awaiting the move is not enough: the refreshes it sets off finish later, in the event loop
    // that settle() runs.
    void go(int page) {
        awaitTask(controller->navigateToPage(page));
        settle();
    }
    int pagesRead() { return awaitTask(stats->getAllTimeTotalPages()); }

    TempDir dir;
    // Initialised from dir, so dir has to be declared above it.
    AssetBundle bundle{dir.path()};
    DatabasePtr db;
    std::unique_ptr<Preferences> prefs;
    std::shared_ptr<QuranRepository> quran;
    std::shared_ptr<ReadingStatsRepository> stats;
    std::shared_ptr<MushafGeometryRepository> geometry;
    std::unique_ptr<QuranController> controller;
    // Read at each open, so a test sets it before the first query.
    bool slowOpen = false;
};

TEST_F(QuranControllerTest, RestoresTheSavedPageWithinThePrint) {
    struct Case {
        std::optional<int> saved;
        int page;
    };
    // Page 5 comes last on purpose: the checks after the loop look at the controller this case
    // leaves behind.
    for (const Case& c : std::vector<Case>{{std::nullopt, 1}, {0, 1}, {700, QuranController::kTotalPages}, {5, 5}}) {
        // The preferences are shared by all the cases; without this the first one might find a
        // page saved earlier.
        prefs->clear();
        if (c.saved) prefs->setInt(QString::fromLatin1(QuranRepository::kLastPageKey), *c.saved);
        QuranController& q = started();
        EXPECT_EQ(q.currentPage.value(), c.page) << c.saved.value_or(-1);
        // A saved 0 is out of range and shows page 1, yet it still counts as a known position;
        // only a missing value does not.
        EXPECT_EQ(q.positionKnown(), c.saved.has_value());
        EXPECT_FALSE(q.surahsLoading.value());
        EXPECT_EQ(q.surahs.value().size(), 4);
    }
    // The restored page is named, but resting on it is no reading.
    EXPECT_EQ(controller->currentSurahName.value(), QStringLiteral("الثالثة"));
    EXPECT_EQ(controller->currentJuz.value(), 2);
    // Waits past the reading delay, so that a count wrongly scheduled by the restore would have
    // been written by now.
    QTest::qWait(QuranController::kLastReadDelayMs + 150);
    EXPECT_EQ(pagesRead(), 0);
}

// Without the eighths table the juz still follows from where each juz
// begins; the finer divisions stay unknown.
TEST_F(QuranControllerTest, WithoutTheEighthsThePageTakesItsJuzFromTheJuzStarts) {
    // Removed before started(), because made() creates the repository that reads this table.
    ASSERT_TRUE(QFile::remove(dir.file(QString::fromLatin1(ThumunRepository::kAssetName))));
    QuranController& q = started();
    go(5);
    EXPECT_EQ(std::tuple(q.currentJuz.value(), q.currentHizb.value(), q.currentThumnId.value()), std::tuple(2, 0, 0))
        << "2:5 lies after the second juz's start at 2:3";
    go(1);
    EXPECT_EQ(q.currentJuz.value(), 1);
    // The look-up for a page that is not shown has to fall back in the same way: the position is
    // on page 1 here.
    EXPECT_EQ(awaitTask(q.resolveChromeForLibyanPage(5)).juz, 2);
}

TEST_F(QuranControllerTest, AFirstStartSchedulesNoLastReadUntilAMove) {
    QuranController& q = started();
    EXPECT_FALSE(q.positionKnown());
    // Nothing was saved, so page 1 is only a default and must not start the count.
    EXPECT_FALSE(timer("quranLastReadTimer")->isActive());
    go(2);
    EXPECT_TRUE(q.positionKnown());
    EXPECT_TRUE(timer("quranLastReadTimer")->isActive());
    // Written as a number, so that a changed delay shows up here.
    EXPECT_EQ(timer("quranLastReadTimer")->interval(), 600);
}

TEST_F(QuranControllerTest, MovesNameThePageSaveItAndCountSettledPages) {
    QuranController& q = started();
    go(5);
    EXPECT_EQ(q.currentPage.value(), 5);
    // Page 5 holds the end of the second surah and the start of the third: the name comes from the
    // last surah, the divisions below from the first ayah.
    EXPECT_EQ(q.currentSurahNumber.value(), 3) << "the page's highest surah";
    EXPECT_EQ(q.currentSurahName.value(), QStringLiteral("الثالثة"));
    // The divisions follow the page's first ayah, 2:5.
    EXPECT_EQ(
        std::tuple(q.currentJuz.value(), q.currentHizb.value(), q.currentQuarter.value(), q.currentThumnId.value()),
        std::tuple(2, 3, 9, 9));
    // Read from the preferences themselves, the same key a later start restores from.
    EXPECT_EQ(prefs::readInt(*prefs, QString::fromLatin1(QuranRepository::kLastPageKey)), 5);

    // A page without ayahs has no divisions; its surah name stays.
    go(4);
    EXPECT_EQ(q.currentJuz.value(), 0);
    EXPECT_EQ(q.currentThumnId.value(), 0);
    EXPECT_EQ(q.currentSurahName.value(), QStringLiteral("الثالثة"));
    // Moves are clamped to the print rather than refused: 0 and -3 give page 1, 999 gives the last
    // page.
    for (const auto& [asked, shown] :
         {std::pair{0, 1}, std::pair{-3, 1}, std::pair{999, QuranController::kTotalPages}}) {
        go(asked);
        EXPECT_EQ(q.currentPage.value(), shown) << asked;
    }

    // Left for a page without ayahs before it settled: nothing counts.
    go(1);
    go(4);
    QTest::qWait(QuranController::kLastReadDelayMs + 150);
    EXPECT_EQ(pagesRead(), 0);

    // Flicking through pages counts only the one the position rests on,
    // once a day however often it comes back.
    go(1);
    go(2);
    // Page 1 was left after one settle, well inside the delay, so only page 2 is counted here.
    QTest::qWait(QuranController::kLastReadDelayMs + 150);
    go(3);
    go(2);
    QTest::qWait(QuranController::kLastReadDelayMs + 150);
    // Page 2 has now been rested on twice in one day and page 3 only passed, hence one and not two
    // or three.
    EXPECT_EQ(pagesRead(), 1);
    const QList<DayReading> week =
        awaitTask(stats->getWeekData(ReadingStatsRepository::saturdayOf(QDate::currentDate())));
    int today = 0;
    // Adds up the whole week: the single page read must show exactly once, on whichever weekday
    // the test runs.
    for (const DayReading& d : week) today += d.pagesRead;
    EXPECT_EQ(today, 1);
}

TEST_F(QuranControllerTest, AnAyahRequestHighlightsForEightSeconds) {
    QuranController& q = started();
    go(1);
    // The text has no 2:9. A refused request must leave page, highlight and generation as they
    // were.
    EXPECT_FALSE(awaitTask(q.navigateToAyah(2, 9)));
    EXPECT_EQ(q.currentPage.value(), 1);
    EXPECT_FALSE(q.highlightedAyah.value());
    EXPECT_EQ(q.highlightGeneration.value(), 0);

    // 2:2 is filed on page 3 but starts on page 2.
    EXPECT_TRUE(awaitTask(q.navigateToAyah(2, 2)));
    EXPECT_EQ(q.currentPage.value(), 2);
    ASSERT_TRUE(q.highlightedAyah.value());
    EXPECT_EQ(q.highlightedAyah.value()->key(), QStringLiteral("2:2"));
    QTimer* clear = timer("quranHighlightTimer");
    EXPECT_TRUE(clear->isActive());
    EXPECT_EQ(clear->interval(), QuranController::kNavigationHighlightMs);
    // Far enough into the highlight that a restart shows, however slowly a
    // busy machine runs the request.
    QTest::qWait(1500);
    // Taken before the second request: a timer that merely ran on could only have less time left
    // than this.
    const int left = clear->remainingTime();
    EXPECT_TRUE(awaitTask(q.navigateToAyah(2, 2)));
    EXPECT_EQ(q.highlightGeneration.value(), 2) << "the same ayah again restarts its highlight";
    EXPECT_GT(clear->remainingTime(), left);
    // Its time is up.
    clear->start(0);
    QTest::qWait(30);
    EXPECT_FALSE(q.highlightedAyah.value());
    // Clearing a highlight is not a new one, so the generation still counts the two requests that
    // succeeded.
    EXPECT_EQ(q.highlightGeneration.value(), 2);
}

TEST_F(QuranControllerTest, SurahThumnJuzAndNaqzaRequestsOpenTheirFirstPage) {
    QuranController& q = started();
    // Sets a highlight first, so that there is one for the surah request to clear.
    EXPECT_TRUE(awaitTask(q.navigateToAyah(1, 2)));
    EXPECT_TRUE(awaitTask(q.navigateToSurah(3)));
    EXPECT_EQ(q.currentPage.value(), 5);
    EXPECT_FALSE(q.highlightedAyah.value()) << "opening a surah clears the highlight";
    // The surah list has four entries, but the fourth cannot be opened; the position stays on page
    // 5.
    EXPECT_FALSE(awaitTask(q.navigateToSurah(4)));
    EXPECT_EQ(q.currentPage.value(), 5);

    EXPECT_TRUE(awaitTask(q.navigateToJuz(1)));
    EXPECT_EQ(q.currentPage.value(), 1);
    EXPECT_TRUE(awaitTask(q.navigateToNaqza(2)));
    EXPECT_EQ(q.currentPage.value(), 5);
    EXPECT_FALSE(awaitTask(q.navigateToJuz(3))) << "its thumn names an ayah the text lacks";
    EXPECT_FALSE(awaitTask(q.navigateToJuz(30)));
    EXPECT_EQ(q.currentPage.value(), 5);

    // Two callers asking at once get the one answer.
    const ThumunModel second = q.allThumuns().at(1);
    // Both tasks are started before either is waited for, so the second request can arrive while
    // the first is still being resolved.
    testing_support::Running<std::optional<ThumnOpeningLocation>> a(q.resolveThumnOpeningLocation(second));
    testing_support::Running<std::optional<ThumnOpeningLocation>> b(q.resolveThumnOpeningLocation(second));
    EXPECT_EQ(a.wait(), (ThumnOpeningLocation{2, 3, 3}));
    EXPECT_EQ(b.wait(), (ThumnOpeningLocation{2, 3, 3}));
    EXPECT_TRUE(awaitTask(q.navigateToThumnEntry(second)));
    EXPECT_EQ(q.currentPage.value(), 3);
    // Its plain name, written as its opening ayah writes it.
    EXPECT_EQ(awaitTask(q.resolveThumnDisplayTitle(second)), QStringLiteral("مِفْتَاحُ ٱلْبَابِ"));
    EXPECT_EQ(awaitTask(q.resolveThumnDisplayTitle(q.allThumuns().at(3))), QStringLiteral("بلا موضع"));
}

TEST_F(QuranControllerTest, TheSearchCursorSkipsHitsOffThePagesAndStopsAtTheEnds) {
    QuranController& q = started();
    // The text lacks 2:9, so index 1 is the hit that stepping has to pass over. The valid indexes
    // are 0 to 3, which makes -1 and 4 below the nearest wrong ones.
    const QList<SearchHit> hits{{2, 1}, {2, 9}, {2, 3}, {3, 2}};
    EXPECT_FALSE(awaitTask(q.openSearchResult(hits, -1, QStringLiteral("x"))));
    EXPECT_FALSE(awaitTask(q.openSearchResult(hits, 4, QStringLiteral("x"))));
    EXPECT_FALSE(q.searchCursor.value());

    ASSERT_TRUE(awaitTask(q.openSearchResult(hits, 0, QStringLiteral("مفتاح"))));
    EXPECT_EQ(q.currentPage.value(), 2);
    EXPECT_FALSE(timer("quranHighlightTimer")->isActive()) << "a hit stays highlighted";
    // Five steps forward move one hit on, past the hit the pages lack.
    awaitTask(q.stepSearchCursor(+5));
    ASSERT_TRUE(q.searchCursor.value());
    EXPECT_EQ(q.searchCursor.value()->index, 2);
    EXPECT_EQ(q.currentPage.value(), 3);
    awaitTask(q.stepSearchCursor(1));
    EXPECT_EQ(q.searchCursor.value()->index, 3);
    EXPECT_EQ(q.currentPage.value(), 6);
    // Kept to show that a step off the end does not even restart the highlight of the hit it stays
    // on.
    const int generation = q.highlightGeneration.value();
    awaitTask(q.stepSearchCursor(1));
    EXPECT_EQ(q.searchCursor.value()->index, 3) << "off the end nothing moves";
    EXPECT_EQ(q.highlightGeneration.value(), generation);
    awaitTask(q.stepSearchCursor(-1));
    EXPECT_EQ(q.searchCursor.value()->index, 2);
    EXPECT_EQ(q.searchCursor.value()->query, QStringLiteral("مفتاح"));

    q.dismissSearchCursor();
    EXPECT_FALSE(q.searchCursor.value());
    EXPECT_FALSE(q.highlightedAyah.value());
}

TEST_F(QuranControllerTest, OnlyTheNewestSearchIsApplied) {
    slowOpen = true;
    // Not started(): the bootstrap would open the text first and use up the slow open that the
    // first search has to wait on.
    QuranController& q = made();
    // A search overtaken by a one-letter query: its answer comes too late.
    testing_support::Running<void> stale(q.search(QStringLiteral("سطر")));
    ASSERT_TRUE(q.isSearching.value()) << "the first search waits for the text";
    awaitTask(q.search(QStringLiteral("س")));
    // The overtaken search still has to run to its end here, as only then could its late answer
    // overwrite the empty results.
    stale.wait();
    EXPECT_TRUE(q.searchResults.value().isEmpty());
    EXPECT_EQ(q.searchMatchCount.value(), 0);
    EXPECT_FALSE(q.isSearching.value());

    // The spaces around the word must not change what is found.
    awaitTask(q.search(QStringLiteral(" مفتاح ")));
    EXPECT_EQ(q.searchResults.value().size(), 3);
    EXPECT_EQ(q.searchMatchCount.value(), 3);
    EXPECT_FALSE(q.isSearching.value());

    // Two searches in a row: the later one's answer stands.
    testing_support::Running<void> first(q.search(QStringLiteral("مفتاح")));
    testing_support::Running<void> second(q.search(QStringLiteral("سطر")));
    first.wait();
    second.wait();
    // The two words differ in their number of hits, three and two, so the count tells whose answer
    // stood.
    EXPECT_EQ(q.searchResults.value().size(), 2);
    EXPECT_FALSE(q.isSearching.value());
}

TEST_F(QuranControllerTest, TheReadersSurahIsKnownOnlyFromARegisteredControllerWithAPosition) {
    // The registry is shared by the whole process, so an entry left from elsewhere is taken out
    // first.
    Registry::instance().remove<QuranController>(true);
    EXPECT_EQ(currentReaderSurah(), std::nullopt) << "no controller registered";
    QuranController& q = made();
    // The fixture's unique_ptr owns the controller; the empty deleter keeps the registry's pointer
    // from destroying it a second time.
    Registry::instance().put(std::shared_ptr<QuranController>(&q, [](QuranController*) {}), false);
    EXPECT_EQ(currentReaderSurah(), std::nullopt) << "no position known yet";
    awaitTask(geometry->listAyahsInOrder());
    awaitTask(q.bootstrap());
    ASSERT_TRUE(awaitTask(q.navigateToSurah(3)));
    settle();
    EXPECT_EQ(currentReaderSurah(), std::optional<int>(3));
    // Taken out before TearDown destroys the controller, or the registry would keep a dangling
    // pointer.
    Registry::instance().remove<QuranController>(true);
}

TEST_F(QuranControllerTest, ChromeNamesThePageAndIsKeptPerPage) {
    QuranController& q = started();
    // Peeking never resolves: there is nothing for page 5 until the call below has been awaited.
    EXPECT_FALSE(q.peekChromeForLibyanPage(5));
    EXPECT_EQ(awaitTask(q.resolveChromeForLibyanPage(5)), (MushafPageChrome{5, QStringLiteral("الثالثة"), 2}));
    EXPECT_EQ(q.peekChromeForLibyanPage(5), (MushafPageChrome{5, QStringLiteral("الثالثة"), 2}));
    // A page without ayahs gets an empty name and juz 0 here, unlike currentSurahName, which keeps
    // the last name.
    EXPECT_EQ(awaitTask(q.resolveChromeForLibyanPage(4)), (MushafPageChrome{4, QString(), 0}));
    EXPECT_EQ(awaitTask(q.resolveChromeForLibyanPage(2000)).page, QuranController::kTotalPages);

    // A known number decides the name whatever text is given; without one the text is matched
    // despite its plainer spelling; and when neither fits, the text comes back unchanged.
    EXPECT_EQ(q.vocalizedSurahName(QStringLiteral("x"), 2), QStringLiteral("الثانية"));
    EXPECT_EQ(q.vocalizedSurahName(QStringLiteral("الاولي"), std::nullopt), QStringLiteral("الأولى"));
    EXPECT_EQ(q.vocalizedSurahName(QStringLiteral("غيرها"), 9), QStringLiteral("غيرها"));
    EXPECT_EQ(awaitTask(q.getSurahStartJuzMap()).value(2), 1);
    // Kept for the next card, not handed away with the first answer.
    EXPECT_EQ(awaitTask(q.getSurahStartJuzMap()).value(2), 1);
}

}  // namespace
