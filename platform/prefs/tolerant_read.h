#pragma once

#include "platform/prefs/preferences.h"

// Reads of stored values for code outside the store. A value stored with
// another type than the one asked for counts as absent (one debug line says
// which key), so one bad entry written by an older build or another program
// never stops a screen or start-up.
namespace prefs {

std::optional<bool> readBool(Preferences& store, const QString& key);
std::optional<qint64> readInt(Preferences& store, const QString& key);
// An integer value reads as a double too.
std::optional<double> readDouble(Preferences& store, const QString& key);
std::optional<QString> readString(Preferences& store, const QString& key);
std::optional<QStringList> readStringList(Preferences& store, const QString& key);

// An integer setting limited to what its picker offers: a stored value
// outside [min, max] is brought to the nearest end, with one debug line.
std::optional<qint64> readIntInRange(Preferences& store, const QString& key, qint64 min, qint64 max);

// The same reads from a store made for the one read (a fresh look at the file).
inline std::optional<bool> readBool(Preferences&& store, const QString& key) { return readBool(store, key); }
inline std::optional<qint64> readInt(Preferences&& store, const QString& key) { return readInt(store, key); }
inline std::optional<double> readDouble(Preferences&& store, const QString& key) { return readDouble(store, key); }
inline std::optional<QString> readString(Preferences&& store, const QString& key) { return readString(store, key); }
inline std::optional<QStringList> readStringList(Preferences&& store, const QString& key) {
    return readStringList(store, key);
}

}  // namespace prefs
