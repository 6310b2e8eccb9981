/*
 * Destruction installs null, not whichever clock was installed before this one.
 */
#include "testing/fake_clock.h"

FakeClock::FakeClock(QDateTime start) : m_now(std::move(start)) { Clock::install(this); }

FakeClock::~FakeClock() { Clock::install(nullptr); }
