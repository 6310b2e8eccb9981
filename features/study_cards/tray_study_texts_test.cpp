/*
 * Checks both text builders on hand-made records, with and without their optional parts.
 */
#include "features/study_cards/tray_study_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(TrayStudyTexts, CopyTextAndBookCaption) {
    // The third ayah shares no two-word run with the card's ayah. It is then grouped under its own
    // whole text and still counted, hence the 3 in the first line.
    const QList<SimilarAyahEntry> entries{
        {2, 5, QStringLiteral("أولئك على هدى من ربهم"), QStringLiteral("البقرة")},
        {31, 5, QStringLiteral("أولئك على هدى من ربهم وأولئك"), QStringLiteral("لقمان")},
        {3, 7, QStringLiteral("كلمات لا تشترك"), QStringLiteral("آل عمران")}};
    const std::optional<QString> copy =
        trayMutashabihatCopyText(entries, QStringLiteral("أولئك على هدى من ربهم وأولئك هم"));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->startsWith(QStringLiteral("المتشابهات (3):\n\n"))) << copy->toStdString();
    EXPECT_TRUE(copy->contains(QStringLiteral("  لقمان · 5\n  أولئك على هدى من ربهم وأولئك\n")));
    EXPECT_FALSE(trayMutashabihatCopyText({}, QStringLiteral("نص")));

    AsbabBookEntry e{QStringLiteral("أسباب النزول"), QStringLiteral("الواحدي"), 468, QStringLiteral("نص"), 5, 7};
    EXPECT_EQ(trayAsbabBookLabel(e), QStringLiteral("أسباب النزول، الواحدي (ت 468 هـ) · الآيات 5 إلى 7 في مصحف حفص"));
    // Without a year and with equal ends, the brackets and the span must vanish together with
    // their separators.
    e.deathYear.reset();
    e.toAyah = 5;
    EXPECT_EQ(trayAsbabBookLabel(e), QStringLiteral("أسباب النزول، الواحدي"));
}

}  // namespace
