#include "data/quran/search/quran_search_text.h"

#include "platform/base/errors.h"

#include <gtest/gtest.h>

namespace {

QString u(const char16_t* s) { return QString::fromUtf16(s); }

// Uthmani words (most as the shipped text writes them) and their canonical
// search text, one row or more for each rule of the canonicalisation.
TEST(QuranSearchText, CanonicalFormOfUthmaniWords) {
    struct Case {
        const char16_t* text;
        const char16_t* canonical;
    } cases[] = {
        // White space: none at the start, one unit for any run, none at the end.
        {u"  ذَٰلِكَ \t\u00A0 ٱلْكِتَٰبُ  ", u"ذ\u0670لك الكتاب"},
        // Ignorable bases and annotation marks leave nothing; a lone sign
        // between words leaves a single space.
        {u"فِيهِۚ ۞ هُدىٗ", u"فيه هدي"},
        {u"\u200Fمِّنۢ", u"من"},
        // Digits inside the text become ASCII; the trailing ayah number goes.
        {u"سُورَةٞ ٣ آيَةٞ ٤٥", u"سورة 3 اية"},
        {u"   ١٢٣ ", u""},
        {u"", u""},
        // Alif: with sukun becomes the short alif; with maddah and the
        // rounded zero, alif and hamza; a bare final alif after a hamza unit
        // is the trailing alif unit; an isqat word before a hamza gets one.
        {u"كَفَرُواْ", u"كفرو\u0670"},
        {u"\u0627\u0653\u06DF", u"ا\u0654"},
        {u"مَاءًا", u"ما\u0654\uE004"},
        {u"جَا أَجَلُهُمْ", u"جا\u0654 اجلهم"},
        {u"فَجَا أَحَدٞ", u"فجا\u0654 احد"},
        {u"جَا بِهِ", u"جا به"},
        // Tatweel: with a hamza after a bare yeh it merges into ئ, before an
        // alif it is the hamza unit; without a hamza it joins the letter
        // before.
        {u"خَطِيـَٔةٌ", u"خطئة"},
        {u"بِـَٔايَٰتِنَا", u"ب\u0654اياتنا"},
        {u"بِسْـمِ", u"بسم"},
        // Hamza with a superscript alef after it.
        {u"ءَٰا۬نذَرْتَهُمْ", u"\u0654\u0670انذرتهم"},
        // Waw with a superscript alef and no vowel; teh marbuta stays
        // itself, apart from heh and from the open teh.
        {u"ٱلصَّلَوٰةَ", u"الصل\uE001ة"},
        {u"رَحِمَهُۥ رَحْمَتَ", u"رحمه\u06E5 رحمت"},
        // Yeh forms; a maksura with a superscript alef inside a word only.
        {u"فِے", u"في"},
        {u"ٱلتَّوْرَىٰةَ", u"التور\uE002ة"},
        {u"عَلَىٰ", u"علي"},
        // Superscript alef: short in the listed stems, full elsewhere.
        {u"أُوْلَٰٓئِكَ", u"اول\u0670ئك"},
        {u"اَ۬لرَّحْمَٰنِ", u"الرحم\u0670ن"},
        {u"ٱلْكِتَٰبِ", u"الكتاب"},
        // Small high yeh becomes the small yeh.
        {u"إِبْرَٰهِۧمَ", u"ابراه\u06E6م"},
        {u"اِ۬لْحَمْدُ لِلهِ رَبِّ اِ۬لْعَٰلَمِينَ ١", u"الحمد لله رب العالمين"},
        {u"يَٰٓأَيُّهَا", u"ي\u0670ايها"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuranSearchText::canonicalOf(u(c.text)), u(c.canonical)) << QString::fromUtf16(c.text).toStdString();
        // Both entry points canonicalise alike, with one span per unit.
        const QuranSearchText text = QuranSearchText::of(u(c.text));
        EXPECT_EQ(text.canonical, u(c.canonical));
        EXPECT_EQ(text.starts->size(), text.canonical.size());
        EXPECT_EQ(text.ends->size(), text.canonical.size());
    }
}

TEST(QuranSearchText, SpansPointIntoTheSource) {
    // The merged ئ spans the yeh and the tatweel with its marks.
    const QString khatia = u(u"خَطِيـَٔةٌ");
    const QuranSearchText merged = QuranSearchText::of(khatia);
    ASSERT_EQ(merged.canonical, u(u"خطئة"));
    EXPECT_EQ(khatia.mid(merged.starts->at(2), merged.ends->at(2) - merged.starts->at(2)), u(u"يـَٔ"));

    // A match that ends on a letter with shadda and vowel takes both marks;
    // a tatweel after the last letter is taken too.
    const QString rabbi = u(u"لِلهِ رَبِّ اِ۬لْعَٰلَمِينَ ١");
    const QuranSearchText verse = QuranSearchText::of(rabbi);
    const int r = int(verse.canonical.indexOf(u(u"رب")));
    const auto [from, to] = verse.textRange(r, r + 2);
    EXPECT_EQ(rabbi.mid(from, to - from), u(u"رَبِّ"));

    const QString bism = u(u"بِسْـمِ");
    const QuranSearchText b = QuranSearchText::of(bism);
    const auto [bf, bt] = b.textRange(0, 2);
    EXPECT_EQ(bism.mid(bf, bt - bf), u(u"بِسْـ"));
}

TEST(QuranSearchText, RangeWithoutOffsetsIsAStateError) {
    QuranSearchText text;
    text.source = u(u"رب");
    text.canonical = u(u"رب");
    try {
        text.textRange(0, 1);
        FAIL() << "no error";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "QuranSearchText built without offsets");
    }
}

}  // namespace
