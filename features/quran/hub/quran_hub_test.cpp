/*
 * Checks the Quran hub at two depths. The layout tests call plain functions with fixed inputs and
 * compare numbers and texts. The section and card tests put a store kept in a temporary directory
 * into the Registry, show the widget, wait for its loading to end and then read its getters and
 * named child widgets. The order matters: the store has to be registered before the widget is
 * shown, because showing is what starts the load. The Registry is shared between tests, so each
 * test's entries are taken out again at its end.
 */
#include "features/quran/hub/quran_hub_layout.h"
#include "features/quran/hub/quran_hub_sections.h"

#include "core/khatma/khatma_progress.h"
#include "core/services/registry.h"
#include "data/khatma/khatma_repository.h"
#include "data/quran/reading_stats_repository.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/khatma/test_support/khatma_test_mushaf.h"
#include "platform/base/clock.h"
#include "testing/await_task.h"
#include "testing/assert_soon.h"
#include "testing/debug_capture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The page is held to 1 to 604: a missing, zero or negative stored page gives 1, and 700 gives
// 604. The cases at 602 and 604 show that the clamp leaves pages near and on the upper end alone.
TEST(QuranHubLayout, TheBannerPageStaysInTheMushafAndItsLinesFollowWhatIsKnown) {
    struct Case {
        std::optional<qint64> stored;
        int page;
    };
    // The -999 merely labels the case with no stored page in a failure message; no listed page has
    // that value.
    for (const Case& c :
         {Case{std::nullopt, 1}, Case{0, 1}, Case{-4, 1}, Case{5, 5}, Case{602, 602}, Case{604, 604}, Case{700, 604}})
        EXPECT_EQ(hubBannerPage(c.stored), c.page) << (c.stored ? *c.stored : -999);

    struct Text {
        bool known;
        std::optional<QString> name;
        std::optional<int> juz;
        const char* title;
        const char* subtitle;
    };
    // The first row carries a name and a juz but an unknown position, so the flag must win over
    // both. In the third a null name string has to read like a missing one, and in the fourth a
    // missing juz drops its part of the subtitle together with the separator.
    const Text texts[] = {
        {false, QStringLiteral("البقرة"), 1, "ابدأ القراءة", "اضغط للبدء"},
        {true, QStringLiteral("البقرة"), 2, "سورة البقرة", "صفحة 30  ·  جزء 2"},
        {true, QString(), 2, "آخر موضع", "صفحة 30  ·  جزء 2"},
        {true, std::nullopt, std::nullopt, "آخر موضع", "صفحة 30"},
    };
    for (const Text& t : texts) {
        const HubBannerText text = hubBannerText(t.known, 30, t.name, t.juz);
        EXPECT_EQ(text.title, QString::fromUtf8(t.title));
        EXPECT_EQ(text.subtitle, QString::fromUtf8(t.subtitle));
    }
}

TEST(QuranHubLayout, TheColumnKeeps760WideOnAWideLaneAndTheBlocksEnterInTurn) {
    struct Inset {
        qreal lane, left, right, inset;
    };
    // The inset is measured from the lane's edge and includes what is already taken there. For a
    // lane of 1000 with 20 taken on the left, 154 is 20, plus half of the 220 left over beyond
    // 760, plus 24 of padding. For 780 with 10 taken on both sides, exactly 760 remains, so it is
    // 10 plus a padding of 16.
    for (const Inset& c : {Inset{1000, 0, 0, 144}, Inset{760, 0, 0, 16}, Inset{400, 0, 0, 16}, Inset{1000, 20, 0, 154},
                           Inset{780, 10, 10, 26}}) {
        EXPECT_DOUBLE_EQ(hubSideInset(c.lane, c.left, c.right), c.inset) << c.lane << " " << c.left;
    }
    // The padding lies inside the 760 column, so the content itself gets 760 - 48 = 712 on the
    // wide lane and 760 - 32 = 728 where the lane is just as wide as the column.
    EXPECT_DOUBLE_EQ(1000 - 2 * hubSideInset(1000), 712);
    EXPECT_DOUBLE_EQ(760 - 2 * hubSideInset(760), 728);

    // Blocks count from 1, hence the i - 1 below. The starts lie 0.09 apart up to block 6 at 0.68;
    // block 7 follows after 0.06, at 0.74.
    const qreal starts[] = {0.23, 0.32, 0.41, 0.50, 0.59, 0.68, 0.74};
    for (int i = 1; i <= 7; ++i) {
        EXPECT_NEAR(hubStaggerStart(i), starts[i - 1], 1e-9) << i;
        EXPECT_EQ(hubStaggerProgress(i, starts[i - 1]), 0) << "invisible until the entrance reaches its start";
        EXPECT_GT(hubStaggerProgress(i, starts[i - 1] + 0.05), 0);
        EXPECT_EQ(hubStaggerProgress(i, 1), 1);
    }
    // At 0.9 block 6 has been entering for 0.22 of the run and block 7 for 0.16, so the later
    // block must still be behind.
    EXPECT_LT(hubStaggerProgress(7, 0.9), hubStaggerProgress(6, 0.9)) << "the last block is the last to appear";
}

