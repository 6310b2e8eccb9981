#include "platform/compress/compression.h"

#include "platform/base/errors.h"

#include <libdeflate.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace {

constexpr qint64 kInChunk = 256 * 1024;
// Written bytes handed to the disk while decoding goes on, so the closing
// sync finds little left to write.
constexpr qint64 kWritebackChunk = 8 * 1024 * 1024;

// The output file of a streaming operation: removed again unless commit()
// was reached, so a failure never leaves a short file behind.
class OutputFile {
public:
    explicit OutputFile(const QString& path) : m_file(path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Unbuffered: the decoders hand over large pieces, which go to the
        // file as they are instead of through another copy.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw FileSystemError(QStringLiteral("cannot create file"), path, kindOf(m_file.error()));
    }
    ~OutputFile() {
        if (m_committed) return;
        m_file.close();
        m_file.remove();
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const char* data, qsizetype size) {
        if (m_file.write(data, size) != size) failWrite();
        m_written += size;
        startWriteback();
    }
    ChunkSink sink() {
        return [this](const char* data, qsizetype size) { write(data, size); };
    }
    // The file is on the disk when this returns: a copy that a replace will
    // put in place must not be lost to a power cut after the rename.
    void commit() {
        if (!m_file.flush()) failWrite();
#ifdef Q_OS_UNIX
        if (::fsync(m_file.handle()) != 0)
            throw FileSystemError(QStringLiteral("cannot write file"), m_file.fileName());
#endif
        m_file.close();
        if (m_file.error() != QFileDevice::NoError) failWrite();
        m_committed = true;
    }

private:
    static FileSystemError::Kind kindOf(QFileDevice::FileError e) {
        switch (e) {
        case QFileDevice::ResourceError:
            return FileSystemError::Kind::diskFull;
        case QFileDevice::PermissionsError:
            return FileSystemError::Kind::permission;
        default:
            return FileSystemError::Kind::other;
        }
    }
    [[noreturn]] void failWrite() {
        const auto kind = kindOf(m_file.error());
        throw FileSystemError(kind == FileSystemError::Kind::diskFull ? QStringLiteral("disk full")
                                                                      : QStringLiteral("cannot write file"),
                              m_file.fileName(), kind);
    }

    void startWriteback() {
#ifdef Q_OS_LINUX
        if (m_written - m_handedOff < kWritebackChunk) return;
        // Only a hint: where it is refused, the closing sync writes it all.
        (void)::sync_file_range(m_file.handle(), m_handedOff, m_written - m_handedOff, SYNC_FILE_RANGE_WRITE);
        m_handedOff = m_written;
#endif
    }

    QFile m_file;
    qint64 m_written = 0;
    qint64 m_handedOff = 0;
    bool m_committed = false;
};

void openInput(QFile& file) {
    if (!file.exists())
        throw FileSystemError(QStringLiteral("file not found"), file.fileName(), FileSystemError::Kind::notFound);
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemError(QStringLiteral("cannot read file"), file.fileName(), FileSystemError::Kind::permission);
}

// Writing over the input would destroy it before it is read.
void requireDistinct(const QString& inPath, const QString& outPath) {
    const QFileInfo in(inPath), out(outPath);
    if (out.exists() && in.canonicalFilePath() == out.canonicalFilePath())
        throw FileSystemError(QStringLiteral("input and output are the same file"), outPath);
}

// Feeds `file` to `consume` in chunks, reporting progress after each.
template <typename Consume>
void streamInput(QFile& file, const CompressionProgress& progress, Consume&& consume) {
    const qint64 total = file.size();
    qint64 done = 0;
    QByteArray chunk(kInChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), kInChunk);
        if (n < 0) throw FileSystemError(QStringLiteral("cannot read file"), file.fileName());
        if (n == 0) break;
        consume(chunk.constData(), static_cast<qsizetype>(n));
        done += n;
        if (progress) progress(done, total);
    }
}

}  // namespace

namespace {

// A whole gzip file of one member in memory, inflated in one call into a
// buffer of the size its trailer gives: about twice as fast as streaming
// through zlib, which matters for the large study files. Empty when the
// input is anything else (several members, a size that does not fit the
// data, damage), which the streaming decoder then reads or reports.
std::optional<QByteArray> gunzipWhole(const QByteArray& input) {
    if (input.size() < 18) return std::nullopt;
    const auto* tail = reinterpret_cast<const unsigned char*>(input.constData() + input.size() - 4);
    const quint64 size = quint64(tail[0]) | quint64(tail[1]) << 8 | quint64(tail[2]) << 16 | quint64(tail[3]) << 24;
    // Deflate cannot shrink data by more than about 1032 to 1, and the
    // trailer keeps the size modulo 4 GiB: anything larger streams.
    constexpr quint64 kMaxRatio = 1032;
    constexpr quint64 kMaxWhole = quint64(1) << 30;
    if (size > quint64(input.size()) * kMaxRatio || size > kMaxWhole) return std::nullopt;
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    if (!d) return std::nullopt;
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    size_t used = 0, produced = 0;
    const libdeflate_result r = libdeflate_gzip_decompress_ex(d, input.constData(), size_t(input.size()), out.data(),
                                                              size_t(out.size()), &used, &produced);
    libdeflate_free_decompressor(d);
    if (r != LIBDEFLATE_SUCCESS || used != size_t(input.size()) || produced != size_t(size)) return std::nullopt;
    return out;
}

}  // namespace

