/*
 * Records one process-wide wake lock flag and calls a replaceable hook before each change.
 */
#include "platform/wake_lock/wake_lock.h"

namespace {
bool g_enabled = false;
std::function<void(bool)>& failure() {
    static std::function<void(bool)> f;
    return f;
}
}  // namespace

void WakeLock::enable() {
    // A throw from the hook leaves the flag as it was.
    if (failure()) failure()(true);
    g_enabled = true;
}

void WakeLock::disable() {
    if (failure()) failure()(false);
    g_enabled = false;
}

bool WakeLock::enabled() { return g_enabled; }

void WakeLock::setFailureForTesting(std::function<void(bool)> fail) { failure() = std::move(fail); }