TEST(QuranHubLayout, TheWeekRunsFromMondayAndAStreakBelowOneIsADash) {
    const QDate monday(2026, 12, 14);
    EXPECT_EQ(hubWeekStart(monday), monday);
    EXPECT_EQ(hubWeekStart(QDate(2026, 12, 20)), monday) << "a Sunday closes the week that began on Monday";
    // 1 January 2027 is a Friday, so its week began four days earlier, in the old year.
    EXPECT_EQ(hubWeekStart(QDate(2027, 1, 1)), QDate(2026, 12, 28)) << "across the year's end";
    for (int streak : {-3, 0}) EXPECT_EQ(hubStreakText(streak), QStringLiteral("—"));
    EXPECT_EQ(hubStreakText(1), QStringLiteral("1"));
    EXPECT_EQ(hubStreakText(12), QStringLiteral("12"));
}

// A plans store that cannot open leaves no spinner behind: the section ends
// loading on the invitation to start a plan, and says why in the log.
TEST(QuranHubSections, AFailingPlansStoreShowsTheInvitation) {
    TempDir dir;
    // The path given is the directory itself where a database file is expected, which is what
    // makes opening fail.
    Registry::instance().put<KhatmaRepository>(std::make_shared<KhatmaRepository>(dir.path()), false);
    DebugCapture log;
    {
        // The inner scope destroys the section before its store leaves the Registry. The callbacks
        // can be empty because nothing here opens the plans or a page.
        QuranHubKhatmaSection section(QuranHubPalette{}, {}, {});
        EXPECT_TRUE(section.isLoading());
        // The spinner must be there from construction on, before the first show has started a
        // load.
        EXPECT_TRUE(section.findChild<QWidget*>(QStringLiteral("quranHubLoading")));
        section.show();
        ASSERT_SOON(!section.isLoading());
        EXPECT_FALSE(section.plan());
        EXPECT_TRUE(section.findChild<QWidget*>(QStringLiteral("khatmaEntry")));
        EXPECT_FALSE(section.findChild<QWidget*>(QStringLiteral("quranHubLoading")));
        EXPECT_TRUE(log.contains(QStringLiteral("[QuranHub] reading plans failed to load")));
    }
    Registry::instance().remove<KhatmaRepository>();
}

// The figures of a readable store, and of one that cannot open: loading ends
// either way, the failing one at 0 with the dash for the streak.
TEST(QuranHubSections, TheReadingFiguresLoadOrEndAtZeroWhenTheStoreFails) {
    TempDir dir;
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "readable" : "failing");
        // The second pass hands over the directory instead of a file, so its store cannot open.
        // Each pass registers its own store and removes it at the end, so the failing pass cannot
        // read the pages logged in the first.
        auto stats =
            std::make_shared<ReadingStatsRepository>(readable ? dir.file(QStringLiteral("stats.db")) : dir.path());
        Registry::instance().put<ReadingStatsRepository>(stats, false);
        // The pages are logged and awaited before the section exists, so its first load already
        // finds them: two pages today, the same two this week, and a streak of one day.
        if (readable)
            for (int page : {10, 11}) awaitTask(stats->logPageRead(page));
        {
            QuranHubReadingStatsSection section(QuranHubPalette{}, {});
            section.show();
            ASSERT_SOON(!section.isLoading());
            EXPECT_EQ(section.todayPages(), readable ? 2 : 0);
            EXPECT_EQ(section.weekPages(), readable ? 2 : 0);
            // Index 2 is the streak. A streak of 0 shows as the dash, whereas the two page counts
            // stay plain zeros.
            EXPECT_EQ(section.figureText(2), readable ? QStringLiteral("1") : QStringLiteral("—"));
            EXPECT_FALSE(section.findChild<QWidget*>(QStringLiteral("quranHubLoading")));
        }
        Registry::instance().remove<ReadingStatsRepository>();
    }
}

