/*
 * Runs the strict and lenient readers over one fixed row whose fault throws a type of the test's
 * own. faultOf() turns that exception into a string, so each expected fault can be written as
 * "column/expected type".
 */
#include "platform/sqlite/sql_row_fields.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Not derived from std::exception, so it cannot be confused with the std::logic_error that fail()
// throws.
struct ColumnFault {
    QString what;
};

// One column for each case: an integer, a flag, text, a NULL and a real number. The name "missing"
// is left out on purpose of the tests that read it.
const SqlRow kRow{{QStringLiteral("n"), qint64(7)},
                  {QStringLiteral("flag"), true},
                  {QStringLiteral("t"), QStringLiteral("x")},
                  {QStringLiteral("z"), QVariant()},
                  {QStringLiteral("r"), 2.5}};

SqlRowFields strict() {
    return SqlRowFields(kRow, [](const QString& column, const char* expected) {
        throw ColumnFault{column + QLatin1Char('/') + QLatin1String(expected)};
    });
}

QString faultOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const ColumnFault& fault) {
        return fault.what;
    }
    // Returned when the read succeeds, so a case that should have failed shows up as a mismatch.
    return QStringLiteral("no fault");
}

}  // namespace

TEST(SqlRowFields, NullAndMissingAreNoneAndAWrongTypeGoesToTheRowsFault) {
    const SqlRowFields f = strict();
    EXPECT_EQ(f.requiredInt("n"), 7);
    EXPECT_EQ(f.requiredInt("flag"), 1) << "a flag the program stored counts as an integer";
    EXPECT_EQ(f.optionalInt("z"), std::nullopt);
    EXPECT_EQ(f.optionalText("missing"), std::nullopt);
    EXPECT_EQ(f.requiredText("t"), QStringLiteral("x"));

    // Covers NULL, a missing column and wrong types; a required reader reports the first two just
    // as it does a wrong type.
    const struct {
        std::function<void()> read;
        const char* fault;
    } cases[] = {
        {[&] { f.requiredInt("z"); }, "z/an integer"}, {[&] { f.requiredInt("t"); }, "t/an integer"},
        {[&] { f.optionalInt("r"); }, "r/an integer"}, {[&] { f.requiredText("missing"); }, "missing/text"},
        {[&] { f.optionalText("n"); }, "n/text"},
    };
    for (const auto& c : cases) EXPECT_EQ(faultOf(c.read), QLatin1String(c.fault));
}

TEST(SqlRowFields, TheLenientReadsTakeAnOlderRowsOtherTypesAsNoneOrAsText) {
    const SqlRowFields f = strict();
    EXPECT_EQ(f.integerOrNone("t"), std::nullopt);
    EXPECT_EQ(f.integerOrNone("n"), 7);
    EXPECT_EQ(f.anyText("n"), QStringLiteral("7"));
    EXPECT_EQ(f.anyText("z"), std::nullopt);
}

// The column holds an integer and text is asked for, so the fault is called, returns, and the
// fallback exception must follow.
TEST(SqlRowFields, AFaultThatReturnsStillStopsTheRead) {
    const SqlRowFields f(kRow, [](const QString&, const char*) {});
    EXPECT_THROW(f.requiredText("n"), std::logic_error);
}
