#include "platform/base/atomic_file.h"

#include "platform/base/errors.h"
#include "platform/base/write_faults.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileSystemError::Kind kindOf(int err) {
    switch (err) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return FileSystemError::Kind::diskFull;
    case ENOENT:
        return FileSystemError::Kind::notFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileSystemError::Kind::permission;
    default:
        return FileSystemError::Kind::other;
    }
}

[[noreturn]] void fail(const QString& what, const QString& path, int err) {
    const auto kind = kindOf(err);
    const QString message =
        kind == FileSystemError::Kind::diskFull
            ? QStringLiteral("disk full")
            : what + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(err)) + QStringLiteral(")");
    throw FileSystemError(message, path, kind, err);
}

// Set by tests on the UI thread and read by every SQLite worker's writes,
// so it sits behind a lock; `on` lets a write with no fault set skip it.
struct WriteFault {
    QMutex mutex;
    QString folder;
    int err = ENOSPC;
    std::atomic<bool> on{false};
};

WriteFault& writeFault() {
    static WriteFault f;
    return f;
}

bool underFolder(const QString& path, const QString& folder) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return clean == folder || clean.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

void write_faults::failAsFullUnder(const QString& folder) { failUnder(folder, ENOSPC); }

void write_faults::failUnder(const QString& folder, int err) {
    WriteFault& f = writeFault();
    QMutexLocker lock(&f.mutex);
    f.folder = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    f.err = err;
    f.on.store(!f.folder.isEmpty(), std::memory_order_release);
}

QString write_faults::fullFolder() {
    WriteFault& f = writeFault();
    QMutexLocker lock(&f.mutex);
    return f.folder;
}

bool write_faults::anySet() { return writeFault().on.load(std::memory_order_acquire); }

int write_faults::errorFor(const QString& path) {
    if (!anySet()) return 0;
    WriteFault& f = writeFault();
    QMutexLocker lock(&f.mutex);
    return !f.folder.isEmpty() && underFolder(path, f.folder) ? f.err : 0;
}

namespace {

// Opens a new part file beside `path` for writing. The name is fresh each
// time and the file is created exclusively, never following a link: a file,
// link or folder planted under a name another process could guess is never
// opened, so the bytes can only land in a file this call made. A leftover
// at the plain "<path><suffix>" (an older build's part file, or a planted
// link) is removed, not opened; a folder there is left alone.
int openFreshPart(const QString& path, const QString& partSuffix, QByteArray& partName) {
    const QByteArray plain = QFile::encodeName(path + partSuffix);
    struct stat st {};
    if (::lstat(plain.constData(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
        ::unlink(plain.constData());
    for (int attempt = 0;; ++attempt) {
        const QString unique = QStringLiteral("%1.%2%3").arg(
            path, QString::number(QRandomGenerator::system()->generate64(), 16), partSuffix);
        partName = QFile::encodeName(unique);
        const int fd = ::open(partName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST || attempt >= 8) return fd;
    }
}

}  // namespace

void writeFileAtomically(const QString& path, const QByteArray& data, const QString& partSuffix) {
    if (const int err = write_faults::errorFor(path)) fail(QStringLiteral("cannot write file"), path, err);
    QDir().mkpath(QFileInfo(path).absolutePath());

    // With no suffix the bytes go to `path` itself (a device such as
    // /dev/full, a file nobody else may see half written).
    QByteArray partName = QFile::encodeName(path);
    const bool ownPart = !partSuffix.isEmpty();
    const int fd = ownPart ? openFreshPart(path, partSuffix, partName)
                           : ::open(partName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const QString part = QFile::decodeName(partName);
    if (fd < 0) fail(QStringLiteral("cannot create file"), part, errno);
    // Only the part file of our own is removed after a failure: a device
    // such as /dev/full must never be unlinked (the program may run as root).
    const auto discardPart = [&] {
        if (ownPart) ::unlink(partName.constData());
    };

    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            discardPart();
            fail(QStringLiteral("cannot write file"), part, err);
        }
        p += n;
        left -= n;
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        discardPart();
        fail(QStringLiteral("cannot sync file"), part, err);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        discardPart();
        fail(QStringLiteral("cannot close file"), part, err);
    }
    if (ownPart) replaceFile(part, path);
}

void replaceFile(const QString& partPath, const QString& target) {
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(partPath).toStdString()),
                            std::filesystem::path(QFile::encodeName(target).toStdString()), ec);
    if (ec) {
        std::filesystem::remove(std::filesystem::path(QFile::encodeName(partPath).toStdString()));
        fail(QStringLiteral("cannot replace file"), target, ec.value());
    }
}
