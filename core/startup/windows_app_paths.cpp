#include "core/startup/windows_app_paths.h"

#include "platform/paths/app_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace {

const QString kProductFolder = QStringLiteral("Sabelune");

}  // namespace

QString WindowsAppPaths::localApplicationDataFolder() {
    // GenericDataLocation is %LOCALAPPDATA% on Windows and ~/.local/share on
    // XDG desktops: the per-machine, non-roaming data folder on both.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath();
    return QDir::cleanPath(QDir(base).filePath(kProductFolder));
}

void WindowsAppPaths::install() {
    const QString local = localApplicationDataFolder();
    if (QDir::cleanPath(AppPaths::defaultPath(AppPaths::Kind::documents)) != local)
        AppPaths::setOverride(AppPaths::Kind::documents, local);
}
