#include "host/first_start_room.h"

#include "platform/base/atomic_file.h"
#include "platform/base/errors.h"
#include "platform/paths/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

QString megabytes(qint64 bytes) { return QString::number(double(bytes) / (1024 * 1024), 'f', 1); }

QString noRoomText(const QString& folder, std::optional<qint64> available) {
    const QString need = megabytes(first_start_room::kNeededBytes);
    const QString freeAr =
        available ? QStringLiteral(" (المتاح %1 م.ب، ويلزم %2 م.ب على الأقل)").arg(megabytes(*available), need)
                  : QString();
    const QString freeEn =
        available ? QStringLiteral(" (%1 MB free, at least %2 MB needed)").arg(megabytes(*available), need) : QString();
    return QStringLiteral("تعذّر بدء البرنامج: القرص الذي يحفظ فيه بياناته ممتلئ%1. حرّر بعض المساحة ثم شغّله من جديد.\n"
                          "The program cannot start: the disk that holds its data is full%2. "
                          "Free some space and start it again.\n%3")
        .arg(freeAr, freeEn, QDir::toNativeSeparators(folder));
}

// The free space of the disk that holds `path`, or of the nearest folder
// above it that exists.
std::optional<qint64> freeSpaceAt(QString path) {
    while (!path.isEmpty() && !QFileInfo::exists(path)) {
        const QString up = QFileInfo(path).absolutePath();
        if (up == path) break;
        path = up;
    }
    const QStorageInfo disk(path);
    if (!disk.isValid() || !disk.isReady()) return std::nullopt;
    return disk.bytesAvailable();
}

}  // namespace

std::optional<QString> first_start_room::problem(std::optional<qint64> available) {
    QString support;
    try {
        support = AppPaths::applicationSupport();
    } catch (const FileSystemError& e) {
        // The folder could not be made: for want of room, or for a reason
        // the program tells itself once it runs.
        if (!available) available = freeSpaceAt(e.path());
        if (available && *available < kNeededBytes) return noRoomText(e.path(), available);
        return std::nullopt;
    }
    const QString settings = QDir(support).filePath(QStringLiteral("preferences.json"));
    if (QFileInfo::exists(settings) || QFileInfo::exists(settings + QStringLiteral(".bak"))) return std::nullopt;

    if (!available) available = freeSpaceAt(support);
    if (available && *available < kNeededBytes) return noRoomText(support, available);
    // The free space a disk reports is not always what this user may write
    // (quotas): a small write says for sure.
    const QString probe = QDir(support).filePath(QStringLiteral(".first-start-probe"));
    try {
        writeFileAtomically(probe, QByteArray(4096, '\0'));
        QFile::remove(probe);
    } catch (const FileSystemError& e) {
        if (e.kind() == FileSystemError::Kind::diskFull) return noRoomText(support, available);
    }
    return std::nullopt;
}
