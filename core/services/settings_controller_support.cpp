/*
 * Gives the settings sources shared ways to read, write and run work in the background: reads use
 * the store the caller passes in, while writes fetch the Preferences instance on each call.
 */
#include "core/services/settings_controller_support.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <algorithm>
#include <limits>

namespace settings_support {

// A stored value of another type than the one asked for is treated as
// missing, so one bad entry cannot hold back every setting after it.
std::optional<bool> readBool(Preferences& store, const QString& key) { return prefs::readBool(store, key); }

std::optional<QString> readString(Preferences& store, const QString& key) { return prefs::readString(store, key); }

std::optional<int> readInt(Preferences& store, const QString& key) {
    // A stored 3000000000 comes back as 2147483647 instead of wrapping to a negative number.
    if (const auto value = prefs::readInt(store, key))
        return static_cast<int>(
            std::clamp<qint64>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return std::nullopt;
}

int oneOf(std::optional<int> value, std::initializer_list<int> allowed, int fallback) {
    if (value && std::find(allowed.begin(), allowed.end(), *value) != allowed.end()) return *value;
    return fallback;
}

void writePreference(const QString& key, bool value) { Preferences::instance().setBool(key, value); }
void writePreference(const QString& key, int value) { Preferences::instance().setInt(key, value); }
void writePreference(const QString& key, const QString& value) { Preferences::instance().setString(key, value); }

namespace {

// Takes the task by value, so the coroutine frame owns it until it ends.
QCoro::Task<void> awaitIgnoring(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (...) {}
}

}  // namespace

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
// handle.
void startIgnoringFailure(QCoro::Task<void> task) { awaitIgnoring(std::move(task)); }

}  // namespace settings_support
