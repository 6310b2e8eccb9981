/*
 * Checks the binary value format and the method-call envelopes from three sides: values sent
 * through the encoder and back, encoder output held against hand-written bytes, and damaged bytes
 * given to the decoder. A round trip alone would still pass if both directions shared a mistake,
 * so the hex tables pin the layout independently. Larger groups of cases sit in tables whose names
 * go into SCOPED_TRACE, so a failure tells which row broke. The helpers build their values anew on
 * each call, so the tests share no state.
 */
#include "platform/channel/standard_codec.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSize>
#include <QVariantHash>

#include <limits>

namespace {

// Dropping the spaces lets expected bytes be grouped by field: "07 02 6869" gives 07 02 68 69.
// fromHex skips characters that are not hex digits instead of failing, so a mistyped digit changes
// the bytes without any warning.
QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Mixes element kinds of different lengths, so an element read with the wrong size also spoils
// those after it.
QVariantList sampleList() { return {1, QStringLiteral("a"), 2.5, QVariant(), QVariantList{true, false}}; }

// The value under "big" is 2^53 + 1, which a double cannot hold: a detour through floating point
// would give 9007199254740992. The byte array starts with a zero byte, hence its explicit length
// of 3. Non-ASCII text appears both as key and as value.
QVariantMap nestedMap() {
    return {
        {QStringLiteral("name"), QStringLiteral("مرحبا بالعالم")},
        {QStringLiteral("emoji"), QStringLiteral("🕌 ✨")},
        {QStringLiteral("inner"),
         QVariantMap{{QStringLiteral("list"), QVariantList{1, 2, QVariantMap{{QStringLiteral("deep"), 3.5}}}},
                     {QStringLiteral("bytes"), QByteArray("\0\1\2", 3)},
                     {QStringLiteral("مفتاح"), QVariant()}}},
        {QStringLiteral("big"), QVariant::fromValue<qint64>(9007199254740993LL)},
    };
}

struct RoundTrip {
    const char* name;
    QVariant value;
};

TEST(StandardMessageCodecTest, RoundTripsEveryValueType) {
    QVariantList longList;
    // Odd positions hold ints and even ones their decimal text. With 300 elements the count is
    // above 253 and no longer fits the one-byte form.
    for (int i = 0; i < 300; ++i) longList.append(i % 2 ? QVariant(i) : QVariant(QString::number(i)));
    // The last row checks alignment at uneven positions. Its list header and "abc" fill offsets 0
    // to 6, the int64 list's type and count take 7 and 8, and its element must then start at 16,
    // the next multiple of 8. Writer and reader have to skip the same padding, or everything after
    // it is misread.
    const RoundTrip cases[] = {
        {"null", QVariant()},
        {"true", true},
        {"false", false},
        {"zero", 0},
        {"int32 min", std::numeric_limits<qint32>::min()},
        {"int32 max", std::numeric_limits<qint32>::max()},
        {"just above int32", QVariant::fromValue<qint64>(qint64(std::numeric_limits<qint32>::max()) + 1)},
        {"int64 min", QVariant::fromValue(std::numeric_limits<qint64>::min())},
        {"int64 max", QVariant::fromValue(std::numeric_limits<qint64>::max())},
        {"double", 3.25},
        {"negative double", -1e300},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"empty string", QString(QLatin1String(""))},
        {"arabic string", QStringLiteral("السلام عليكم")},
        {"emoji (surrogate pair)", QStringLiteral("a😀b")},
        {"string needing 2-byte size", QString(300, QChar(u'ب'))},
        {"string needing 4-byte size", QString(70000, QChar(u'x'))},
        {"bytes with zeros", QByteArray("\0a\0\xff", 4)},
        {"empty bytes", QByteArray()},
        {"int32 list", QVariant::fromValue(QList<qint32>{1, -2, std::numeric_limits<qint32>::max()})},
        {"int64 list", QVariant::fromValue(QList<qint64>{std::numeric_limits<qint64>::min(), 0, 5})},
        {"float64 list", QVariant::fromValue(QList<double>{1.5, -2.25, 1e-9})},
        {"empty float64 list", QVariant::fromValue(QList<double>{})},
        {"mixed list", sampleList()},
        {"list needing 2-byte count", longList},
        {"nested map", nestedMap()},
        {"typed lists after odd offsets",
         QVariantList{QStringLiteral("abc"), QVariant::fromValue(QList<qint64>{7}), true,
                      QVariant::fromValue(QList<qint32>{8, 9}), QStringLiteral("d"), 0.1,
                      QVariant::fromValue(QList<double>{0.5})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant back = StandardMessageCodec::decodeMessage(StandardMessageCodec::encodeMessage(c.value));
        // QVariant compares numbers of different types by value, so an int 5 equals a qint64 5
        // here. The decoded types therefore need the separate test below.
        EXPECT_EQ(back, c.value);
    }
}

TEST(StandardMessageCodecTest, DecodesToTheProgramsTypes) {
    const auto decode = [](const QVariant& v) {
        return StandardMessageCodec::decodeMessage(StandardMessageCodec::encodeMessage(v));
    };
    // A 64-bit value that fits in 32 bits travels as int32.
    EXPECT_EQ(decode(QVariant::fromValue<qint64>(5)).metaType().id(), QMetaType::Int);
    // 2^40 does not fit in 32 bits, so it must come back as the 64-bit type.
    EXPECT_EQ(decode(QVariant::fromValue<qint64>(1LL << 40)).metaType().id(), QMetaType::LongLong);
    // 4000000000 fits quint32 but not qint32. Written as 32 bits it would come back as -294967296,
    // so the choice of width has to go by the signed range.
    EXPECT_EQ(decode(QVariant::fromValue<quint32>(4000000000u)).toLongLong(), 4000000000LL);
    EXPECT_EQ(decode(QVariant::fromValue<float>(0.5f)).metaType().id(), QMetaType::Double);
    EXPECT_EQ(decode(QStringList{QStringLiteral("a"), QStringLiteral("ب")}),
              QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("ب")}));
    const QVariantHash hash{{QStringLiteral("k"), 1}};
    // A hash has no wire type of its own; it comes back as a QVariantMap, and the comparison is
    // made against that.
    EXPECT_EQ(decode(hash), QVariant(QVariantMap{{QStringLiteral("k"), 1}}));
    EXPECT_TRUE(decode(QVariant::fromValue(nullptr)).isNull());
}

