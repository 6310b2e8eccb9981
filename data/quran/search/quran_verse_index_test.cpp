#include "data/quran/search/quran_verse_index.h"

#include "data/quran/search/quran_search_text.h"

#include "data/quran/search/test_support/shipped_verses.h"

#include <gtest/gtest.h>

namespace {

// The canonical text of every shipped verse, in verse order.
const QStringList& shippedCanonical() {
    static const QStringList canonical = [] {
        QStringList out;
        for (const QString& text : shippedVerseTexts()) out.append(QuranSearchText::canonicalOf(text));
        return out;
    }();
    return canonical;
}

// Skipping verses and matching distinct words are shortcuts: over the whole
// text they find exactly what matching every verse finds, and so does an
// index without what narrows a search.
TEST(QuranVerseIndexTest, ShortcutsFindWhatMatchingEveryVerseFinds) {
    const QStringList& canonical = shippedCanonical();
    ASSERT_EQ(canonical.size(), 6214) << "the build has not written the Quran text into SABELUNE_DATA_DIR";
    const QuranVerseIndex index = QuranVerseIndex::build(canonical);
    const QuranVerseIndex unnarrowed = QuranVerseIndex::buildUnnarrowed(canonical);
    ASSERT_TRUE(index.isNarrowed());
    ASSERT_FALSE(unnarrowed.isNarrowed());
    // Letters of every class: alif and hamza seats, waw, yeh (the prophet's
    // with its hamza), noon, heh and teh marbuta, the optional lam and yeh.
    const char16_t* queries[] = {u"نور",  u"موسى",      u"الله",       u"من",    u"يا أيها", u"الصلاة",   u"رحمة",
                                 u"رحمه", u"رحمة الله", u"النبي",      u"الليل", u"عليي",    u"السماوات", u"ابراهيم",
                                 u"سماء", u"مؤمن",      u"لا إله إلا", u"شيء",   u"الرحمان", u"قل"};
    for (const char16_t* raw : queries) {
        const auto query = QuranQuery::compile(QString::fromUtf16(raw));
        ASSERT_TRUE(query);
        QList<int> whole, partial;
        for (qsizetype v = 0; v < canonical.size(); ++v)
            if (const auto shape = matchShapeIn(canonical.at(v), *query))
                (*shape == QuranMatchShape::wholeWord ? whole : partial).append(int(v));
        const std::string label = QString::fromUtf16(raw).toStdString();
        EXPECT_FALSE(whole.isEmpty() && partial.isEmpty()) << label;
        const QList<int> candidates = index.candidates(*query);
        for (const QList<int>* found : {&whole, &partial})
            for (const int v : *found)
                EXPECT_TRUE(std::binary_search(candidates.cbegin(), candidates.cend(), v)) << label << " skips " << v;
        EXPECT_EQ(unnarrowed.candidates(*query).size(), canonical.size()) << label;
        if (query->isPhrase()) continue;
        for (const QuranVerseIndex* words : {&index, &unnarrowed}) {
            const QuranVerseIndex::Found found = words->findWord(*query);
            EXPECT_EQ(found.wholeWord, whole) << label << (words == &index ? "" : " unnarrowed");
            EXPECT_EQ(found.partial, partial) << label << (words == &index ? "" : " unnarrowed");
        }
    }
}

}  // namespace
