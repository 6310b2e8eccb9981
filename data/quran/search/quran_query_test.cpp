#include "data/quran/search/quran_query.h"

#include "data/quran/search/quran_search_text.h"

#include <gtest/gtest.h>

namespace {

QString u(const char16_t* s) { return QString::fromUtf16(s); }

std::optional<QuranMatchShape> shapeIn(const char16_t* verse, const char16_t* query) {
    const auto q = QuranQuery::compile(u(query));
    if (!q) return std::nullopt;
    return matchShapeIn(QuranSearchText::canonicalOf(u(verse)), *q);
}

TEST(QuranQuery, CleansAndDecidesWhatIsSearchable) {
    struct Case {
        const char16_t* raw;
        const char16_t* cleaned;
        bool searchable;
    } cases[] = {
        {u"بِسْـمِ", u"بسم", true},
        {u"  يا\u00A0\u00A0 أيها\t", u"يا أيها", true},
        {u"\u200Fالله\uFEFF", u"الله", true},
        {u"ب", u"ب", false},
        {u"ب َ", u"ب", false},
        {u"ُ ّ ْ", u"", false},
        {u"٧", u"7", true},
        {u"۱۲", u"12", true},
        {u"ب ت", u"ب ت", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cleanQuranQuery(u(c.raw)), u(c.cleaned));
        EXPECT_EQ(isSearchableQuranQuery(u(c.raw)), c.searchable) << QString::fromUtf16(c.raw).toStdString();
    }
    EXPECT_FALSE(QuranQuery::compile(u(u"ًٌٍ")).has_value());
    EXPECT_TRUE(QuranQuery::compile(u(u"يا أيها"))->isPhrase());
    EXPECT_FALSE(QuranQuery::compile(u(u"الرحمن"))->isPhrase());
}

TEST(QuranQuery, MatchesEverydaySpellingAgainstTheUthmaniText) {
    using S = QuranMatchShape;
    struct Case {
        const char16_t* verse;
        const char16_t* query;
        std::optional<S> shape;
    } cases[] = {
        {u"اَ۬لرَّحْمَٰنِ اِ۬لرَّحِيمِ ٢", u"الرحمن", S::wholeWord},
        {u"اَ۬لرَّحْمَٰنِ اِ۬لرَّحِيمِ ٢", u"الرحمان", S::wholeWord},
        {u"وَيُقِيمُونَ اَ۬لصَّلَوٰةَ", u"الصلاة", S::wholeWord},
        {u"وَيُقِيمُونَ اَ۬لصَّلَوٰةَ", u"الصلوة", S::wholeWord},
        // The typed second lam may be missing in the text.
        {u"وَالَّيْلِ إِذَا يَغْشَىٰ", u"الليل", S::wholeWord},
        {u"فِے قُلُوبِهِم مَّرَضٞ", u"قل", S::partial},
        // Inside a longer word and as a word: the whole word counts.
        {u"فِے قُلُوبِهِم قُلْ", u"قل", S::wholeWord},
        {u"ذَٰلِكَ اَ۬لْكِتَٰبُ", u"الكتب", std::nullopt},
        {u"ذَٰلِكَ اَ۬لْكِتَٰبُ", u"الكتاب", S::wholeWord},
        {u"ذَٰلِكَ اَ۬لْكِتَٰبُ", u"ذلك الكتاب", S::wholeWord},
        // The phrase also matches where the text writes no space.
        {u"يَٰٓأَيُّهَا اَ۬لنَّاسُ", u"يا أيها", S::wholeWord},
        // A kaf before the match is a proclitic only for three letters or more.
        {u"كَمَثَلِ", u"مث", S::partial},
        {u"كَمَثَلِ", u"مثل", S::wholeWord},
        {u"فَبِالْكِتَٰبِ", u"كتاب", S::wholeWord},
        {u"بِأَصْحَٰبِ اِ۬لْفِيلِۖ ١", u"الفيل", S::wholeWord},
        // A small yeh stands for a typed yeh; a final doubled yeh may lose
        // its last yeh at the end of a word.
        {u"وَالنَّبِيِّۦنَ", u"النبيين", S::wholeWord},
        {u"عَلِيٌّ", u"عليي", S::wholeWord},
        {u"عَلِيٌّ حَكِيمٞ", u"عليي حكيم", S::wholeWord},
        {u"عَلِيمٌ", u"عليي", std::nullopt},
        // Typed marks and tatweel are cleaned away.
        {u"بِسْمِ اِ۬للَّهِ", u"بِسْـمِ", S::wholeWord},
        {u"سُورَةٞ ٣", u"٣", std::nullopt},
        {u"سُورَةٞ ٣ آيَةٞ", u"3", S::wholeWord},
        // Teh marbuta, in ayahs of the shipped text. 31:2 and 7:55: the closed
        // and the open teh are whole words.
        {u"هُدىٗ وَرَحْمَةٗ لِّلْمُحْسِنِينَ ٢", u"رحمة", S::wholeWord},
        {u"إِنَّ رَحْمَتَ اَ۬للَّهِ قَرِيبٞ مِّنَ اَ۬لْمُحْسِنِينَۖ ٥٥", u"رحمة", S::wholeWord},
        {u"إِنَّ رَحْمَتَ اَ۬للَّهِ قَرِيبٞ مِّنَ اَ۬لْمُحْسِنِينَۖ ٥٥", u"رحمة الله", S::wholeWord},
        {u"رَحْمَتُ اُ۬للَّهِ وَبَرَكَٰتُهُۥ عَلَيْكُمْ", u"رحمة", S::wholeWord},
        // 7:151: an open teh inside a word is not a teh marbuta.
        {u"وَأَدْخِلْنَا فِے رَحْمَتِكَۖ", u"رحمة", std::nullopt},
        // 6:17 "he had mercy on him" and 9:72 "he will have mercy on them"
        // hold a heh, not a teh marbuta.
        {u"يَوْمَئِذٖ فَقَدْ رَحِمَهُۥۖ وَذَٰلِكَ", u"رحمة", std::nullopt},
        {u"أُوْلَٰٓئِكَ سَيَرْحَمُهُمُ اُ۬للَّهُۖ", u"رحمة", std::nullopt},
        {u"يَوْمَئِذٖ فَقَدْ رَحِمَهُۥۖ وَذَٰلِكَ", u"رحمه", S::wholeWord},
        // A heh typed for the teh marbuta finds it, never as the word.
        {u"هُدىٗ وَرَحْمَةٗ لِّلْمُحْسِنِينَ ٢", u"رحمه", S::partial},
        {u"وَيُقِيمُونَ اَ۬لصَّلَوٰةَ", u"الصلاه", S::partial},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shapeIn(c.verse, c.query), c.shape)
            << QString::fromUtf16(c.verse).toStdString() << " / " << QString::fromUtf16(c.query).toStdString();
    EXPECT_EQ(toString(QuranMatchShape::wholeWord), QStringLiteral("QuranMatchShape.wholeWord"));
    EXPECT_EQ(toString(QuranMatchShape::partial), QStringLiteral("QuranMatchShape.partial"));
}

TEST(QuranQuery, TypedSyntaxIsOnlyLetters) {
    // Characters that mean something to the pattern engine are matched as
    // themselves and never break compilation.
    for (const char16_t* raw : {u"(", u"a|b", u".*", u"[x]", u"\\", u"$^", u"😀😀"}) {
        const auto q = QuranQuery::compile(u(raw));
        ASSERT_TRUE(q.has_value());
        EXPECT_FALSE(q->pattern().find(u(u"abc xyz")).has_value()) << QString::fromUtf16(raw).toStdString();
        EXPECT_TRUE(q->pattern().find(u(u"abc ") + u(raw) + u(u" xyz")).has_value())
            << QString::fromUtf16(raw).toStdString();
    }
}

TEST(QuranQuery, HighlightRangesCoverTheWordsAsPrinted) {
    const QString verse = QString::fromUtf16(u"إِيَّاكَ نَعْبُدُ وَإِيَّاكَ نَسْتَعِينُۖ ٤");
    const auto q = QuranQuery::compile(u(u"اياك"));
    QStringList found;
    for (const auto& [from, to] : findQuranMatches(verse, *q)) found.append(verse.mid(from, to - from));
    EXPECT_EQ(found, (QStringList{u(u"إِيَّاكَ"), u(u"إِيَّاكَ")}));
    EXPECT_TRUE(findQuranMatches(verse, *QuranQuery::compile(u(u"الفيل"))).isEmpty());
}

}  // namespace
