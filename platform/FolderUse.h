#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lw {

// Whether anything still uses a folder that a started program came from: a process that works
// in it, runs a program of it, or has one of its files mapped or open, whichever session or
// process group it is in (a helper may leave them: setsid, a double fork, a service manager).
enum class FolderUse {
    Unused,
    Used,
    // A process that may have been started from it could not be looked at (the system hides
    // the files of some processes, even of the same user: agents that keep secrets).
    Unknown,
};

// A folder to look at, and the mark (ProcessMark.h) of the program started from it; empty when
// that is not known.
struct WatchedFolder {
    QString folder;
    QString startedBy;
};

// The one way the program asks whether processes use folders. Tests install a fake.
class FolderUseProbe {
public:
    virtual ~FolderUseProbe() = default;
    // One answer for each of `folders`, in their order. A folder is looked at where it really
    // lies (reached through a link, its real path); one that is not there is unused.
    virtual std::vector<FolderUse> use(const std::vector<WatchedFolder>& folders) = 0;

    // The installed probe, or the real one, which reads /proc.
    static FolderUseProbe& instance();
    // Installs `probe` (not owned); nullptr restores the real one.
    static void setInstance(FolderUseProbe* probe);
};

// What the real probe saw of one process that matters to a folder.
struct SeenProcess {
    bool sameUser = false; // it runs as this program's user
    bool readable = true;  // its working folder, program, mapped and open files could be read
    qint64 startTicks = 0; // when it began (ProcessMark.h: markStartTicks)
    QStringList paths;     // what it uses, as real paths
};

// How `seen` uses `folder` (a real path), for a folder whose program began at `startTicks`
// (nothing: not known). A process that could not be looked at counts only when it may have
// been started from the folder: of this user, and begun no earlier than that program.
FolderUse judgeFolderUse(const QString& folder, std::optional<qint64> startTicks, const std::vector<SeenProcess>& seen);

} // namespace lw
