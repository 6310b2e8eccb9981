/*
 * Checks month and weekday names in one table of calls and expected spellings, chosen where the
 * forms part and just outside the valid range.
 */
#include "core/l10n/calendar_names.h"

#include <gtest/gtest.h>

namespace {

using namespace CalendarNames;

// The spellings the screens show apart, and nothing for a number out of range.
TEST(CalendarNamesTest, EachFormSpellsItsOwnNamesAndNoneOutOfRange) {
    // The calls run while the array is built, so a failure in the loop shows the two texts but not
    // which call gave them. Months 4, 8 and 11 are each asked for in two forms, so reading the
    // wrong table would show. The numbers 0, 8 for a weekday and 13 for a month lie one step out
    // of range.
    const std::pair<QString, QString> cases[] = {
        {gregorianMonthArabic(1), QStringLiteral("يناير")},
        {gregorianMonthEnglish(12), QStringLiteral("December")},
        {weekdayArabic(5), QStringLiteral("الجمعة")},
        {weekdayArabicVowelled(5), QStringLiteral("الجُمُعَة")},
        {weekdayEnglish(7), QStringLiteral("Sunday")},
        {weekdayEnglishShort(1), QStringLiteral("Mon")},
        {hijriMonthArabic(4), QStringLiteral("ربيع الآخر")},
        {hijriMonthArabic(4, HijriArabic::rabiThani), QStringLiteral("ربيع الثاني")},
        {hijriMonthArabic(1, HijriArabic::vowelled), QStringLiteral("مُحَرَّم")},
        {hijriMonthArabic(11, HijriArabic::genitive), QStringLiteral("ذي القعدة")},
        {hijriMonthArabic(11), QStringLiteral("ذو القعدة")},
        {hijriMonthEnglish(8), QStringLiteral("Shaban")},
        {hijriMonthEnglish(8, HijriEnglish::apostrophes), QStringLiteral("Sha'ban")},
        {gregorianMonthArabic(0), QString()},
        {gregorianMonthEnglish(13), QString()},
        {weekdayArabic(8), QString()},
        {hijriMonthArabic(0, HijriArabic::vowelled), QString()},
        {hijriMonthEnglish(13, HijriEnglish::apostrophes), QString()},
    };
    for (const auto& [shown, expected] : cases) EXPECT_EQ(shown, expected);
}

}  // namespace
