#pragma once

#include <gtest/gtest.h>

#include <QTest>

// Waits for a condition, pumping events, and fails the test when it does not
// come. Qt's own QTRY_ macros report to the Qt test logger, which a gtest
// run never reads, so a failed QTRY_ check would pass silently: tests use
// these instead. Like ASSERT_*, they end the enclosing function on failure.
#define ASSERT_SOON_WITHIN(condition, ms)                                                                              \
    ASSERT_TRUE(QTest::qWaitFor([&]() -> bool { return bool(condition); }, ms)) << "never came true: " #condition
#define ASSERT_SOON(condition) ASSERT_SOON_WITHIN(condition, 5000)

#define ASSERT_SOON_EQ_WITHIN(actual, expected, ms)                                                                    \
    do {                                                                                                               \
        /* the check below reports what came instead */                                                                \
        (void)QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, ms);                                   \
        ASSERT_EQ(actual, expected);                                                                                   \
    } while (false)
#define ASSERT_SOON_EQ(actual, expected) ASSERT_SOON_EQ_WITHIN(actual, expected, 5000)
