#pragma once

// Handles the events that come within `ms` milliseconds, sleeping while
// none do. A bare processEvents(flags, ms) returns at once when the queue is
// empty, so a wait built on it spins a core for its whole length; with the
// suite running a test per core, the spinning tests starved the ones with
// real work.
namespace testing_support {

void processEventsFor(int ms);

}  // namespace testing_support
