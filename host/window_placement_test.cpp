/*
 * Pins the record's byte layout against a hand-written sample, in both directions, and checks that
 * other sizes are refused.
 */
#include "host/window_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacementTest, RecordIsTheSystemsFortyFourLittleEndianBytes) {
    WindowPlacement p;
    p.flags = WindowPlacement::restoreToMaximized;
    p.showCommand = WindowPlacement::showMaximized;
    // Four different negative values, so that swapped fields or a lost sign show in the bytes.
    p.minX = -1;
    p.minY = -2;
    p.maxX = -8;
    p.maxY = -31;
    p.setNormalRect(QRect(135, 0, 1650, 1039));

    // Two's complement, low byte first: -31 is 0xffffffe1, written e1ffffff, and 1785 is 0x6f9,
    // written f9060000.
    const QByteArray expected = QByteArray::fromHex("2c000000"  // length 44
                                                    "02000000"  // flags: restore to maximised
                                                    "03000000"  // show maximised
                                                    "ffffffff"
                                                    "feffffff"  // minimised position
                                                    "f8ffffff"
                                                    "e1ffffff"  // maximised position
                                                    "87000000"
                                                    "00000000"
                                                    "f9060000"
                                                    "0f040000");  // 135, 0, 1785, 1039
    EXPECT_EQ(p.toBytes().toHex(), expected.toHex());

    const auto back = WindowPlacement::fromBytes(expected);
    // Stops the test here on an empty result, which the lines below would dereference.
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);
    EXPECT_EQ(back->normalRect(), QRect(135, 0, 1650, 1039));
}

TEST(WindowPlacementTest, OnlyExactlyFortyFourBytesAreARecord) {
    // Empty, one byte short, one byte over, and twice the size, as a multiple is no record either.
    for (const int size : {0, 43, 45, 88}) EXPECT_FALSE(WindowPlacement::fromBytes(QByteArray(size, '\0'))) << size;
}

}  // namespace
