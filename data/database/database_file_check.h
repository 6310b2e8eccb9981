#pragma once

#include <QString>

#include <optional>

// Checks that a freshly written copy is a whole SQLite database before it
// replaces anything: the file starts with the SQLite header, and when the
// header records the database size, the file is not shorter than that.
// Throws FileSystemError("damaged database copy", path) otherwise.
void checkDatabaseFile(const QString& path);

// The same checks without throwing: none when the file cannot be read.
std::optional<bool> isWholeDatabaseFile(const QString& path);
