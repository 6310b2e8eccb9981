/*
 * Runs the book reader's logic without opening a screen: the HTML drawn for a block, the folding
 * used in search, the row layout, the contents, page and search lists, and the settings' texts and
 * limits. The layout and list tests share the small book built by sample(), so their row numbers,
 * page counts and titles hold for that book alone and move when it changes. HTML is checked
 * through Qt's own text document, which makes the tests depend on the format that results and not
 * on how the tags are written.
 */
#include "features/library/book_reader_content.h"
#include "features/library/book_reader_sheets.h"
#include "features/library/book_reader_screen.h"
#include "features/library/book_search_text.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

namespace {

using namespace book_reader;

// The character format of the first stretch of the drawn text that holds `piece`.
std::optional<QTextCharFormat> formatOf(const QString& html, const QString& piece) {
    // Qt splits a block into fragments wherever the character format changes, so `piece` has to
    // lie within one format to be found. A piece that crosses a format border gives nullopt, as
    // does a text that lacks it.
    QTextDocument doc;
    doc.setHtml(html);
    for (QTextBlock b = doc.begin(); b != doc.end(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(piece)) return it.fragment().charFormat();
    return std::nullopt;
}

// A footnote numeral is drawn in the block's colour at 74 %; a Quran
// passage of a Hafs-script book two pixels above the block's size.
TEST(BookTextHtml, NumeralsAndQuranPassagesTakeTheirToneFromTheBlock) {
    // The colour has an alpha of 200 out of 255, about 0.78. The numeral is expected at 0.74, so
    // its opacity replaces the block's; multiplying the two would give about 0.58 and fail.
    const BookTextTone tone{QColor(20, 40, 60, 200), 19 * 1.1};
    const auto numeral =
        formatOf(bookTextHtml(QStringLiteral("قال الشيخ ٣."), std::nullopt, false, tone), QStringLiteral("٣"));
    ASSERT_TRUE(numeral);
    const QColor drawn = numeral->foreground().color();
    // The mask leaves red, green and blue, since the opacity differs on purpose and is compared on
    // its own below.
    EXPECT_EQ(drawn.rgb() & 0xFFFFFF, tone.color.rgb() & 0xFFFFFF);
    EXPECT_NEAR(drawn.alphaF(), 0.74, 0.01);
    const auto quran =
        formatOf(bookTextHtml(QStringLiteral("قال تعالى \uFD3Fالحمد لله\uFD3E وبعد"), std::nullopt, true, tone),
                 QStringLiteral("الحمد"));
    ASSERT_TRUE(quran);
    // Pixel sizes are whole numbers in QFont while 19 * 1.1 + 2 is 22.9, so the tolerance of one
    // pixel accepts either way of rounding.
    EXPECT_NEAR(quran->font().pixelSize(), tone.size + 2, 1.0);
}

TEST(BookSearchText, FoldsMarksLetterFormsDigitsAndSpaces) {
    // In the source, kaf is at 0, kasra at 1, teh at 2, fatha at 3, alef at 4 and beh at 5.
    // Folding drops 1 and 3. The query matches folded units 1 and 2, which map to source 2 up to
    // the start of the next kept letter, 5.
    const BookSearchText kitab(QStringLiteral("كِتَاب"));
    EXPECT_EQ(kitab.folded(), QStringLiteral("كتاب"));
    EXPECT_EQ(kitab.sourceIndexes(), (QList<int>{0, 2, 4, 5}));
    EXPECT_EQ(kitab.ranges(QStringLiteral("تا"), 6), (QList<QPair<int, int>>{{2, 5}}));
    // A match that reaches the end covers the final tanween.
    EXPECT_EQ(BookSearchText(QStringLiteral("عِلْمٌ")).ranges(QStringLiteral("لم"), 6), (QList<QPair<int, int>>{{2, 6}}));
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"إِنَّ", "ان"},
        {"صلاة", "صلاه"},
        {"فى", "في"},
        {"١٢٣", "123"},
        {"۱۲۳", "123"},
        {"الـلـه", "الله"},
        {"  Hello\tWORLD  ", "hello world "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BookSearchText(QString::fromUtf8(c.in)).folded(), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(foldBookQuery(QStringLiteral("  Hello\tWORLD  ")), QStringLiteral("hello world"));
    // The second search starts where the first match ended, at 2, so the overlapping match at 1 is
    // not reported.
    EXPECT_EQ(BookSearchText(QStringLiteral("aaaa")).ranges(QStringLiteral("aa"), 4),
              (QList<QPair<int, int>>{{0, 2}, {2, 4}}));
    // A query of marks alone folds to an empty string, which has to match nothing: an empty needle
    // is found at every position and would not move the search forward.
    EXPECT_TRUE(
        BookSearchText(QStringLiteral("abc")).ranges(foldBookQuery(QStringLiteral("\u064E\u0650")), 3).isEmpty());
    // The text is 300 units long with the match at 200 to 205. The excerpt starts at 200 - 55 =
    // 145, so it gets leading dots, and ends at 205 + 95 = 300, exactly the text's end, so it gets
    // none there.
    const QString text = QString(200, QLatin1Char('x')) + QStringLiteral("hello") + QString(95, QLatin1Char('y'));
    EXPECT_EQ(bookSearchSnippet(text, QStringLiteral("hello")), QStringLiteral("...") + text.mid(145));
}

ContentBlock block(const char* id, const char* text, std::optional<int> page = std::nullopt,
                   ContentBlockType type = ContentBlockType::paragraph) {
    ContentBlock b;
    b.id = QString::fromLatin1(id);
    b.textAr = QString::fromUtf8(text);
    b.page = page;
    b.type = type;
    return b;
}

BookSection section(const char* id, const char* title, QList<ContentBlock> blocks, bool untitled = false) {
    BookSection s;
    s.id = QString::fromLatin1(id);
    s.titleAr = QString::fromUtf8(title);
    s.blocks = std::move(blocks);
    s.untitled = untitled;
    return s;
}

// A synthetic chapter, a page section, an ordinary section with pages 5, 5,
// 6 and a heading block, and a chapter with a title.
BookContent sample() {
    // The blocks of p12 carry no page of their own; their page label comes from the section's
    // title, written with Latin digits. The title of s2 looks alike but has Arabic-Indic digits,
    // and its block has page 7, so the two cases can be told apart.
    BookContent c;
    c.chapters.append(BookChapter{
        QStringLiteral("النص الكامل"),
        {section("p12", "صفحة 12", {block("a", "أول"), block("b", "ثان")}),
         section("s1", "فصل: الطهارة", {block("c", "نص", 5), block("d", "باب (3) المياه", 5), block("e", "آخر", 6)})},
        false});
    c.chapters.append(
        BookChapter{QStringLiteral("الباب الثاني"),
                    {section("s2", "صفحة ١٢", {block("f", "باب الوضوء", 7)}), section("empty", "بلا كتل", {})},
                    false});
    return c;
}

TEST(BookReaderRows, NumbersRowsAndCarriesPagesAndHeadings) {
    LibraryBook book;  // no author: no meta row
    // Without an author, the rows are a 0, b 1, section s1 2, c 3, d 4, e 5, the second chapter 6,
    // section s2 7, f 8 and the empty section 9.
    const Layout layout = layOut(book, sample(), true);
    // p12 has no row; rows: a b | s1 c d e | chapter 2 | s2 f | empty
    ASSERT_EQ(layout.rows.size(), 10);
    EXPECT_EQ(layout.rows.at(0).key, QStringLiteral("block-a"));
    EXPECT_TRUE(layout.rows.at(0).pageMarker);
    EXPECT_EQ(layout.rows.at(0).label, QStringLiteral("صفحة 12"));
    EXPECT_FALSE(layout.rows.at(1).pageMarker);
    EXPECT_EQ(layout.rows.at(2).key, QStringLiteral("section-s1"));
    EXPECT_TRUE(layout.rows.at(2).pageMarker) << "the section's first block moves to page 5";
    EXPECT_FALSE(layout.rows.at(3).pageMarker);
    EXPECT_FALSE(layout.rows.at(4).pageMarker);
    EXPECT_TRUE(layout.rows.at(5).pageMarker);
    EXPECT_EQ(layout.rows.at(6).kind, RowKind::chapter);
    EXPECT_EQ(layout.rows.at(7).key, QStringLiteral("section-s2")) << "Arabic-Indic digits make an ordinary section";
    EXPECT_EQ(layout.contexts.value(0), (RowContext{QStringLiteral("صفحة 12"), kBookTextHeading}));
    EXPECT_EQ(layout.contexts.value(4).heading, QStringLiteral("باب (3) المياه"));
    EXPECT_EQ(layout.contexts.value(5).heading, QStringLiteral("باب (3) المياه"));
    // The colon makes the difference: the same opening word followed directly by another word
    // stays a paragraph.
    EXPECT_EQ(effectiveBlockType(block("x", "باب: الغسل")), ContentBlockType::heading);
    EXPECT_EQ(effectiveBlockType(block("x", "باب الغسل")), ContentBlockType::paragraph);
    // Markers off: none drawn, labels kept.
    const Layout plain = layOut(book, sample(), false);
    for (const Row& r : plain.rows) EXPECT_FALSE(r.pageMarker);
    EXPECT_EQ(plain.contexts.value(3).label, QStringLiteral("ص 5"));
    // The author adds row 0; a section without blocks restores to its row.
    book.authorAr = QStringLiteral("مؤلف");
    // The meta row pushes the others down by one, which is why the section without blocks is found
    // at 10 here and not at 9.
    EXPECT_EQ(layOut(book, sample(), true).rows.first().kind, RowKind::meta);
    EXPECT_EQ(rowIndexForBlock(book, sample(), QStringLiteral("empty")), 10);
    EXPECT_EQ(rowIndexForBlock(book, sample(), QStringLiteral("p12")), std::nullopt);
}

TEST(BookReaderSheets, ContentsPagesAndSearchEntries) {
    LibraryBook book;
    const BookContent content = sample();
    // The contents hold neither the page section p12 nor the chapter titles, although the second
    // chapter does have a row in the layout.
    const QList<TocEntry> toc = tocEntries(book, content);
    QStringList titles;
    for (const TocEntry& e : toc) titles.append(e.title);
    // "باب الوضوء" is a paragraph: باب followed by a word.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("فصل: الطهارة"), QStringLiteral("باب (3) المياه"),
                                   QStringLiteral("صفحة ١٢"), QStringLiteral("بلا كتل")}));
    EXPECT_EQ(toc.last().target, QStringLiteral("empty")) << "a section without blocks leads to itself";

    const QList<TocEntry> pages = pageEntries(book, content);
    // The four pages are 12, 5, 6 and 7; the second block on page 5 adds no entry.
    ASSERT_EQ(pages.size(), 4);
    EXPECT_EQ(pages.at(1).title, QStringLiteral("ص 5"));
    // Typing 6 (or ٦) finds page 6; typing 4 nothing before it; 9 the nearest page before.
    EXPECT_EQ(filtered(pages, QStringLiteral("6"), true).first().title, QStringLiteral("ص 6"));
    EXPECT_EQ(filtered(pages, QStringLiteral("٦"), true).first().title, QStringLiteral("ص 6"));
    EXPECT_EQ(filtered(pages, QStringLiteral("9"), true).first().title, QStringLiteral("ص 7"));
    // The query ends in heh where the section's title has teh marbuta, so it is found through
    // folding and not by plain comparison.
    EXPECT_EQ(filtered(pages, QStringLiteral("الطهاره"), false).size(), 1) << "ص 5 under its section";

    const QList<SearchEntry> entries = searchEntries(book, content);
    // The cache goes by position in `entries`, so both searches below may share it just because
    // they pass the same list.
    QList<QString> folded;
    EXPECT_TRUE(bookSearchResults(entries, folded, QStringLiteral("ن")).isEmpty()) << "one letter searches nothing";
    // The first two blocks match by their title "نص الكتاب", the third by its text.
    const QList<int> found = bookSearchResults(entries, folded, QStringLiteral("نَص"));
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(entries.at(found.at(2)).title, QStringLiteral("فصل: الطهارة"));
    EXPECT_EQ(entries.at(found.at(2)).location, QStringLiteral("ص 5"));
    EXPECT_EQ(entries.at(0).location, QStringLiteral("صفحة 12"));
    EXPECT_EQ(entries.at(0).title, kBookTextHeading);
}

TEST(BookReaderSheets, SettingsClampAndSpeakTheirValues) {
    qreal scale = 1.0;
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        // The steps give 0.94, 0.88 and then 0.82, which the lower limit lifts to 0.86.
        scale = qBound(0.86, scale - 0.06, 1.28);
        shown.append(fontScaleText(scale));
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("94%"), QStringLiteral("88%"), QStringLiteral("86%")}));
    EXPECT_EQ(lineSpacingText(0.94), QStringLiteral("مضغوط"));
    EXPECT_EQ(lineSpacingText(1.0), QStringLiteral("عادي"));
    EXPECT_EQ(lineSpacingText(1.06), QStringLiteral("مريح"));
    // A setting that was not stored gives the neutral scale 1.0, while one out of range is pulled
    // to the nearer limit.
    EXPECT_EQ(BookReaderDisplaySettings::clampScale(std::nullopt, 0.86, 1.28), 1.0);
    EXPECT_EQ(BookReaderDisplaySettings::clampScale(3.0, 0.86, 1.28), 1.28);
}

}  // namespace
