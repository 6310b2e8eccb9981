/*
 * Reads typed values out of a preferences store without letting a wrongly typed entry cause
 * trouble. Each typed read first checks the stored type through storedAs and only on a match calls
 * the store's own getter, through the PreferencesReadAccess struct. A missing key and a mismatched
 * type both come back as nullopt, so callers need a single fallback path. The range-limited read
 * builds on the plain integer read.
 */
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

#include <algorithm>
#include <initializer_list>

// The store's typed getters, reached only from here.
struct PreferencesReadAccess {
    static std::optional<bool> getBool(Preferences& s, const QString& k) { return s.getBool(k); }
    static std::optional<qint64> getInt(Preferences& s, const QString& k) { return s.getInt(k); }
    static std::optional<double> getDouble(Preferences& s, const QString& k) { return s.getDouble(k); }
    static std::optional<QString> getString(Preferences& s, const QString& k) { return s.getString(k); }
    static std::optional<QStringList> getStringList(Preferences& s, const QString& k) { return s.getStringList(k); }
};

namespace prefs {
namespace {

// Returns false silently for a missing key, and logs only a real type mismatch. The list must not
// be empty, and its first entry is the type the debug line names as wanted.
bool storedAs(Preferences& store, const QString& key, std::initializer_list<Preferences::Type> accepted) {
    const auto type = store.typeOf(key);
    if (!type) return false;
    if (std::find(accepted.begin(), accepted.end(), *type) != accepted.end()) return true;
    // All three texts go into one arg call, so a key that itself contains something like %2 is not
    // expanded again.
    qDebug().noquote() << QStringLiteral("[Preferences] \"%1\" holds a %2, not a %3; read as absent")
                              .arg(key, Preferences::typeName(*type), Preferences::typeName(*accepted.begin()));
    return false;
}

}  // namespace

std::optional<bool> readBool(Preferences& store, const QString& key) {
    if (!storedAs(store, key, {Preferences::Type::boolean})) return std::nullopt;
    return PreferencesReadAccess::getBool(store, key);
}

std::optional<qint64> readInt(Preferences& store, const QString& key) {
    if (!storedAs(store, key, {Preferences::Type::integer})) return std::nullopt;
    return PreferencesReadAccess::getInt(store, key);
}

std::optional<double> readDouble(Preferences& store, const QString& key) {
    // Real comes first so that a mismatch is logged as "not a" real; integer is the second type
    // let through.
    if (!storedAs(store, key, {Preferences::Type::real, Preferences::Type::integer})) return std::nullopt;
    return PreferencesReadAccess::getDouble(store, key);
}

std::optional<QString> readString(Preferences& store, const QString& key) {
    if (!storedAs(store, key, {Preferences::Type::string})) return std::nullopt;
    return PreferencesReadAccess::getString(store, key);
}

std::optional<QStringList> readStringList(Preferences& store, const QString& key) {
    if (!storedAs(store, key, {Preferences::Type::stringList})) return std::nullopt;
    return PreferencesReadAccess::getStringList(store, key);
}

// Needs min <= max, because std::clamp is undefined otherwise. With 1 and 99, a stored 120 reads
// as 99 and a stored 0 as 1. The store itself is not rewritten, so the debug line repeats on the
// next read.
std::optional<qint64> readIntInRange(Preferences& store, const QString& key, qint64 min, qint64 max) {
    const auto value = readInt(store, key);
    // An absent value leaves here as nullopt; no default is made up from the range.
    if (!value || (*value >= min && *value <= max)) return value;
    const qint64 clamped = std::clamp(*value, min, max);
    qDebug().noquote() << QStringLiteral("[Preferences] \"%1\" holds %2, outside %3…%4; read as %5")
                              .arg(key, QString::number(*value), QString::number(min), QString::number(max),
                                   QString::number(clamped));
    return clamped;
}

}  // namespace prefs
