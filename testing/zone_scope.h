#pragma once

#include "testing/env_scope.h"

#include <QtGlobal>

#include <ctime>

// Pins the process's local time zone (TZ) for the test's lifetime, so that
// clock times computed for "this computer" are the same on every machine.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) : m_env("TZ", zone) { tzset(); }

    // Moves the pinned zone mid-test; the zone found at the start still
    // comes back at the end.
    void set(const char* zone) {
        qputenv("TZ", zone);
        tzset();
    }

private:
    // Declared before the variable so it goes last: the zone is read again
    // only once TZ has been put back.
    struct ReadZoneAgain {
        ~ReadZoneAgain() { tzset(); }
    } m_readAgain;
    EnvScope m_env;
};
