#pragma once

namespace LWTypeLibrary {
class cLinker;
}

namespace LWProcessManager {

class DownloadManagerCore;
class ProcessManagerCore;

// Connects a linker's requests to the cores, as the host's relay does: DownloadRequested,
// DownloadsRequested and CancelDownloadRequested to `downloads`; ExecuteProcess and
// ProcessComplete to `processes`. Either may be null. The connections end with the core.
void RouteLinker(LWTypeLibrary::cLinker& linker, DownloadManagerCore* downloads, ProcessManagerCore* processes);

} // namespace LWProcessManager
