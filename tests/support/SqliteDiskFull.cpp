/*
 * Makes SQLite connections find a full disk by registering, as the default, a copy of the default
 * file system whose xOpen wraps each real file in a ShimFile. The constructor sets the shared
 * fullness state and then registers the copy, so only connections opened after it use the shim.
 * shimOpen decides once, as a file opens, whether that file is among the full ones. shimWrite
 * refuses only while the scope is still active, and the destructor clears that state before
 * unregistering. Every other file method passes straight to the real file.
 */
#include "tests/support/SqliteDiskFull.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <sqlite3.h>

namespace testsupport {

namespace {

// What is full while a scope lives: the temporary files (an empty folder) or a folder's files.
struct Fullness
{
    // Read by each write: cleared by the destructor, so files opened during the scope take writes
    // again afterwards.
    bool active = false;
    // Empty means the temporary files are full; otherwise it is the absolute, encoded folder whose
    // databases are full.
    QByteArray folder;
};

Fullness &fullness()
{
    static Fullness state;
    return state;
}

// Counts SQLITE_FULL answers across all shims; each new scope's constructor sets it back to zero.
std::atomic<int> refused { 0 };

// The default file system found the first time shimVfs runs; it opens every real file.
sqlite3_vfs *underlying = nullptr;

// A file of the default file system with the real file after it; writes fail where `full`.
struct ShimFile
{
    // Must come first: SQLite holds a pointer to `base`, which is also the address of the whole
    // ShimFile.
    sqlite3_file base;
    // Points into the same allocation, just past this struct, where szOsFile left room for the
    // real file.
    sqlite3_file *real;
    // Fixed at open; a file opened before or after the scope is never full.
    bool full;
};

sqlite3_file *real(sqlite3_file *file)
{
    return reinterpret_cast<ShimFile *>(file)->real;
}

int shimClose(sqlite3_file *file)
{
    return real(file)->pMethods->xClose(real(file));
}
int shimRead(sqlite3_file *file, void *data, int amount, sqlite3_int64 offset)
{
    return real(file)->pMethods->xRead(real(file), data, amount, offset);
}
// Both checks are needed: `full` picks the file, and `active` ends the refusal when the scope
// goes.
int shimWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    if (reinterpret_cast<ShimFile *>(file)->full && fullness().active) {
        ++refused;
        return SQLITE_FULL;
    }
    return real(file)->pMethods->xWrite(real(file), data, amount, offset);
}
int shimTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    return real(file)->pMethods->xTruncate(real(file), size);
}
int shimSync(sqlite3_file *file, int flags)
{
    return real(file)->pMethods->xSync(real(file), flags);
}
int shimFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return real(file)->pMethods->xFileSize(real(file), size);
}
int shimLock(sqlite3_file *file, int lock)
{
    return real(file)->pMethods->xLock(real(file), lock);
}
int shimUnlock(sqlite3_file *file, int lock)
{
    return real(file)->pMethods->xUnlock(real(file), lock);
}
int shimCheckReservedLock(sqlite3_file *file, int *result)
{
    return real(file)->pMethods->xCheckReservedLock(real(file), result);
}
int shimFileControl(sqlite3_file *file, int op, void *argument)
{
    return real(file)->pMethods->xFileControl(real(file), op, argument);
}
int shimSectorSize(sqlite3_file *file)
{
    return real(file)->pMethods->xSectorSize(real(file));
}
int shimDeviceCharacteristics(sqlite3_file *file)
{
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}
int shimShmMap(sqlite3_file *file, int page, int pageSize, int extend, void volatile **memory)
{
    return real(file)->pMethods->xShmMap(real(file), page, pageSize, extend, memory);
}
int shimShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}
void shimShmBarrier(sqlite3_file *file)
{
    real(file)->pMethods->xShmBarrier(real(file));
}
int shimShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}
int shimFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **pointer)
{
    return real(file)->pMethods->xFetch(real(file), offset, amount, pointer);
}
int shimUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *pointer)
{
    return real(file)->pMethods->xUnfetch(real(file), offset, pointer);
}

// The shim's methods, as many of them as the real file has (a file without shared memory
// takes none of those).
sqlite3_io_methods shimMethods(const sqlite3_io_methods &of)
{
    // Zeroed, so any member the real table lacks stays null, and iVersion tells SQLite how far to
    // read.
    sqlite3_io_methods methods {};
    methods.iVersion = of.iVersion;
    methods.xClose = shimClose;
    methods.xRead = shimRead;
    methods.xWrite = shimWrite;
    methods.xTruncate = shimTruncate;
    methods.xSync = shimSync;
    methods.xFileSize = shimFileSize;
    methods.xLock = shimLock;
    methods.xUnlock = shimUnlock;
    methods.xCheckReservedLock = shimCheckReservedLock;
    methods.xFileControl = shimFileControl;
    methods.xSectorSize = shimSectorSize;
    methods.xDeviceCharacteristics = shimDeviceCharacteristics;
    // A real file without shared-memory methods gets none, so SQLite treats the shim the same way.
    if (of.iVersion >= 2 && of.xShmMap) {
        methods.xShmMap = shimShmMap;
        methods.xShmLock = shimShmLock;
        methods.xShmBarrier = shimShmBarrier;
        methods.xShmUnmap = shimShmUnmap;
    }
    if (of.iVersion >= 3 && of.xFetch) {
        methods.xFetch = shimFetch;
        methods.xUnfetch = shimUnfetch;
    }
    return methods;
}