// `bytes` is text for hex(), grouped by type, size, padding and payload for the reader's sake.
struct Layout {
    const char* name;
    QVariant value;
    const char* bytes;
};

TEST(StandardMessageCodecTest, WritesTheExactByteLayout) {
    // Padding is written as zero bytes. A lone double has its type at offset 0, so seven zeros
    // bring the value to offset 8. An int32 list has type and count before its elements, so two
    // zeros bring them to offset 4. A double inside a list after "a" has its type at offset 5 and
    // needs only two zeros.
    const Layout cases[] = {
        {"null", QVariant(), "00"},
        {"true", true, "01"},
        {"false", false, "02"},
        {"int 1", 1, "03 01000000"},
        {"int -2", -2, "03 feffffff"},
        {"int64 2^32", QVariant::fromValue<qint64>(1LL << 32), "04 0000000001000000"},
        {"double 1.5 aligned to 8", 1.5, "06 00000000000000 000000000000f83f"},
        {"string hi", QStringLiteral("hi"), "07 02 6869"},
        {"arabic letter in UTF-8", QStringLiteral("ب"), "07 02 d8a8"},
        {"bytes", QByteArray("\x01\x02", 2), "08 02 0102"},
        {"int32 list aligned to 4", QVariant::fromValue(QList<qint32>{1}), "09 01 0000 01000000"},
        {"int64 list aligned to 8", QVariant::fromValue(QList<qint64>{-1}), "0a 01 000000000000 ffffffffffffffff"},
        {"float64 list aligned to 8", QVariant::fromValue(QList<double>{2.0}), "0b 01 000000000000 0000000000000040"},
        // The double's padding counts from the start of the message.
        {"double after a string", QVariantList{QStringLiteral("a"), 1.5}, "0c 02 07 01 61 06 0000 000000000000f83f"},
        {"map", QVariantMap{{QStringLiteral("k"), false}}, "0d 01 07016b 02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are turned into spaced hex so that a mismatch prints readable bytes.
        EXPECT_EQ(StandardMessageCodec::encodeMessage(c.value).toHex(' '), hex(c.bytes).toHex(' '));
    }
}

TEST(StandardMessageCodecTest, UsesTheLongSizeForms) {
    const QByteArray s300 = StandardMessageCodec::encodeMessage(QString(300, QChar(u'a')));
    // 300 is 0x012c, so the marker fe is followed by 2c 01, low byte first.
    EXPECT_EQ(s300.left(4), hex("07 fe 2c01"));
    EXPECT_EQ(s300.size(), 4 + 300);

    const QByteArray s253 = StandardMessageCodec::encodeMessage(QString(253, QChar(u'a')));
    // 253 (fd) is the largest size held in a single byte, because fe and ff announce the longer
    // forms.
    EXPECT_EQ(s253.left(2), hex("07 fd"));

    const QByteArray s70k = StandardMessageCodec::encodeMessage(QString(70000, QChar(u'a')));
    // 70000 is 0x11170, too large for two bytes, so ff is followed by four: 70 11 01 00.
    EXPECT_EQ(s70k.left(6), hex("07 ff 70110100"));
    EXPECT_EQ(s70k.size(), 6 + 70000);
}

TEST(StandardMessageCodecTest, RefusesValuesWithNoWireForm) {
    EXPECT_THROW(StandardMessageCodec::encodeMessage(QDateTime::currentDateTimeUtc()), ChannelCodecError);
    EXPECT_THROW(StandardMessageCodec::encodeMessage(QVariant::fromValue(std::numeric_limits<quint64>::max())),
                 ChannelCodecError);
    // The unsupported value sits behind a valid element: the whole call must throw rather than
    // skip it or return a partial list.
    EXPECT_THROW(StandardMessageCodec::encodeMessage(QVariantList{1, QVariant::fromValue(QSize(1, 1))}),
                 ChannelCodecError);
}

// In the first message the int32 key 7 maps to "a" and the int64 key 2^32 maps to null, which
// shows that both key widths become decimal text.
TEST(StandardMessageCodecTest, ConvertsIntegerMapKeysAndRejectsOthers) {
    EXPECT_EQ(
        StandardMessageCodec::decodeMessage(hex("0d 02 03 07000000 0701 61 04 0000000001000000 00")),
        QVariant(QVariantMap{{QStringLiteral("7"), QStringLiteral("a")}, {QStringLiteral("4294967296"), QVariant()}}));
    // 3 and "3" would collide: refused rather than losing one entry.
    EXPECT_THROW(StandardMessageCodec::decodeMessage(hex("0d 02 03 03000000 01 0701 33 02")), ChannelCodecError);
    // The key is the value true here and an empty list in the next check. Both are well-formed
    // values, so the refusal is about the key's type.
    EXPECT_THROW(StandardMessageCodec::decodeMessage(hex("0d 01 01 01")), ChannelCodecError);
    EXPECT_THROW(StandardMessageCodec::decodeMessage(hex("0d 01 0c00 01")), ChannelCodecError);
}

TEST(StandardMessageCodecTest, FailsCleanlyOnMalformedBytes) {
    QByteArray deep;
    // Each step opens a list with one element, and the final null completes the innermost. The
    // bytes are well formed apart from their depth, so only a nesting limit can refuse them;
    // recursion without one could exhaust the stack.
    for (int i = 0; i < 100000; ++i) deep.append("\x0c\x01", 2);
    deep.append('\0');
    // Announced sizes must be checked against the bytes that are left. The huge typed list claims
    // 4294967295 doubles, nearly 32 GiB, and has to end in ChannelCodecError rather than a failed
    // allocation. In the UTF-8 row, c3 opens a two-byte sequence that 28 cannot continue.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"unknown type 5", hex("05 00")},
        {"unknown type 14", hex("0e")},
        {"short int32", hex("03 0100")},
        {"short int64", hex("04 01000000")},
        {"double missing its padding", hex("06 0000")},
        {"string longer than the data", hex("07 05 6161")},
        {"invalid UTF-8", hex("07 02 c328")},
        {"size form cut off", hex("07 fe 01")},
        {"list count beyond the data", hex("0c 05 00")},
        {"huge list count", hex("0c ff ffffffff 00")},
        {"huge typed list", hex("0b ff ffffffff 0000 00000000")},
        {"int32 list cut off", hex("09 03 0000 01000000")},
        {"huge map count", hex("0d ff ffffff7f")},
        {"trailing bytes", hex("00 00")},
        {"nesting too deep", deep},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(StandardMessageCodec::decodeMessage(bytes), ChannelCodecError);
    }
}

