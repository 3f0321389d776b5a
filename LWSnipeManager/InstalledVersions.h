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

} // namespace LWSnipeManager
