#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

// Tells whether the application's files can be read and written yet. On the
// desktop they always can; the gate exists so that start-up and the first
// copy of a shipped database have one place to ask.
class AppFilesGate {
public:
    // Whether the files are readable now.
    static QCoro::Task<bool> readable();

    // Completes once readable() answers true. When the first answer is false
    // it prints the waiting line, asks again every retry interval, and prints
    // the starting line when the files become readable; a first true answer
    // prints nothing.
    static QCoro::Task<void> waitUntilReadable();

    // Tests replace the answer (and the one-second retry interval); an empty
    // function restores the desktop answer.
    static void setProbeForTesting(std::function<bool()> probe, int retryMs = 1000);
};
