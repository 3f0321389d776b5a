#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace lw {

// A folder as it was found. Its device and inode tell it from whatever takes its name later,
// but for a folder made anew under a number the removed one freed: the times it was made and
// last changed tell that one apart (one that changed since is taken for another, and left).
struct FolderIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 bornNs = 0; // 0 where the file system does not keep it
    qint64 changedNs = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// A folder held open, in which folders are looked at and removed by their names, never through
// a link: whatever the folder's path comes to name meanwhile, what is looked at and removed
// lies in the folder that was opened.
class HeldFolder {
public:
    // Opens the folder `path` (a link on the way to it is followed); isOpen tells.
    explicit HeldFolder(const QString& path);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // The folder `name` directly in it, when that is a folder itself and not a link to one;
    // otherwise nothing.
    std::optional<FolderIdentity> identity(const QString& name) const;

    enum class Removal {
        Removed,           // the folder is gone
        Left,              // something stays: a file that could not be removed, or another
                           // folder or a link in its place, or it could not be opened
        AnotherFileSystem, // it is, or holds, another file system: nothing of it was removed
    };
    // Removes the folder `name` directly in it, with everything in it, only while it is the
    // folder `found` (identity): the folder is opened without following a link and checked,
    // and what lies in it is removed from there (a link in it goes itself, never what it
    // points to), so that a folder or link put in its place, at any moment, is left as it is.
    // A file system mounted in it would be emptied through it, but never goes: the folder is
    // looked through first and left whole when it holds one (or is one itself).
    Removal removeAsFound(const QString& name, FolderIdentity found) const;

    // Tests: whether the entry at `path` (below this folder, "/"-separated) counts as lying on
    // another file system, whatever its device; nothing restores the real comparison.
    static void SetOtherFileSystemForTesting(std::function<bool(const QString& path)> probe);

private:
    int m_fd = -1;
};

} // namespace lw
