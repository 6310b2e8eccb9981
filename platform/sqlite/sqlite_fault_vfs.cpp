/*
 * Puts a layer in front of SQLite's default VFS that turns set write faults into SQLite error
 * codes. xOpen pairs each file with one of the wrapped layer and gives it a method table. Through
 * that table write, truncate and shared-memory calls look up the fault before going on, as xOpen
 * and xDelete do themselves; the other calls are only forwarded. The lookup happens on each such
 * call, so a fault set or cleared later also reaches files already open. install() has to run
 * before a connection opens, because a connection keeps the VFS it was opened with.
 */
#include "platform/sqlite/sqlite_fault_vfs.h"

#include "platform/base/write_faults.h"

#include <sqlite3.h>

#include <QFile>

#include <cerrno>
#include <mutex>

#include <sys/stat.h>

namespace {

// One open file: SQLite's own file of the wrapped layer lies right after it,
// in the same allocation (szOsFile covers both).
struct FaultFile {
    // Has to stay the first member: SQLite hands back a sqlite3_file pointer, which the methods
    // cast to FaultFile.
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;  // SQLite keeps it valid until xClose; null for temporary files
};

// Forwarded calls pass this VFS, not ours, because the wrapped layer may read its own pAppData
// from that argument.
sqlite3_vfs* wrapped(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }
sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file)->real; }

// Returns an errno value, or 0 for no fault. Temporary files have no name and so never fail, and
// with no fault set the path is not even decoded.
int faultFor(const char* name) {
    if (!name || !write_faults::anySet()) return 0;
    return write_faults::errorFor(QFile::decodeName(name));
}

// Any stat failure counts as absent, including a path that cannot be reached.
bool exists(const char* name) {
    struct stat st {};
    return ::stat(name, &st) == 0;
}

// ENOSPC becomes SQLITE_FULL; any other error, such as EROFS, becomes a plain write error.
int writeFailure(int err) { return err == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE; }

// Closes only the wrapped file; the memory of both belongs to SQLite.
int xClose(sqlite3_file* f) {
    sqlite3_file* r = real(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), buf, n, offset);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 offset) {
    // Fails before anything reaches the wrapped file, so a refused write leaves its content as it
    // was, with no partial write.
    if (const int err = faultFor(reinterpret_cast<FaultFile*>(f)->name)) return writeFailure(err);
    return real(f)->pMethods->xWrite(real(f), buf, n, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    // Shrinking a file needs no space; only a disk that refuses every change stops it.
    const int err = faultFor(reinterpret_cast<FaultFile*>(f)->name);
    if (err && err != ENOSPC) return SQLITE_IOERR_TRUNCATE;
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); }
int xUnlock(sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    // The shared-memory file of a WAL database is made on its first open
    // and sized by writing to it: a full disk fails that, a read-only one
    // cannot create it. One left by an earlier session still maps.
    if (const char* name = reinterpret_cast<FaultFile*>(f)->name) {
        // The shared-memory file has no xOpen of its own, so its name is built from the
        // database's: "a.db" gives "a.db-shm". Once that file exists, mapping further regions is
        // forwarded even under a fault.
        if (const int err = faultFor(name); err && !exists((QByteArray(name) + "-shm").constData()))
            return err == ENOSPC ? SQLITE_IOERR_SHMSIZE : SQLITE_CANTOPEN;
    }
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int n, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return real(f)->pMethods->xUnfetch(real(f), offset, p); }

// One table per version of the wrapped file's methods, so that SQLite sees
// exactly the calls the wrapped layer offers.
sqlite3_io_methods methodsOfVersion(int version) {
    // Zeroed, so the methods a lower version lacks stay null. Version 2 adds the shared memory
    // that WAL uses, version 3 memory-mapped reads.
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = xClose;
    m.xRead = xRead;
    m.xWrite = xWrite;
    m.xTruncate = xTruncate;
    m.xSync = xSync;
    m.xFileSize = xFileSize;
    m.xLock = xLock;
    m.xUnlock = xUnlock;
    m.xCheckReservedLock = xCheckReservedLock;
    m.xFileControl = xFileControl;
    m.xSectorSize = xSectorSize;
    m.xDeviceCharacteristics = xDeviceCharacteristics;
    if (version >= 2) {
        m.xShmMap = xShmMap;
        m.xShmLock = xShmLock;
        m.xShmBarrier = xShmBarrier;
        m.xShmUnmap = xShmUnmap;
    }
    if (version >= 3) {
        m.xFetch = xFetch;
        m.xUnfetch = xUnfetch;
    }
    return m;
}

const sqlite3_io_methods* methodsFor(const sqlite3_io_methods* realMethods) {
    // Static because every open file keeps a pointer into this array.
    static const sqlite3_io_methods versions[] = {methodsOfVersion(1), methodsOfVersion(2), methodsOfVersion(3)};
    const int v = realMethods->iVersion;
    // Clamps the version to 1..3 and makes it an index: 0 gives entry 0, 2 gives entry 1, and 4
    // gives entry 2.
    return &versions[(v < 1 ? 1 : v > 3 ? 3 : v) - 1];
}

int xOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = reinterpret_cast<FaultFile*>(file);
    // The first byte after FaultFile, room that install() reserves through szOsFile.
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    // Cleared so that the check after the wrapped open can tell whether that layer set its
    // methods.
    f->real->pMethods = nullptr;
    f->name = name;
    // An early return leaves this null, which tells SQLite there is nothing to close.
    f->base.pMethods = nullptr;
    // ENOSPC does not stop an open; the writes that follow fail instead. The name cannot be null
    // here, since a null name yields no fault.
    if (const int err = faultFor(name); err && err != ENOSPC && (flags & SQLITE_OPEN_READWRITE)) {
        // A disk mounted read-only: what is there opens for reading, as the
        // wrapped layer falls back to when a read-write open is refused.
        if (!exists(name)) return SQLITE_CANTOPEN;
        // CREATE has to go along with READWRITE, as SQLite allows it only in that pairing.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    // The name goes on as the same pointer, because a sqlite3_filename can carry URI parameters
    // behind its text.
    const int rc = wrapped(vfs)->xOpen(wrapped(vfs), name, f->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when the open failed.
    if (f->real->pMethods) f->base.pMethods = methodsFor(f->real->pMethods);
    return rc;
}

int xDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    // Deleting needs no space, so a full disk lets it through.
    if (const int err = faultFor(name); err && err != ENOSPC) return SQLITE_IOERR_DELETE;
    return wrapped(vfs)->xDelete(wrapped(vfs), name, syncDir);
}
int xAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return wrapped(vfs)->xAccess(wrapped(vfs), name, flags, out);
}
int xFullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    return wrapped(vfs)->xFullPathname(wrapped(vfs), name, n, out);
}
void* xDlOpen(sqlite3_vfs* vfs, const char* name) { return wrapped(vfs)->xDlOpen(wrapped(vfs), name); }
void xDlError(sqlite3_vfs* vfs, int n, char* out) { wrapped(vfs)->xDlError(wrapped(vfs), n, out); }
void (*xDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return wrapped(vfs)->xDlSym(wrapped(vfs), handle, symbol);
}
void xDlClose(sqlite3_vfs* vfs, void* handle) { wrapped(vfs)->xDlClose(wrapped(vfs), handle); }
int xRandomness(sqlite3_vfs* vfs, int n, char* out) { return wrapped(vfs)->xRandomness(wrapped(vfs), n, out); }
int xSleep(sqlite3_vfs* vfs, int micro) { return wrapped(vfs)->xSleep(wrapped(vfs), micro); }
int xCurrentTime(sqlite3_vfs* vfs, double* out) { return wrapped(vfs)->xCurrentTime(wrapped(vfs), out); }
int xGetLastError(sqlite3_vfs* vfs, int n, char* out) { return wrapped(vfs)->xGetLastError(wrapped(vfs), n, out); }
int xCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return wrapped(vfs)->xCurrentTimeInt64(wrapped(vfs), out);
}
int xSetSystemCall(sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call) {
    return wrapped(vfs)->xSetSystemCall(wrapped(vfs), name, call);
}
sqlite3_syscall_ptr xGetSystemCall(sqlite3_vfs* vfs, const char* name) {
    return wrapped(vfs)->xGetSystemCall(wrapped(vfs), name);
}
const char* xNextSystemCall(sqlite3_vfs* vfs, const char* name) {
    return wrapped(vfs)->xNextSystemCall(wrapped(vfs), name);
}

}  // namespace

void sqlite_fault_vfs::install() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        // call_once counts this return as done, so later calls do not try again.
        if (!base) return;
        // SQLite keeps the pointer and links the object into its list, so it has to outlive this
        // call.
        static sqlite3_vfs vfs{};
        vfs.iVersion = base->iVersion < 3 ? base->iVersion : 3;
        // With a FaultFile of 24 bytes and a wrapped file of 120, SQLite allocates 144 for each
        // file.
        vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + base->szOsFile;
        vfs.mxPathname = base->mxPathname;
        vfs.zName = "sabelune-write-faults";
        vfs.pAppData = base;
        vfs.xOpen = xOpen;
        vfs.xDelete = xDelete;
        vfs.xAccess = xAccess;
        vfs.xFullPathname = xFullPathname;
        // Optional entries stay null where the wrapped layer has none; a forwarder there would
        // call a null pointer.
        vfs.xDlOpen = base->xDlOpen ? xDlOpen : nullptr;
        vfs.xDlError = base->xDlError ? xDlError : nullptr;
        vfs.xDlSym = base->xDlSym ? xDlSym : nullptr;
        vfs.xDlClose = base->xDlClose ? xDlClose : nullptr;
        vfs.xRandomness = xRandomness;
        vfs.xSleep = xSleep;
        vfs.xCurrentTime = xCurrentTime;
        vfs.xGetLastError = xGetLastError;
        // With null here SQLite falls back to xCurrentTime.
        if (vfs.iVersion >= 2) vfs.xCurrentTimeInt64 = base->xCurrentTimeInt64 ? xCurrentTimeInt64 : nullptr;
        if (vfs.iVersion >= 3) {
            vfs.xSetSystemCall = base->xSetSystemCall ? xSetSystemCall : nullptr;
            vfs.xGetSystemCall = base->xGetSystemCall ? xGetSystemCall : nullptr;
            vfs.xNextSystemCall = base->xNextSystemCall ? xNextSystemCall : nullptr;
        }
        // Comes last, since other threads can open files through the layer from here on; the 1
        // makes it the default.
        sqlite3_vfs_register(&vfs, 1);
    });
}
