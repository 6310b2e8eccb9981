/*
 * Runs displayableText over one table, with a case for each group of characters that must go and
 * one for those that must stay.
 */
#include "core/text/display_text.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayTextTest, OnlyWhatReordersOrControlsGoes) {
    // QStringLiteral takes its length from the literal, so the U+0000 among the controls is part
    // of the text and does not end it. In the joiner case the last space stays, since a joiner
    // follows it.
    const struct {
        const char* name;
        QString in;
        QString out;
    } cases[] = {
        {"a right-to-left override", QStringLiteral("قارئ 0 \u202Eevil"), QStringLiteral("قارئ 0 evil")},
        {"embeddings and their end", QStringLiteral("\u202Aa\u202B\u202Cb\u202D"), QStringLiteral("ab")},
        {"isolates", QStringLiteral("\u2066x\u2067y\u2068z\u2069"), QStringLiteral("xyz")},
        {"direction marks and the Arabic letter mark", QStringLiteral("\u200Eختمة\u200F\u061C"),
         QStringLiteral("ختمة")},
        {"C0 and C1 controls", QStringLiteral("خ\u0000ت\u0007م\u001Bة\u007F\u0085\u009F"), QStringLiteral("ختمة")},
        {"line breaks and tabs become spaces", QStringLiteral("ختمة\nرمضان\t١٤٤٧\r\n"),
         QStringLiteral("ختمة رمضان ١٤٤٧")},
        {"letters, harakat and joiners kept", QStringLiteral("مُحَمَّدٌ مي\u200Cخواهم \u200D"),
         QStringLiteral("مُحَمَّدٌ مي\u200Cخواهم \u200D")},
        {"nothing but controls", QStringLiteral("\u202E\u0001"), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(displayableText(c.in), c.out) << c.name;
}

}  // namespace
