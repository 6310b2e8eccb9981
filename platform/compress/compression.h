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
