/*
 * Pins the exact wording of the repeat labels, toasts and talqeen caption, and the order of the
 * button's counts. The expected texts hold Western digits, so they match while formatNumber writes
 * those.
 */
#include "features/quran_audio/ayah_repeat_labels.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int count;
    const char* text;
};

TEST(AyahRepeatLabelsTest, ButtonLabelsAndTimesDifferForOne) {
    // The count 1 keeps the plural here, whereas repeatTimesLabel has a word of its own for it; -3
    // shows that a negative other than -1 reads as no repeat.
    for (const Case& c : {Case{-1, "تكرار مستمر"}, Case{0, "تكرار الآية"}, Case{-3, "تكرار الآية"},
                          Case{1, "تكرار 1 مرات"}, Case{10, "تكرار 10 مرات"}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(ayahRepeatLabel(c.count), QString::fromUtf8(c.text));
    }
    // 10 and 11 stand on either side of the change from plural to singular.
    for (const Case& c : {Case{1, "مرة واحدة"}, Case{2, "مرتان"}, Case{3, "3 مرات"}, Case{10, "10 مرات"},
                          Case{11, "11 مرة"}, Case{0, "0 مرة"}, Case{-1, "بلا توقف"}, Case{-2, "-2 مرة"}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(repeatTimesLabel(c.count), QString::fromUtf8(c.text));
    }
}

TEST(AyahRepeatLabelsTest, TheButtonCyclesThreeFiveTenEndlessOffAndRestartsOtherCountsAtThree) {
    int count = 0;
    QList<int> seen;
    // Each result is fed back in, so six taps from off cover the whole cycle and the first step of
    // the next.
    for (int i = 0; i < 6; ++i) seen << (count = nextAyahRepeatCount(count));
    EXPECT_EQ(seen, (QList<int>{3, 5, 10, -1, 0, 3}));
    EXPECT_EQ(nextAyahRepeatCount(4), 3);
    EXPECT_EQ(nextAyahRepeatCount(7), 3);
    EXPECT_EQ(nextAyahRepeatCount(-5), 3);
}

TEST(AyahRepeatLabelsTest, ToastsAndTheTalqeenCaption) {
    EXPECT_EQ(ayahRepeatToast(12, 0), QStringLiteral("بلا تكرار: تكمل التلاوة بعد الآية 12"));
    EXPECT_EQ(ayahRepeatToast(12, -1), QStringLiteral("تكرار الآية 12 بلا توقف"));
    EXPECT_EQ(ayahRepeatToast(12, 5), QStringLiteral("تكرار الآية 12 5 مرات"));
    EXPECT_EQ(talqeenTurnCaption(), QStringLiteral("دورك"));
    // Zero seconds is a present value and must appear, unlike the missing one above.
    EXPECT_EQ(talqeenTurnCaption(0), QStringLiteral("دورك · 0 ث"));
    EXPECT_EQ(talqeenTurnCaption(std::nullopt, QStringLiteral("الآية 4")), QStringLiteral("دورك · الآية 4"));
    EXPECT_EQ(talqeenTurnCaption(7, QStringLiteral("الآية 4")), QStringLiteral("دورك · الآية 4 · 7 ث"));
}

}  // namespace
