#include "platform/paths/app_paths.h"

#include "platform/base/errors.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <array>

namespace {

const QString kFolderName = QStringLiteral("Sabelune");

struct PathState {
    QMutex mutex;
    QString root;
    std::array<QString, 4> overrides;
};

PathState& state() {
    static PathState s;
    return s;
}

QString subFolderOfRoot(AppPaths::Kind kind) {
    switch (kind) {
    case AppPaths::Kind::documents:
        return QStringLiteral("documents");
    case AppPaths::Kind::applicationSupport:
        return QStringLiteral("support");
    case AppPaths::Kind::temporary:
        return QStringLiteral("tmp");
    case AppPaths::Kind::cache:
        return QStringLiteral("cache");
    }
    return {};
}

QString under(QStandardPaths::StandardLocation location) {
    QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty()) base = QDir::homePath();
    return QDir(base).filePath(kFolderName);
}

}  // namespace

QString AppPaths::defaultPath(Kind kind) {
    switch (kind) {
    case Kind::documents:
        return under(QStandardPaths::GenericDataLocation);
    case Kind::applicationSupport:
#ifdef Q_OS_WIN
    {
        const QString roaming = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (!roaming.isEmpty()) return roaming;
        return under(QStandardPaths::GenericDataLocation);
    }
#else
        return under(QStandardPaths::GenericConfigLocation);
#endif
    case Kind::temporary:
        return QDir(QDir::tempPath()).filePath(kFolderName);
    case Kind::cache:
        return under(QStandardPaths::GenericCacheLocation);
    }
    return {};
}

QString AppPaths::path(Kind kind) {
    QString result;
    {
        PathState& s = state();
        QMutexLocker lock(&s.mutex);
        const QString& over = s.overrides[static_cast<size_t>(kind)];
        if (!over.isEmpty())
            result = over;
        else if (!s.root.isEmpty())
            result = QDir(s.root).filePath(subFolderOfRoot(kind));
    }
    if (result.isEmpty()) result = defaultPath(kind);
    result = QDir::cleanPath(result);
    if (!QDir().mkpath(result))
        throw FileSystemError(QStringLiteral("cannot create folder"), result);
    return result;
}

void AppPaths::setRoot(const QString& root) {
    PathState& s = state();
    QMutexLocker lock(&s.mutex);
    s.root = root;
}

void AppPaths::setOverride(Kind kind, const QString& path) {
    PathState& s = state();
    QMutexLocker lock(&s.mutex);
    s.overrides[static_cast<size_t>(kind)] = path;
}

void AppPaths::reset() {
    PathState& s = state();
    QMutexLocker lock(&s.mutex);
    s.root.clear();
    for (QString& o : s.overrides) o.clear();
}