TEST(StandardMessageCodecTest, EveryTruncationOfAMessageIsAnError) {
    const QByteArray whole = StandardMessageCodec::encodeMessage(nestedMap());
    // Starts with the empty message and stops one byte short of the whole. No prefix can pass as
    // complete, since the map announces its entry count at the front.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_THROW(StandardMessageCodec::decodeMessage(whole.left(n)), ChannelCodecError);
    }
}

TEST(StandardMethodCodecTest, EncodesCallsWithAlignmentFromTheMessageStart) {
    const QByteArray call = StandardMethodCodec::encodeMethodCall({QStringLiteral("m"), 1.0});
    // Name and type byte fill offsets 0 to 3, so four zeros lead to the double at 8, 16 bytes in
    // all. Encoding the argument separately and appending it would give seven zeros and 19 bytes,
    // which a reader counting from the message start would misread.
    EXPECT_EQ(call.toHex(' '), hex("07 01 6d 06 00000000 000000000000f03f").toHex(' '));

    const QVariantMap args{{QStringLiteral("title"), QStringLiteral("الفجر")}, {QStringLiteral("n"), 3}};
    const MethodCall back =
        StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall({QStringLiteral("start"), args}));
    EXPECT_EQ(back.method, QStringLiteral("start"));
    EXPECT_EQ(back.arguments, QVariant(args));

    // The int32 and the null are both valid values, but a method name has to be a string.
    EXPECT_THROW(StandardMethodCodec::decodeMethodCall(hex("03 01000000 00")), ChannelCodecError);
    // A call without arguments still carries a null value, so a name alone counts as cut off.
    EXPECT_THROW(StandardMethodCodec::decodeMethodCall(hex("07 01 6d")), ChannelCodecError);
}

