/*
 * Pins the exact wording of shared messages, the removal of a trailing ayah number and the https
 * rule for links. The functions are called with explicit texts and sites, so the stored site
 * preference plays no part.
 */
#include "features/share/share_texts.h"

#include <gtest/gtest.h>

TEST(ShareTextsTest, MessageNamesTheAyahOrPassageAndDropsOnlyASingleAyahsNumber) {
    const QString link = QStringLiteral("https://example.test/quran/2/255");
    // Everything after the first line is the same in each case: a blank line, the program line,
    // then the link.
    const QString tail = QStringLiteral("\n\nمن تطبيق «Sabelune» · رواية قالون\n") + link;
    // The blank text in the second case must vanish without leaving a double space, while the
    // numbers inside the passage stay. In the third only one text remains, so the range 5 to 6
    // shrinks to 5.
    const struct {
        const char* name;
        QStringList texts;
        int first;
        std::optional<int> last;
        QString firstLine;
    } cases[] = {
        {"single ayah",
         {QStringLiteral("ٱللَّهُ لَآ إِلَٰهَ إِلَّا هُوَ ٢٥٥")},
         255,
         std::nullopt,
         QStringLiteral("﴿ٱللَّهُ لَآ إِلَٰهَ إِلَّا هُوَ﴾ [البقرة: 255]")},
        {"passage with a blank",
         {QStringLiteral("أ ١"), QStringLiteral("  "), QStringLiteral("ب ٣")},
         1,
         3,
         QStringLiteral("﴿أ ١ ب ٣﴾ [البقرة: 1-3]")},
        {"passage of one kept text", {QStringLiteral("أ ٥"), QString()}, 5, 6, QStringLiteral("﴿أ﴾ [البقرة: 5]")},
        {"last equal to first", {QStringLiteral("أ 7")}, 7, 7, QStringLiteral("﴿أ﴾ [البقرة: 7]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ayahShareMessage(c.texts, c.first, c.last, link, QStringLiteral("البقرة")), c.firstLine + tail);
    }
    // With an empty link the message ends at the program line, with no line feed after it.
    EXPECT_FALSE(ayahShareMessage({QStringLiteral("أ")}, 1, std::nullopt, QString(), QStringLiteral("س"))
                     .contains(QStringLiteral("قالون\n")));
}

TEST(ShareTextsTest, TrailingNumberPattern) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("نص ٢٥٥"), QStringLiteral("نص")},
        {QStringLiteral("نص ٢٥٥\u00A0"), QStringLiteral("نص")},
        {QStringLiteral("نص 12"), QStringLiteral("نص")},
        {QStringLiteral("نص ۱۲"), QStringLiteral("نص ۱۲")},  // extended digits stay
        {QStringLiteral("١ نص"), QStringLiteral("١ نص")},
        {QStringLiteral("نص ٣\n"), QStringLiteral("نص")},
    };
    for (const auto& c : cases) EXPECT_EQ(withoutAyahNumber(c.in), c.out) << c.in.toStdString();
}

TEST(ShareTextsTest, LinkNeedsAnHttpsSite) {
    EXPECT_EQ(ayahLink(QStringLiteral("https://example.test/"), 2, 255),
              QStringLiteral("https://example.test/quran/2/255"));
    // A refused site gives an empty link, not a relative path.
    EXPECT_EQ(ayahLink(QStringLiteral("http://example.test"), 2, 255), QString());
    EXPECT_EQ(ayahLink(QString(), 2, 255), QString());
}
