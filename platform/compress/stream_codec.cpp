/*
 * Compresses and decompresses gzip and Brotli data piece by piece with zlib and the Brotli
 * library. The constructors start the library state for the chosen format, and push() hands each
 * piece to that format's loop in Impl, which runs the library and calls the sink directly with the
 * output. After the last push comes finish(): in the decoder it checks that the stream was
 * complete, in the encoder it writes out what the library still holds. The decoder also remembers
 * a decoding error, so that later calls throw at once.
 */
#include "platform/compress/stream_codec.h"

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The array of this size sits inside the heap-allocated Impl, so it takes no stack space.
constexpr size_t kOutChunk = 64 * 1024;
// zlib counts input in 32-bit units; larger pushes are fed in slices.
constexpr qsizetype kMaxSlice = qsizetype(1) << 30;

[[noreturn]] void fail(const QString& message) { throw CompressionError(message); }

// zlib leaves msg null for some errors, so the bare return code is reported then.
QString zlibMessage(const z_stream& z, int rc) {
    if (z.msg) return QString::fromUtf8(z.msg);
    return QStringLiteral("zlib error %1").arg(rc);
}

}  // namespace

// ---------------------------------------------------------------------------

struct StreamDecoder::Impl {
    CompressionFormat format;
    z_stream z{};
    BrotliDecoderState* brotli = nullptr;
    bool memberOpen = false;  // gzip: inside a member that has not ended yet
    // Set by the first non-empty push and read by finish().
    bool sawInput = false;
    bool finished = false;  // Brotli: the stream reached its end
    // Set by error() and not cleared again.
    bool failed = false;
    // Compressed bytes consumed; a slice or piece that ends in an error is not added.
    qint64 in = 0;
    qint64 out = 0;
    // Used for gzip alone; Brotli output is read from the decoder's own memory.
    std::array<char, kOutChunk> buffer{};

    // Sets the flag before throwing, so that a caller who catches the error cannot go on feeding a
    // broken stream.
    [[noreturn]] void error(const QString& message) {
        failed = true;
        fail(message);
    }

    // The outer loop walks over slices and gzip members, the inner one runs inflate until the
    // slice is used up or a member ends.
    void pushGzip(const char* data, qsizetype size, const ChunkSink& sink) {
        while (size > 0) {
            // A member is opened when a byte for it is at hand, not when the last one ends. Input
            // that stops exactly between members therefore leaves memberOpen false, and finish()
            // accepts it.
            if (!memberOpen) {
                inflateReset(&z);
                memberOpen = true;
            }
            const auto slice = static_cast<uInt>(std::min(size, kMaxSlice));
            // zlib reads the input without writing to it; the cast just fits its non-const pointer
            // type.
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
            z.avail_in = slice;
            for (;;) {
                z.next_out = reinterpret_cast<Bytef*>(buffer.data());
                z.avail_out = static_cast<uInt>(buffer.size());
                const int rc = inflate(&z, Z_NO_FLUSH);
                // Z_BUF_ERROR is not in this list because it means that no progress was possible,
                // for example in the extra round after output that exactly filled the buffer.
                if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
                    error(QStringLiteral("corrupt gzip data: ") + zlibMessage(z, rc));
                const size_t produced = buffer.size() - z.avail_out;
                if (produced > 0) {
                    out += static_cast<qint64>(produced);
                    sink(buffer.data(), static_cast<qsizetype>(produced));
                }
                if (rc == Z_STREAM_END) {
                    memberOpen = false;
                    break;
                }
                // A full buffer means that more output may be waiting even with no input left. If
                // 200 bytes expand to 100,000, the first round yields 65,536 with avail_out 0, and
                // the second yields the other 34,464 and stops here.
                if (z.avail_in == 0 && z.avail_out != 0) break;  // needs more input
                if (rc == Z_BUF_ERROR && z.avail_out != 0) break;
            }
            // Less than the slice when a member ended inside it. With 100 bytes and a member
            // ending after 60, used is 60, and the next round opens a new member on the remaining
            // 40.
            const qsizetype used = static_cast<qsizetype>(slice - z.avail_in);
            data += used;
            size -= used;
            in += used;
        }
    }

