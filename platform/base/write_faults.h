#pragma once

#include <QString>

// A disk that runs out of space, for tests: every atomic file write under
// `folder` fails as a full disk makes it fail (FileSystemError, kind
// diskFull), without filling a real disk, and so does every SQLite write
// there (platform/sqlite/sqlite_fault_vfs.h). An empty folder lifts it.
namespace write_faults {

void failAsFullUnder(const QString& folder);
// As failAsFullUnder, with the error `err` (EROFS: a disk mounted read-only).
void failUnder(const QString& folder, int err);
// The folder whose writes fail now; empty when none.
QString fullFolder();
// Whether any folder is set: a cheap test for the paths that write often.
bool anySet();
// The error a write to `path` fails with now (ENOSPC, EROFS…); 0 when none.
int errorFor(const QString& path);

// A full disk (or, given an error, a disk that refuses writes so) for the
// scope's life.
class FullDiskScope {
public:
    explicit FullDiskScope(const QString& folder, int err = 28 /* ENOSPC */) { failUnder(folder, err); }
    ~FullDiskScope() { failAsFullUnder(QString()); }
    FullDiskScope(const FullDiskScope&) = delete;
    FullDiskScope& operator=(const FullDiskScope&) = delete;
};

}  // namespace write_faults
