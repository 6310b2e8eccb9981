#include "core/whats_new/one_shot.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QString>

// A settled value is kept for every waiter, not handed to the first one
// and emptied behind it.
TEST(OneShot, EveryWaiterGetsTheSettledValue) {
    OneShot<QString> shot;
    ASSERT_TRUE(shot.settle(QStringLiteral("ما بعد الفجر")));
    EXPECT_EQ(awaitTask(shot.wait()), QStringLiteral("ما بعد الفجر"));
    EXPECT_EQ(awaitTask(shot.wait()), QStringLiteral("ما بعد الفجر"));
    ASSERT_TRUE(shot.value());
    EXPECT_EQ(*shot.value(), QStringLiteral("ما بعد الفجر"));
}
