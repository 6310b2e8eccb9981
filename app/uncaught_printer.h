#pragma once

#include <QString>

// The innermost handler of the uncaught-error chain: prints "[uncaught] ",
// the error, a line break and the stack, and reports the error as handled.
bool printUncaught(const QString& error, const QString& stack);
void installUncaughtPrinter();
