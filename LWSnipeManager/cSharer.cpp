#include "LWSnipeManager/cSharer.h"

#include "LWSnipeManager/cAutoUpdater.h"
#include "LWSnipeManager/cDataReset.h"
#include "LWSnipeManager/mMain.h"

namespace LWSnipeManager {

void cSharer::SetLinker(LWTypeLibrary::cLinker* linker) { gLinker = linker; }

void cSharer::SetConnection(LWTypeLibrary::ConnectionPtr connection) { gConnection = std::move(connection); }

LWTypeLibrary::Collection<LWTypeLibrary::IProcess> cSharer::GetProcesses() {
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> processes;
    processes.Add(m_parts.updateChecker ? m_parts.updateChecker() : std::make_shared<cAutoUpdater>());
    processes.Add(std::make_shared<cDataReset>());
    return processes;
}

LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> cSharer::GetConfigs() {
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> pages;
    if (m_parts.generalSettings)
        pages.Add(m_parts.generalSettings());
    return pages;
}

QString cSharer::UpdateSource() const {
    return ProductSite() + QStringLiteral("/download/components/version1/coredata.xml");
}

} // namespace LWSnipeManager
