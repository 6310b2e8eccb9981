/*
 * Checks the choices the library home makes from plain data: which book to continue, how a shelf
 * is filtered and ordered, and which page count, cover colour, title size, meta text and search
 * result follow. No widget is built; book() and mapOf() make the inputs and the library functions
 * are called directly. Where many inputs share one rule, a table of cases is looped over and a
 * failure prints the case's label.
 */
#include "features/hadith/hadith_collections_screen.h"
#include "features/hadith/library_book_lists.h"

#include <gtest/gtest.h>

namespace {

// Sets four fields and leaves the rest at their defaults, so a test that needs a category, count
// or title assigns it afterwards.
LibraryBook book(const char* id, LibraryBookType type, std::optional<qint64> collection = std::nullopt,
                 LibraryBookStatus status = LibraryBookStatus::available) {
    LibraryBook b;
    b.id = QString::fromLatin1(id);
    b.type = type;
    b.hadithCollectionId = collection;
    b.status = status;
    return b;
}

HadithIdMap mapOf(std::initializer_list<std::pair<qint64, qint64>> entries) {
    HadithIdMap m;
    for (const auto& [k, v] : entries) m.set(k, v);
    return m;
}

TEST(LibraryHome, ContinueReadingTakesTheNewestTouchWithHadithFirstOnTies) {
    // Collection id 1 links hadith_a to the read and touched maps, which are keyed by that number,
    // while the other books are found in progress and times by their string id.
    const QList<LibraryBook> books{
        book("hadith_a", LibraryBookType::hadithCollection, 1), book("prose", LibraryBookType::proseBook),
        book("tafsir", LibraryBookType::tafsirBook),
        book("soon", LibraryBookType::proseBook, std::nullopt, LibraryBookStatus::comingSoon)};
    const struct {
        const char* name;
        HadithIdMap read, touched;
        QMap<QString, QString> progress;
        QMap<QString, qint64> times;
        std::optional<QString> expected;
    } cases[] = {
        {"nothing read", {}, {}, {}, {}, std::nullopt},
        {"a place without a time beats a hadith without one", mapOf({{1, 11}}), {}, {{"prose", "b1"}}, {}, "prose"},
        {"equal times keep the hadith collection",
         mapOf({{1, 11}}),
         mapOf({{1, 500}}),
         {{"prose", "b1"}},
         {{"prose", 500}},
         "hadith_a"},
        {"the newer book wins", mapOf({{1, 11}}), mapOf({{1, 500}}), {{"tafsir", "2:3"}}, {{"tafsir", 900}}, "tafsir"},
        {"a book not available never continues", {}, {}, {{"soon", "x"}}, {{"soon", 900}}, std::nullopt},
        {"a touch time without a last-read hadith is no candidate", {}, mapOf({{1, 900}}), {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = library_home::lastReadBook(c.read, c.touched, books, c.progress, c.times);
        EXPECT_EQ(got ? std::optional<QString>(got->id) : std::nullopt, c.expected) << c.name;
    }
}

TEST(LibraryHome, ShelvesPagesCoversAndMetaTexts) {
    LibraryIndex index;
    LibraryBook a = book("a", LibraryBookType::proseBook), b = book("b", LibraryBookType::proseBook);
    a.categoryId = b.categoryId = QStringLiteral("fiqh");
    a.sortOrder = 5;
    b.sortOrder = 2;
    // Book c has no category and must stay off the shelf; b, with sort order 2, must precede a,
    // with 5, though a was added first.
    index.books = {a, b, book("c", LibraryBookType::proseBook)};
    const QList<LibraryBook> shelf = library_home::shelfBooks(index, QStringLiteral("fiqh"));
    ASSERT_EQ(shelf.size(), 2);
    EXPECT_EQ(shelf.first().id, QStringLiteral("b"));
    EXPECT_EQ(library_home::compactPageCount(4), 2);
    EXPECT_EQ(library_home::compactPageCount(3), 1);
    // A count of zero still gives one page.
    EXPECT_EQ(library_home::compactPageCount(0), 1);

    using library_lists::CoverSeed;
    const struct {
        const char* category;
        CoverSeed seed;
    } seeds[] = {{"hadith", CoverSeed::green},  {"other", CoverSeed::green}, {"adhkar", CoverSeed::maroon},
                 {"seerah", CoverSeed::maroon}, {"fiqh", CoverSeed::brown},  {"aqidah", CoverSeed::navy}};
    for (const auto& s : seeds) {
        LibraryBook x;
        x.categoryId = QString::fromLatin1(s.category);
        EXPECT_EQ(library_lists::coverSeedFor(x), s.seed) << s.category;
    }
    EXPECT_EQ(library_lists::drawnCoverTitleSize(46), 9.5);
    EXPECT_EQ(library_lists::drawnCoverTitleSize(120), 12);

    LibraryBook m = book("m", LibraryBookType::tafsirBook);
    // The meta text grows field by field: without a count it says available, a count of 12 brings
    // the tafsir unit, and a display unit replaces that unit once its outer spaces are trimmed.
    EXPECT_EQ(library_lists::metaFor(m), QStringLiteral("متاح"));
    m.itemCount = 12;
    EXPECT_EQ(library_lists::metaFor(m), QStringLiteral("12 آية"));
    m.displayUnitAr = QStringLiteral(" جزء ");
    EXPECT_EQ(library_lists::metaFor(m), QStringLiteral("12 جزء"));
    // The downloadable status outranks the count: itemCount is still 12 but no longer appears.
    m.status = LibraryBookStatus::downloadable;
    EXPECT_EQ(library_lists::metaFor(m), QStringLiteral("قريباً"));
}

TEST(LibraryHome, BookSearchMatchesMetaAndLatinCaseOnly) {
    LibraryBook b = book("x", LibraryBookType::proseBook, std::nullopt, LibraryBookStatus::comingSoon);
    b.titleAr = QStringLiteral("كتاب الصلاة");
    b.authorAr = QStringLiteral("Ibn Test");
    EXPECT_TRUE(library_lists::matchesBook(b, QStringLiteral("ibn")));
    // Neither title nor author holds this word; it comes from the meta text of a coming-soon book.
    EXPECT_TRUE(library_lists::matchesBook(b, QStringLiteral("قريباً")));
    // The query ends in ha where the title has ta marbuta.
    EXPECT_FALSE(library_lists::matchesBook(b, QStringLiteral("الصلاه"))) << "Arabic is compared unfolded";
    EXPECT_EQ(library_lists::filteredBooks({b}, QStringLiteral("   ")).size(), 1);
}

}  // namespace
