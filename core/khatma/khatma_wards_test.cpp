/*
 * Checks three values that are stored as text: an ayah reference written "s:a", a division into
 * wards written as a comma list of starts plus one end, and a done set written as url-alphabet
 * Base64 over a bit array. Good text is decoded and encoded back. Malformed ayah or ward text has
 * to give an empty optional, while a malformed done set still gives a set of the asked size with
 * nothing marked. One test also places wards on the positions of a small hand-made index.
 */
#include "core/khatma/khatma_ayah_index.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(KhatmaAyah, ParsesOnlyWellFormedText) {
    struct Case {
        const char* text;
        std::optional<KhatmaAyah> ayah;
    };
    const Case cases[] = {
        {"2:255", KhatmaAyah{2, 255}},
        {"114:6", KhatmaAyah{114, 6}},
        {"1:1", KhatmaAyah{1, 1}},
        {"115:1", std::nullopt},
        {"0:1", std::nullopt},
        {"2:0", std::nullopt},
        {":5", std::nullopt},
        {"25", std::nullopt},
        {"2:x", std::nullopt},
        {"2:3:4", std::nullopt},
        {"2: 3", std::nullopt},
        {"2.0:3", std::nullopt},
        {"", std::nullopt},
        {"\u0662:3", std::nullopt},
    };
    // One line checks the whole table, so the streamed text is what tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(KhatmaAyah::parse(QString::fromUtf8(c.text)), c.ayah) << c.text;
    EXPECT_EQ(KhatmaAyah::parse(std::optional<QString>()), std::nullopt);
    // The first number decides before the second is looked at: 2:300 sorts before 3:1 although 300
    // is larger than 1.
    EXPECT_LT(KhatmaAyah(2, 300).compareTo({3, 1}), 0);
    EXPECT_GT(KhatmaAyah(3, 2).compareTo({3, 1}), 0);
    EXPECT_EQ(KhatmaAyah(2, 255).toString(), QStringLiteral("2:255"));
}

TEST(KhatmaWards, RoundTripAndRangesInTheIndex) {
    const auto wards = KhatmaWards::decode(QStringLiteral("1:1,2:142,2:253"), QStringLiteral("3:2"));
    ASSERT_TRUE(wards);
    EXPECT_EQ(wards->count(), 3);
    EXPECT_EQ(wards->encodeStarts(), QStringLiteral("1:1,2:142,2:253"));
    EXPECT_EQ(wards->end(), (KhatmaAyah{3, 2}));

    const KhatmaAyahIndex index({{1, 1}, {1, 2}, {2, 142}, {2, 200}, {2, 253}, {3, 1}, {3, 2}}, {1, 1, 1, 1, 1, 1, 1},
                                {}, {1, 1, 1, 1, 1, 1, 1});
    // Ranges are positions in the index with both ends included. Ward 1 starts at 2:142 (position
    // 2) and stops just before the next start, 2:253 (position 4), which gives 2 to 3. The last
    // ward has no next start, so it runs through the end ayah 3:2 at position 6.
    EXPECT_EQ(wards->rangeIn(index, 0), (KhatmaIndexRange{0, 1}));
    EXPECT_EQ(wards->rangeIn(index, 1), (KhatmaIndexRange{2, 3}));
    EXPECT_EQ(wards->rangeIn(index, 2), (KhatmaIndexRange{4, 6}));
    const KhatmaWards stray({{1, 1}, {9, 9}}, {9, 9});
    // Ward 0 starts at 1:1, which the index holds, but its far edge depends on 9:9, which the
    // index lacks, so there is no range to give.
    EXPECT_EQ(stray.rangeIn(index, 0), std::nullopt);
    // The constructor throws when there are no starts, whereas decode reports unusable text
    // through an empty optional.
    EXPECT_THROW(KhatmaWards({}, {1, 1}), std::invalid_argument);
}

