/*
 * Saves images below the folder named by the environment, which is read anew on each call. An
 * empty path from folder() makes keep() do nothing.
 */
#include "testing/kept_renders.h"

#include <QDir>

namespace kept_renders {

bool enabled() { return !qEnvironmentVariableIsEmpty("SABELUNE_SHOTS_DIR"); }

QString folder(const QString& group) {
    const QString root = qEnvironmentVariable("SABELUNE_SHOTS_DIR");
    if (root.isEmpty()) return {};
    const QString dir = QDir(root).filePath(group);
    // mkpath also succeeds when the folder already exists.
    return QDir().mkpath(dir) ? dir : QString();
}

void keep(const QImage& image, const QString& group, const QString& name) {
    const QString dir = folder(group);
    if (!dir.isEmpty()) image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace kept_renders
