#pragma once

#include "LWTypeLibrary/cComponentContext.h"

#include <QString>

namespace LWProcessManager {

// What the host hands this library once, through its cSharer, and every object in the
// library uses: the relay for status texts and requests, and the database connection.
LWTypeLibrary::cComponentContext& Context();
// Context().Linker() and Context().Status(text), as the scheduler and downloads say it.
LWTypeLibrary::cLinker* Linker();
void ReportStatus(const QString& text);

// The folder downloads are written to: TEMP in the data folder, created when missing.
QString DownloadFolder();

} // namespace LWProcessManager
