#pragma once

#include "LWTypeLibrary/ISharer.h"

#include <QString>

namespace LWTypeLibrary {
class cLinker;
}

namespace LWProcessManager {

// What the host hands this library once, through its cSharer, and every object in the
// library uses: the relay for status texts and requests, and the database connection
// (replaced every 25 minutes, so it is looked up anew at each use).
LWTypeLibrary::cLinker* Linker();
void SetLinker(LWTypeLibrary::cLinker* linker);
LWTypeLibrary::ConnectionPtr Connection();
void SetConnection(LWTypeLibrary::ConnectionPtr connection);

// Sends a status text through the linker, when there is one.
void ReportStatus(const QString& text);

// The folder downloads are written to: TEMP in the data folder, created when missing.
QString DownloadFolder();

} // namespace LWProcessManager
