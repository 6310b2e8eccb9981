/*
 * Checks the search form on single texts, then title searches done the way a filter does them, and
 * last the cutting of long queries. The cutting test also measures time, because its inputs are
 * large enough to show work that grows badly with the length of a paste.
 */
#include "core/text/arabic_search_normalizer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

// Both texts end at their first zero unit, as fromUtf16 is given no length, so a case cannot
// contain U+0000.
struct Case {
    const char16_t* input;
    const char16_t* expected;
};

TEST(ArabicSearchNormalizerTest, FoldsAsTheFiltersNeed) {
    const Case cases[] = {
        // Marks, tatweel, direction marks and spaces only: nothing left.
        {u"\u064E\u0651 \u0640\u200F\u00A0\t", u""},
        // Three spellings of one word meet.
        {u"أُولَٰٓئِكَ", u"وليك"},
        {u"اولئك", u"وليك"},
        {u"أولئك", u"وليك"},
        // Digits of either style become ASCII.
        {u"سورة ١٢", u"سوره 12"},
        {u"سورة ۱۲", u"سوره 12"},
        {u"Surah 12", u"surah 12"},
        // Runs of white space (tab, no-break spaces) become one space.
        {u"Al\t\u00A0\u00A0Fatiha", u"al fatiha"},
        {u"  \u3000الفاتحة\u2028  ", u"لفتحه"},
        // Yeh forms and hamza carriers fold; hamza on the line goes.
        {u"ى ے ۓ ی ئ ؤ سماء", u"ي ي ي ي ي و سم"},
        {u"ٱلرَّحْمَٰنِ", u"لرحمن"},
        // ZWNJ and ZWJ stay.
        {u"a\u200Cb\u200Dc", u"a\u200Cb\u200Dc"},
        // The Quranic signs and the word joiner go.
        {u"ذَٰلِكَ\u06DA\u2060\uFEFF", u"ذلك"},
        {u"ÄÖ", u"äö"},
    };
    for (const Case& c : cases) {
        const QString input = QString::fromUtf16(c.input);
        EXPECT_EQ(normalizeArabicForQuranSearch(input), QString::fromUtf16(c.expected)) << input.toStdString();
    }
}

TEST(ArabicSearchNormalizerTest, QueriesFindTitlesAcrossDigitStylesAndCase) {
    // Both sides are normalised, or "12" would not be found in a title written with Arabic digits.
    const auto finds = [](const QString& title, const QString& query) {
        return normalizeArabicForQuranSearch(title).contains(normalizeArabicForQuranSearch(query));
    };
    EXPECT_TRUE(finds(QStringLiteral("الجزء 12"), QString::fromUtf16(u"الجزء ١٢")));
    EXPECT_TRUE(finds(QString::fromUtf16(u"الجزء ١٢"), QStringLiteral("12")));
    EXPECT_TRUE(finds(QStringLiteral("Morning Adhkar"), QStringLiteral("morning")));
    EXPECT_TRUE(finds(QString::fromUtf16(u"سُورَةُ البَقَرَةِ"), QString::fromUtf16(u"بقره")));
    // Guards against a form that folds too much: an empty query would be found in every title.
    EXPECT_FALSE(finds(QStringLiteral("Morning Adhkar"), QStringLiteral("evening")));
}

TEST(ArabicSearchNormalizerTest, ALongQueryIsCutToWhatASearchUses) {
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // An emoji takes two UTF-16 units but counts as one character, so 100 of them keep 200 units.
    // The pasted word is 6 letters and a space, and spaces count too: 14 repeats make 98
    // characters and two more letters fill the 100.
    const struct {
        const char* name;
        QString typed;
        QString kept;
    } cases[] = {
        {"a word with its marks", QStringLiteral("مُحَمَّدٌ"), QStringLiteral("مُحَمَّدٌ")},
        {"marks beyond three on a letter", QStringLiteral("ب") + QString(20000, QChar(0x0651)),
         QStringLiteral("ب") + QString(3, QChar(0x0651))},
        {"characters outside the first plane, whole", emoji.repeated(50000), emoji.repeated(kMaxSearchQueryLetters)},
        {"a long paste", QStringLiteral("طرابلس ").repeated(150000),
         QStringLiteral("طرابلس ").repeated(150000).left(kMaxSearchQueryLetters)},
        {"nothing", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Started after the table is built, so that making the huge inputs is not timed.
        QElapsedTimer clock;
        clock.start();
        const QString kept = boundedSearchQuery(c.typed);
        EXPECT_LT(clock.elapsed(), 100);
        EXPECT_EQ(kept, c.kept);
    }
}

}  // namespace
