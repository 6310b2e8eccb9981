#pragma once

#include <QDateTime>

// The one source of "now". Code asks Clock::get() and never reads the
// system time directly, so tests can install a fake and move time.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const;
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    QDate today() const { return now().date(); }
    // The date in the computer's zone.
    QDate localToday() const { return now().toLocalTime().date(); }

    static Clock& get();
    // Installs a clock for the whole process; nullptr restores the system clock.
    // The caller keeps ownership and must uninstall before destroying it.
    static void install(Clock* clock);
};
