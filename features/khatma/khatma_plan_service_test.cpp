/*
 * Runs the plan service against a real repository file in a temporary folder, with small made-up
 * mushafs in place of the printed one. The tests drive the coroutines with awaitTask and read the
 * row back after each step, since the changing calls return nothing. Steps within a test build on
 * each other: a later expectation relies on the marks and read-through left by earlier ones. Dates
 * are compared through the same Clock the service uses.
 */
#include "features/khatma/khatma_plan_service.h"
#include "features/khatma/test_support/khatma_test_mushaf.h"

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
    // One page per ayah, in the order of the list above: the third ayah of surah 2 begins on page
    // 3, which gives that surah two pages.
    const QList<int> starts{1, 1, 2, 2, 3, 4, 5};
    // The same list serves as last pages, so no ayah runs over onto another page. There are no
    // thumn starts and no surah names, so labels from this mushaf use surah numbers.
    return {std::make_shared<const KhatmaAyahIndex>(ayahs, starts, QList<KhatmaAyah>{}, QList<int>(7, 10)), starts};
}

// Members are built in the order written and destroyed in reverse, so the service goes before the
// store, and the store before the folder that holds its file.
class KhatmaPlanServiceTest : public ::testing::Test {
protected:
    TempDir dir;  // first: the store's file lives in it
    std::shared_ptr<KhatmaRepository> store = std::make_shared<KhatmaRepository>(dir.file(QStringLiteral("k.db")));
    // Counts runs of the loader, which shows whether the service kept its description of the
    // mushaf.
    int loads = 0;
    KhatmaPlanService service{store, [this]() -> QCoro::Task<KhatmaMushaf> {
                                  ++loads;
                                  co_return smallMushaf();
                              }};

    // Three wards, each beginning at the first ayah of a surah and the last ending at 3:2. They
    // cover pages 1 to 5, hence 5 pages left.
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
    // A day without an entry counts as 0 pages, so a test can ask before anything has been
    // credited.
    int pagesToday(const KhatmaModel& p) {
        const auto day = awaitTask(store->getDayEntry(p.id, khatmaDateKey(Clock::get().now().toLocalTime().date())));
        return day ? day->pagesRead : 0;
    }
};

TEST_F(KhatmaPlanServiceTest, PagesCountOnlyInOrderAndADwellOnlyOnTheWardsLastPage) {
    const KhatmaModel once = plan(false);
    // Both plans have the same wards and receive the same pages, so the last step shows how a
    // single reading and a continuous one end differently.
    const KhatmaModel ever = plan(true);
    EXPECT_EQ(awaitTask(service.wardPages(once)), (QList<KhatmaWardPages>{{1, 1}, {2, 3}, {4, 5}}));

    awaitTask(service.creditPages({}));
    // Page 1 is still due, so page 3 breaks the order and must leave both the read-through and the
    // day untouched.
    awaitTask(service.creditPages({3}));
    EXPECT_EQ(reread(once).readThrough, 0) << "a page ahead of the next one due counts for nothing";
    EXPECT_EQ(pagesToday(once), 0);

    const int revision = KhatmaRepository::revision().value();
    // Ward 0 is page 1 alone, so its first page is also its last and a dwell is enough to credit
    // it.
    awaitTask(service.creditPages({1}, true));
    EXPECT_EQ(reread(once).readThrough, 1) << "dwelling on the ward's last page completes it";
    EXPECT_EQ(reread(once).wardsDone(), 1);
    EXPECT_EQ(reread(ever).readThrough, 1);
    EXPECT_EQ(pagesToday(once), 1);
    EXPECT_EQ(KhatmaRepository::revision().value(), revision + 1) << "one change for both plans";

    // Ward 1 covers pages 2 and 3. A dwell on page 2 is in order but does not end the ward, so it
    // is dropped.
    awaitTask(service.creditPages({2}, true));
    EXPECT_EQ(reread(once).readThrough, 1) << "page 2 does not end its ward";
    // Without a dwell both pages count: the day rises from 1 to 3 pages, and pages 4 and 5 are
    // left.
    awaitTask(service.creditPages({2, 3}));
    EXPECT_EQ(reread(once).readThrough, 3);
    EXPECT_EQ(reread(once).pagesLeft, 2);
    EXPECT_EQ(pagesToday(once), 3);

    // Completes the last ward of both plans in one call. The first closes with today's date, while
    // the other is emptied and dated tomorrow.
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
    // The path is an existing folder, which the database cannot open as its file, so the first
    // question to this store fails inside creditPages.
    KhatmaRepository broken(dir.path());  // a folder: the file cannot open
    // The repository lives on the stack, so the shared pointer gets a deleter that does nothing;
    // the default one would delete an object it does not own.
    KhatmaPlanService failing(std::shared_ptr<KhatmaRepository>(&broken, [](KhatmaRepository*) {}),
                              []() -> QCoro::Task<KhatmaMushaf> { co_return smallMushaf(); });
    EXPECT_NO_THROW(awaitTask(failing.creditPages({1})));
    EXPECT_EQ(reread(p).readThrough, 0);
}

}  // namespace

