/*
 * Builds a stamp from a single stat call, with the modification time in nanoseconds since the
 * epoch, and judges whether it is still young.
 */
#include "features/quran_audio/file_stamp.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

namespace {

constexpr std::chrono::seconds kTimestampTick{2};

qint64 modifiedNsOf(const struct stat& st) {
#if defined(__APPLE__)
    return qint64(st.st_mtimespec.tv_sec) * 1'000'000'000 + st.st_mtimespec.tv_nsec;
#elif defined(_WIN32)
    // Whole seconds only here.
    return qint64(st.st_mtime) * 1'000'000'000;
#else
    return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
#endif
}

}  // namespace

bool FileStamp::isRecent(std::chrono::system_clock::time_point now) const {
    const std::chrono::nanoseconds at{modifiedNs};
    // A file modified at 10 s is recent until 12 s; a modification time ahead of `now` counts as
    // recent too.
    return now.time_since_epoch() < at + kTimestampTick;
}

std::optional<FileStamp> fileStampOf(const QString& path) {
    struct stat st {};
    // Links are followed; a folder gives nothing.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || (st.st_mode & S_IFMT) != S_IFREG) return std::nullopt;
    return FileStamp{modifiedNsOf(st), qint64(st.st_size), quint64(st.st_dev), quint64(st.st_ino)};
}

QByteArray contentDigest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
