/*
 * Runs the page functions and the ayah store over a preferences file in a temporary folder,
 * seeding and reading the raw string lists under the two keys to see what was really written. The
 * revision counter belongs to the process, not to the fixture, so it carries over from one test to
 * the next.
 */
#include "data/quran/mushaf_bookmarks.h"

#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

const QString kPages = QString::fromLatin1(mushaf_bookmarks::kPagesKey);
const QString kAyahs = QString::fromLatin1(mushaf_bookmarks::kAyahsKey);

class MushafBookmarksTest : public ::testing::Test {
protected:
    // Tests take this first and expect differences from it, never fixed numbers.
    int revision() const { return mushafPageBookmarksRevision().value(); }

    // Declared before `prefs`, which is built from its path and destroyed ahead of it.
    TempDir dir;
    Preferences prefs{dir.file("prefs.json")};
};

TEST_F(MushafBookmarksTest, PagesReadSkipsWhatIsNotAWholeNumberAndCollapsesRepeats) {
    prefs.setStringList(kPages, {"12", "x", "3", "12", "4.5", ""});
    // Sorted as numbers: as texts, "12" would come before "3".
    EXPECT_EQ(MushafPageBookmarks::sorted(&prefs), (QList<int>{3, 12}));
    // A value of another type reads as no bookmarks, not as a failure.
    prefs.setInt(kPages, 7);
    EXPECT_TRUE(MushafPageBookmarks::stored(&prefs).isEmpty());
}

TEST_F(MushafBookmarksTest, EveryWriteAdvancesTheRevisionAndWorksOnWhatIsStored) {
    prefs.setStringList(kPages, {"5", "junk"});
    const int start = revision();

    // Another writer stored 5 already: adding it again keeps it once.
    MushafPageBookmarks::toggle(5, true, &prefs);
    EXPECT_EQ(prefs.getStringList(kPages), QStringList{"5"}) << "the junk entry is gone at the write";
    MushafPageBookmarks::toggle(9, true, &prefs);
    MushafPageBookmarks::toggle(5, false, &prefs);
    EXPECT_EQ(prefs.getStringList(kPages), QStringList{"9"});
    // Three toggles, three writes: adding 5 counts although it was stored already, where `mark`
    // below skips such a write.
    EXPECT_EQ(revision(), start + 3);

    EXPECT_FALSE(MushafPageBookmarks::mark(9, &prefs)) << "a page saved already is not written again";
    EXPECT_EQ(revision(), start + 3);
    EXPECT_TRUE(MushafPageBookmarks::mark(120, &prefs));
    MushafPageBookmarks::remove(9, &prefs);
    EXPECT_EQ(MushafPageBookmarks::sorted(&prefs), QList<int>{120});
    // `mark(120)` and `remove(9)` add one each to the three before.
    EXPECT_EQ(revision(), start + 5);
}

TEST_F(MushafBookmarksTest, SavingAnAyahSavesItsPageOnce) {
    AyahBookmarkStore store(&prefs);
    const int start = revision();

    EXPECT_TRUE(store.toggle(10, 1, 40));
    EXPECT_TRUE(store.toggle(2, 255, 40));
    // "1" sorts before "2", so surah 10 comes ahead of surah 2.
    EXPECT_EQ(prefs.getStringList(kAyahs), (QStringList{"10:1", "2:255"})) << "sorted as texts";
    EXPECT_EQ(prefs.getStringList(kPages), QStringList{"40"});
    // Two ayah writes and one page write: the second ayah's page was saved.
    EXPECT_EQ(revision(), start + 3);
    EXPECT_TRUE(store.contains(2, 255));

    EXPECT_FALSE(store.toggle(10, 1, 40));
    EXPECT_EQ(prefs.getStringList(kAyahs), QStringList{"2:255"});
    EXPECT_FALSE(store.contains(10, 1));
    EXPECT_EQ(prefs.getStringList(kPages), QStringList{"40"}) << "unsaving an ayah keeps its page";
}

TEST_F(MushafBookmarksTest, TheAyahStoreReadsOnceUntilReloaded) {
    prefs.setStringList(kAyahs, {"1:1"});
    AyahBookmarkStore store(&prefs);
    EXPECT_FALSE(store.isLoaded());
    store.ensureLoaded();
    EXPECT_EQ(store.ids(), QSet<QString>{"1:1"});

    // Written past the store, so its loaded set knows nothing of 3:7 until `reload`.
    prefs.setStringList(kAyahs, {"1:1", "3:7"});
    store.ensureLoaded();
    EXPECT_EQ(store.ids().size(), 1) << "loaded once";
    store.reload();
    EXPECT_EQ(store.ids(), (QSet<QString>{"1:1", "3:7"}));
    store.applyToggle("3:7", false);
    EXPECT_FALSE(store.ids().contains("3:7"));
}

}  // namespace
