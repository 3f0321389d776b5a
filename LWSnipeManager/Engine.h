#pragma once

#include "LWTypeLibrary/Collection.h"
#include "LWTypeLibrary/IProcess.h"

#include <QStringList>
#include <memory>

namespace LWTypeLibrary {
class cLinker;
}
namespace LWProcessManager {
class DownloadManagerCore;
class ProcessManagerCore;
} // namespace LWProcessManager

namespace LWSnipeManager {

class EngineRelay;

// What keeps snipes going whether a window shows them or not: the one relay of the run, the
// scheduler, the downloader, and the relay's requests that need no window (downloads,
// processes, sounds). It is made before the main window and ended after it, so the window
// can be hidden or destroyed while the scheduler ticks; the window only shows the cores.
//
// The relay is there from the first; the cores come with Start, once no earlier instance
// runs any more (the downloader clears the reads an earlier run left behind).
class Engine {
public:
    Engine();
    // The relay's requests stop reaching the cores, the tick stops and running reads are
    // aborted without an answer.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Makes the scheduler and the downloader and connects the relay's requests to them. The
    // downloader's limit is the setting ProcessManager/MaxDownloads, read here. A second
    // call does nothing.
    void Start();
    bool IsStarted() const { return m_scheduler != nullptr; }

    LWTypeLibrary::cLinker& Linker() { return *m_linker; }
    // The relay as the share manager hands it to the components.
    const std::shared_ptr<LWTypeLibrary::cLinker>& SharedLinker() const { return m_linker; }
    // The cores, once started.
    LWProcessManager::ProcessManagerCore& Scheduler();
    LWProcessManager::DownloadManagerCore& Downloader();

    // Hands the scheduler the components' processes and starts its tick (starting the engine
    // first when needed). A key already registered fails with the collection's duplicate-key
    // error.
    void LoadProcesses(const LWTypeLibrary::Collection<LWTypeLibrary::IProcess>& processes);

    // The end of the run: the scheduler lets go of every process first, so no tick runs a
    // process of a component that has ended; then every shared component ends, each one
    // whatever the others did, and the relay's requests reach the cores no more. Gives each
    // failure as its description, a blank and its source. Only the first call does anything.
    QStringList End();
    bool HasEnded() const { return m_ended; }

private:
    std::shared_ptr<LWTypeLibrary::cLinker> m_linker;
    std::unique_ptr<LWProcessManager::ProcessManagerCore> m_scheduler;
    std::unique_ptr<LWProcessManager::DownloadManagerCore> m_downloader;
    std::unique_ptr<EngineRelay> m_relay;
    bool m_ended = false;
};

} // namespace LWSnipeManager
