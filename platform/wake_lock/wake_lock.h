#pragma once

#include <functional>

// Keeps the screen from dimming while the user reads. This desktop build has
// no such switch on Linux: the lock only records what was asked, so the
// reader's wish can be followed (and checked) the same way everywhere. A
// platform that can fail reports it by throwing from enable().
class WakeLock {
public:
    static void enable();
    static void disable();
    static void toggle(bool on) { on ? enable() : disable(); }
    static bool enabled();

    // Tests stand in for a platform whose lock refuses.
    static void setFailureForTesting(std::function<void(bool on)> fail);
};
