#pragma once

#include "platform/base/errors.h"

#include <QByteArray>
#include <QString>

// The asset bundle reports a missing asset with this error, so that callers
// can tell "not shipped" from any other failure to read.
class AssetMissingError : public FileSystemError {
public:
    explicit AssetMissingError(const QString& name)
        : FileSystemError(QStringLiteral("asset not found"), name, Kind::notFound) {}
};

// The shipped assets: read-only files in one folder, named by their path
// inside it ("assets/data/tawkit.db"). The application's own bundle is the
// folder "data" beside the host (the parent of the engine's assets folder);
// tests point it at a temporary folder.
//
// The bundle keeps no cache of what it reads: every load reads the file, and
// the bytes are released with the last copy the caller holds.
class AssetBundle {
public:
    explicit AssetBundle(QString rootFolder);

    const QString& rootFolder() const { return m_root; }

    // The file behind an asset name. Absolute names and names that climb out
    // of the bundle ("..") name no asset and give AssetMissingError.
    QString filePath(const QString& name) const;
    bool contains(const QString& name) const;

    // The asset's bytes, unchanged. AssetMissingError when it is not shipped,
    // FileSystemError when it exists but cannot be read. Safe on any thread.
    QByteArray load(const QString& name) const;

    // The application's bundle.
    static AssetBundle& root();
    // Start-up gives the engine's assets folder ("<data>/assets"); asset names
    // begin with "assets/", so the bundle's folder is its parent.
    static void useAssetsFolder(const QString& assetsFolder);
    // Tests: the folder that holds "assets/"; empty restores the default
    // ("data" beside the executable).
    static void setRootFolder(const QString& folder);

private:
    QString m_root;
};
