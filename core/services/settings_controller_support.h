#pragma once

// Helpers shared by the source files of the settings groups; not for other users.

#include "core/constants/prayer_name.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "platform/base/error_text.h"
#include "platform/base/observable.h"

#include <QMap>

#include <QCoroTask>
#include <QString>

#include <exception>
#include <initializer_list>
#include <optional>

class Preferences;

namespace settings_support {

// The stored value, or none when it is missing or stored with another type
// (which is reported with one debug line).
std::optional<bool> readBool(Preferences& store, const QString& key);
std::optional<QString> readString(Preferences& store, const QString& key);
// An integer clamped into int's range.
std::optional<int> readInt(Preferences& store, const QString& key);
// The value when it is one of `allowed`, else the fallback.
int oneOf(std::optional<int> value, std::initializer_list<int> allowed, int fallback);

void writePreference(const QString& key, bool value);
void writePreference(const QString& key, int value);
void writePreference(const QString& key, const QString& value);

// Keeps a task running without the caller waiting for it, for work whose
// failure the store deliberately ignores (startDetached reports failures).
void startIgnoringFailure(QCoro::Task<void> task);

// The default minutes of each prayer's timings.
inline int defaultPreAdhanMinutes(PrayerName prayer) {
    return (prayer == PrayerName::maghrib || prayer == PrayerName::isha) ? 10 : 5;
}

inline int defaultIqamahMinutes(PrayerName prayer) {
    if (prayer == PrayerName::shurouq) return 20;
    if (prayer == PrayerName::maghrib) return 5;
    return 10;
}

inline int defaultIqamaTimeMinutes(PrayerName prayer) {
    switch (prayer) {
    case PrayerName::fajr:
        return 30;
    case PrayerName::shurouq:
        return 0;
    case PrayerName::maghrib:
        return 7;
    default:
        return 20;
    }
}

// One of the six first-fajr leads, else 20.
inline int validFirstFajrMinutes(std::optional<int> minutes) {
    for (int allowed : {10, 15, 20, 30, 45, 60}) {
        if (minutes == allowed) return allowed;
    }
    return 20;
}

// Sets one entry of an observable map and always announces it.
template <typename K, typename V>
void setEntry(Observable<QMap<K, V>>& map, const K& key, const V& value) {
    map.update([&](QMap<K, V>& m) { m.insert(key, value); });
}

template <typename T>
T* service() {
    return Registry::instance().tryFind<T>();
}

}  // namespace settings_support
