#pragma once

#include "LWSnipeManager/ComponentList.h"

#include <QByteArray>
#include <QString>

namespace LWSnipeManager {

// Writes the install record of `listed`, whose file was unpacked to `unpackedFile`, into
// TEMP/ as <base name of the destination>.dat, in the form and under the path rules the
// launcher reads. A record of the same name for another destination is never replaced: the
// new one takes the next free "<base>-<n>.dat". A destination that leaves the program folder
// is refused (lw::Error).
//
// The shell records the versions of the shared components itself at every start; for any
// other file the new version is noted with the SHA-256 of the prepared file, and recorded
// only once the launcher has put exactly that file in place (LearnInstalledVersions).
// Gives the record's path.
QString WriteComponentRecord(const ListedComponent& listed, const QString& unpackedFile, const QByteArray& sha256);

// For every noted install whose record the launcher has handled: when the file at the
// destination is the one prepared, its version is recorded; otherwise (the install failed
// or was rolled back) the version before it is, so that the update is offered again.
void LearnInstalledVersions();

// An entry started at once (Com_Execute) is handled once per listed version. Its mark is kept
// apart from the component's own version under Versions\<name>, which the host writes at
// every start with the version of the component it loaded: an installer listed under the name
// of a loaded component would otherwise be fetched, started and followed by a restart again
// at every check.
//
// Whether `listed` was started at its version or a later one.
bool WasStarted(const ListedComponent& listed);
// Notes that `listed` was started from `packageFolder` (its own folder below TEMP/Updates)
// as the process of `processMark` (lw::ProcessMark; empty: not known).
void NoteStartedComponent(const ListedComponent& listed, const QString& packageFolder, const QString& processMark);
// Removes the package folder of every entry started before once the program started from it,
// and every program of its session, has ended (while one runs it may read its files); when its
// process is not known, a day after it was started. Only a package folder directly in
// TEMP/Updates that the update made for that entry, and that no pending install record uses, is
// ever removed: a setting that names any other folder is dropped and removes nothing. Called at
// every check and every start.
void RemoveStartedPackages();

} // namespace LWSnipeManager
