/*
 * Reads installed packs from disk: a JSON list names them, an id leads to a folder, and that
 * folder with a surah number leads to the file's bytes. Nothing is cached, so each call sees the
 * disk as it is.
 */
#include "data/quran/library_packs.h"

#include "platform/base/errors.h"
#include "platform/paths/app_paths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A pack id names one folder inside the kind's folder and nothing else.
bool isPlainFolderName(const QString& id) {
    // QDir::filePath returns an absolute name unchanged and keeps "..", so such ids would point
    // outside the kind's folder.
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..") &&
           !id.contains(QLatin1Char('/')) && !id.contains(QLatin1Char('\\')) && !id.contains(QLatin1Char(':'));
}

}  // namespace

InstalledLibraryPacks::InstalledLibraryPacks(QString root) : m_root(std::move(root)) {}

QString InstalledLibraryPacks::kindFolder(LibraryPackKind kind) const {
    const QString root = m_root.isEmpty() ? QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("library_packs")) : m_root;
    return QDir(root).filePath(kind == LibraryPackKind::tafsir ? QStringLiteral("tafsir") : QStringLiteral("translation"));
}

QList<LibraryPackInfo> InstalledLibraryPacks::installed(LibraryPackKind kind) {
    QFile file(QDir(kindFolder(kind)).filePath(QStringLiteral("installed.json")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Malformed JSON gives a null document whose array is empty, so the result is an empty list.
    // An entry that is not an object yields an empty id and is skipped.
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    QList<LibraryPackInfo> packs;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QString id = o.value(QLatin1String("id")).toString();
        if (!isPlainFolderName(id)) continue;
        const QString title = o.value(QLatin1String("title")).toString().trimmed();
        LibraryPackInfo info{id, title.isEmpty() ? id : title, std::nullopt};
        if (o.value(QLatin1String("language")).isString()) info.language = o.value(QLatin1String("language")).toString();
        packs.append(info);
    }
    return packs;
}

QString InstalledLibraryPacks::folderOf(LibraryPackKind kind, const QString& id) {
    if (!isPlainFolderName(id)) throw FileSystemError(QStringLiteral("not a pack id: %1").arg(id));
    const QString folder = kindFolder(kind);
    // Makes only the kind's folder; the pack's own folder may still be missing.
    QDir().mkpath(folder);
    return QDir(folder).filePath(id);
}

std::optional<QByteArray> InstalledLibraryPacks::surahBytes(const QString& folder, int surah) {
    // Pads to three digits, so surah 2 reads "002.json.br". The bytes are returned as stored,
    // without decompression.
    QFile file(QDir(folder).filePath(QStringLiteral("%1.json.br").arg(surah, 3, 10, QLatin1Char('0'))));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}
