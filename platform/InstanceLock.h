#pragma once

#include <QString>

namespace lw {

// A lock that one process at a time can hold: an advisory lock (flock) on a file. The
// kernel drops it when the holder ends, however it ends, so a crash never leaves a stale
// lock behind, and the file itself is never removed (removing it would let two holders
// lock two different files of the same name).
//
// The main program holds mainProgramLockPath() while it runs; the launcher holds
// launcherLockPath() for its own life and tries the main program's lock to learn whether
// the main program has ended.
class InstanceLock {
public:
    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting. False when another holder has it. A lock file that
    // cannot be opened (no data folder, no right to write) raises lw::Error: that is not
    // "another instance is running" and must not be reported as one.
    bool tryLock();
    void unlock();
    bool isLocked() const { return m_fd >= 0; }

    // Whether a holder has the lock on `path` now (this process too, through another
    // InstanceLock). Nothing is made or taken: no file there is no holder.
    static bool isHeld(const QString& path);
    const QString& path() const { return m_path; }

    // The lock files in the data folder (or in `dataFolder` when given).
    static QString mainProgramLockPath();
    static QString mainProgramLockPath(const QString& dataFolder);
    static QString launcherLockPath();
    static QString launcherLockPath(const QString& dataFolder);

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace lw
