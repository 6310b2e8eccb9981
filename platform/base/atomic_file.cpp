#include "platform/base/atomic_file.h"

#include "platform/base/errors.h"

#include <QDir>
#include <QFileInfo>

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
    const QString message = kind == FileSystemError::Kind::diskFull
                                ? QStringLiteral("disk full")
                                : what + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(err)) +
                                      QStringLiteral(")");
    throw FileSystemError(message, path, kind, err);
}

}  // namespace

void writeFileAtomically(const QString& path, const QByteArray& data, const QString& partSuffix) {
    const QString part = path + partSuffix;
    const QByteArray partName = QFile::encodeName(part);
    QDir().mkpath(QFileInfo(path).absolutePath());

    const int fd = ::open(partName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail(QStringLiteral("cannot create file"), part, errno);
    // Only a regular file of our own beside the target is removed after a
    // failure: with no suffix the part is the target itself, and a device
    // such as /dev/full must never be unlinked (the program may run as root).
    struct stat st {};
    const bool ownPart = part != path && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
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
    replaceFile(part, path);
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