// Three wards over the test mushaf, the store and the plan service
// registered as the program registers them.
class QuranHubWardCardTest : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last: the store's file lies in this directory, and
    // the store and the service have to go before it.
    TempDir dir;
    std::shared_ptr<KhatmaRepository> store = std::make_shared<KhatmaRepository>(dir.file(QStringLiteral("k.db")));
    // The service shares ownership of the store and gets its mushaf from a coroutine that finishes
    // at once with the test divisions, so no real mushaf data is loaded.
    std::shared_ptr<KhatmaPlanService> service = std::make_shared<KhatmaPlanService>(
        store, []() -> QCoro::Task<KhatmaMushaf> { co_return khatmaDivisionsMushaf(); });
    QList<int> opened;

    void SetUp() override {
        Registry::instance().put<KhatmaRepository>(store, false);
        Registry::instance().put<KhatmaPlanService>(service, false);
    }
    // Runs after the test body, whose local card is gone by then, so no card is left when the
    // service and the store are removed, in the reverse of the order they were put in.
    void TearDown() override {
        Registry::instance().remove<KhatmaPlanService>();
        Registry::instance().remove<KhatmaRepository>();
    }
    KhatmaModel plan() {
        return awaitTask(
            store->createScopedKhatma(KhatmaNewPlan{.title = QStringLiteral("ختمة"),
                                                    .unit = KhatmaUnit::days,
                                                    .amount = 3,
                                                    .wards = KhatmaWards({{1, 1}, {2, 1}, {3, 1}}, {3, 475}),
                                                    .pagesLeft = 120}));
    }
    // The page callback writes into the fixture's list, so a card must not outlive the fixture.
    // The card is shown here but still loading on return; callers wait for isLoaded() before they
    // read its lines.
    std::unique_ptr<QuranHubKhatmaWardCard> shownCard(const KhatmaModel& p) {
        auto card = std::make_unique<QuranHubKhatmaWardCard>(
            p, QuranHubPalette{}, [] {}, [this](int page) { opened.append(page); });
        card->show();
        return card;
    }
};

TEST_F(QuranHubWardCardTest, TodaysDoneWardOffersAReviewThatStillOpensItsPage) {
    const KhatmaModel p = plan();
    // The plan in p was fetched before this record is written, so the card can learn that today is
    // done only from what it reads when shown. The key is made from the Clock's today, the day the
    // card has to look up.
    awaitTask(store->recordDay(p.id, khatmaDateKey(Clock::get().today()), 1));
    auto card = shownCard(p);
    ASSERT_SOON(card->isLoaded());
    EXPECT_TRUE(card->doneToday());
    EXPECT_EQ(card->buttonText(), QStringLiteral("مراجعة"));
    EXPECT_TRUE(card->findChild<QWidget*>(QStringLiteral("khatmaDoneChip")));
    EXPECT_TRUE(card->topLine().startsWith(QStringLiteral("الورد 1 من 3  ·  ")));
    EXPECT_TRUE(card->bottomLine().endsWith(QStringLiteral(" · ص 1"))) << card->bottomLine().toStdString();
    // A finished ward changes the button's text but not its action: it still opens the ward's
    // page, here page 1.
    card->pressButton();
    EXPECT_EQ(opened, QList<int>{1});
}

TEST_F(QuranHubWardCardTest, APlanWithEveryWardDoneShowsNoWardAndItsButtonDoesNothing) {
    KhatmaModel p = plan();
    for (int ward = 0; ward < 3; ++ward) {
        // A KhatmaModel is a snapshot, so the plan is read again after each mark; the next mark
        // then starts from the stored progress. Wards count from 0 here, while the card's text
        // counts from 1.
        awaitTask(service->markWard(p, ward));
        p = *awaitTask(store->getKhatma(p.id));
    }
    // Makes sure that the plan really has no ward left, as the checks below would mean little
    // otherwise.
    ASSERT_FALSE(p.currentWard());
    auto card = shownCard(p);
    ASSERT_SOON(card->isLoaded());
    EXPECT_EQ(card->bottomLine(), QString());
    EXPECT_FALSE(card->resumePage());
    // With no current ward the number stays at the last one, 3 of 3, and does not run on to 4.
    EXPECT_TRUE(card->topLine().startsWith(QStringLiteral("الورد 3 من 3"))) << card->topLine().toStdString();
    card->pressButton();
    EXPECT_TRUE(opened.isEmpty());
}

}  // namespace
