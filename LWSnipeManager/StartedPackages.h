#pragma once

#include "LWSnipeManager/ComponentList.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace LWSnipeManager {

// An entry started at once (Com_Execute) is handled once per listed version. Its mark is kept
// apart from the component's own version under Versions\<name>, which the host writes at
// every start with the version of the component it loaded: an installer listed under the name
// of a loaded component would otherwise be fetched, started and followed by a restart again
// at every check.
//
// Whether `listed` was started at its version or a later one.
bool WasStarted(const ListedComponent& listed);

// Every package folder (its own folder below TEMP/Updates) a program is started from is
// remembered, one record per package, until the folder is removed: a newer version of the
// same entry started meanwhile leaves the older folder remembered too.
//
// Remembers, before anything is started from it, that `packageFolder` is the package of
// `listed`; gives the record. Raises lw::Error when that cannot be written: a folder nothing
// remembers would never be removed, so nothing is then started from it.
QString NoteStartingPackage(const ListedComponent& listed, const QString& packageFolder);
// The start from the package of `record` failed: the record goes with the folder.
void ForgetStartingPackage(const QString& record);
// Notes that `listed` was started from `packageFolder` as the process of `processMark`
// (lw::ProcessMark; empty: not known), and that its version was started.
void NoteStartedComponent(const ListedComponent& listed, const QString& packageFolder, const QString& processMark);

// Removes every remembered package folder once nothing started from it may still use it: the
// program started from it and every program of its session have ended, and no process works
// in the folder, runs a program of it or has one of its files mapped or open, whatever its
// session (lw::FolderUseProbe). Where that cannot be told (the process's mark does not read,
// or a process that may have been started from it cannot be looked at), the folder is kept a
// day after the start, and then goes unless a process is seen using it. Only a package folder
// directly in TEMP/Updates that the update made for that entry, and that no pending install
// record uses, is ever removed: a record that names any other folder is dropped and removes
// nothing. The notes an earlier version of the program kept per entry are taken over.
// A package folder in TEMP/Updates that no record and no pending install names (an unpack the
// program's end cut short, where that end did not remove it) goes too, once nothing in it has
// changed for a day and nothing uses it. A package folder that is or holds another file system
// is left whole, with its record, and named in the log.
void RemoveStartedPackages();
// RemoveStartedPackages on the program's worker pool, as every check and start asks for it:
// looking at every process of the machine takes longer than the user-interface thread may be
// held. Asked while a pass runs, it leaves the work to that pass. The program's end stops a
// pass between two records (lw::WorkEnding); what it decided until then is written.
void RemoveStartedPackagesInBackground();

// The number of a new record: one past the highest of `numbers` (texts of decimal digits; any
// other text is passed over), however many digits that takes, so that it is none of them and
// never wraps round. "1" when there is none.
QString NumberPast(const QStringList& numbers);

// Tests: called by a pass with a package folder's path after every check of it and before
// it is removed.
void SetPackageRemovalHookForTesting(std::function<void(const QString& folder)> hook);

} // namespace LWSnipeManager
