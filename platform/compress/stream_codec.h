#pragma once

#include "platform/base/errors.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>

enum class CompressionFormat { gzip, brotli };

// A damaged, truncated or otherwise undecodable compressed stream. The
// message says which format and what was wrong.
class CompressionError : public AppError {
public:
    using AppError::AppError;
};

// Receives each piece of output as it is produced.
using ChunkSink = std::function<void(const char* data, qsizetype size)>;

// Incremental decoder: feed input in pieces of any size, output goes to the
// sink as soon as it is decoded, so neither side is ever held whole.
// gzip input may be several members one after the other (as `cat a.gz b.gz`
// makes); their contents are joined. A Brotli stream is one stream, and bytes
// after its end are an error.
class StreamDecoder {
public:
    explicit StreamDecoder(CompressionFormat format);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // Throws CompressionError on corrupt input.
    void push(const char* data, qsizetype size, const ChunkSink& sink);
    void push(const QByteArray& data, const ChunkSink& sink) { push(data.constData(), data.size(), sink); }
    // Declares the end of input; throws CompressionError when the stream
    // stopped before its end (truncated or empty input).
    void finish();

    qint64 bytesIn() const;
    qint64 bytesOut() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Incremental encoder; `level` -1 takes the format's default (gzip 6,
// Brotli 11), otherwise gzip 0..9 and Brotli 0..11.
class StreamEncoder {
public:
    explicit StreamEncoder(CompressionFormat format, int level = -1);
    ~StreamEncoder();
    StreamEncoder(const StreamEncoder&) = delete;
    StreamEncoder& operator=(const StreamEncoder&) = delete;

    void push(const char* data, qsizetype size, const ChunkSink& sink);
    void finish(const ChunkSink& sink);  // flushes the rest and the trailer

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