    // Decodes one piece completely; availIn and nextIn are advanced by the decoder from round to
    // round.
    void pushBrotli(const char* data, qsizetype size, const ChunkSink& sink) {
        if (size <= 0) return;
        // Catches a piece that comes after the end; a piece that contains the end and further
        // bytes is caught below.
        if (finished) error(QStringLiteral("corrupt Brotli data: bytes after the end of the stream"));
        size_t availIn = static_cast<size_t>(size);
        const auto* nextIn = reinterpret_cast<const uint8_t*>(data);
        for (;;) {
            // No output buffer of our own: the decoder fills its window and
            // the sink reads the decoded bytes straight out of it, in pieces
            // as large as the window, with no copy in between.
            size_t availOut = 0;
            const BrotliDecoderResult r =
                BrotliDecoderDecompressStream(brotli, &availIn, &nextIn, &availOut, nullptr, nullptr);
            if (r == BROTLI_DECODER_RESULT_ERROR)
                error(QStringLiteral("corrupt Brotli data: ") +
                      QString::fromUtf8(BrotliDecoderErrorString(BrotliDecoderGetErrorCode(brotli))));
            // Everything the decoder holds must be taken before it is called again, because
            // without output space it cannot go on.
            for (;;) {
                size_t produced = 0;  // as much as the decoder holds
                const uint8_t* piece = BrotliDecoderTakeOutput(brotli, &produced);
                if (produced == 0) break;
                out += static_cast<qint64>(produced);
                // The piece is valid only until the next decoder call.
                sink(reinterpret_cast<const char*>(piece), static_cast<qsizetype>(produced));
            }
            // Surplus bytes make the push throw although the decoded contents have already gone to
            // the sink.
            if (r == BROTLI_DECODER_RESULT_SUCCESS) {
                finished = true;
                if (availIn > 0) error(QStringLiteral("corrupt Brotli data: bytes after the end of the stream"));
                break;
            }
            if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) break;
        }
        in += size;
    }
};

// If starting fails, the destructor does not run; the library has then left no state to release.
StreamDecoder::StreamDecoder(CompressionFormat format) : d(std::make_unique<Impl>()) {
    d->format = format;
    if (format == CompressionFormat::gzip) {
        // 16 + MAX_WBITS: gzip wrapper only, so a zlib or raw stream is refused.
        if (inflateInit2(&d->z, 16 + MAX_WBITS) != Z_OK) fail(QStringLiteral("cannot start the gzip decoder"));
    } else {
        // Null allocator functions select the library's default, malloc and free.
        d->brotli = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
        if (!d->brotli) fail(QStringLiteral("cannot start the Brotli decoder"));
    }
}

// Impl has no destructor of its own, so the library state is released here, before d frees the
// memory around it.
StreamDecoder::~StreamDecoder() {
    if (d->format == CompressionFormat::gzip)
        inflateEnd(&d->z);
    else
        BrotliDecoderDestroyInstance(d->brotli);
}

// The failed check comes first, so even an empty push throws after an error. Otherwise an empty
// piece is ignored and does not count as input.
void StreamDecoder::push(const char* data, qsizetype size, const ChunkSink& sink) {
    if (d->failed) fail(QStringLiteral("decoder already failed"));
    if (size <= 0) return;
    d->sawInput = true;
    if (d->format == CompressionFormat::gzip)
        d->pushGzip(data, size, sink);
    else
        d->pushBrotli(data, size, sink);
}

// Truncation shows up here alone, since push() returns normally when its piece stops in
// mid-stream.
void StreamDecoder::finish() {
    if (d->failed) fail(QStringLiteral("decoder already failed"));
    const bool gzip = d->format == CompressionFormat::gzip;
    const QString name = gzip ? QStringLiteral("gzip") : QStringLiteral("Brotli");
    // Needed as a separate test: a gzip decoder that received nothing has no open member and would
    // pass as complete below.
    if (!d->sawInput) d->error(QStringLiteral("truncated %1 data: no input").arg(name));
    const bool complete = gzip ? !d->memberOpen : d->finished;
    if (!complete) d->error(QStringLiteral("truncated %1 data: the stream ends early").arg(name));
}

qint64 StreamDecoder::bytesIn() const { return d->in; }
qint64 StreamDecoder::bytesOut() const { return d->out; }

// ---------------------------------------------------------------------------

struct StreamEncoder::Impl {
    CompressionFormat format;
    z_stream z{};
    BrotliEncoderState* brotli = nullptr;
    std::array<char, kOutChunk> buffer{};

