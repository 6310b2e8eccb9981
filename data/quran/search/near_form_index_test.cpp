#include "data/quran/search/near_form_index.h"

#include "data/quran/search/test_support/shipped_verses.h"

#include <gtest/gtest.h>

namespace {

QString u(const char16_t* s) { return QString::fromUtf16(s); }

TEST(NearFormIndex, KeysIgnoreAlifsMarksAndSeats) {
    struct Case {
        const char16_t* word;
        const char16_t* key;
    } cases[] = {
        {u"ٱلْكِتَٰبِ", u"لكتب"},   {u"الكتب", u"لكتب"}, {u"أُوْلَٰٓئِكَ", u"ولءك"}, {u"هُدىٗ", u"هدي"},
        {u"ٱلصَّلَوٰةَ", u"لصلوه"}, {u"۞", u""},         {u"ۖ", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(alifBlindKey(u(c.word)), u(c.key));
    EXPECT_EQ(quranWordSkeleton(u(u"بِسْـمِ")), u(u"بسم"));
}

// Four short texts made of Quran words, with a made-up spelling "the
// writer" that shares the key of "the book".
class NearFormIndexTest : public ::testing::Test {
protected:
    NearFormIndex index = NearFormIndex::build(QStringList{
        QString::fromUtf16(u"اَ۬لْكَٰتِبُ لَا رَيْبَۖ ١"),
        QString::fromUtf16(u"ذَٰلِكَ اَ۬لْكِتَٰبُ اِ۬لْكِتَٰبُ ٢"),
        QString::fromUtf16(u"اِ۬لْكِتَٰبُ وَالْكُتُبِ اِ۬لْكِتَٰبُ ٣"),
        QString::fromUtf16(u"اَ۬لْكُتُبُ ٤"),
    });

    QList<NearForm> near(const char16_t* query) { return index.lookup(*QuranQuery::compile(u(query))); }
};

TEST_F(NearFormIndexTest, OffersTheSpellingsThePatternMisses) {
    const QList<NearForm> found = near(u"الكتب");
    ASSERT_EQ(found.size(), 2);
    // Two spellings with one canonical form are one group, shown under the
    // more frequent one; a word twice in a verse counts twice, the verse once.
    EXPECT_EQ(found[0].form, u(u"اِ۬لْكِتَٰبُ"));
    EXPECT_EQ(found[0].forms, (QSet<QString>{u(u"اَ۬لْكِتَٰبُ"), u(u"اِ۬لْكِتَٰبُ")}));
    EXPECT_EQ(found[0].count, 4);
    EXPECT_EQ(found[0].verses, (QList<int>{1, 2}));
    // Met first but rarer, so second; "اَ۬لْكُتُبُ", which the query matches,
    // is in no group.
    EXPECT_EQ(found[1].form, u(u"اَ۬لْكَٰتِبُ"));
    EXPECT_EQ(found[1].count, 1);
    EXPECT_EQ(found[1].verses, (QList<int>{0}));
}

TEST_F(NearFormIndexTest, NothingForPhrasesShortKeysOrUnknownWords) {
    EXPECT_TRUE(near(u"الكتب لا").isEmpty());
    EXPECT_TRUE(near(u"لا").isEmpty());
    EXPECT_TRUE(near(u"اذا").isEmpty());
    EXPECT_TRUE(near(u"قلم").isEmpty());
    EXPECT_FALSE(near(u"الكتاب").isEmpty());
}

// The forms of one key, gathered for a search asked before the whole index
// is built, are offered exactly as the whole index offers them: over the
// shipped text, for words with alif, yeh, teh marbuta and hamza seats, ones
// with no near forms and a key the text does not hold.
TEST(NearFormIndexShipped, OneKeyOffersWhatTheWholeIndexOffers) {
    const QStringList& texts = shippedVerseTexts();
    ASSERT_EQ(texts.size(), 6214) << "the build has not written the Quran text into SABELUNE_DATA_DIR";
    const NearFormIndex whole = NearFormIndex::build(texts);
    int offered = 0;
    for (const char16_t* raw : {u"الكتب", u"الكتاب", u"رحمة", u"رحمه", u"الصلاة", u"الصلوة", u"موسى", u"موسي", u"مؤمن",
                                u"السماء", u"شيء", u"ابراهيم", u"نور", u"الرحمان", u"قلم", u"زيتونة"}) {
        const auto query = QuranQuery::compile(u(raw));
        ASSERT_TRUE(query);
        const QList<NearForm> expected = whole.lookup(*query);
        const QList<NearForm> got = NearFormIndex::buildOfKey(texts, alifBlindKey(query->text())).lookup(*query);
        const std::string label = u(raw).toStdString();
        ASSERT_EQ(got.size(), expected.size()) << label;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].form, expected[i].form) << label;
            EXPECT_EQ(got[i].forms, expected[i].forms) << label;
            EXPECT_EQ(got[i].count, expected[i].count) << label;
            EXPECT_EQ(got[i].verses, expected[i].verses) << label;
        }
        offered += int(got.size());
    }
    // Seven groups over these words when this was written: not a vacuous comparison.
    EXPECT_GE(offered, 5) << "the words above should have near forms to compare";
    EXPECT_EQ(NearFormIndex::buildOfKey(texts, QString()).keyCount(), 0);
}

}  // namespace
