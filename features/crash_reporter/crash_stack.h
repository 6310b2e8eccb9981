#pragma once

#include <QString>

// The calling thread's stack as frame lines, innermost first, skipping the
// `skip` innermost frames besides this function's own:
//   "#N <symbol> (package:<module>/<object file>)" for a frame whose symbol
//   is known, the module being the shared object's name without "lib" and
//   its suffixes;
//   "#N abs <address> <object file>+<offset>" for one without a symbol.
// A release build carries no line tables, so frames name no source line.
QString renderCurrentStack(int skip = 0);

// The unqualified, readable class name of the exception being handled on
// this thread; empty outside a handler.
QString currentExceptionTypeName();

// The class name without namespaces ("std::runtime_error" -> "runtime_error").
QString unqualifiedTypeName(const QString& demangled);
