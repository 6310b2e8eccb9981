/*
 * Drives a ReaderModel with three fake views and checks where the position ends, how many orders
 * each view got and that none is left moving. Each case is a list of steps issued back to back
 * without waiting, so that look-ups, animated turns and reports overlap; one wait at the end lets
 * them all finish. Two further tests cover dropped handles with the contents of an order, and the
 * zoom and scroll rules of the layouts.
 */
#include "features/quran_base/controller/reader_model.h"

#include "core/startup/detached_task.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <QTest>

#include <array>
#include <map>
#include <string>

namespace {

// The second page of its spread: pages 9 and 10 share leaf 4, and 11 opens leaf 5. The spread
// cases rely on this.
constexpr int kStart = 10;
constexpr int kTurnMs = 30;

// A view that follows the model: it counts its orders, stands on the page
// of each once its turn (if it animates) is over, and may report a page of
// its own.
struct FakeView {
    explicit FakeView(int turnMs) : turnMs(turnMs) {}
    // Takes the order by value: the coroutine sleeps past the life of the reference it was called
    // with.
    QCoro::Task<void> move(ReaderMove order) {
        ++orders;
        if (turnMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(turnMs));
        at = order.page;
    }
    // Puts the view on the page even if the model ignores the report, as a real turn passes pages.
    // A turn still under way then overwrites it.
    void report(int page) {
        at = page;
        handle.reportSettled(page);
    }

    int turnMs;
    // Matches the page the model is moved to before the views follow, so a view without orders
    // still stands right.
    int at = kStart;
    int orders = 0;
    ReaderModel::Follower handle;
};

// The moves of a case, run one after the other without waiting: a view's
// report, a request of a page, an ayah or a division, or the layout.
struct Step {
    // The kind decides what a and b mean: a is the page, the surah, the division's number or the
    // index of the reporting view; b is the ayah or the reported page.
    enum Kind { page, ayah, division, report, layout } kind;
    int a = 0;
    int b = 0;
    ReaderJumpOrigin origin = ReaderJumpOrigin::other;
    ReaderDivision divisionKind = ReaderDivision::juz;
    ReaderLayoutMode mode = ReaderLayoutMode::single;
};

Step page(int p, ReaderJumpOrigin origin) { return {Step::page, p, 0, origin}; }
Step ayah(int s, int a) { return {Step::ayah, s, a, ReaderJumpOrigin::index}; }
Step division(ReaderDivision kind, int n) { return {Step::division, n, 0, ReaderJumpOrigin::index, kind}; }
// View 0 is the animated page view, 1 the slider, 2 the reflowed text.
Step report(int view, int p) { return {Step::report, view, p}; }
Step layout(ReaderLayoutMode mode) { return {.kind = Step::layout, .mode = mode}; }

struct Case {
    std::string name;
    std::vector<Step> steps;
    int page;
    // How many orders each view is expected to get, by view index; a view whose report moved the
    // position gets none for it.
    std::array<int, 3> orders;
};

// GoogleTest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ReaderModelTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReaderModelTest, EveryViewFollowsOnceAndNeverHearsItsOwnReport) {
    // Where ayahs and divisions begin in this book; 18:1 answers late, as a
    // look-up that waits on the database does.
    const std::map<std::pair<int, int>, int> ayahs{{{2, 255}, 42}, {{18, 1}, 293}, {{114, 1}, 604}};
    const std::map<std::pair<ReaderDivision, int>, int> divisions{
        {{ReaderDivision::juz, 2}, 22}, {{ReaderDivision::hizb, 3}, 32}, {{ReaderDivision::thumn, 17}, 45}};
    ReaderModel::Resolvers resolvers{
        .ayahPage = [&](int s, int a) -> QCoro::Task<std::optional<int>> {
            // Long enough for the following steps to be issued first, as they run without a pause.
            if (s == 18) co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            const auto it = ayahs.find({s, a});
            co_return it == ayahs.end() ? std::nullopt : std::optional(it->second);
        },
        .divisionPage = [&](ReaderDivision kind, int n) -> QCoro::Task<std::optional<int>> {
            const auto it = divisions.find({kind, n});
            co_return it == divisions.end() ? std::nullopt : std::optional(it->second);
        },
    };
    ReaderModel model(604, resolvers);
    // Done before any view follows, so this move does not show in the order counts.
    model.movePage(kStart, ReaderJumpOrigin::restore);
    std::array<FakeView, 3> views{FakeView(kTurnMs), FakeView(0), FakeView(0)};
    // The array never moves its elements, so the captured references hold as long as the views do.
    for (FakeView& v : views) v.handle = model.follow([&v](const ReaderMove& m) { return v.move(m); });

