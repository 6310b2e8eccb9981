/*
 * Runs a table of route arguments through adhkarCategoryIdArgument and expects a whole number or
 * none for each.
 */
#include "features/adhkar/adhkar_module.h"

#include <gtest/gtest.h>

#include <QVariantMap>

namespace {

TEST(AdhkarModuleTest, CategoryIdArgument) {
    struct Case {
        const char* name;
        QVariant arguments;
        std::optional<int> expected;
    };
    // The text and bool rows matter because QVariant would readily convert them, to 7 and 1. The
    // -2.5 row tells cutting toward zero (-2) from rounding down (-3).
    const Case cases[] = {
        {"integer", QVariantMap{{"categoryId", 12}}, 12},
        {"real cut toward zero", QVariantMap{{"categoryId", 7.9}}, 7},
        {"negative real", QVariantMap{{"categoryId", -2.5}}, -2},
        {"64-bit integer", QVariantMap{{"categoryId", qint64(3)}}, 3},
        {"text is not a number", QVariantMap{{"categoryId", QStringLiteral("7")}}, std::nullopt},
        {"bool is not a number", QVariantMap{{"categoryId", true}}, std::nullopt},
        {"missing key", QVariantMap{{"title", QStringLiteral("x")}}, std::nullopt},
        {"not a map", QVariant(5), std::nullopt},
        {"no argument", QVariant(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(adhkarCategoryIdArgument(c.arguments), c.expected) << c.name;
}

}  // namespace
