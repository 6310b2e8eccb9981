/*
 * Runs the word repository over asset folders in a temporary directory, with tables built byte by
 * byte and stored brotli-compressed. One test follows a good table through overlapping loads and a
 * replaced file; the other feeds in absent, mislabelled and undecodable files. Both check what
 * load() yields and what asset() holds afterwards.
 */
#include "features/quran_base/services/words/mushaf_word_repository.h"

#include "features/quran_base/services/words/test_support/word_table_bytes.h"
#include "platform/assets/asset_bundle.h"
#include "platform/compress/compression.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

namespace wt = word_table_bytes;

QString assetName() { return QString::fromLatin1(MushafWordRepository::kAssetName); }

TEST(MushafWordRepository, TheTableIsLoadedOnceAndSharedByEveryCaller) {
    TempDir folder;
    // Page 3 has one word, 1:2:1, and two contours with owner entries 1 and 0xFFFF; the last
    // argument of table(), 99, is what artwork() must return.
    wt::Page page{3, 0, {{1, 2, 1}}, {1, 0xFFFF}, {}};
    folder.write(assetName(), Compression::brotliEncode(wt::table({page}, 2, 4, 99)));
    AssetBundle bundle(folder.path());
    MushafWordRepository words(&bundle);
    EXPECT_FALSE(words.asset());
    testing_support::Running<MushafWordAssetRef> first(words.load());
    // The second load is requested before the first is waited on, so the two overlap and must
    // still end in one table.
    testing_support::Running<MushafWordAssetRef> second(words.load());
    const MushafWordAssetRef table = first.wait();
    ASSERT_TRUE(table);
    EXPECT_EQ(second.wait(), table);
    EXPECT_EQ(words.asset(), table);
    EXPECT_EQ(table->artwork(), 99u);
    EXPECT_EQ(table->pages(), QList<int>{3});
    EXPECT_EQ(table->page(3)->words[0].key.toString(), QStringLiteral("1:2:1"));

    // Replacing the file changes nothing for the rest of the run.
    folder.write(assetName(), QByteArray("gone"));
    EXPECT_EQ(awaitTask(words.load()), table);
    EXPECT_EQ(words.revision.value(), 0);
}

TEST(MushafWordRepository, AMissingOrBadTableIsSaidOnceAndLeavesNoTable) {
    struct Case {
        std::optional<QByteArray> stored;
        const char* said;
    } cases[] = {
        {std::nullopt, "mushaf words: asset not found"},
        {Compression::brotliEncode(QByteArray("MWRX0000000000000000")), "mushaf words: not a mushaf word asset"},
        {QByteArray("\x01\x02\x03 not brotli"), "mushaf words: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        TempDir folder;
        if (c.stored) folder.write(assetName(), *c.stored);
        AssetBundle bundle(folder.path());
        MushafWordRepository words(&bundle);
        DebugCapture log;
        EXPECT_FALSE(awaitTask(words.load()));
        EXPECT_FALSE(awaitTask(words.load()));
        // The count covers both loads above, so a repository that logged each failed load would
        // give 2.
        EXPECT_EQ(log.count(QStringLiteral("mushaf words: ")), 1);
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.said)));
        EXPECT_FALSE(words.asset());
    }
}

}  // namespace
