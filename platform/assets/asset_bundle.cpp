/*
 * Maps asset names to files under a root folder and reads them whole. Names go through isSafeName
 * before the disk is touched; filePath and load throw on a refused one, contains answers false.
 * The application's bundle is a single object that setRootFolder overwrites in place, so
 * references from root() then see the new folder.
 */
#include "platform/assets/asset_bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString defaultRoot() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")); }

AssetBundle& rootBundle() {
    // Made on first call, not at program start, because applicationDirPath needs the
    // QCoreApplication to exist.
    static AssetBundle bundle(defaultRoot());
    return bundle;
}

bool isSafeName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        QDir::isAbsolutePath(name))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    // Compares whole parts: "a..b" passes, "a/../b" does not.
    for (const QString& part : parts)
        if (part == QLatin1String("..")) return false;
    return true;
}

}  // namespace

AssetBundle::AssetBundle(QString rootFolder) : m_root(QDir::cleanPath(std::move(rootFolder))) {}

QString AssetBundle::filePath(const QString& name) const {
    if (!isSafeName(name)) throw AssetMissingError(name);
    return m_root + QLatin1Char('/') + name;
}

bool AssetBundle::contains(const QString& name) const {
    if (!isSafeName(name)) return false;
    return QFileInfo(filePath(name)).isFile();
}

QByteArray AssetBundle::load(const QString& name) const {
    const QString path = filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Tells a missing file, or a folder of that name, from one that exists but won't open.
        if (!QFileInfo(path).isFile()) throw AssetMissingError(name);
        throw FileSystemError(QStringLiteral("cannot read asset"), name);
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw FileSystemError(QStringLiteral("cannot read asset"), name);
    return bytes;
}

AssetBundle& AssetBundle::root() { return rootBundle(); }

void AssetBundle::useAssetsFolder(const QString& assetsFolder) {
    // path() drops the last part: "x/data/assets" gives "x/data". cleanPath first removes a
    // trailing slash, which would otherwise leave "assets" in place.
    setRootFolder(QFileInfo(QDir::cleanPath(assetsFolder)).path());
}

void AssetBundle::setRootFolder(const QString& folder) {
    rootBundle() = AssetBundle(folder.isEmpty() ? defaultRoot() : folder);
}
