#include "data/database/database_file_check.h"

#include "platform/base/errors.h"

#include <QFile>

#include <cstring>

namespace {

const char kMagic[] = "SQLite format 3";  // followed by a NUL: 16 bytes
constexpr int kHeaderSize = 100;

quint32 bigEndian32(const uchar* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Whether the bytes of the open file make a whole database by the header's
// own account.
bool wholeByHeader(QFile& file) {
    const QByteArray header = file.read(kHeaderSize);
    const qint64 size = file.size();
    if (header.size() < kHeaderSize || std::memcmp(header.constData(), kMagic, sizeof kMagic) != 0) return false;

    const auto* h = reinterpret_cast<const uchar*>(header.constData());
    const quint32 rawPageSize = (quint32(h[16]) << 8) | quint32(h[17]);
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    // Page sizes are powers of two from 512 to 65536.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return false;
    if (size % pageSize != 0) return false;

    // The page count in the header is trusted only when the file change
    // counter matches "version valid for", as SQLite itself does.
    const quint32 changeCounter = bigEndian32(h + 24);
    const quint32 pageCount = bigEndian32(h + 28);
    const quint32 validFor = bigEndian32(h + 92);
    return !(pageCount != 0 && changeCounter == validFor && size < qint64(pageCount) * pageSize);
}

}  // namespace

void checkDatabaseFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot read database copy"), path);
    if (!wholeByHeader(file)) throw FileSystemError(QStringLiteral("damaged database copy"), path);
}

std::optional<bool> isWholeDatabaseFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return wholeByHeader(file);
}
