/*
 * Reads the splash icon from the asset folder, scaling it during decoding, and keeps the first
 * successful result in a function-level static.
 */
#include "features/share/card_app_icon.h"

#include "platform/assets/asset_bundle.h"

#include <QImageReader>

QImage cardAppIcon() {
    static QImage cached;
    if (!cached.isNull()) return cached;
    QImageReader reader(AssetBundle::root().filePath(QStringLiteral("assets/images/splash_app_icon.png")));
    reader.setScaledSize(QSize(128, 128));
    QImage icon = reader.read();
    if (!icon.isNull()) cached = icon;
    return icon;
}