TEST(StandardMethodCodecTest, EncodesAndDecodesEnvelopes) {
    EXPECT_EQ(StandardMethodCodec::encodeSuccessEnvelope(1).toHex(' '), hex("00 03 01000000").toHex(' '));
    // The tag byte counts towards alignment too: tag and type take two bytes, leaving six of
    // padding.
    EXPECT_EQ(StandardMethodCodec::encodeSuccessEnvelope(0.5).toHex(' '),
              hex("00 06 000000000000 000000000000e03f").toHex(' '));
    EXPECT_EQ(StandardMethodCodec::encodeErrorEnvelope(QStringLiteral("c"), std::nullopt, {}).toHex(' '),
              hex("01 070163 00 00").toHex(' '));

    const MethodResult ok = StandardMethodCodec::decodeEnvelope(
        StandardMethodCodec::encodeResult(MethodResult::success(QVariantList{QStringLiteral("ب"), 2})));
    ASSERT_TRUE(ok.isSuccess());
    EXPECT_EQ(ok.value, QVariant(QVariantList{QStringLiteral("ب"), 2}));

    const MethodResult err = StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeResult(MethodResult::error(
        QStringLiteral("no_path"), QStringLiteral("لا مسار"), QVariantMap{{QStringLiteral("x"), 1}})));
    ASSERT_TRUE(err.isError());
    EXPECT_EQ(err.errorCode, QStringLiteral("no_path"));
    EXPECT_EQ(err.errorMessage, std::optional<QString>(QStringLiteral("لا مسار")));
    EXPECT_EQ(err.errorDetails, QVariant(QVariantMap{{QStringLiteral("x"), 1}}));

    const MethodResult bare = StandardMethodCodec::decodeEnvelope(hex("01 070163 00 00"));
    ASSERT_TRUE(bare.isError());
    // A null message on the wire becomes an absent one, not an empty string.
    EXPECT_FALSE(bare.errorMessage.has_value());
    EXPECT_FALSE(bare.errorDetails.isValid());

    EXPECT_TRUE(StandardMethodCodec::encodeResult(MethodResult::notImplemented()).isEmpty());
    // An empty envelope is an answer in its own right, whereas decodeMessage throws on empty
    // input.
    EXPECT_TRUE(StandardMethodCodec::decodeEnvelope(QByteArray()).isNotImplemented());

    // A success without a result still needs its null, so "00 00" is complete while "00" is not
    // and "00 00 00" has a byte too many. In the second row the code itself is null, which is
    // allowed only for the message and the details.
    const std::pair<const char*, QByteArray> bad[] = {
        {"unknown tag", hex("02 00")},
        {"code not a string", hex("01 00 00 00")},
        {"message neither string nor null", hex("01 070163 01 00")},
        {"missing details", hex("01 070163 00")},
        {"success without value", hex("00")},
        {"trailing bytes", hex("00 00 00")},
    };
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        EXPECT_THROW(StandardMethodCodec::decodeEnvelope(bytes), ChannelCodecError);
    }
}

}  // namespace
