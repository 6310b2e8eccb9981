#include "features/quran_base/reflow/reflow_source.h"

#include "features/quran_base/reflow/test_support/reflow_source_fixture.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/services/words/mushaf_word_repository.h"
#include "features/quran_base/services/words/test_support/word_table_bytes.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "platform/assets/asset_bundle.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using reflow_fixture::Fixture;
using reflow_fixture::range;

TEST(ReflowSurahPages, BuildingStartsAPageEarlyAndMarksEveryFourthPageOfALongSurah) {
    EXPECT_EQ(reflowSurahPages(1, 1, 1), (ReflowSurahPages{1, 1, {}}));
    EXPECT_EQ(reflowSurahPages(5, 10, 17), (ReflowSurahPages{9, 17, {}}));
    EXPECT_EQ(reflowSurahPages(5, 10, 18), (ReflowSurahPages{9, 18, {14, 18}}));
    EXPECT_EQ(reflowSurahPages(2, 2, 49), (ReflowSurahPages{1, 49, {6, 10, 14, 18, 22, 26, 30, 34, 38, 42, 46}}));

    Fixture f({}, {});
    EXPECT_EQ(awaitTask(f.source->pagesOf(3)), (ReflowSurahPages{9, 18, {14, 18}}));
    EXPECT_EQ(awaitTask(f.source->pagesOf(4)), (ReflowSurahPages{19, 27, {}}));
    EXPECT_EQ(awaitTask(f.source->pagesOf(99)), std::nullopt);
}

TEST(ReflowSource, PagesAreBuiltOnceSharedAndTheLeastRecentlyUsedDropped) {
    Fixture f(range(1, 65), range(1, 65));
    // Two askers while the build runs share it.
    QCoro::Task<ReflowPageGeomRef> a = f.source->page(1);
    QCoro::Task<ReflowPageGeomRef> b = f.source->page(1);
    const ReflowPageGeomRef first = awaitTask(std::move(a));
    ASSERT_TRUE(first);
    EXPECT_EQ(awaitTask(std::move(b)), first);
    EXPECT_EQ(f.source->buildsStarted(), 1);
    EXPECT_EQ(first->units.size(), 15u);

    for (int p = 2; p <= 64; ++p) ASSERT_TRUE(awaitTask(f.source->page(p))) << p;
    EXPECT_EQ(awaitTask(f.source->page(1)), first);  // now the most recent
    EXPECT_EQ(awaitTask(f.source->page(1)), first);  // and still kept
    ASSERT_TRUE(awaitTask(f.source->page(65)));
    const std::vector<int> cached = f.source->cachedPages();
    ASSERT_EQ(cached.size(), 64u);
    EXPECT_EQ(cached.front(), 3);
    EXPECT_EQ(cached[cached.size() - 2], 1);
    EXPECT_EQ(cached.back(), 65);
    EXPECT_EQ(f.source->buildsStarted(), 65);
}

TEST(ReflowSource, PagesWithoutDrawingOrWordsAreNothingUntilForgotten) {
    Fixture f({31}, {30});
    EXPECT_FALSE(awaitTask(f.source->page(30)));  // no drawing
    EXPECT_FALSE(awaitTask(f.source->page(31)));  // no words
    EXPECT_FALSE(awaitTask(f.source->page(30)));
    EXPECT_EQ(f.source->buildsStarted(), 2);
    f.words->revision.set(1);
    EXPECT_FALSE(awaitTask(f.source->page(30)));
    EXPECT_EQ(f.source->buildsStarted(), 3);
}

TEST(ReflowSource, ANewWordTableEmptiesTheSource) {
    Fixture f({1}, {1});
    const ReflowPageGeomRef before = awaitTask(f.source->page(1));
    ASSERT_TRUE(before);
    ASSERT_FALSE(awaitTask(f.source->surah(1)).empty());
    f.words->revision.set(1);
    EXPECT_TRUE(f.source->cachedPages().empty());
    const std::vector<ReflowItem> again = awaitTask(f.source->surah(1));
    ASSERT_FALSE(again.empty());
    EXPECT_NE(again.front().page, before);
    EXPECT_EQ(f.source->buildsStarted(), 2);
}

