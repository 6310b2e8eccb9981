#pragma once

#include "platform/compress/stream_codec.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Bytes of input consumed so far and the whole input's size.
using CompressionProgress = std::function<void(qint64 done, qint64 total)>;

// One-call gzip and Brotli coding of byte arrays and files. Decoding errors
// throw CompressionError (never a short result); file errors throw
// FileSystemError. The file functions stream in chunks: memory use does not
// grow with the file. They write straight to `outPath` (callers wanting an
// atomic replace pass a part file) and remove what they wrote when they fail.
class Compression {
public:
    static QByteArray decode(CompressionFormat format, const QByteArray& input);
    static QByteArray encode(CompressionFormat format, const QByteArray& input, int level = -1);

    static QByteArray gunzip(const QByteArray& input) { return decode(CompressionFormat::gzip, input); }
    static QByteArray gzip(const QByteArray& input, int level = -1) {
        return encode(CompressionFormat::gzip, input, level);
    }
    static QByteArray brotliDecode(const QByteArray& input) { return decode(CompressionFormat::brotli, input); }
    static QByteArray brotliEncode(const QByteArray& input, int quality = -1) {
        return encode(CompressionFormat::brotli, input, quality);
    }

    // Decodes on a thread of its own, handing the output to `consume` on the
    // calling thread, in order, as it is decoded, so that reading it goes on
    // while the rest decodes (with one core, in turns on the calling thread).
    // A piece is valid only during the call. `consume` returns false to stop
    // early. Throws CompressionError when the input does not decode (after
    // the pieces decoded before the fault).
    static void decodeAlongside(CompressionFormat format, const QByteArray& input,
                                const std::function<bool(const QByteArray& piece)>& consume);

    // Decodes compressed bytes already in memory into a file.
    static void decodeToFile(CompressionFormat format, const QByteArray& input, const QString& outPath,
                             const CompressionProgress& progress = {});
    static void decodeFile(CompressionFormat format, const QString& inPath, const QString& outPath,
                           const CompressionProgress& progress = {});
    static void encodeFile(CompressionFormat format, const QString& inPath, const QString& outPath, int level = -1,
                           const CompressionProgress& progress = {});

    // The format named by a file's suffix (".gz", ".br"), if any.
    static std::optional<CompressionFormat> formatOf(const QString& path);
};
