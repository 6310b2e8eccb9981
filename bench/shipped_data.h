#pragma once

#include <QCoreApplication>
#include <QString>

// The data folder of the built program (its assets beside the library),
// which SABELUNE_DATA_DIR may name instead. A benchmark over shipped content
// points the asset bundle here itself: one run before it may have left the
// bundle on a folder of its own.
inline QString shippedDataFolder() {
    const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
    return data.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/data") : data;
}
