#include "tests/support/FullDisk.h"

#include <QFile>
#include <atomic>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <string>

namespace lw::test {
namespace {

struct Disk {
    std::mutex lock;
    std::string folder; // with a trailing slash
    std::atomic<bool> full{false};
    sqlite3_vfs* base = nullptr;
    sqlite3_vfs vfs{};
};

Disk& disk() {
    static Disk d;
    return d;
}

// The shim's file, followed in memory by the real file of the base layer.
struct File {
    sqlite3_file base;
    const char* name; // valid while the file is open (SQLite's promise)
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* real(sqlite3_file* f) { return of(f)->real(); }

bool underFullFolder(const char* name) {
    Disk& d = disk();
    if (!d.full || !name)
        return false;
    std::lock_guard<std::mutex> guard(d.lock);
    return !d.folder.empty() && std::strncmp(name, d.folder.c_str(), d.folder.size()) == 0;
}

int fileClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int fileRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), p, n, at); }
int fileWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    if (underFullFolder(of(f)->name))
        return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), p, n, at);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int fileSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int fileLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int fileUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int fileReserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int fileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int fileSector(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int fileDevice(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int fileShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, p);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int fileShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int fileFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
    return real(f)->pMethods->xFetch(real(f), at, n, p);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return real(f)->pMethods->xUnfetch(real(f), at, p); }

const sqlite3_io_methods kMethods = {3,          fileClose,  fileRead,    fileWrite,      fileTruncate, fileSync,
                                     fileSize,   fileLock,   fileUnlock,  fileReserved,   fileControl,  fileSector,
                                     fileDevice, fileShmMap, fileShmLock, fileShmBarrier, fileShmUnmap, fileFetch,
                                     fileUnfetch};

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    sqlite3_vfs* base = disk().base;
    File* file = of(f);
    file->base.pMethods = nullptr;
    const int rc = base->xOpen(base, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    file->name = name;
    file->base.pMethods = &kMethods;
    return SQLITE_OK;
}

void install() {
    static std::once_flag once;
    std::call_once(once, [] {
        Disk& d = disk();
        d.base = sqlite3_vfs_find(nullptr);
        d.vfs = *d.base;
        d.vfs.zName = "lw-test-full-disk";
        d.vfs.szOsFile = int(sizeof(File)) + d.base->szOsFile;
        d.vfs.pNext = nullptr;
        d.vfs.xOpen = open;
        sqlite3_vfs_register(&d.vfs, 1);
    });
}

} // namespace

FullDisk::FullDisk(const QString& folder) {
    install();
    std::lock_guard<std::mutex> guard(disk().lock);
    disk().folder = QFile::encodeName(folder).toStdString() + '/';
}

FullDisk::~FullDisk() {
    makeRoom();
    std::lock_guard<std::mutex> guard(disk().lock);
    disk().folder.clear();
}

void FullDisk::fill() { disk().full = true; }

void FullDisk::makeRoom() { disk().full = false; }

} // namespace lw::test
