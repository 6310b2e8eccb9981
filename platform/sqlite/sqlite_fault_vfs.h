#pragma once

// Makes SQLite's default file layer obey the write faults tests set
// (platform/base/write_faults.h), so that a full or read-only disk can be
// tried on SQLite stores without one, and as root, whom file modes do not
// stop. Under ENOSPC every write to a file there fails SQLITE_FULL and a
// WAL database whose "-shm" is not there yet cannot make it, as on a full
// disk; under EROFS a file there opens only for reading and a new one not
// at all. With no fault set every call passes straight through.
namespace sqlite_fault_vfs {

// Installs the layer as SQLite's default; safe to call more than once and
// from any thread. SqliteDatabase::open calls it before its first open.
void install();

}  // namespace sqlite_fault_vfs
