#pragma once

class CrashReporter;

// The program's crash reporter: its queue in the support folder, the
// installation id and device facts of support, the installed version, and
// the maker's API base of support. Start-up installs it right after the
// uncaught-error handler and the error log.
class AppCrashReports {
public:
    // Once per process; under the test harness it does nothing (tests must
    // not report to the maker) unless a test asked for it.
    static void install();
    // The process's reporter once installed, else null.
    static CrashReporter* reporter();
    // The program's end lets the reporter go, after everything else of the
    // program that could still fault, while the application lives; its
    // hooks are put back as they were. A program started after it in the
    // same process installs its own.
    static void release();

    // Tests: install even under the harness (for tests of the program's own
    // start-up), or put everything back as before install().
    static void installUnderTestHarnessForTesting(bool on);
    static void resetForTesting();
};
