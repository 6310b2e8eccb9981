/*
 * Exercises gzip and Brotli coding in memory, across threads and between files, mostly running the
 * same checks for both formats. Generated data is packed, then unpacked whole, in pieces, cut
 * short or altered, and the result is compared with the original or must end in an exception. The
 * input sizes matter: several checks need enough packed data to fill more than one chunk or slice.
 * File tests work inside a TempDir and also look at what is left on disk after a failure.
 */
#include "platform/compress/compression.h"

#include "platform/base/errors.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

// Deterministic, partly compressible content: words drawn by a small LCG,
// with raw bytes mixed in so the coder sees every byte value.
QByteArray sampleData(qsizetype size) {
    static const char* words[] = {"salah ", "fajr ", "maghrib ", "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 ", "\n"};
    QByteArray out;
    out.reserve(size);
    quint32 x = 12345;
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on each run. The choices
    // use x from bit 16 up because the low bits of such a generator repeat quickly.
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        if ((x >> 16) % 7 == 0)
            out.append(static_cast<char>(x >> 24));
        else
            out.append(words[(x >> 16) % 5]);
    }
    // The last piece can run up to eight bytes over, as the longest word has nine, so the excess
    // is cut off to give the exact size.
    out.truncate(size);
    return out;
}

// A level of -1 is the same as the default argument of Compression::encode.
struct Format {
    CompressionFormat format;
    const char* name;
    int level;  // a fast Brotli quality keeps the multi-MB cases quick
};
const Format kFormats[] = {{CompressionFormat::gzip, "gzip", -1}, {CompressionFormat::brotli, "brotli", 5}};

TEST(CompressionTest, RoundTripsEveryInput) {
    const QByteArray inputs[] = {QByteArray(), QByteArray("a"), QStringLiteral("إِنَّ الصَّلَاةَ").toUtf8(),
                                 sampleData(300 * 1024)};
    for (const Format& f : kFormats) {
        for (const QByteArray& input : inputs) {
            SCOPED_TRACE(std::string(f.name) + " size " + std::to_string(input.size()));
            const QByteArray packed = Compression::encode(f.format, input, f.level);
            // Even empty input packs to some bytes, which is what lets the decoder treat zero
            // bytes as truncated.
            EXPECT_FALSE(packed.isEmpty());
            EXPECT_EQ(Compression::decode(f.format, packed), input);

            // Fed one byte at a time the decoder gives the same bytes.
            QByteArray pieced;
            // For gzip, Compression::decode can finish in gunzipWhole without touching
            // StreamDecoder, so the streaming path is driven directly here, with headers and
            // trailers split at each byte.
            StreamDecoder decoder(f.format);
            for (char c : packed) decoder.push(&c, 1, [&](const char* d, qsizetype n) { pieced.append(d, n); });
            decoder.finish();
            EXPECT_EQ(pieced, input);
        }
    }
    EXPECT_EQ(Compression::gzip(QByteArray("x")).left(2), QByteArray("\x1f\x8b"));
}

// The last trailer gives 6, the length of "second", and "first " is also 6 bytes long. gunzipWhole
// therefore inflates the first member with a matching size, and only its check that all input was
// used sends the data on to the streaming decoder. The empty member in the middle must not end the
// output.
TEST(CompressionTest, GzipJoinsConcatenatedMembers) {
    const QByteArray joined = Compression::gzip("first ") + Compression::gzip("") + Compression::gzip("second");
    EXPECT_EQ(Compression::gunzip(joined), QByteArray("first second"));
}

TEST(CompressionTest, TruncatedInputFails) {
    const QByteArray input = sampleData(64 * 1024);
    for (const Format& f : kFormats) {
        const QByteArray packed = Compression::encode(f.format, input, f.level);
        // Keeping all but one byte leaves the gzip data complete but its trailer short, so
        // reaching the end of the data is not enough for success.
        for (qsizetype keep : {qsizetype(0), qsizetype(1), packed.size() / 2, packed.size() - 1}) {
            SCOPED_TRACE(std::string(f.name) + " keep " + std::to_string(keep));
            EXPECT_THROW(Compression::decode(f.format, packed.left(keep)), CompressionError);
        }
    }
    // A complete member followed by the start of another is still truncated.
    const QByteArray gz = Compression::gzip("abc");
    // Five bytes are less than a gzip header, which takes at least ten.
    EXPECT_THROW(Compression::gunzip(gz + gz.left(5)), CompressionError);
}

TEST(CompressionTest, CorruptInputFails) {
    const QByteArray input = sampleData(64 * 1024);
    QByteArray gz = Compression::gzip(input);
    gz[gz.size() / 2] = static_cast<char>(gz.at(gz.size() / 2) ^ 0x55);
    QByteArray badCrc = Compression::gzip(input);
    // A gzip file ends in a four-byte checksum and a four-byte size, so the sixth byte from the
    // end belongs to the checksum. The data still inflates to the right length, and only comparing
    // the checksum reveals the fault.
    badCrc[badCrc.size() - 6] = static_cast<char>(badCrc.at(badCrc.size() - 6) ^ 1);
    const QByteArray br = Compression::brotliEncode(input, 5);

    struct Case {
        const char* name;
        CompressionFormat format;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"gzip flipped byte", CompressionFormat::gzip, gz},
        {"gzip wrong checksum", CompressionFormat::gzip, badCrc},
        {"zlib stream is not gzip", CompressionFormat::gzip, QByteArray::fromHex("789c4b4c4a0600024d0127")},
        {"gzip trailing garbage", CompressionFormat::gzip, Compression::gzip("abc") + "garbage!"},
        {"plain text as gzip", CompressionFormat::gzip, QByteArray("plain text, not compressed")},
        {"brotli trailing bytes", CompressionFormat::brotli, br + "x"},
        {"brotli reserved bits", CompressionFormat::brotli, QByteArray::fromHex("ffffffffffffffff")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Compression::decode(c.format, c.bytes), CompressionError);
    }
}

