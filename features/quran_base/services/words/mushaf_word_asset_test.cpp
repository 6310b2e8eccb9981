/*
 * Builds small word tables in memory, breaks or varies single bytes and fields, and checks what
 * the parser, the page decoder, the starred-word lookup and the Brotli step make of them. Most
 * tables start from the same sample page 5, so a change to that page shifts expectations in nearly
 * every test. Damage to the header or page table must show when parsing, damage inside a block
 * only when its page is asked for.
 */
#include "features/quran_base/services/words/mushaf_word_asset.h"

#include "features/quran_base/services/words/test_support/word_table_bytes.h"
#include "platform/compress/compression.h"

#include <gtest/gtest.h>

namespace {

namespace wt = word_table_bytes;

// A null string stands for a parse that threw no format error; an exception of another type
// escapes and fails the test.
QString formatErrorOf(const QByteArray& bytes) {
    try {
        MushafWordAsset::parse(bytes);
    } catch (const MushafWordFormatError& e) {
        return e.message();
    }
    return QString();
}

// Each value goes in as four bytes, low byte first, so both the order and the number of values
// matter. Worked out here apart from the parser to give the artwork check an independent
// expectation.
quint32 fnv(std::initializer_list<quint32> values) {
    quint32 h = 0x811C9DC5u;
    for (quint32 v : values)
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 16777619u;
        }
    return h;
}

// Page 5: words 2:10:1, 2:10:2, 2:11:1; owners 3, starred 3, none, the
// builder's, 1, 2; a cut of contour 4 between words 0 and 1.
wt::Page pageFive() {
    wt::Page p;
    p.page = 5;
    p.fingerprint = 0xA1B2C3D4;
    p.words = {{2, 10, 1}, {2, 10, 2}, {2, 11, 1}};
    p.owners = {0x0003, 0x8003, 0x0000, 0xFFFF, 0x0001, 0x0002};
    // Cut words are indices from 0 while owners count from 1: words 0 and 1 here are owners 0x0001
    // and 0x0002. The -300000 does not fit in 16 bits, so a narrower read would show.
    p.cuts = {{4, 0, 1, {{-5, 10}, {7, -300000}}}};
    return p;
}

