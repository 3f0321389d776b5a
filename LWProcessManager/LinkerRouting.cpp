/*
 * Wires the linker's event object to the two cores by forwarding each request signal to the
 * matching core method through a lambda; a null core is simply not connected.
 */
#include "LWProcessManager/LinkerRouting.h"

#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWTypeLibrary/cLinker.h"

namespace LWProcessManager {

using LWTypeLibrary::cLinkerEvents;

void RouteLinker(LWTypeLibrary::cLinker& linker, DownloadManagerCore* downloads, ProcessManagerCore* processes) {
    cLinkerEvents* events = linker.events();
    if (downloads) {
        // The core is the connection's context object, so Qt drops each connection when that core
        // is destroyed and the lambda never reaches a deleted core.
        QObject::connect(events, &cLinkerEvents::DownloadRequested, downloads,
                         [downloads](const LWTypeLibrary::IDownloadablePtr& item) { downloads->Download(item); });
        QObject::connect(events, &cLinkerEvents::DownloadsRequested, downloads,
                         [downloads](const LWTypeLibrary::Collection<LWTypeLibrary::IDownloadable>& items) {
                             downloads->DownloadCollection(items);
                         });
        QObject::connect(events, &cLinkerEvents::CancelDownloadRequested, downloads,
                         [downloads] { downloads->Cancel(); });
    }
    if (processes) {
        // The key arrives by non-const reference, matching the signal's signature; it is passed on
        // unchanged.
        QObject::connect(events, &cLinkerEvents::ExecuteProcess, processes,
                         [processes](QString& key) { processes->Execute(key); });
        QObject::connect(events, &cLinkerEvents::ProcessComplete, processes,
                         [processes](QString& key) { processes->ProcessComplete(key); });
    }
}

} // namespace LWProcessManager