    for (const Step& s : GetParam().steps) {
        switch (s.kind) {
        case Step::page:
            model.movePage(s.a, s.origin);
            break;
        case Step::ayah:
            // The model and the step are passed as parameters: the lambda is a temporary that is
            // gone after this statement, while its coroutine may still be waiting.
            startDetached([](ReaderModel& m, Step s) -> QCoro::Task<void> {
                co_await m.requestAyah(s.a, s.b, s.origin);
            }(model, s));
            break;
        case Step::division:
            startDetached([](ReaderModel& m, Step s) -> QCoro::Task<void> {
                co_await m.requestDivision(s.divisionKind, s.a, s.origin);
            }(model, s));
            break;
        case Step::report:
            views[s.a].report(s.b);
            break;
        case Step::layout:
            // Set directly, as a layout change gives no move order; it only alters what counts as
            // a leaf for the steps after it.
            model.layout.set(s.mode);
            break;
        }
    }
    // 130 ms, more than the slow look-up (20 ms) and an animated turn (30 ms) together, so nothing
    // is left running when the checks begin.
    QTest::qWait(3 * kTurnMs + 40);

    const Case& c = GetParam();
    EXPECT_EQ(model.page.value(), c.page);
    for (int i = 0; i < 3; ++i) {
        // On the leaf of the position: a spread's view may name its other page.
        EXPECT_EQ(readerLeafIn(model.layout.value(), views[i].at), readerLeafIn(model.layout.value(), c.page))
            << "view " << i;
        EXPECT_EQ(views[i].orders, c.orders[i]) << "orders of view " << i;
        EXPECT_FALSE(views[i].handle.moving()) << "view " << i;
    }
}

