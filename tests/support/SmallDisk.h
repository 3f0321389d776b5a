#pragma once

#include <QString>

namespace lw::test {

// A small disk of its own (a tmpfs) mounted over a folder, for tests of a full disk as the
// machine makes one: once filled, every write of every writer under the folder (the database,
// the downloads, the settings, any file) fails with "No space left on device", while reads
// and the files already there go on. The mount lives in a mount namespace private to this
// process, entered as the program loads (while it has one thread), so nothing outside sees
// it and it goes with the process. Where no such namespace can be made (neither root nor user
// namespaces), ok() is false and why() says why: skip the test with it.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder, int megabytes = 32);
    ~SmallDisk(); // unmounted; what was written there goes with it
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ok() const { return m_mounted; }
    QString why() const { return m_why; }

    // Takes every free block, so that the next write fails.
    void fill();
    // Gives the blocks back.
    void makeRoom();

private:
    QString m_folder;
    QString m_why;
    bool m_mounted = false;
};

} // namespace lw::test
