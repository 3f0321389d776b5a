#pragma once

#include <QString>
#include <QStringList>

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
// this user: the user's runtime folder, "$XDG_RUNTIME_DIR/Lotwise" (a memory file system of its
// own, emptied when the user logs out completely or the machine restarts), and
// "/var/tmp/Lotwise-<user id>" (kept across both, and the one place when no runtime folder is
// set). A folder that is there but not this user's own and private (another user made it, it is
// a link) is left out, and so is one that is not there unless `make`. None may be given.
QStringList spareFolders(bool make = true);
// Makes spareFolders() answer `folders` (an empty list restores the real ones): tests keep
// their copies in folders of their own. Gives the list it answered before.
QStringList setSpareFoldersForTesting(const QStringList& folders);

// Whether the disk holding `folder` has less room left than a small file needs (SQLite's index
// beside a database in write-ahead-log mode takes 32 KiB): writes there fail for want of room.
bool hasNoRoom(const QString& folder);

// Creates `path` (and its parents) when missing and, when this call created it, makes it
// private to the user. Returns false when the folder is not there afterwards.
bool ensurePrivateFolder(const QString& path);

} // namespace lw
