/*
 * Pins down the stored text of a custom reminder exactly, then checks which incomplete texts are
 * still read and which are refused.
 */
#include "core/services/custom_notification_model.h"

#include "platform/base/errors.h"

#include <gtest/gtest.h>

TEST(CustomNotificationModel, WritesItsKeysInOrderAndReadsItselfBack) {
    const CustomNotificationModel model{"1765800000000", "تذكير الصيام", "صم غدًا", "19:05", {5, 1}};
    const QString json = model.toJson();
    EXPECT_EQ(json, QStringLiteral(R"({"id":"1765800000000","title":"تذكير الصيام","body":"صم غدًا",)"
                                   R"("time":"19:05","daysOfWeek":[5,1]})"));
    // The defaulted comparison covers each field, so a field lost on the way back fails here.
    EXPECT_EQ(CustomNotificationModel::fromJson(json), model);
}

TEST(CustomNotificationModel, MissingOrNullFieldsTakeDefaultsAndWrongTypesFail) {
    struct Case {
        const char* name;
        const char* json;
        std::optional<CustomNotificationModel> expected;  // none: the reading fails
    };
    // The rows that succeed differ from the failing ones in type alone where days are concerned:
    // 3.0 is a whole number and becomes 3, while 1.5 and the text "1,2" are refused.
    const Case cases[] = {
        {"only an id", R"({"id":"7"})", CustomNotificationModel{"7", "", "", "08:00", {}}},
        {"nulls", R"({"id":null,"title":null,"body":null,"time":null,"daysOfWeek":null})",
         CustomNotificationModel{"", "", "", "08:00", {}}},
        {"whole days as reals", R"({"id":"a","daysOfWeek":[3.0,7]})",
         CustomNotificationModel{"a", "", "", "08:00", {3, 7}}},
        {"number for a text", R"({"id":7})", std::nullopt},
        {"fractional day", R"({"id":"a","daysOfWeek":[1.5]})", std::nullopt},
        {"days not a list", R"({"id":"a","daysOfWeek":"1,2"})", std::nullopt},
        {"not an object", R"(["a"])", std::nullopt},
        {"not JSON", R"({"id":)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.json);
        if (c.expected)
            EXPECT_EQ(CustomNotificationModel::fromJson(text), *c.expected);
        else
            EXPECT_THROW(CustomNotificationModel::fromJson(text), StateError);
    }
}
