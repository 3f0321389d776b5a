#pragma once

#include <QString>

namespace lw::test {

// A disk that fills up, at the file layer under SQLite: a file system shim (an SQLite VFS,
// installed once per process as the default) through which every write to a file under
// `folder` fails with "database or disk is full" while the disk is full. Reads, locks and
// everything else go on as before. Connections opened before the first FullDisk object go
// around it, so make one before the database is opened.
class FullDisk {
public:
    explicit FullDisk(const QString& folder);
    ~FullDisk(); // room again
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void fill();
    void makeRoom();
};

} // namespace lw::test