// `consume` runs on the calling thread, so the counters and `joined` need no lock. When it throws,
// decodeAlongside stops and joins the decoding thread before passing the exception on.
TEST(CompressionTest, DecodingAlongsideHandsOverTheOutputInOrderAndStopsOrFailsAsAsked) {
    const QByteArray input = sampleData(3 * 1024 * 1024);
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        const QByteArray packed = Compression::encode(f.format, input, f.level);
        QByteArray joined;
        int pieces = 0;
        Compression::decodeAlongside(f.format, packed, [&](const QByteArray& piece) {
            joined += piece;
            // The condition holds on each call; it only counts the piece and asks for more.
            return ++pieces > 0;
        });
        EXPECT_EQ(joined, input);
        EXPECT_GT(pieces, 2) << "handed over as it decodes, not at the end";

        // Stopped after the first piece: nothing more comes, and no error.
        pieces = 0;
        // The first call raises the count to 1, and 1 < 1 is false, so it stops there. Pieces
        // already queued are dropped, and the missing end of the stream is not reported.
        Compression::decodeAlongside(f.format, packed, [&](const QByteArray&) { return ++pieces < 1; });
        EXPECT_EQ(pieces, 1);

        // Cut short: what decoded is handed over, then the fault.
        joined.clear();
        EXPECT_THROW(Compression::decodeAlongside(f.format, packed.left(packed.size() / 2),
                                                  [&](const QByteArray& piece) {
                                                      joined += piece;
                                                      return true;
                                                  }),
                     CompressionError);
        // How much arrives before the fault depends on the decoder, so the check asks for a
        // non-empty prefix rather than an exact length.
        EXPECT_TRUE(input.startsWith(joined));
        EXPECT_FALSE(joined.isEmpty());
    }
    // A fault of the reader's own reaches the caller.
    EXPECT_THROW(
        Compression::decodeAlongside(CompressionFormat::gzip, Compression::gzip("abc"),
                                     [](const QByteArray&) -> bool { throw StateError(QStringLiteral("no")); }),
        StateError);
}

TEST(CompressionTest, FilesStreamInChunks) {
    TempDir tmp;
    const QByteArray input = sampleData(6 * 1024 * 1024);
    const QString plain = tmp.write(QStringLiteral("plain.db"), input);
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        const QString packed = tmp.file(QStringLiteral("packed.") + QLatin1String(f.name));
        // OutputFile creates the "out" directory if it is missing. The second format writes to the
        // same path, so it also covers replacing an existing file.
        const QString back = tmp.file(QStringLiteral("out/back.db"));
        Compression::encodeFile(f.format, plain, packed, f.level);
        EXPECT_LT(QFileInfo(packed).size(), input.size());

        QList<qint64> seen;
        qint64 total = 0;
        Compression::decodeFile(f.format, packed, back, [&](qint64 done, qint64 all) {
            seen.append(done);
            total = all;
        });
        EXPECT_EQ(tmp.read(QStringLiteral("out/back.db")), input);
        // Progress counts packed bytes read, not bytes written, so the total is the packed file's
        // size.
        EXPECT_EQ(total, QFileInfo(packed).size());
        // Needs a packed file larger than the 256 KiB read chunk, hence the 6 MiB of input.
        ASSERT_GT(seen.size(), 1);  // read piecewise, not whole
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_EQ(seen.last(), total);

        QFile source(packed);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString fromBytes = tmp.file(QStringLiteral("from_bytes.db"));
        Compression::decodeToFile(f.format, source.readAll(), fromBytes);
        EXPECT_EQ(tmp.read(QStringLiteral("from_bytes.db")), input);
    }
}

TEST(CompressionTest, FailedFileDecodeLeavesNoOutput) {
    TempDir tmp;
    const QByteArray packed = Compression::gzip(sampleData(2 * 1024 * 1024));
    // Cutting ten bytes removes the eight-byte trailer and the last two bytes of data. Most of the
    // output has been decoded and written by the time the fault shows, so there is a file to
    // remove.
    const QString cut = tmp.write(QStringLiteral("cut.gz"), packed.left(packed.size() - 10));
    const QString out = tmp.file(QStringLiteral("out.db"));

    EXPECT_THROW(Compression::decodeFile(CompressionFormat::gzip, cut, out), CompressionError);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_THROW(Compression::decodeToFile(CompressionFormat::gzip, packed.left(100), out), CompressionError);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_THROW(Compression::decodeFile(CompressionFormat::brotli, cut, out), CompressionError);
    EXPECT_FALSE(QFileInfo::exists(out));

    // A missing input is reported before the output file is created.
    EXPECT_THROW(Compression::decodeFile(CompressionFormat::gzip, tmp.file(QStringLiteral("absent.gz")), out),
                 FileSystemError);
    // With one path for both, opening the output would truncate the input, so the refusal has to
    // come first; the unchanged size below confirms that it does.
    EXPECT_THROW(Compression::decodeFile(CompressionFormat::gzip, cut, cut), FileSystemError);
    EXPECT_EQ(QFileInfo(cut).size(), packed.size() - 10);
}

}  // namespace
