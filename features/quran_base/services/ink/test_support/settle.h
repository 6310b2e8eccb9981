#pragma once

#include "testing/event_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Runs the event loop until `done` holds or `limitMs` passes, so tests wait
// on a condition and never on a fixed pause.
inline bool settle(const std::function<bool()>& done, int limitMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) testing_support::processEventsFor(10);
    return done();
}
