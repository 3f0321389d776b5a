/*
 * Holds a single-instance lock as an flock on a file kept open in m_fd. tryLock opens the file and
 * takes an exclusive lock without waiting, and unlock and the destructor let it go. isHeld probes
 * a lock file with a shared lock that it drops at once. The path helpers only build the file names
 * in a data folder.
 */
#include "platform/InstanceLock.h"

#include "platform/Error.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lw {

InstanceLock::InstanceLock(QString path) : m_path(std::move(path)) {}

InstanceLock::~InstanceLock() { unlock(); }

bool InstanceLock::tryLock() {
    // Already held by this object: a second call succeeds without opening the file again.
    if (m_fd >= 0)
        return true;
    // O_CLOEXEC: a program started while we hold the lock must not inherit it, or the
    // lock would outlive us in the child.
    const QByteArray native = QFile::encodeName(m_path);
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        throw Error(75,
                    QStringLiteral("Cannot open the lock file %1: %2")
                        .arg(QDir::toNativeSeparators(m_path), QString::fromLocal8Bit(std::strerror(err))),
                    QStringLiteral("InstanceLock"));
    }
    int rc;
    do {
        // Retried while a signal interrupts the call, so an interruption is not taken for a
        // failure.
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return false;
        throw Error(75,
                    QStringLiteral("Cannot lock %1: %2")
                        .arg(QDir::toNativeSeparators(m_path), QString::fromLocal8Bit(std::strerror(err))),
                    QStringLiteral("InstanceLock"));
    }
    m_fd = fd;
    return true;
}

bool InstanceLock::isHeld(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A shared lock is refused only while someone holds the exclusive one; it is let go at once.
    int rc;
    do {
        rc = ::flock(fd, LOCK_SH | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    // Only EWOULDBLOCK counts as held; any other error counts as not held.
    const bool held = rc != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

void InstanceLock::unlock() {
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    // -1 makes a second unlock, and the destructor after it, do nothing.
    m_fd = -1;
}

QString InstanceLock::mainProgramLockPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("main.lock"));
}

QString InstanceLock::launcherLockPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("lwlaunch.lock"));
}

QString InstanceLock::mainProgramLockPath() { return mainProgramLockPath(dataFolder()); }

QString InstanceLock::launcherLockPath() { return launcherLockPath(dataFolder()); }

} // namespace lw