TEST(MushafWordAsset, BrokenFilesFailWithTheirOwnMessage) {
    QByteArray format3 = wt::table({});
    format3[4] = 3;
    QByteArray shortTable = wt::table({pageFive()});
    // One byte short of the 20-byte header plus a single 10-byte entry.
    shortTable.truncate(20 + 9);
    QByteArray outside = wt::table({pageFive()});
    // The entry still claims the full block, which now ends one byte past the data.
    outside.chop(1);
    QByteArray farOffset = wt::table({pageFive()});
    // The offset follows the two-byte page number, low byte first, so its fourth byte is the
    // highest. A signed 32-bit read would turn it negative.
    farOffset[20 + 2 + 3] = char(0x80);  // offset 2^31 into the data
    struct Case {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {QByteArray("MWRD\x02\x00\x01\x00\x00\x00\x00", 11), "not a mushaf word asset"},
        {QByteArray("MWRX") + wt::table({}).mid(4), "not a mushaf word asset"},
        {format3, "word asset format 3"},
        {wt::table({}).left(19), "word asset header cut short"},
        {shortTable, "word asset table cut short"},
        {outside, "word asset page outside the file"},
        {farOffset, "word asset page outside the file"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatErrorOf(c.bytes), QString::fromLatin1(c.message)) << c.message;
    EXPECT_EQ(formatErrorOf(wt::table({pageFive()})), QString());
}

TEST(MushafWordAsset, HeadersGiveVersionAndArtwork) {
    wt::Page nine = pageFive();
    nine.page = 9;
    nine.fingerprint = 77;
    // Format 1 names its artwork by its pages, in ascending page order.
    const auto old = MushafWordAsset::parse(wt::table({nine, pageFive()}, 1, 7));
    EXPECT_EQ(old->format(), 1);
    // A format 1 version is scaled by 100, so 7 reads as 700; format 2 below gives it as stored.
    EXPECT_EQ(old->version(), 700u);
    // Three values per page are hashed: page number, contour count (6) and fingerprint.
    EXPECT_EQ(old->artwork(), fnv({5, 6, 0xA1B2C3D4, 9, 6, 77}));
    EXPECT_EQ(old->pages(), (QList<int>{9, 5}));
    ASSERT_TRUE(old->page(9));
    EXPECT_EQ(old->page(9)->fingerprint, 77u);

    const auto current = MushafWordAsset::parse(wt::table({pageFive()}, 2, 7, 0xDEADBEEF));
    EXPECT_EQ(current->version(), 7u);
    EXPECT_EQ(current->artwork(), 0xDEADBEEFu);
}

TEST(MushafWordAsset, APageIsReadOnceWithItsWordsOwnersAndCuts) {
    const auto asset = MushafWordAsset::parse(wt::table({pageFive()}));
    EXPECT_FALSE(asset->page(6));
    const MushafPageWordsRef page = asset->page(5);
    ASSERT_TRUE(page);
    EXPECT_EQ(asset->page(5), page);  // the same object again
    EXPECT_EQ(page->page, 5);
    EXPECT_EQ(page->contourCount, 6);
    EXPECT_EQ(page->fingerprint, 0xA1B2C3D4u);
    EXPECT_EQ(page->owners, (std::vector<quint16>{0x0003, 0x8003, 0, 0xFFFF, 1, 2}));
    ASSERT_EQ(page->words.size(), 3u);
    EXPECT_EQ(page->words[2].key, (MushafWordKey{2, 11, 1}));
    EXPECT_EQ(page->words[2].key.toString(), QStringLiteral("2:11:1"));
    EXPECT_EQ(page->words[2].contours, std::vector<int>{0});
    EXPECT_EQ(page->words[2].starredContours, std::vector<int>{1});
    EXPECT_EQ(page->words[0].contours, std::vector<int>{4});
    EXPECT_EQ(page->words[1].contours, std::vector<int>{5});
    ASSERT_EQ(page->cuts.size(), 1u);
    // Contour 4 is listed only under its owner, word 0, but the cut is listed under both words it
    // parts.
    EXPECT_EQ(page->words[0].cuts, std::vector<int>{0});
    EXPECT_EQ(page->words[1].cuts, std::vector<int>{0});
    EXPECT_TRUE(page->words[2].cuts.empty());
    EXPECT_EQ(page->cuts[0].contour, 4);
    EXPECT_EQ(page->cuts[0].points, (std::vector<QPointF>{{-5, 10}, {7, -300000}}));
}

TEST(MushafWordAsset, ALaterEntryForThePageCountsAndDamagedBlocksFailAlone) {
    wt::Page again = pageFive();
    again.words.pop_back();
    again.owners = {1, 2};
    again.cuts.clear();
    // Six contours here would mean the first entry had won.
    EXPECT_EQ(MushafWordAsset::parse(wt::table({pageFive(), again}))->page(5)->contourCount, 2);

    wt::Page stranger = pageFive();
    stranger.page = 6;
    stranger.owners[0] = 4;  // there are three words
    wt::Page badCut = pageFive();
    badCut.page = 7;
    badCut.cuts[0].second = 3;
    wt::Page uncut = pageFive();
    uncut.page = 8;
    // Parsing must succeed despite two bad blocks; page 8 is sound and shows that they do not
    // spoil their neighbours.
    const auto asset = MushafWordAsset::parse(wt::table({stranger, badCut, uncut}));
    EXPECT_THROW(asset->page(6), MushafWordFormatError);
    EXPECT_THROW(asset->page(7), MushafWordFormatError);
    EXPECT_TRUE(asset->page(8));

    // A block whose records run past the file: its table entry claims the
    // few bytes there are, its word count many more.
    wt::Page big = pageFive();
    QByteArray bytes = wt::table({big});
    // Past the 20-byte header and one 10-byte entry, the low byte of the word count sits at offset
    // 8 of the block.
    bytes[20 + 10 + 8] = char(0xFF);  // 255 words
    const auto cut = MushafWordAsset::parse(bytes);
    EXPECT_THROW(cut->page(5), MushafWordFormatError);
}

TEST(MushafWordAsset, StarredWordsShiftTheTimingsOfTheWordsAfterThem) {
    wt::Page a = pageFive();  // 2:11 has its first word starred
    wt::Page b;
    b.page = 6;
    b.words = {{3, 4, 1}, {3, 4, 2}, {3, 4, 3}, {2, 233, 4}, {2, 234, 2}};
    // Word 2 has a plain and a starred contour and still counts as the starred word of 3:4.
    b.owners = {1, 2, 0x8002, 3, 0x8004, 0x8005};
    const auto asset = MushafWordAsset::parse(wt::table({a, b}));
    EXPECT_EQ(asset->starredWords().at({2, 11}), 1);
    EXPECT_EQ(asset->starredWords().at({3, 4}), 2);
    struct Case {
        int surah, ayah, word, spoken;
    } cases[] = {
        {3, 4, 1, 1},   {3, 4, 2, 2},   {3, 4, 5, 4},                    // after the starred second word
        {2, 11, 1, 1},  {2, 11, 3, 2},  {2, 233, 2, 2}, {2, 233, 4, 3},  // fixed: the second word is
        {2, 233, 1, 1}, {2, 245, 2, 2}, {2, 245, 3, 2},                  // starred, whatever the table says
        {2, 234, 4, 4}, {2, 246, 4, 4}, {2, 12, 4, 4},                   // no starred word
    };
    // The table stars word 4 of 2:233, yet word 4 must give 3 because the fixed second word
    // precedes it. It also stars word 2 of 2:234, where word 4 must stay 4.
    for (const Case& c : cases)
        EXPECT_EQ(asset->spokenIndexForTiming(c.surah, c.ayah, c.word), c.spoken)
            << c.surah << ":" << c.ayah << ":" << c.word;
}

TEST(MushafWordAsset, TheShippedFormIsBrotliAndIsCheckedWhereItIsDecoded) {
    const QByteArray raw = wt::table({pageFive()}, 2, 3, 42);
    const MushafWordChoice choice = chooseMushafWords(Compression::brotliEncode(raw));
    EXPECT_EQ(choice.bytes, raw);
    EXPECT_EQ(choice.version, 3u);
    EXPECT_EQ(choice.artwork, 42u);
    // These four bytes decompress and then fail in the parser, hence its error type; the next
    // input fails in the decoder, whose type is left open.
    EXPECT_THROW(chooseMushafWords(Compression::brotliEncode("MWRD")), MushafWordFormatError);
    EXPECT_ANY_THROW(chooseMushafWords(QByteArray("not brotli at all")));
}

}  // namespace