QByteArray Compression::decode(CompressionFormat format, const QByteArray& input) {
    if (format == CompressionFormat::gzip)
        if (std::optional<QByteArray> whole = gunzipWhole(input)) return std::move(*whole);
    QByteArray out;
    StreamDecoder decoder(format);
    decoder.push(input, [&](const char* data, qsizetype size) { out.append(data, size); });
    decoder.finish();
    return out;
}

namespace {

// The decoded pieces on their way from the decoding thread to the reader.
class PieceQueue {
public:
    void put(QByteArray piece) {
        const std::lock_guard lock(m_mutex);
        m_pieces.push_back(std::move(piece));
        m_ready.notify_one();
    }
    void close(std::exception_ptr error = nullptr) {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_error = std::move(error);
        m_ready.notify_one();
    }
    // The next piece; false once the decoder has closed and nothing is left.
    bool take(QByteArray& piece) {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_pieces.empty() || m_closed; });
        if (m_pieces.empty()) return false;
        piece = std::move(m_pieces.front());
        m_pieces.pop_front();
        return true;
    }
    void stop() { m_stopped = true; }
    bool stopped() const { return m_stopped; }
    std::exception_ptr error() {
        const std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<QByteArray> m_pieces;
    bool m_closed = false;
    std::exception_ptr m_error;
    std::atomic<bool> m_stopped{false};
};

// Input handed to the decoder this much at a time, so that its output comes
// out in pieces of a few hundred kilobytes rather than all at the end.
constexpr qsizetype kAlongsideSlice = 64 * 1024;

// Decodes `input` a slice at a time while `more()` holds, and checks its end
// unless stopped.
template <typename More>
void decodeInSlices(CompressionFormat format, const QByteArray& input, const ChunkSink& sink, More&& more) {
    StreamDecoder decoder(format);
    for (qsizetype done = 0; done < input.size() && more(); done += kAlongsideSlice)
        decoder.push(input.constData() + done, std::min(kAlongsideSlice, input.size() - done), sink);
    if (more()) decoder.finish();
}

}  // namespace

void Compression::decodeAlongside(CompressionFormat format, const QByteArray& input,
                                  const std::function<bool(const QByteArray& piece)>& consume) {
    if (QThread::idealThreadCount() < 2) {
        // One core: a second thread would only take turns with this one.
        bool go = true;
        const ChunkSink sink = [&](const char* data, qsizetype size) {
            if (go) go = consume(QByteArray::fromRawData(data, size));
        };
        decodeInSlices(format, input, sink, [&] { return go; });
        return;
    }
    PieceQueue queue;
    std::thread decoding([&] {
        try {
            const ChunkSink sink = [&](const char* data, qsizetype size) { queue.put(QByteArray(data, size)); };
            decodeInSlices(format, input, sink, [&] { return !queue.stopped(); });
            queue.close();
        } catch (...) {
            queue.close(std::current_exception());
        }
    });
    QByteArray piece;
    try {
        while (queue.take(piece))
            if (!consume(piece)) {
                queue.stop();
                break;
            }
    } catch (...) {
        queue.stop();
        decoding.join();
        throw;
    }
    decoding.join();
    if (queue.stopped()) return;
    if (const std::exception_ptr error = queue.error()) std::rethrow_exception(error);
}

QByteArray Compression::encode(CompressionFormat format, const QByteArray& input, int level) {
    QByteArray out;
    const ChunkSink sink = [&](const char* data, qsizetype size) { out.append(data, size); };
    StreamEncoder encoder(format, level);
    encoder.push(input.constData(), input.size(), sink);
    encoder.finish(sink);
    return out;
}

void Compression::decodeToFile(CompressionFormat format, const QByteArray& input, const QString& outPath,
                               const CompressionProgress& progress) {
    OutputFile out(outPath);
    const ChunkSink sink = out.sink();
    StreamDecoder decoder(format);
    const qint64 total = input.size();
    for (qint64 done = 0; done < total;) {
        const qint64 n = std::min(kInChunk, total - done);
        decoder.push(input.constData() + done, static_cast<qsizetype>(n), sink);
        done += n;
        if (progress) progress(done, total);
    }
    decoder.finish();
    out.commit();
}

void Compression::decodeFile(CompressionFormat format, const QString& inPath, const QString& outPath,
                             const CompressionProgress& progress) {
    QFile in(inPath);
    openInput(in);
    requireDistinct(inPath, outPath);
    OutputFile out(outPath);
    const ChunkSink sink = out.sink();
    StreamDecoder decoder(format);
    streamInput(in, progress, [&](const char* data, qsizetype size) { decoder.push(data, size, sink); });
    decoder.finish();
    out.commit();
}

void Compression::encodeFile(CompressionFormat format, const QString& inPath, const QString& outPath, int level,
                             const CompressionProgress& progress) {
    QFile in(inPath);
    openInput(in);
    requireDistinct(inPath, outPath);
    OutputFile out(outPath);
    const ChunkSink sink = out.sink();
    StreamEncoder encoder(format, level);
    streamInput(in, progress, [&](const char* data, qsizetype size) { encoder.push(data, size, sink); });
    encoder.finish(sink);
    out.commit();
}

std::optional<CompressionFormat> Compression::formatOf(const QString& path) {
    if (path.endsWith(QLatin1String(".gz"))) return CompressionFormat::gzip;
    if (path.endsWith(QLatin1String(".br"))) return CompressionFormat::brotli;
    return std::nullopt;
}
