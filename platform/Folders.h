#pragma once

#include <QString>
#include <QList>
#include <QStringList>
#include <optional>

namespace lw {

// Where the program finds what is installed and where it keeps what it writes.
//
// The data and config folders are worked out from the environment on every call (so a
// test can point LOTWISE_HOME elsewhere at any time) and created, private to the user
// (mode 0700), the first time they are asked for:
//   data:   $LOTWISE_HOME, else $XDG_DATA_HOME/Lotwise (~/.local/share/Lotwise)
//   config: $LOTWISE_HOME/config, else $XDG_CONFIG_HOME/Lotwise (~/.config/Lotwise)

// The folder of the running executable: programs, libraries, Components/, Sounds/.
QString programFolder();
// The folder for the database, view definitions, logs, TEMP/, Reports/, BACKUP/.
QString dataFolder();
// The folder for the settings files and the key that protects passwords.
QString configFolder();
// `relative` (e.g. "TEMP/page.htm") inside the data folder. The folders on the way are
// not created.
QString dataPath(const QString& relative);

// Where a file dialog of `kind` opens: the folder of the file last chosen in a dialog of that
// kind in this run, else `start`.
QString dialogFolder(const QString& kind, const QString& start);
// Notes the folder of `chosenFile` as where the next dialog of `kind` opens in this run.
void rememberDialogFolder(const QString& kind, const QString& chosenFile);

// Makes programFolder() answer `folder` (an empty text restores the real one), so tests
// can supply an installed layout (Components/, Sounds/) of their own.
void setProgramFolderForTesting(const QString& folder);

// Folders outside the data folder for the little that must outlive the program's end when the
// data folder cannot take it (its disk is full, its files are held or damaged), each private to
// this user: "Lotwise" in the user's runtime folder (a memory file system of its own, emptied
// when the user logs out completely or the machine restarts) and "/var/tmp/Lotwise-<user id>"
// (kept across both). The runtime folder is the one $XDG_RUNTIME_DIR names; a start without it
// (from su or ssh) takes the standard one, "/run/user/<user id>", when it is there.
//
// `Write`: where copies go; the folders are made when missing. `Search`: every place a copy of
// an earlier start may be, whatever runtime folder that start had; nothing is made.
//
// A folder that is there but not this user's own and private (another user made it, it is a
// link, others may enter it), or that could not be made, is left out; `refused` gets each such
// folder with the reason.
enum class SpareUse { Write, Search };
struct RefusedFolder {
    QString folder;
    QString why;
};
QStringList spareFolders(SpareUse use = SpareUse::Write, QList<RefusedFolder>* refused = nullptr);

// Where spareFolders() looks: the runtime folder the environment names (empty: none), the
// standard runtime folder, and the folder that holds the one kept across restarts.
struct SparePlaces {
    QString runtime;
    QString standardRuntime;
    QString kept;
};
// Makes spareFolders() look in `places` instead of the real ones (none: the real ones again), so
// that tests keep their copies in folders of their own and play starts with another runtime
// folder or none. Gives what it looked in before.
std::optional<SparePlaces> setSparePlacesForTesting(const std::optional<SparePlaces>& places);

// Whether the disk holding `folder` has less room left than a small file needs (SQLite's index
// beside a database in write-ahead-log mode takes 32 KiB): writes there fail for want of room.
bool hasNoRoom(const QString& folder);

// Creates `path` (and its parents) when missing and, when this call created it, makes it
// private to the user. Returns false when the folder is not there afterwards.
bool ensurePrivateFolder(const QString& path);

} // namespace lw
