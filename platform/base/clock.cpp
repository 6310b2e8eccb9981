/*
 * Answers the time through one process-wide pointer, which starts at a built-in system clock.
 */
#include "platform/base/clock.h"

namespace {
Clock systemClock;
Clock* current = &systemClock;
}  // namespace

QDateTime Clock::now() const { return QDateTime::currentDateTime(); }

Clock& Clock::get() { return *current; }

void Clock::install(Clock* clock) { current = clock ? clock : &systemClock; }
