#include "platform/FolderRemoval.h"

#include <QFile>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lw {

namespace {

// A descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

qint64 nanoseconds(const struct statx_timestamp& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }

// What `name` in the folder `at` is (AT_EMPTY_PATH with an empty name: `at` itself), without
// following a link; nothing when it cannot be told or is no folder.
std::optional<FolderIdentity> identityOf(int at, const char* name) {
    struct statx st {};
    const int flags = AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH);
    if (::statx(at, name, flags, STATX_TYPE | STATX_INO | STATX_CTIME | STATX_BTIME, &st) != 0 || !S_ISDIR(st.stx_mode))
        return std::nullopt;
    return FolderIdentity{(quint64(st.stx_dev_major) << 32) | st.stx_dev_minor, quint64(st.stx_ino),
                          (st.stx_mask & STATX_BTIME) ? nanoseconds(st.stx_btime) : 0, nanoseconds(st.stx_ctime)};
}

// The names in the open folder `fd`, read whole before anything of it is removed.
bool namesIn(int fd, std::vector<std::string>& names) {
    const int listing = ::dup(fd);
    if (listing < 0)
        return false;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return false;
    }
    // The copy shares its reading position with `fd`, which an earlier listing moved on.
    ::rewinddir(dir);
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const bool read = errno == 0;
    ::closedir(dir);
    return read;
}

// Whether the folder `name` in `at` (AT_EMPTY_PATH with an empty name: `at` itself) is where a
// mount begins. A bind mount of a folder of the same file system shows the same device as its
// parent, so the device alone does not tell it; the kernel marks every mount's root.
bool mountRoot(int at, const char* name) {
    struct statx st {};
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (*name ? 0 : AT_EMPTY_PATH);
    if (::statx(at, name, flags, STATX_TYPE, &st) != 0)
        return false;
    return (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// Empties the open folder `fd`. Each entry is removed as itself; a folder in it is opened from
// `fd` without following a link and emptied in turn, so nothing outside `fd` is ever reached.
// A folder on another device than `device`, or where a mount begins (mounted there since the
// folder was looked through), is left as it is.
bool empty(int fd, dev_t device) {
    std::vector<std::string> names;
    bool all = namesIn(fd, names);
    for (const std::string& name : names) {
        if (::unlinkat(fd, name.c_str(), 0) == 0 || errno == ENOENT)
            continue;
        if (errno != EISDIR && errno != EPERM) {
            all = false;
            continue;
        }
        const Fd sub(::openat(fd, name.c_str(), kFolderFlags));
        if (!sub.valid()) {
            // A link (or a file) put in the folder's place since: it goes itself.
            const bool replaced = errno == ELOOP || errno == ENOTDIR;
            all = (replaced && ::unlinkat(fd, name.c_str(), 0) == 0) && all;
            continue;
        }
        struct stat st {};
        if (::fstat(sub.get(), &st) != 0 || st.st_dev != device || mountRoot(sub.get(), "")) {
            all = false;
            continue;
        }
        all = empty(sub.get(), device) && all;
        all = (::unlinkat(fd, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) && all;
    }
    return all;
}

std::mutex g_probeLock;
std::function<bool(const QString&)> g_otherFileSystem;

// Whether everything in the open folder `fd` (at `path` below the held folder) lies on the
// device `device`, never following a link. A mount point shows its own file system's device;
// nothing below one is looked at.
bool onOneFileSystem(int fd, dev_t device, const std::string& path, const std::function<bool(const QString&)>& other) {
    std::vector<std::string> names;
    if (!namesIn(fd, names))
        return false;
    for (const std::string& name : names) {
        const std::string below = path + '/' + name;
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            return false;
        }
        if (st.st_dev != device || (other && other(QFile::decodeName(below.c_str()))))
            return false;
        if (!S_ISDIR(st.st_mode))
            continue;
        const Fd sub(::openat(fd, name.c_str(), kFolderFlags));
        if (!sub.valid() && (errno == ENOENT || errno == ELOOP || errno == ENOTDIR))
            continue; // gone, or a link put in its place: nothing is reached through it
        // A folder that cannot be opened may hide a mount point: it is not passed over.
        if (!sub.valid() || mountRoot(sub.get(), "") || !onOneFileSystem(sub.get(), device, below, other))
            return false;
    }
    return true;
}

bool validName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

HeldFolder::HeldFolder(const QString& path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

HeldFolder::~HeldFolder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<FolderIdentity> HeldFolder::identity(const QString& name) const {
    if (!isOpen() || !validName(name))
        return std::nullopt;
    return identityOf(m_fd, QFile::encodeName(name).constData());
}

void HeldFolder::SetOtherFileSystemForTesting(std::function<bool(const QString& path)> probe) {
    const std::lock_guard hold(g_probeLock);
    g_otherFileSystem = std::move(probe);
}

HeldFolder::Removal HeldFolder::removeAsFound(const QString& name, FolderIdentity found) const {
    if (!isOpen() || !validName(name))
        return Removal::Left;
    const QByteArray entry = QFile::encodeName(name);
    const Fd folder(::openat(m_fd, entry.constData(), kFolderFlags));
    if (!folder.valid())
        return errno == ENOENT ? Removal::Removed : Removal::Left;
    if (identityOf(folder.get(), "") != found)
        return Removal::Left;
    std::function<bool(const QString&)> other;
    {
        const std::lock_guard hold(g_probeLock);
        other = g_otherFileSystem;
    }
    struct stat here {};
    struct stat self {};
    if (::fstat(m_fd, &here) != 0 || ::fstat(folder.get(), &self) != 0)
        return Removal::Left;
    if (self.st_dev != here.st_dev || mountRoot(folder.get(), "") || (other && other(name)) ||
        !onOneFileSystem(folder.get(), self.st_dev, entry.toStdString(), other))
        return Removal::AnotherFileSystem;
    const bool emptied = empty(folder.get(), self.st_dev);
    // The name may have been given to something else meanwhile: only the folder emptied goes
    // (held open, its inode is not given to another).
    struct stat named {};
    struct stat held {};
    if (::fstatat(m_fd, entry.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Removal::Removed : Removal::Left;
    if (::fstat(folder.get(), &held) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino)
        return Removal::Left;
    return emptied && ::unlinkat(m_fd, entry.constData(), AT_REMOVEDIR) == 0 ? Removal::Removed : Removal::Left;
}

} // namespace lw