// A build that finishes after the word table changed reaches its waiter
// but is not kept: the next asker builds with the new table.
TEST(ReflowSource, ABuildUnderWayWhenTheWordTableChangesIsNotKept) {
    Fixture f({1}, {1}, true);
    QCoro::Task<ReflowPageGeomRef> stale = f.source->page(1);
    f.words->revision.set(1);
    EXPECT_TRUE(awaitTask(std::move(stale), 10000));
    EXPECT_TRUE(f.source->cachedPages().empty());
    const int builds = f.source->buildsStarted();
    EXPECT_TRUE(awaitTask(f.source->page(1), 10000));
    EXPECT_EQ(f.source->buildsStarted(), builds + 1);
    EXPECT_EQ(f.source->cachedPages(), std::vector<int>{1});
}

// A surah's sequence is built from its pages, on a worker outside headless
// runs; one whose pages give nothing is empty and asked for again.
TEST(ReflowSource, SurahSequenceComesFromItsPages) {
    for (bool offThread : {false, true}) {
        Fixture f({1}, {1}, offThread);
        const std::vector<ReflowItem> items = awaitTask(f.source->surah(1), 10000);
        ASSERT_EQ(items.size(), 15u) << offThread;
        EXPECT_EQ(items.front().unit->kind, ReflowUnitKind::header);
        EXPECT_EQ(items.front().page, awaitTask(f.source->page(1)));
        // Asked again: the same sequence, nothing built.
        EXPECT_EQ(awaitTask(f.source->surah(1)).size(), 15u);
        EXPECT_EQ(f.source->buildsStarted(), 1);

        EXPECT_TRUE(awaitTask(f.source->surah(4)).empty());
        const int builds = f.source->buildsStarted();
        EXPECT_EQ(builds, 1 + 9);
        EXPECT_TRUE(awaitTask(f.source->surah(4)).empty());
        // Pages stored as nothing are not built again, but the surah is asked again.
        EXPECT_EQ(f.source->buildsStarted(), builds);
    }
}

// A long surah opens from a part around the page: from the part boundary
// at or before it to the one at least two pages after it; from the
// surah's start when the page opens inside an ayah begun before the
// boundary; whole once the surah has been built.
TEST(ReflowSource, PartOfALongSurahRunsBetweenBoundaries) {
    Fixture f(range(10, 18), range(10, 18));
    auto firstSplit = [](const ReflowPart& part) {
        return std::find_if(part.items.begin(), part.items.end(), [](const ReflowItem& i) { return i.split; });
    };
    struct Case {
        const char* name;
        int page;
        std::pair<int, int> at;
        int firstPage;  // of the run's first item
        int lastPage;   // of its last
    };
    const Case cases[] = {
        {"inside the part from page 14", 15, {17, 1}, 14, 18},
        {"a mark page's own ayah", 14, {14, 1}, 14, 18},
        {"a mark page's words of an ayah begun before it", 14, {12, 11}, 10, 18},
        {"the page before a mark ends at the mark after it", 13, {11, 1}, 10, 18},
        {"near the end: the run goes to the surah's end", 17, {22, 1}, 14, 18},
        {"a word the surah lacks: from the surah's start", 15, {99, 1}, 10, 18},
    };
    for (const Case& c : cases) {
        const ReflowPart part = awaitTask(f.source->part(3, c.page, c.at), 10000);
        ASSERT_FALSE(part.items.empty()) << c.name;
        EXPECT_FALSE(part.whole) << c.name;
        EXPECT_EQ(part.items.front().page->page, c.firstPage) << c.name;
        EXPECT_EQ(part.items.back().page->page, c.lastPage) << c.name;
        // A run from a boundary begins with its split item.
        if (c.firstPage != 10) {
            EXPECT_EQ(firstSplit(part), part.items.begin()) << c.name;
        }
    }
    // Ending before page 18's boundary: the run from page 14 stops at the
    // split item of page 18.
    const ReflowPart inner = awaitTask(f.source->part(3, 15, {17, 1}), 10000);
    EXPECT_FALSE(std::any_of(inner.items.begin(), inner.items.end(), [](const ReflowItem& i) {
        return i.page->page == 18 && i.unit->kind == ReflowUnitKind::word && i.unit->ayah >= 26;
    }));

    ASSERT_FALSE(awaitTask(f.source->surah(3), 10000).empty());
    const ReflowPart whole = awaitTask(f.source->part(3, 15, {17, 1}));
    EXPECT_TRUE(whole.whole);
    EXPECT_EQ(whole.items.front().page->page, 10);
    EXPECT_TRUE(awaitTask(f.source->part(99, 1, {1, 1})).items.empty());
}

}  // namespace
