#pragma once

#include <QString>
#include <QtGlobal>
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

    // Removes the folder `name` directly in it, with everything in it, only while it is the
    // folder `found` (identity): the folder is opened without following a link and checked,
    // and what lies in it is removed from there (a link in it goes itself, never what it
    // points to), so that a folder or link put in its place, at any moment, is left as it is.
    // True when the folder is gone; false when something stays (a file that could not be
    // removed, or another folder or a link in its place).
    bool removeAsFound(const QString& name, FolderIdentity found) const;

private:
    int m_fd = -1;
};

} // namespace lw