// One table of the shim's methods for each table of the real files' (SQLite compares them).
const sqlite3_io_methods *shimMethodsFor(const sqlite3_io_methods *of)
{
    // Each distinct real table gets its own slot, whose address lasts for the process. The first
    // file of kind A fills slot 0, a later file of kind A gets slot 0 back, and a kind B fills
    // slot 1. A ninth kind gets nullptr.
    static constexpr int Kinds = 8;
    static const sqlite3_io_methods *reals[Kinds] = {};
    static sqlite3_io_methods shims[Kinds] = {};
    for (int i = 0; i < Kinds; ++i) {
        if (reals[i] == of)
            return &shims[i];
        if (!reals[i]) {
            reals[i] = of;
            shims[i] = shimMethods(*of);
            return &shims[i];
        }
    }
    return nullptr;
}

int shimOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *shim = reinterpret_cast<ShimFile *>(file);
    // shim + 1 is the first byte after the ShimFile, inside the szOsFile bytes SQLite allocated.
    shim->real = reinterpret_cast<sqlite3_file *>(shim + 1);
    // Left null so that SQLite does not call xClose on a file that failed to open.
    shim->base.pMethods = nullptr;
    const int status = underlying->xOpen(underlying, name, shim->real, flags, outFlags);
    // The real open's status is passed on unchanged.
    if (status != SQLITE_OK || !shim->real->pMethods)
        return status;
    const Fullness &state = fullness();
    // SQLite names no temporary file: it makes one in the temporary folder.
    const bool temporary = name == nullptr
        || (flags
            & (SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL | SQLITE_OPEN_TRANSIENT_DB));
    // With folder "/d", "/d/test.db" is full, while "/dx/test.db" and any temporary file are not;
    // the appended '/' keeps a similarly named sibling folder out.
    shim->full = state.active
        && (state.folder.isEmpty() ? temporary : !temporary && QByteArray(name).startsWith(state.folder + '/'));
    shim->base.pMethods = shimMethodsFor(shim->real->pMethods);
    if (!shim->base.pMethods) {
        // The real file must be closed here, because SQLite will not close a file whose pMethods
        // is null.
        shim->real->pMethods->xClose(shim->real);
        return SQLITE_CANTOPEN;
    }
    return SQLITE_OK;
}

sqlite3_vfs *shimVfs()
{
    // Runs once: the copy keeps every method of the default but xOpen, with room for ShimFile in
    // front of the real file.
    static sqlite3_vfs vfs = [] {
        underlying = sqlite3_vfs_find(nullptr);
        sqlite3_vfs made = *underlying;
        made.zName = "talvenmark-disk-full";
        made.pNext = nullptr;
        made.szOsFile = int(sizeof(ShimFile)) + underlying->szOsFile;
        made.xOpen = shimOpen;
        return made;
    }();
    return &vfs;
}

} // namespace

SqliteDiskFull::SqliteDiskFull(const QString &folder)
{
    // Ensures sqlite3_vfs_find can find the default file system before shimVfs copies it.
    sqlite3_initialize();
    Fullness &state = fullness();
    state.active = true;
    // Made absolute so that it can be compared as a prefix of the file names shimOpen receives.
    state.folder = folder.isEmpty() ? QByteArray() : QFile::encodeName(QDir(folder).absolutePath());
    refused = 0;
    // Registered as the default, so connections opened without a named file system use the shim;
    // registering it again on a later scope is harmless.
    sqlite3_vfs_register(shimVfs(), 1);
}

SqliteDiskFull::SqliteDiskFull(SqliteDiskFull &&other) noexcept
{
    // The moved-from object no longer ends the scope; only the new one does.
    other.m_active = false;
}

SqliteDiskFull::~SqliteDiskFull()
{
    if (!m_active)
        return;
    // Files opened meanwhile keep the shim (it is never freed), writing as ever from now on.
    fullness().active = false;
    // New connections stop finding the shim; files already open keep it.
    sqlite3_vfs_unregister(shimVfs());
}

int SqliteDiskFull::writesRefused()
{
    return refused;
}

} // namespace testsupport
