/*
 * Pins down the plain text that the two cleaning functions return. The first test sends a table of
 * input and output pairs through one loop, so a further rule needs one more row; the second covers
 * the optional reading of a column. Several rows fix the order of the cleaning steps and not only
 * single results: tags go before references are decoded, and references are decoded one time.
 */
#include "data/study/study_text.h"

#include <gtest/gtest.h>

namespace {

// Every row fails on the same line of the loop, so `what` goes into the message to tell which one
// it was.
struct CleanCase {
    const char* what;
    QString in;
    QString out;
};

TEST(StudyTextTest, CleansEscapesTagsReferencesAndWhiteSpace) {
    const QString nbsp(QChar(0x00A0));
    // A doubled backslash gives the cleaner a backslash and a letter, a single one a real control
    // character. QString() as the expected text also accepts an empty text that is not null, since
    // Qt compares the two as equal.
    const CleanCase cases[] = {
        {"empty stays empty", QString(), QString()},
        {"only spaces", QStringLiteral("   "), QString()},
        {"escaped line break", QStringLiteral("a\\nb"), QStringLiteral("a\nb")},
        {"escaped CR LF, CR and tab", QStringLiteral("x\\r\\ny\\rz\\tw"), QStringLiteral("x\ny\nz w")},
        {"real CR LF and CR", QStringLiteral("a\r\nb\rc"), QStringLiteral("a\nb\nc")},
        {"paragraphs", QStringLiteral("<p>one</p><P>two</P ><p>three</p>"), QStringLiteral("one\ntwo\nthree")},
        {"line-break tags", QStringLiteral("<BR/>x<br >y"), QStringLiteral("x\ny")},
        {"list items", QStringLiteral("<ul><li>a</li><li class=\"x\">b</li></ul>"),
         QStringLiteral("\u2022 a\n\u2022 b")},
        {"table row then text", QStringLiteral("<table><tr><td>x</td><th>y</th></tr></table>more"),
         QStringLiteral("x y\n\nmore")},
        {"decimal reference", QStringLiteral("&#1575;"), QStringLiteral("ا")},
        {"hexadecimal reference", QStringLiteral("&#x627;&#X627;"), QStringLiteral("اا")},
        {"astral code point", QStringLiteral("&#128512;"), QString::fromUcs4(U"\U0001F600", 1)},
        {"zero stays", QStringLiteral("&#0;"), QStringLiteral("&#0;")},
        {"beyond Unicode stays", QStringLiteral("&#1114112;"), QStringLiteral("&#1114112;")},
        {"unlisted name stays", QStringLiteral("&foo;"), QStringLiteral("&foo;")},
        {"names keep their case", QStringLiteral("&AMP;"), QStringLiteral("&AMP;")},
        {"decoded once", QStringLiteral("&amp;lt;"), QStringLiteral("&lt;")},
        {"tags go before references", QStringLiteral("&lt;b&gt;x"), QStringLiteral("<b>x")},
        {"named table", QStringLiteral("&laquo;&quot;&apos;&raquo;&hellip;&rlm;"), QStringLiteral("«\"'»…\u200F")},
        {"no-break space collapses", QStringLiteral("a &nbsp; b"), QStringLiteral("a b")},
        {"no-break space trimmed at a break", QStringLiteral("a&nbsp;<br>&nbsp;b"), QStringLiteral("a\nb")},
        {"five breaks become two", QStringLiteral("a\n\n\n\n\nb"), QStringLiteral("a\n\nb")},
        {"spaces before a break", QStringLiteral("line   \n  next"), QStringLiteral("line\nnext")},
        {"space runs", QStringLiteral("a \t b\t\tc"), QStringLiteral("a b c")},
        {"a < that opens no tag stays", QStringLiteral("1 < 2 and <3"), QStringLiteral("1 < 2 and <3")},
        {"leading no-break space trimmed", nbsp + QStringLiteral("x\n"), QStringLiteral("x")},
    };
    for (const CleanCase& c : cases) EXPECT_EQ(cleanStudyText(c.in), c.out) << c.what;
}

TEST(StudyTextTest, OptionalColumnsDropEmptyAndNullWords) {
    EXPECT_FALSE(cleanOptionalStudyText(QVariant()).has_value());
    EXPECT_FALSE(cleanOptionalStudyText(QStringLiteral("null")).has_value());
    // The column is not empty until its tags and spaces are gone, so emptiness has to be tested
    // after cleaning.
    EXPECT_FALSE(cleanOptionalStudyText(QStringLiteral(" <p> </p> ")).has_value());
    EXPECT_EQ(cleanOptionalStudyText(QStringLiteral(" <b>x</b> ")), QStringLiteral("x"));
    // The null word is matched with its case; any other spelling is ordinary text.
    EXPECT_EQ(cleanOptionalStudyText(QStringLiteral("Null")), QStringLiteral("Null"));
}

}  // namespace
