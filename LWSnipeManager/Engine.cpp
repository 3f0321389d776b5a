/*
 * Holds the run's relay from construction and, after Start, the scheduler, the downloader and the
 * EngineRelay that joins the relay's requests to them. Start is guarded by m_scheduler, so later
 * calls keep the existing cores, and Scheduler and Downloader throw until it has run.
 * LoadProcesses starts the engine when needed, registers each process and refreshes the records
 * once. End removes every process before TerminateComponents, then cuts the relay's events off
 * from the EngineRelay, while the destructor frees the EngineRelay, the downloader and the
 * scheduler in that order.
 */
#include "LWSnipeManager/Engine.h"

#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWSnipeManager/RequestRelay.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Error.h"

namespace LWSnipeManager {

Engine::Engine() : m_linker(std::make_shared<LWTypeLibrary::cLinker>()) {}

void Engine::Start() {
    // m_scheduler doubles as the started flag, as IsStarted also reads it.
    if (m_scheduler)
        return;
    m_scheduler = std::make_unique<LWProcessManager::ProcessManagerCore>();
    m_downloader = std::make_unique<LWProcessManager::DownloadManagerCore>(LWProcessManager::StoredMaxDownloads());
    // The EngineRelay is made last because it is given references to both cores.
    m_relay = std::make_unique<EngineRelay>(*m_linker, *m_scheduler, *m_downloader);
}

LWProcessManager::ProcessManagerCore& Engine::Scheduler() {
    if (!m_scheduler)
        throw lw::Error(91, QStringLiteral("The engine has not been started."), ProjectName);
    return *m_scheduler;
}

LWProcessManager::DownloadManagerCore& Engine::Downloader() {
    if (!m_downloader)
        throw lw::Error(91, QStringLiteral("The engine has not been started."), ProjectName);
    return *m_downloader;
}

Engine::~Engine() {
    // The relay goes first: a request raised while the cores end reaches nobody.
    m_relay.reset();
    m_downloader.reset();
    m_scheduler.reset();
}

void Engine::LoadProcesses(const LWTypeLibrary::Collection<LWTypeLibrary::IProcess>& processes) {
    Start();
    for (const auto& process : processes)
        m_scheduler->Add(process);
    // RefreshRecords runs once, after every Add, not once per process.
    m_scheduler->RefreshRecords();
}

QStringList Engine::End() {
    // m_ended is set before any work, so any later call, including one made while this one is
    // still running, returns an empty list.
    if (m_ended)
        return {};
    m_ended = true;
    QStringList failures;
    try {
        if (m_scheduler) {
            // Removal walks this copy, taken first, not the collection that Remove changes.
            const auto registered = m_scheduler->AllProcesses();
            for (const auto& entry : registered.entries())
                m_scheduler->Remove(entry.key);
        }
    } catch (const std::exception& e) {
        // The first exception stops the removal of the remaining processes but not
        // TerminateComponents.
        failures << DescriptionOf(e) + QLatin1Char(' ') + SourceOf(e);
    }
    failures << TerminateComponents();
    // The relay may be in the middle of the request that ended the run: it is only cut off.
    if (m_relay)
        m_linker->events()->disconnect(m_relay.get());
    return failures;
}

} // namespace LWSnipeManager
