#include "tests/support/SmallDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace lw::test {
namespace {

// Set before main, so constant-initialised: empty once the namespace is entered.
char g_namespaceWhy[256] = "the private mount namespace was not entered";

void noteWhy(const char* what) {
    std::snprintf(g_namespaceWhy, sizeof g_namespaceWhy, "%s: %s", what, std::strerror(errno));
}

bool writeFile(const char* path, const QByteArray& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Before main, while the process has one thread: unshare gives a namespace to the calling
// thread only, and a user namespace only to a process of one thread.
__attribute__((constructor)) void enterPrivateMounts() {
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            noteWhy("no private mount namespace (unshare)");
            return;
        }
        writeFile("/proc/self/setgroups", "deny");
        if (!writeFile("/proc/self/uid_map", QByteArray::number(uid).prepend("0 ").append(" 1")) ||
            !writeFile("/proc/self/gid_map", QByteArray::number(gid).prepend("0 ").append(" 1"))) {
            noteWhy("no user mapping in the user namespace");
            return;
        }
    }
    // Mounts made here stay here.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        noteWhy("the mounts could not be made private");
        return;
    }
    g_namespaceWhy[0] = '\0';
}

QString fillerOf(const QString& folder) { return folder + QStringLiteral("/.filler"); }

} // namespace

SmallDisk::SmallDisk(const QString& folder, int megabytes) : m_folder(QDir(folder).absolutePath()) {
    if (g_namespaceWhy[0] != '\0') {
        m_why = QString::fromLocal8Bit(g_namespaceWhy);
        return;
    }
    QDir().mkpath(m_folder);
    const QByteArray options = "size=" + QByteArray::number(megabytes) + "m,mode=0700";
    if (::mount("lw-small-disk", QFile::encodeName(m_folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        m_why = systemError("no tmpfs could be mounted");
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk() {
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void SmallDisk::fill() {
    const int fd =
        ::open(QFile::encodeName(fillerOf(m_folder)).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    static const QByteArray block(64 * 1024, 'x');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    // The last pages of a block that did not fit whole.
    while (::write(fd, block.constData(), 512) > 0) {
    }
    while (::write(fd, block.constData(), 1) > 0) {
    }
    ::close(fd);
}

void SmallDisk::makeRoom() { QFile::remove(fillerOf(m_folder)); }

} // namespace lw::test
