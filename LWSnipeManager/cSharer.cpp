/*
 * Implements the program's own component, "Application". Its name, version and shared Context() go
 * to cSharerBase, and its process and page lists are built fresh on each call from the makers held
 * in Parts.
 */
#include "LWSnipeManager/cSharer.h"

#include "LWSnipeManager/cDataReset.h"
#include "LWSnipeManager/Version.h"
#include "LWSnipeManager/mMain.h"

namespace LWSnipeManager {

cSharer::cSharer(Parts parts)
    : cSharerBase(QStringLiteral("Application"), kVersion, &Context()), m_parts(std::move(parts)) {}

// The update checker comes first when its maker is given, and cDataReset is always added, so the
// list holds one or two processes.
LWTypeLibrary::Collection<LWTypeLibrary::IProcess> cSharer::GetProcesses() {
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> processes;
    if (m_parts.updateChecker)
        processes.Add(m_parts.updateChecker());
    processes.Add(std::make_shared<cDataReset>());
    return processes;
}

LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> cSharer::GetConfigs() {
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> pages;
    // An empty list when no maker was given.
    if (m_parts.generalSettings)
        pages.Add(m_parts.generalSettings());
    return pages;
}

QString cSharer::UpdateSource() const {
    // Built from ProductSite() on each call, so it follows whatever site that returns.
    return ProductSite() + QStringLiteral("/download/components/version1/coredata.xml");
}

} // namespace LWSnipeManager
