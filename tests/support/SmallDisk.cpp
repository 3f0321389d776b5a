/*
 * Lets tests make disks of their own on Linux. EnterPrivateMounts moves the process once into a
 * new user and mount namespace; SmallDisk and BindMount then mount a size-limited tmpfs or a bind
 * mount there. The outcome of EnterPrivateMounts is kept in one file-level string that each mount
 * object checks before mounting. A program whose main never called it therefore gets a reason to
 * skip instead of a mount attempt. Each object that mounted detaches its mount in its destructor.
 */
#include "tests/support/SmallDisk.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace lw::test {
namespace {

// Empty only after EnterPrivateMounts succeeds; otherwise it holds why no mount can be made.
QString g_privateMounts = QStringLiteral("EnterPrivateMounts was not called by this test program's main.");

// Reads errno, so it must be called right after the failing call, giving e.g. "mount -t tmpfs:
// Operation not permitted".
QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeProcFile(const char* path, const QByteArray& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A short write counts as failure.
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

} // namespace

QString EnterPrivateMounts() {
    // The ids are read before unshare, because inside the new user namespace they read as unmapped
    // until the maps are written.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return g_privateMounts = systemError("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
    // The same ids inside as outside, so the files the tests make are theirs as usual.
    writeProcFile("/proc/self/setgroups", "deny");
    // setgroups must be denied before an unprivileged process may write gid_map. Each map line
    // maps one id to itself, e.g. "1000 1000 1".
    if (!writeProcFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
        return g_privateMounts = systemError("writing the id maps");
    // Makes every mount under / private recursively, so the mounts made later do not propagate out
    // of this namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return g_privateMounts = systemError("making the mounts private");
    return g_privateMounts = QString();
}

SmallDisk::SmallDisk(const QString& folder, qint64 bytes)
    : m_folder(folder), m_filler(folder + QStringLiteral("/.filler")) {
    if (!g_privateMounts.isEmpty()) {
        m_failure = QStringLiteral("No small disk can be made here: ") + g_privateMounts;
        return;
    }
    // bytes 1048576 gives "size=1048576,mode=0700"; the mode makes the tmpfs root owner-only.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("lw-small-disk", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        m_failure = QStringLiteral("No small disk can be made here: ") + systemError("mount -t tmpfs");
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH unmounts even while files on the disk are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool SmallDisk::fill() {
    // O_APPEND makes a later fill add to the filler rather than overwrite it.
    const int fd = ::open(QFile::encodeName(m_filler).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Writes 64 KiB pieces until one comes up short, then 16384, 4096, 1024, 256, 64, 16, 4 and 1
    // bytes, stopping when the piece size reaches 0.
    static const QByteArray block(64 * 1024, '\0');
    // Smaller pieces at the end take the last partly free page too.
    for (qsizetype piece = block.size(); piece >= 1; piece /= 4)
        while (::write(fd, block.constData(), size_t(piece)) == piece) {
        }
    // The 1-byte writes end only when a write fails, so errno here comes from that write; ENOSPC
    // means the disk is full.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

// Once the filler is removed, fill can take the room again.
void SmallDisk::makeRoom() { QFile::remove(m_filler); }

BindMount::BindMount(const QString& source, const QString& target) : m_target(target) {
    if (!g_privateMounts.isEmpty()) {
        m_failure = QStringLiteral("No bind mount can be made here: ") + g_privateMounts;
        return;
    }
    if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND,
                nullptr) != 0) {
        m_failure = QStringLiteral("No bind mount can be made here: ") + systemError("mount --bind");
        return;
    }
    m_mounted = true;
}

BindMount::~BindMount() {
    if (m_mounted)
        ::umount2(QFile::encodeName(m_target).constData(), MNT_DETACH);
}

} // namespace lw::test