TEST(KhatmaWards, DecodeRefusesMalformedText) {
    struct Case {
        std::optional<QString> starts, end;
    };
    const Case cases[] = {
        {std::nullopt, QStringLiteral("1:7")},
        {QString(), QStringLiteral("1:7")},
        {QStringLiteral("1:1,1:1"), QStringLiteral("1:7")},  // second repeats the first
        {QStringLiteral("1:5,1:2"), QStringLiteral("1:7")},  // goes backwards
        {QStringLiteral("1:1,two"), QStringLiteral("1:7")},  // not s:a
        {QStringLiteral("1:1,115:1"), QStringLiteral("115:2")},
        {QStringLiteral("1:1,2:5"), QStringLiteral("2:4")},  // end before the last start
        {QStringLiteral("1:1,"), QStringLiteral("1:7")},
        {QStringLiteral("1:1"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(KhatmaWards::decode(c.starts, c.end))
            << c.starts.value_or(QStringLiteral("<none>")).toStdString() << " / "
            << c.end.value_or(QStringLiteral("<none>")).toStdString();
    // The closest accepted neighbour of the refused "2:4" row: an end equal to the last start
    // makes a final ward of one ayah.
    EXPECT_TRUE(KhatmaWards::decode(QStringLiteral("1:1,2:5"), QStringLiteral("2:5")));
}

TEST(KhatmaDoneSet, BitsAndTheirText) {
    KhatmaDoneSet set(10);
    // Ten bits take two bytes, so even a set with no marks encodes two zero bytes.
    EXPECT_EQ(set.encode(), QStringLiteral("AAA="));
    set.mark(0);
    set.mark(9);
    set.mark(10);  // outside: ignored
    set.mark(-1);
    // Ayah i sits in byte i / 8 with the value 1 << (i % 8), lowest bit first: 0 gives 0x01 in the
    // first byte and 9 gives 0x02 in the second.
    EXPECT_EQ(set.bytes(), QByteArray("\x01\x02", 2));
    EXPECT_EQ(set.encode(), QStringLiteral("AQI="));
    EXPECT_EQ(set.count(), 2);
    EXPECT_EQ(set.firstUndone(), 1);
    EXPECT_FALSE(set[10]);
    EXPECT_FALSE(set[-1]);
    set.mark(0, false);
    EXPECT_EQ(set.firstUndone(), 0);
    EXPECT_EQ(KhatmaDoneSet(0).encode(), QString());

    // Round trip for every size around the byte edges, with the url alphabet.
    for (int n : {1, 7, 8, 9, 16, 30, 61}) {
        KhatmaDoneSet s(n);
        for (int i = 0; i < n; i += 3) s.mark(i);
        const KhatmaDoneSet back = KhatmaDoneSet::decode(s.encode(), n);
        EXPECT_EQ(back.bytes(), s.bytes()) << n;
        EXPECT_EQ(back.count(), s.count()) << n;
    }
    KhatmaDoneSet all(61);
    // 61 bits fill seven bytes and five bits of an eighth. The three spare bits are never marked,
    // and isComplete must not wait for them.
    for (int i = 0; i < 61; ++i) all.mark(i);
    EXPECT_TRUE(all.isComplete());
    EXPECT_EQ(all.firstUndone(), std::nullopt);
    // 0xFB 0xFF needs "-" and "_" in the url alphabet.
    KhatmaDoneSet url(16);
    // Leaving out bit 2, worth 4, turns the first byte from 0xFF into 0xFB.
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) url.mark(i);
    EXPECT_EQ(url.encode(), QStringLiteral("-_8="));
}

TEST(KhatmaDoneSet, DecodeOfBadOrOversizedText) {
    // Three bytes 0xFF 0xFF 0xFF for a set of 10: two kept, bits past 10 cleared.
    const KhatmaDoneSet trimmed = KhatmaDoneSet::decode(QStringLiteral("____"), 10);
    // A set of 10 uses just bits 0 and 1 of its second byte, so 0xFF is cut to 0x03 there and the
    // count is 10, not 24.
    EXPECT_EQ(trimmed.bytes(), QByteArray("\xFF\x03", 2));
    EXPECT_EQ(trimmed.count(), 10);
    // Too few bytes: the missing ones stay clear.
    EXPECT_EQ(KhatmaDoneSet::decode(QStringLiteral("AQ=="), 20).bytes(), QByteArray("\x01\x00\x00", 3));

    // "+" and "/" belong to the standard Base64 alphabet, not the url one, a single character
    // cannot encode a byte, and "AQ==AQ" goes on after its padding.
    const char* bad[] = {"***", "AQ+I", "AQ/I", "A", "AQ==AQ", "\xD8\xA7\xD8\xA7"};
    for (const char* text : bad) {
        const KhatmaDoneSet set = KhatmaDoneSet::decode(QString::fromUtf8(text), 12);
        EXPECT_EQ(set.size(), 12) << text;
        EXPECT_EQ(set.count(), 0) << text;
    }
    EXPECT_EQ(KhatmaDoneSet::decode(std::nullopt, 5).count(), 0);
    EXPECT_EQ(KhatmaDoneSet::decode(QString(), 5).size(), 5);
}