    // The caller sets next_in and avail_in first. The loop runs until that input is taken or, with
    // Z_FINISH, until the trailer is out.
    void deflateAll(int flush, const ChunkSink& sink) {
        for (;;) {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = static_cast<uInt>(buffer.size());
            const int rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) fail(QStringLiteral("gzip encoding failed: ") + zlibMessage(z, rc));
            const size_t produced = buffer.size() - z.avail_out;
            if (produced > 0) sink(buffer.data(), static_cast<qsizetype>(produced));
            // Z_FINISH may need several buffers, so Z_STREAM_END alone ends it. Otherwise spare
            // room in the buffer shows that deflate has nothing more to hand over for now.
            if (flush == Z_FINISH ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) break;
        }
    }

    // availIn and nextIn are references because the encoder moves them forward across rounds.
    void brotliAll(BrotliEncoderOperation op, size_t& availIn, const uint8_t*& nextIn, const ChunkSink& sink) {
        for (;;) {
            size_t availOut = buffer.size();
            auto* nextOut = reinterpret_cast<uint8_t*>(buffer.data());
            if (!BrotliEncoderCompressStream(brotli, op, &availIn, &nextIn, &availOut, &nextOut, nullptr))
                fail(QStringLiteral("Brotli encoding failed"));
            const size_t produced = buffer.size() - availOut;
            if (produced > 0) sink(buffer.data(), static_cast<qsizetype>(produced));
            const bool more = BrotliEncoderHasMoreOutput(brotli);
            // While processing, the input can be used up with encoded bytes still waiting, so both
            // conditions must hold.
            if (op == BROTLI_OPERATION_FINISH ? BrotliEncoderIsFinished(brotli) : (availIn == 0 && !more)) break;
        }
    }
};

StreamEncoder::StreamEncoder(CompressionFormat format, int level) : d(std::make_unique<Impl>()) {
    d->format = format;
    if (format == CompressionFormat::gzip) {
        // Any negative level means the default, and one that is too high is lowered to the
        // maximum: 10 becomes 9 here but stays 10 for Brotli.
        const int l = level < 0 ? 6 : std::min(level, 9);
        // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its
        // own.
        if (deflateInit2(&d->z, l, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            fail(QStringLiteral("cannot start the gzip encoder"));
    } else {
        d->brotli = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
        if (!d->brotli) fail(QStringLiteral("cannot start the Brotli encoder"));
        const int q = level < 0 ? BROTLI_DEFAULT_QUALITY : std::min(level, BROTLI_MAX_QUALITY);
        BrotliEncoderSetParameter(d->brotli, BROTLI_PARAM_QUALITY, static_cast<uint32_t>(q));
    }
}

// Frees the state without finishing the stream, so data still held by the library is dropped if
// finish() was not called.
StreamEncoder::~StreamEncoder() {
    if (d->format == CompressionFormat::gzip)
        deflateEnd(&d->z);
    else
        BrotliEncoderDestroyInstance(d->brotli);
}

// The sink may receive nothing for a push, because the encoders hold input back to find matches.
void StreamEncoder::push(const char* data, qsizetype size, const ChunkSink& sink) {
    while (size > 0) {
        const qsizetype slice = std::min(size, kMaxSlice);
        if (d->format == CompressionFormat::gzip) {
            d->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
            d->z.avail_in = static_cast<uInt>(slice);
            d->deflateAll(Z_NO_FLUSH, sink);
        } else {
            size_t availIn = static_cast<size_t>(slice);
            const auto* nextIn = reinterpret_cast<const uint8_t*>(data);
            d->brotliAll(BROTLI_OPERATION_PROCESS, availIn, nextIn, sink);
        }
        data += slice;
        size -= slice;
    }
}

// Call it once, after the last push. Without it the output is cut short, which
// StreamDecoder::finish() reports; with no push before it, the result is a valid empty stream.
void StreamEncoder::finish(const ChunkSink& sink) {
    if (d->format == CompressionFormat::gzip) {
        d->z.next_in = nullptr;
        d->z.avail_in = 0;
        d->deflateAll(Z_FINISH, sink);
    } else {
        size_t availIn = 0;
        const uint8_t* nextIn = nullptr;
        d->brotliAll(BROTLI_OPERATION_FINISH, availIn, nextIn, sink);
    }
}