namespace {

TEST(KhatmaMushafTest, RangesAreNamedByTheirDivisionSurahsOrAyahs) {
    const KhatmaMushaf m = khatmaDivisionsMushaf();
    struct Case {
        KhatmaAyah from, to;
        const char16_t* described;
    };
    // The expected names follow from an index of 480 ayahs with one thumn each: 2 in surah 1, 3 in
    // surah 2 and 475 in surah 3. Ayah 3:3 is the 8th, so it is thumn 8; 3:4 to 3:11 are the 9th
    // to 16th, which is hizb 2. The range 3:5 to 3:6 crosses from rub 5 into rub 6, so it fits no
    // division and is named by its ayahs.
    const Case cases[] = {
        {{1, 1}, {3, 475}, u"القرآن كاملًا"},
        {{3, 460}, {3, 475}, u"جزء عمّ"},
        {{1, 1}, {3, 11}, u"الجزء 1"},
        {{3, 4}, {3, 11}, u"الحزب 2"},
        {{3, 6}, {3, 7}, u"الربع 6"},
        {{3, 3}, {3, 3}, u"الثمن 8"},
        {{2, 1}, {2, 3}, u"سورة البقرة"},
        {{1, 1}, {2, 3}, u"من سورة الفاتحة إلى سورة البقرة"},
        {{3, 5}, {3, 6}, u"من آل عمران 5 إلى آل عمران 6"},
        {{2, 2}, {3, 1}, u"من البقرة 2 إلى آل عمران 1"},
        {{4, 1}, {4, 2}, u"4 1 إلى 2"},  // not in the index: the plain range, a surah without a name by number
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.describe(c.from, c.to), QString::fromUtf16(c.described))
            << c.from.toString().toStdString() << ".." << c.to.toString().toStdString();
    EXPECT_EQ(m.rangeLabel({2, 2}, {2, 2}), QStringLiteral("البقرة 2"));
    EXPECT_EQ(m.rangeLabel({2, 1}, {3, 4}), QStringLiteral("البقرة 1 إلى آل عمران 4"));
    EXPECT_EQ(KhatmaPlanService::pagesLabel({5, 5}), QStringLiteral("ص 5"));
    EXPECT_EQ(KhatmaPlanService::pagesLabel({5, 7}), QStringLiteral("ص 5 إلى 7"));
}

TEST_F(KhatmaPlanServiceTest, WardLabelsStartsAndScope) {
    const KhatmaModel p = plan(false);
    KhatmaMushaf named = smallMushaf();
    // Only surah 2 gets a name, which is the one that the ward label below needs.
    named.surahNames = {{2, QStringLiteral("البقرة")}};
    KhatmaPlanService labelled(store, [named]() -> QCoro::Task<KhatmaMushaf> { co_return named; });
    EXPECT_EQ(awaitTask(labelled.wardLabel(p, 1)), QStringLiteral("البقرة 1 إلى 3"));
    // Wards count from 0, so 3 is the first index outside a plan of three; both it and -1 give an
    // empty label and not an error.
    EXPECT_EQ(awaitTask(labelled.wardLabel(p, 3)), QString()) << "an index equal to the ward count";
    EXPECT_EQ(awaitTask(labelled.wardLabel(p, -1)), QString());
    EXPECT_EQ(awaitTask(labelled.wardStart(p, 2)), (KhatmaAyah{3, 1}));
    EXPECT_EQ(awaitTask(labelled.wardStart(p, 3)), std::nullopt);
    // A scope over every ayah of the index and a plan without a scope get the same name.
    EXPECT_EQ(awaitTask(labelled.scopeLabel(p)), QStringLiteral("القرآن كاملًا"));

    KhatmaModel elsewhere = p;
    // The wards stay the same and only the mushaf differs, so the missing pages come from the
    // mushaf check alone.
    elsewhere.mushafId = QStringLiteral("another-print");
    EXPECT_FALSE(KhatmaPlanService::readsHere(elsewhere));
    EXPECT_EQ(awaitTask(labelled.wardPages(elsewhere)), std::nullopt);
}

// Marks, positions, restarts, renames and reschedules: each is one change
// of the plan's row that raises the revision and runs the change hook once.
TEST_F(KhatmaPlanServiceTest, ChangesAskedByTheUserSaveAndTellTheHookOnce) {
    int hooks = 0;
    service.setOnPlansChanged([&hooks]() -> QCoro::Task<void> {
        ++hooks;
        co_return;
    });
    const KhatmaModel p = plan(false);
    const QString today = khatmaDateKey(Clock::get().now().toLocalTime().date());

    // Marks ward 1 while ward 0 is still open: wards may be marked out of order, and the
    // read-through jumps to page 3 all the same.
    awaitTask(service.markWard(p, 1));
    KhatmaModel after = reread(p);
    EXPECT_EQ(after.done()[1], true);
    EXPECT_EQ(after.readThrough, 3) << "read through the marked ward's last page";
    EXPECT_EQ(awaitTask(store->getDayEntry(p.id, today))->isCompleted, true);
    EXPECT_EQ(hooks, 1);

    // Uses the plan as reread after the first mark. The service compares with the copy it is
    // given, so the older p would not show the ward as done.
    awaitTask(service.markWard(after, 1));  // already done
    awaitTask(service.markWard(after, 3));  // no such ward
    EXPECT_EQ(hooks, 1) << "nothing changed, nothing told";

    awaitTask(service.markWard(after, 0));
    after = reread(p);
    EXPECT_EQ(after.readThrough, 3) << "marking an earlier ward never moves the read-through back";
    // Ward 0 begins on page 1, so the read-through becomes min(3, 0) = 0, although ward 1 keeps
    // its mark.
    awaitTask(service.markWard(after, 0, false));
    after = reread(p);
    EXPECT_FALSE(after.done()[0]);
    EXPECT_EQ(after.readThrough, 0) << "unmarking ward 0 (page 1) goes back to before page 1, not below";
    // Two wards were recorded today and one was taken back, so one remains and the day is still
    // complete.
    EXPECT_EQ(awaitTask(store->getDayEntry(p.id, today))->isCompleted, true) << "ward 1 still counts today";

    // Ward 2 begins on page 4, so reading stands at page 3 with pages 4 and 5 left.
    awaitTask(service.setPosition(after, 2));
    after = reread(p);
    EXPECT_EQ(after.wardsDone(), 2);
    EXPECT_EQ(after.currentWard(), 2);
    EXPECT_EQ(after.readThrough, 3);
    EXPECT_EQ(after.pagesLeft, 2);

    // Three is the ward count, so no ward remains and the plan, which is not continuous, closes.
    awaitTask(service.setPosition(after, 3));
    after = reread(p);
    EXPECT_FALSE(after.isActive) << "every ward set done completes the plan";
    EXPECT_EQ(after.completedDate, today);

    awaitTask(service.restart(after));
    after = reread(p);
    EXPECT_TRUE(after.isActive);
    EXPECT_EQ(after.completedDate, std::nullopt);
    EXPECT_EQ(after.wardsDone(), 0);
    EXPECT_EQ(after.readThrough, 0);
    EXPECT_EQ(after.startDate, today);

    awaitTask(service.markWard(after, 0));
    // The plan is read again before the second mark, because the whole done set is saved from the
    // copy passed in; an older copy would wipe out the mark on ward 0.
    awaitTask(service.markWard(reread(p), 1));
    awaitTask(service.reschedule(reread(p)));
    // Two wards are done, so the start moves two days back and the plan is neither behind nor
    // ahead.
    EXPECT_EQ(reread(p).startDate, khatmaDateKey(Clock::get().now().toLocalTime().date().addDays(-2)));
    EXPECT_EQ(reread(p).pace().behind(), 0);
    EXPECT_EQ(reread(p).pace().ahead(), 0);

    awaitTask(service.rename(reread(p), QStringLiteral("ختمة رمضان")));
    EXPECT_EQ(reread(p).title, QStringLiteral("ختمة رمضان"));
    // Three marks or unmarks, two positions, one restart, two more marks, one reschedule and one
    // rename make ten; the two calls that changed nothing add none.
    EXPECT_EQ(hooks, 10);
}

TEST_F(KhatmaPlanServiceTest, OldPagePlansBecomeWardPlansOfTheirDailyDivision) {
    KhatmaPlanService divisions(store, []() -> QCoro::Task<KhatmaMushaf> { co_return khatmaDivisionsMushaf(); });
    struct Case {
        int dailyThumuns, durationDays;
        bool active;
        int currentPage;
        const char* unit;
        int amount;
    };
    // Covers each branch of the conversion, with 12 and 6 both ending in rubs, then no daily
    // amount with and without a duration. The last plan is already completed with its page at 9,
    // so its marks cannot come from the pages read.
    const Case cases[] = {
        {32, 0, true, 1, "juz", 2},    {24, 0, true, 1, "hizb", 3}, {12, 0, true, 1, "rub", 6},
        {6, 0, true, 1, "rub", 3},     {3, 0, true, 1, "thumn", 3}, {0, 0, true, 1, "days", 30},
        {0, 12, true, 31, "days", 12}, {16, 0, false, 9, "juz", 1},
    };
    QList<qint64> ids;
    for (const Case& c : cases) {
        const KhatmaModel made = plan(false);
        // Turns a new plan back into an old one: without ward starts it has no wards, and without
        // a mushaf it counts as one of the built-in mushaf, which together make the upgrade pick
        // it up.
        awaitTask(store->updateKhatma(made.id, {{QStringLiteral("schema"), 1},
                                                {QStringLiteral("ward_starts"), QVariant()},
                                                {QStringLiteral("unit"), QVariant()},
                                                {QStringLiteral("daily_thumuns"), c.dailyThumuns},
                                                {QStringLiteral("duration_days"), c.durationDays},
                                                {QStringLiteral("current_page"), c.currentPage},
                                                {QStringLiteral("is_active"), c.active ? 1 : 0},
                                                {QStringLiteral("mushaf_id"), QVariant()}}));
        ids.append(made.id);
    }
    // Looks just as old but names another mushaf, so the upgrade has to pass it by.
    const KhatmaModel other = plan(false);
    awaitTask(store->updateKhatma(other.id, {{QStringLiteral("schema"), 1},
                                             {QStringLiteral("ward_starts"), QVariant()},
                                             {QStringLiteral("mushaf_id"), QStringLiteral("another-print")}}));

    const int revision = KhatmaRepository::revision().value();
    awaitTask(divisions.upgradeLegacy());
    // The revision rises once for the whole run and not once for each of the eight plans.
    EXPECT_EQ(KhatmaRepository::revision().value(), revision + 1);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        const KhatmaModel up = *awaitTask(store->getKhatma(ids[i]));
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.amount));
        ASSERT_TRUE(up.isScoped());
        EXPECT_EQ(khatmaKey(*up.unit), QLatin1String(c.unit));
        EXPECT_EQ(up.amount, c.amount);
        // The duration is rewritten as the number of wards, one for each day, whatever the old row
        // held.
        EXPECT_EQ(up.durationDays, up.wardCount());
        EXPECT_EQ(up.mushafId, QStringLiteral("libya-tavel-qaloon"));
        EXPECT_EQ(up.scopeTo, QStringLiteral("3:475"));
        EXPECT_EQ(up.readThrough, c.currentPage >= 2 ? c.currentPage - 1 : 0);
        if (!c.active) {
            EXPECT_EQ(up.wardsDone(), up.wardCount()) << "a completed plan has every ward done";
        }
    }
    // Twelve days over 480 ayahs of equal weight: wards of 40 ayahs, ten
    // pages each; read through page 30 means the first three are done.
    const KhatmaModel twelve = *awaitTask(store->getKhatma(ids[6]));
    EXPECT_EQ(twelve.wardCount(), 12);
    EXPECT_EQ(twelve.wardsDone(), 3) << "wards whose last page is not after page 30 are done";
    EXPECT_EQ(awaitTask(store->getKhatma(other.id))->schema, 1) << "a plan of another mushaf stays as it was";
    // Two juz a day over 30 juz make 15 wards.
    EXPECT_EQ(awaitTask(store->getKhatma(ids[0]))->wardCount(), 15);
}

TEST_F(KhatmaPlanServiceTest, AFailedMushafIsBuiltAgainAtTheNextAsk) {
    int calls = 0;
    KhatmaPlanService flaky(store, [&calls]() -> QCoro::Task<KhatmaMushaf> {
        // Thrown inside the coroutine, so the error comes out where the service awaits the load
        // and passes on through wardPages to the caller.
        if (++calls == 1) throw std::runtime_error("content not readable yet");
        co_return smallMushaf();
    });
    const KhatmaModel p = plan(false);
    EXPECT_THROW(awaitTask(flaky.wardPages(p)), std::runtime_error);
    // The failed call left neither a pending load nor stored pages behind, so this one runs the
    // loader a second time and gets three wards.
    EXPECT_EQ(awaitTask(flaky.wardPages(p))->size(), 3);
    // A third request finds the ward pages already stored and does not reach the loader, which
    // keeps the count at 2.
    awaitTask(flaky.wardPages(p));
    EXPECT_EQ(calls, 2) << "a good description is kept";
}

}  // namespace