using O = ReaderJumpOrigin;
using D = ReaderDivision;
// Two cases traced. For the overtaken ayah, the restore is request 1, the look-up of 18:1 takes 2
// and page 50 makes it 3; when the look-up answers, 2 is no longer the latest, so 293 is dropped
// and each view has one order. For the jump during a turn, pages 20 and 30 each give every view an
// order; the animated view finishes its first turn while the second is under way, and has to stay
// marked as moving until that one ends.
INSTANTIATE_TEST_SUITE_P(
    Requests, ReaderModelTest,
    ::testing::Values(
        Case{"slider", {page(20, O::slider)}, 20, {1, 1, 1}}, Case{"key", {page(11, O::key)}, 11, {1, 1, 1}},
        Case{"index", {page(300, O::index)}, 300, {1, 1, 1}},
        Case{"recitation", {page(604, O::recitation)}, 604, {1, 1, 1}}, Case{"ayah", {ayah(2, 255)}, 42, {1, 1, 1}},
        Case{"juz", {division(D::juz, 2)}, 22, {1, 1, 1}}, Case{"hizb", {division(D::hizb, 3)}, 32, {1, 1, 1}},
        Case{"thumn", {division(D::thumn, 17)}, 45, {1, 1, 1}},
        Case{"below the book", {page(0, O::slider)}, 1, {1, 1, 1}},
        Case{"past the book", {page(700, O::slider)}, 604, {1, 1, 1}},
        Case{"ayah not in the book", {ayah(115, 1)}, kStart, {0, 0, 0}},
        Case{"division not in the book", {division(D::juz, 31)}, kStart, {0, 0, 0}},
        Case{"same page", {page(kStart, O::slider)}, kStart, {0, 0, 0}},
        Case{"a page overtakes an ayah still found", {ayah(18, 1), page(50, O::slider)}, 50, {1, 1, 1}},
        Case{"a jump during a turn", {page(20, O::slider), page(30, O::bookmark)}, 30, {2, 2, 2}},
        Case{"the page view's report", {report(0, 12)}, 12, {0, 1, 1}},
        Case{"the reflowed text's report", {report(2, 14)}, 14, {1, 1, 0}},
        Case{"a report overtakes an ayah still found", {ayah(18, 1), report(2, 14)}, 14, {1, 1, 0}},
        Case{"pages passed on the way are not reports", {page(20, O::slider), report(0, 15)}, 20, {1, 1, 1}},
        Case{"the other page of the same spread", {layout(ReaderLayoutMode::spread), report(0, 9)}, kStart, {0, 0, 0}},
        Case{"a later spread", {layout(ReaderLayoutMode::spread), report(0, 11)}, 11, {0, 1, 1}}),
    [](const auto& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "below the book" becomes
        // "below_the_book". The cast is needed because isalnum is undefined for negative values.
        for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(ReaderModel, ADroppedFollowerGetsNoOrdersAndAnOrderKnowsWhereItCameFrom) {
    ReaderModel model(604);
    model.layout.set(ReaderLayoutMode::spread);
    std::vector<ReaderMove> seen;
    int dropped = 0;
    ReaderModel::Follower kept = model.follow([&](const ReaderMove& m) -> QCoro::Task<void> {
        seen.push_back(m);
        co_return;
    });
    {
        // Lives only to the end of this block, so it is unregistered before the first request is
        // made.
        ReaderModel::Follower gone = model.follow([&](const ReaderMove&) -> QCoro::Task<void> {
            ++dropped;
            co_return;
        });
    }
    EXPECT_TRUE(awaitTask(model.requestPage(7, ReaderJumpOrigin::recitation)));
    // Already on page 7: the answer is still true, but no second order goes out and the serial
    // stays at 1.
    EXPECT_TRUE(awaitTask(model.requestPage(7, ReaderJumpOrigin::recitation)));
    // This model was given no resolvers, so it cannot place any ayah.
    EXPECT_FALSE(awaitTask(model.requestAyah(1, 1, ReaderJumpOrigin::index)));
    EXPECT_EQ(dropped, 0);
    ASSERT_EQ(seen.size(), 1u);
    // From page 1 to 7 in the spread: leaf (7 - 1) / 2 = 3, coming from leaf 0, as the first move.
    EXPECT_EQ(seen[0], (ReaderMove{7, 3, 0, 1, ReaderJumpOrigin::recitation}));
    EXPECT_EQ(model.serial(), 1u);
    EXPECT_EQ(model.lastOrigin(), ReaderJumpOrigin::recitation);
}

}  // namespace

namespace {

// The reading state around the position: a zoom holds the steady scroll,
// which moves only the continuous list, and a new view opens at fit.
TEST(ReaderModel, ZoomAndTheSteadyScrollFollowTheLayout) {
    using L = ReaderLayoutMode;
    struct Row {
        const char* name;
        L layout;
        bool zoom;
        // A second layout to switch to after the zoom is set; none leaves the first in place.
        std::optional<L> then;
        bool zoomedAfter;
        bool scrollAllowed;
    };
    // Scrolling is expected only where the row ends in the continuous list at fit. The row laid
    // out again shows that setting the same layout still resets the zoom.
    const Row rows[] = {
        {"the list at fit", L::continuous, false, std::nullopt, false, true},
        {"the list zoomed", L::continuous, true, std::nullopt, true, false},
        {"one page", L::single, false, std::nullopt, false, false},
        {"a spread", L::spread, false, std::nullopt, false, false},
        {"a zoomed list laid out again", L::continuous, true, L::continuous, false, true},
        {"a zoomed page becomes the list", L::single, true, L::continuous, false, true},
        {"the list becomes pages", L::continuous, false, L::single, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ReaderModel model(604);
        model.setLayout(row.layout);
        // Has to follow setLayout, which would otherwise clear it.
        model.zoomed.set(row.zoom);
        if (row.then) model.setLayout(*row.then);
        EXPECT_EQ(model.zoomed.value(), row.zoomedAfter);
        EXPECT_EQ(model.autoScrollAllowed(), row.scrollAllowed);
    }
}

}  // namespace
