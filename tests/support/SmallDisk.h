#pragma once

#include <QString>

namespace lw::test {

// Gives this process mount points of its own (a mount namespace inside a user namespace, so
// no privilege is needed). Call it first thing in main, while the process has one thread;
// the test programs that link LWTestMainPrivateMounts do. Empty when done, else why not.
QString EnterPrivateMounts();

// A small disk of its own over a folder: a tmpfs of `bytes`, visible to this process and
// its children only. Once it is filled, every write under the folder that needs room fails
// with "No space left on device", as on a real full disk, whichever code makes it (SQLite,
// Qt's files, settings, the downloads). Needs EnterPrivateMounts; where that or the mount
// failed, mounted() is false and failure() says why, for the test to skip with.
class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes);
    ~SmallDisk(); // unmounted; files still open keep what they hold until they close
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString failure() const { return m_failure; }

    // Takes every free byte with a file of its own; false when the disk would not fill.
    bool fill();
    // Gives the room back.
    void makeRoom();

private:
    QString m_folder;
    QString m_filler;
    bool m_mounted = false;
    QString m_failure;
};

// The folder `source` also reached at the folder `target` through a bind mount: the same folder,
// its device and inode the same, by a path that is no link. Needs EnterPrivateMounts, as SmallDisk.
class BindMount {
public:
    BindMount(const QString& source, const QString& target);
    ~BindMount();
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool mounted() const { return m_mounted; }
    QString failure() const { return m_failure; }

private:
    QString m_target;
    bool m_mounted = false;
    QString m_failure;
};

} // namespace lw::test
