#pragma once

#include <QString>

// A disk that runs out of space, for tests: every atomic file write under
// `folder` fails as a full disk makes it fail (FileSystemError, kind
// diskFull), without filling a real disk. An empty folder lifts it.
namespace write_faults {

void failAsFullUnder(const QString& folder);
// The folder whose writes fail now; empty when none.
QString fullFolder();

// A full disk for the scope's life.
class FullDiskScope {
public:
    explicit FullDiskScope(const QString& folder) { failAsFullUnder(folder); }
    ~FullDiskScope() { failAsFullUnder(QString()); }
    FullDiskScope(const FullDiskScope&) = delete;
    FullDiskScope& operator=(const FullDiskScope&) = delete;
};

}  // namespace write_faults
