#include "data/adhkar/shared_opening.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

namespace {

struct FakeDb {
    bool open = true;
    bool isOpen() const { return open; }
    void close() { open = false; }
};

}  // namespace

// The handle is opened once and kept: later callers get the same one, and
// forgetting it closes that handle rather than a copy already given away.
TEST(SharedOpening, KeepsTheOneHandleItOpenedAndClosesItWhenForgotten) {
    SharedOpening<FakeDb> opening;
    int opened = 0;
    const auto open = [&opened]() -> QCoro::Task<std::shared_ptr<FakeDb>> {
        ++opened;
        co_return std::make_shared<FakeDb>();
    };
    const auto first = awaitTask(opening.get(open));
    const auto second = awaitTask(opening.get(open));
    const auto third = awaitTask(opening.get(open));
    ASSERT_TRUE(first);
    EXPECT_EQ(second, first);
    EXPECT_EQ(third, first);
    EXPECT_EQ(opened, 1);
    opening.forget();
    EXPECT_FALSE(first->isOpen());
    const auto reopened = awaitTask(opening.get(open));
    EXPECT_NE(reopened, first);
    EXPECT_EQ(opened, 2);
}
