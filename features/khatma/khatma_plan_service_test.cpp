#include "features/khatma/khatma_plan_service.h"

#include "data/khatma/khatma_repository.h"
#include "platform/base/clock.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Surah 1 on page 1, surah 2 on pages 2 and 3, surah 3 on pages 4 and 5:
// one ward each.
KhatmaMushaf smallMushaf() {
    const QList<KhatmaAyah> ayahs{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}};
    const QList<int> starts{1, 1, 2, 2, 3, 4, 5};
    return {std::make_shared<const KhatmaAyahIndex>(ayahs, starts, QList<KhatmaAyah>{}, QList<int>(7, 10)), starts};
}

class KhatmaPlanServiceTest : public ::testing::Test {
protected:
    TempDir dir;  // first: the store's file lives in it
    std::shared_ptr<KhatmaRepository> store = std::make_shared<KhatmaRepository>(dir.file(QStringLiteral("k.db")));
    int loads = 0;
    KhatmaPlanService service{store, [this]() -> QCoro::Task<KhatmaMushaf> {
                                  ++loads;
                                  co_return smallMushaf();
                              }};

    KhatmaModel plan(bool continuous) {
        return awaitTask(store->createScopedKhatma(KhatmaNewPlan{
            .title = continuous ? QStringLiteral("دائمة") : QStringLiteral("ختمة"),
            .unit = KhatmaUnit::days,
            .amount = 1,
            .wards = KhatmaWards({{1, 1}, {2, 1}, {3, 1}}, {3, 2}),
            .pagesLeft = 5,
            .isContinuous = continuous,
        }));
    }
    KhatmaModel reread(const KhatmaModel& p) { return *awaitTask(store->getKhatma(p.id)); }
    int pagesToday(const KhatmaModel& p) {
        const auto day = awaitTask(store->getDayEntry(p.id, khatmaDateKey(Clock::get().now().toLocalTime().date())));
        return day ? day->pagesRead : 0;
    }
};

TEST_F(KhatmaPlanServiceTest, PagesCountOnlyInOrderAndADwellOnlyOnTheWardsLastPage) {
    const KhatmaModel once = plan(false);
    const KhatmaModel ever = plan(true);
    EXPECT_EQ(awaitTask(service.wardPages(once)),
              (QList<KhatmaWardPages>{{1, 1}, {2, 3}, {4, 5}}));

    awaitTask(service.creditPages({}));
    awaitTask(service.creditPages({3}));
    EXPECT_EQ(reread(once).readThrough, 0) << "a page ahead of the next one due counts for nothing";
    EXPECT_EQ(pagesToday(once), 0);

    const int revision = KhatmaRepository::revision().value();
    awaitTask(service.creditPages({1}, true));
    EXPECT_EQ(reread(once).readThrough, 1) << "dwelling on the ward's last page completes it";
    EXPECT_EQ(reread(once).wardsDone(), 1);
    EXPECT_EQ(reread(ever).readThrough, 1);
    EXPECT_EQ(pagesToday(once), 1);
    EXPECT_EQ(KhatmaRepository::revision().value(), revision + 1) << "one change for both plans";

    awaitTask(service.creditPages({2}, true));
    EXPECT_EQ(reread(once).readThrough, 1) << "page 2 does not end its ward";
    awaitTask(service.creditPages({2, 3}));
    EXPECT_EQ(reread(once).readThrough, 3);
    EXPECT_EQ(reread(once).pagesLeft, 2);
    EXPECT_EQ(pagesToday(once), 3);

    awaitTask(service.creditPages({4, 5}));
    const KhatmaModel done = reread(once);
    EXPECT_FALSE(done.isActive);
    EXPECT_EQ(done.completedDate, khatmaDateKey(Clock::get().now().toLocalTime().date()));
    EXPECT_EQ(done.pagesLeft, 0);
    const KhatmaModel again = reread(ever);
    EXPECT_TRUE(again.isActive) << "a continuous plan starts its next round";
    EXPECT_EQ(again.cycle, 1);
    EXPECT_EQ(again.readThrough, 0);
    EXPECT_EQ(again.wardsDone(), 0);
    EXPECT_EQ(again.startDate, khatmaDateKey(Clock::get().now().toLocalTime().date().addDays(1)));
    EXPECT_EQ(loads, 1) << "the mushaf is described once";
}

TEST_F(KhatmaPlanServiceTest, AFailingStoreEndsCreditingQuietly) {
    const KhatmaModel p = plan(false);
    store->close();
    KhatmaRepository broken(dir.path());  // a folder: the file cannot open
    KhatmaPlanService failing(std::shared_ptr<KhatmaRepository>(&broken, [](KhatmaRepository*) {}),
                              []() -> QCoro::Task<KhatmaMushaf> { co_return smallMushaf(); });
    EXPECT_NO_THROW(awaitTask(failing.creditPages({1})));
    EXPECT_EQ(reread(p).readThrough, 0);
}

}  // namespace
