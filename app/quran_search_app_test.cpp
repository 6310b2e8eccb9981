#include "app/test_support/assembled_app.h"

#include "data/quran/quran_repository.h"

#include <gtest/gtest.h>

namespace {

QStringList keysOf(const QList<VerseModel>& verses) {
    QStringList keys;
    for (const VerseModel& v : verses) keys.append(QStringLiteral("%1:%2").arg(v.surahNum).arg(v.ayahNum));
    return keys;
}

// The running program searches the shipped text through the registry: the
// ayahs that write "سُلَيْمَٰن", read from quran.db, are found under the
// everyday spelling, and "the book" misspelt gets the Quran's spelling.
TEST(QuranSearchAppTest, TheRegistrySearchesTheShippedText) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    QuranRepository& quran = Registry::instance().find<QuranRepository>();

    const QuranVerseSearch sulayman = awaitTask(quran.searchVersesDetailed(QString::fromUtf16(u"سليمان")), 30000);
    EXPECT_EQ(keysOf(sulayman.verses),
              QString::fromLatin1("2:101 4:162 6:85 21:77 21:78 21:80 27:15 27:16 27:17 27:18 27:30 27:37 27:46 "
                                  "34:12 38:29 38:33")
                  .split(u' '));
    EXPECT_EQ(sulayman.wholeWordCount, 16);

    const QuranVerseSearch book = awaitTask(quran.searchVersesDetailed(QString::fromUtf16(u"الكتب")), 30000);
    ASSERT_FALSE(book.near.isEmpty());
    EXPECT_TRUE(book.near[0].forms.contains(QString::fromUtf16(u"اَ۬لْكِتَٰبُ")));
    EXPECT_TRUE(keysOf(book.near[0].verses).contains(QStringLiteral("2:1")));
}

}  // namespace
