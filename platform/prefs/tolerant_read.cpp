#include "platform/prefs/tolerant_read.h"

#include <QDebug>

#include <algorithm>
#include <initializer_list>

namespace prefs {
namespace {

bool storedAs(Preferences& store, const QString& key, std::initializer_list<Preferences::Type> accepted) {
    const auto type = store.typeOf(key);
    if (!type) return false;
    if (std::find(accepted.begin(), accepted.end(), *type) != accepted.end()) return true;
    qDebug().noquote() << QStringLiteral("[Preferences] \"%1\" holds a %2, not a %3; read as absent")
                              .arg(key, Preferences::typeName(*type), Preferences::typeName(*accepted.begin()));
    return false;
}

}  // namespace

std::optional<bool> readBool(Preferences& store, const QString& key) {
    if (!storedAs(store, key, {Preferences::Type::boolean})) return std::nullopt;
    return store.getBool(key);
}

std::optional<qint64> readInt(Preferences& store, const QString& key) {
    if (!storedAs(store, key, {Preferences::Type::integer})) return std::nullopt;
    return store.getInt(key);
}

std::optional<double> readDouble(Preferences& store, const QString& key) {
    if (!storedAs(store, key, {Preferences::Type::real, Preferences::Type::integer})) return std::nullopt;
    return store.getDouble(key);
}

std::optional<QString> readString(Preferences& store, const QString& key) {
    if (!storedAs(store, key, {Preferences::Type::string})) return std::nullopt;
    return store.getString(key);
}

std::optional<QStringList> readStringList(Preferences& store, const QString& key) {
    if (!storedAs(store, key, {Preferences::Type::stringList})) return std::nullopt;
    return store.getStringList(key);
}

}  // namespace prefs
