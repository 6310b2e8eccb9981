#include "data/quran/fahras_tab_labels.h"

#include <gtest/gtest.h>

namespace {

using namespace FahrasText;

QString u(const char16_t* text) { return QString::fromUtf16(text); }

TEST(FahrasTextTest, PhrasesAreFoundByTheirMatchingForm) {
    struct Case {
        const char16_t* target;
        const char16_t* verse;
        const char16_t* phrase;  // none when null
    };
    const Case cases[] = {
        // Two words that spell the target, with the verse's own marks.
        {u"بسم الله", u"بِسْمِ اِ۬للَّهِ اِ۬لرَّحْمَٰنِ", u"بِسْمِ اِ۬للَّهِ"},
        // Alef forms and teh marbuta fold; a two-letter target matches only exactly.
        {u"سورة", u"أَنزَلْنَٰهَا سُورَةٌ", u"سُورَةٌ"},
        {u"لا", u"لَا رَيْبَ", u"لَا"},
        {u"لا", u"لَاكِنِ اِ۬لرَّسُولُ", nullptr},
        // One letter never yields a phrase.
        {u"ق", u"قٓ وَالْقُرْءَانِ", nullptr},
        // From four letters on a phrase may run past the target; below
        // four it must spell it exactly.
        {u"الحمدل", u"اِ۬لْحَمْدُ لِلهِ", u"اِ۬لْحَمْدُ لِلهِ"},
        {u"الح", u"اِ۬لْحَمْدُ لِلهِ", nullptr},
        // A long target is compared on its first twelve units only.
        {u"الرحمن الرحيم مالك يوم الدين", u"اَ۬لرَّحْمَٰنِ اِ۬لرَّحِيمِ مَلِكِ", u"اَ۬لرَّحْمَٰنِ اِ۬لرَّحِيمِ"},
        {u"سورة", u"   ", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extractVocalizedPhrase(u(c.target), u(c.verse)),
                  c.phrase ? std::optional<QString>(u(c.phrase)) : std::nullopt)
            << u(c.target).toStdString();
}

TEST(FahrasTextTest, TheFirstVocalisedFormInTextOrderIsTaken) {
    const QStringList verses{
        u(u"سورة بلا تشكيل"),        // unvocalised: passed over
        u(u"۞ وَإِذَا مَا أُنزِلَتْ سُورَةٞ"),  // a lone rub-el-hizb is no word
        u(u"فِي سُورَةِ اِ۬لنُّورِ"),
    };
    EXPECT_EQ(findVocalizedLexeme(verses, u(u"سورة")), u(u"سُورَةٞ"));
    EXPECT_EQ(findVocalizedLexeme(verses, u(u"نقزة")), u(u"نقزة")) << "a word the text lacks comes back plain";
    EXPECT_EQ(findVocalizedLexeme(verses, u(u"ًٌ")), u(u"ًٌ")) << "nothing left after matching";
    // Words that begin with the letters, or are a piece of them, are other words.
    const QStringList others{u(u"ثُمَّ جَزَآءُ حِزْبُهُۥ سُوٓءَ")};
    for (const char16_t* word : {u"ثمن", u"جزء", u"حزب", u"سورة"})
        EXPECT_EQ(findVocalizedLexeme(others, u(word)), u(word)) << u(word).toStdString();
    EXPECT_EQ(findVocalizedLexeme({u(u"حِزْبُهُۥ"), u(u"أُوْلَٰٓئِكَ حِزْبُ اُ۬للَّهِ")}, u(u"حزب")), u(u"حِزْبُ"));

    const FahrasTabLabels labels = resolveTabLabels({u(u"أُنزِلَتْ سُورَةٞ"), u(u"جُزْءٞ مَّقْسُومٌ"), u(u"بِثَمَنٖ")});
    EXPECT_EQ(labels, (FahrasTabLabels{u(u"سُورَةٞ"), u(u"نقزة"), u(u"جُزْءٞ"), u(u"حزب"), u(u"ثمن")}));
    EXPECT_TRUE(hasTashkeel(labels.surah));
    EXPECT_FALSE(hasTashkeel(labels.naqza));
    EXPECT_EQ(tabCaption(u(u"  "), u(u"حزب")), u(u"حزب"));
}

TEST(FahrasTextTest, ThumnTitlesPreferTheMushafsOwnWriting) {
    const QString ayah = u(u"وَإِذْ قَالَ رَبُّكَ لِلْمَلَٰٓئِكَةِ إِنِّي جَاعِلٞ فِي اِ۬لْأَرْضِ خَلِيفَةٗۖ قَالُوٓاْ أَتَجْعَلُ فِيهَا");
    struct Case {
        const char16_t* title;
        std::optional<QString> ayah;
        QString shown;
    };
    const Case cases[] = {
        // A vocalised title stays, whatever the ayah says.
        {u" قَالَ رَبُّكَ ", ayah, u(u"قَالَ رَبُّكَ")},
        // The ayah's words that spell the title.
        {u"قال ربك", ayah, u(u"قَالَ رَبُّكَ")},
        // A title the ayah does not spell: its opening words, 4 for one
        // word, one more than the title's for more, at most ten.
        {u"كلمة", ayah, u(u"وَإِذْ قَالَ رَبُّكَ لِلْمَلَٰٓئِكَةِ")},
        {u"كلمة من عنوان بخمس", ayah, u(u"وَإِذْ قَالَ رَبُّكَ لِلْمَلَٰٓئِكَةِ إِنِّي")},
        {u"واحد اثنان ثلاثة أربعة خمسة ستة سبعة ثمانية تسعة عشرة أحد اثنا", ayah,
         u(u"وَإِذْ قَالَ رَبُّكَ لِلْمَلَٰٓئِكَةِ إِنِّي جَاعِلٞ فِي اِ۬لْأَرْضِ خَلِيفَةٗۖ قَالُوٓاْ")},
        // Without marks in the ayah or without an ayah, the title trimmed.
        {u" كلمة ", u(u"نص بلا حركات"), u(u"كلمة")},
        {u"كلمة", std::nullopt, u(u"كلمة")},
    };
    for (const Case& c : cases) EXPECT_EQ(displayThumnTitle(u(c.title), c.ayah), c.shown) << u(c.title).toStdString();
    EXPECT_EQ(openingWordsFromAyah(u(u"أ"), u(u"  ")), QString());
}

TEST(FahrasTextTest, TabsShowThePlainWords) {
    EXPECT_EQ(stripTashkeel(u(u" سُورَةٌ ")), u(u"سورة"));
    EXPECT_EQ(plainTabWord(u(u"َّ"), u(u"ثمن")), u(u"ثمن")) << "marks alone strip to nothing";
    const FahrasTabLabels found{u(u"سُورَةٌ"), u(u"نقزة"), u(u"جُزْءٌ"), u(u"ِ"), u(u"ثُمُنٌ")};
    EXPECT_EQ(found.forUiTabs(), (FahrasTabLabels{u(u"سورة"), u(u"نقزة"), u(u"جزء"), u(u"حزب"), u(u"ثمن")}));
}

}  // namespace
