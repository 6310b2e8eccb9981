/*
 * Checks the glyph lookups, title overrides, inset arithmetic and dua book conversion of the
 * navigation helpers against fixed expected values. The cases are mostly tables, and each failure
 * in the glyph tables prints the id or title it came from.
 */
#include "features/adhkar_collections/adhkar_v2_navigation.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

TEST(AdhkarV2Navigation, CategoryGlyphs) {
    // The rows mix ids from the table with ids absent from it: cat_book_quran and
    // cat_after_salah_prayer must both fall back to 0xF518.
    const struct {
        const char* id;
        FaGlyph glyph;
    } cases[] = {
        {"cat_deceased", faSolid(0xF683)},   {"cat_praise", faSolid(0xF06C)},
        {"cat_book_quran", faSolid(0xF518)}, {"cat_after_salah_prayer", faSolid(0xF518)},
        {"cat_masaa", faRegular(0xF186)},    {"cat_social", faRegular(0xF2B5)},
        {"cat_ruqya", faSolid(0xE574)},      {"cat_sujud_tilawah", faSolid(0xF687)},
        {"cat_wakeup", faRegular(0xF017)},   {"", faSolid(0xF518)},
    };
    for (const auto& c : cases) EXPECT_EQ(AdhkarV2Navigation::iconForCategory(c.id), c.glyph) << c.id;
}

TEST(AdhkarV2Navigation, ChapterGlyphsTakeTheFirstRuleThenCycle) {
    // Where a rule should win, the cycle would give another glyph, so a rule that stopped matching
    // shows up: "فضل الذكر" with index 5 would otherwise get 0xF015. "باب" contains no rule word
    // and tests the cycle alone, with 9 wrapping to slot 1 and 16 to slot 0.
    const struct {
        const char* title;
        int index;
        FaGlyph glyph;
    } cases[] = {
        {"دعاء الصباح", 0, faSolid(0xF6C4)},  // the morning rule comes before the dua rule
        {"ما يقول إذا دخل البيت", 3, faRegular(0xF015)},
        {"عند الجنازة", 0, faSolid(0xF6B7)},
        {"فضل الذكر", 5, faSolid(0xF684)},
        {"باب", 9, faSolid(0xF684)},
        {"باب", 16, faSolid(0xF518)},
        {"باب", 3, faRegular(0xF185)},
        {"باب", 7, faSolid(0xF687)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdhkarV2Navigation::iconForChapterTitle(QString::fromUtf8(c.title), c.index), c.glyph)
            << c.title << " " << c.index;
}

TEST(AdhkarV2Navigation, PublicTitlesAndTheDesktopLane) {
    EXPECT_EQ(AdhkarV2Navigation::publicCategoryTitleAr("cat_sabah", "الصباح"), "الصباح");
    EXPECT_EQ(AdhkarV2Navigation::publicCategoryTitleAr("cat_praise", "أي شيء"), "التسبيح والتحميد");
    EXPECT_EQ(AdhkarV2Navigation::publicCategoryTitleAr("cat_fadl_salawat", ""), "فضل الصلاة على النبي");
    // 1600 is 200 over the limit, so 100 + 12; 1400 sits exactly on the limit and keeps its base.
    EXPECT_DOUBLE_EQ(adhkarV2DesktopSideInset(1600, 12), 112);
    EXPECT_DOUBLE_EQ(adhkarV2DesktopSideInset(1400, 12), 12);
    EXPECT_DOUBLE_EQ(adhkarV2DesktopSideInset(900, 16), 16);
}

TEST(PdfBooksNavigation, BooksBecomeScopedEntries) {
    const auto& books = pdfDuaBooks();
    ASSERT_EQ(books.size(), 4);
    QStringList order;
    int duas = 0;
    for (const auto& b : books) {
        order << b.id;
        duas += b.duaCount;
    }
    EXPECT_EQ(order, (QStringList{"jawami_dua", "adiyya_nabawi", "dua_arafah", "adiyyat_anbiya"}));
    // 50 + 29 + 8 + 22, so changing a book's count means changing this sum as well.
    EXPECT_EQ(duas, 109);

    // A fixture book: placeholder texts, one dua without a reference.
    PdfDuaBook book{"dua_arafah", "دعاء عرفة", 3, {{1, "نص 1", "مرجع 1"}, {2, "نص 2", ""}, {3, "نص 3", "مرجع 3"}}};
    const auto entries = PdfBooksNavigation::buildEntries(book);
    // ASSERT rather than EXPECT, since the checks below index into the list and must not run on a
    // shorter one.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(PdfBooksNavigation::readerCategoryId(book), "pdf:dua_arafah");
    QSet<QString> keys;
    for (const auto& e : entries) {
        keys.insert(e.entryKey);
        EXPECT_EQ(e.entryFingerprint, e.entryKey);
        EXPECT_EQ(e.contextKey, "pdf:dua_arafah");
        EXPECT_EQ(e.repeatCount, 1);
        EXPECT_EQ(e.verificationStatus, "pdf_source");
        EXPECT_EQ(e.scholarlyReviewStatus, "pdf_source");
        EXPECT_TRUE(e.displayTitleAr.isEmpty());
    }
    // The set drops duplicates, so three keys left means that all three differ.
    EXPECT_EQ(keys.size(), 3);
    EXPECT_EQ(entries[0].entryKey, "pdf:dua_arafah:1");
    EXPECT_EQ(entries[2].textAr, "نص 3");
    ASSERT_TRUE(entries[0].preferredSource);
    EXPECT_EQ(entries[0].preferredSource->sourceType, "hadith");
    EXPECT_EQ(entries[0].preferredSource->referenceRaw, "مرجع 1");
    EXPECT_FALSE(entries[1].preferredSource) << "an empty reference is no source";
}

}  // namespace
