#include "LWViewManager/ui/cSharer.h"

#include "LWTypeLibrary/IConfiguration.h"
#include "LWTypeLibrary/IDisplay.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWViewManager/Version.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/cAlertChecker.h"
#include "LWViewManager/ui/OpenWindows.h"
#include "LWViewManager/ui/cAlertViewer.h"
#include "LWViewManager/ui/cConfigurations.h"

namespace LWViewManager {

void cSharer::Terminate() { CloseAllWindows(); }

void cSharer::SetLinker(LWTypeLibrary::cLinker* linker) { mMain::SetLinker(linker); }

void cSharer::SetConnection(LWTypeLibrary::ConnectionPtr connection) { mMain::SetConnection(std::move(connection)); }

LWTypeLibrary::Collection<LWTypeLibrary::IProcess> cSharer::GetProcesses() {
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> processes;
    processes.Add(std::make_shared<cAlertChecker>([] { return std::make_shared<cAlertViewer>(); }));
    return processes;
}

LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> cSharer::GetConfigs() {
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> configs;
    configs.Add(std::make_shared<cConfigurations>());
    return configs;
}

LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> cSharer::GetDisplays() {
    LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> displays;
    displays.Add(std::make_shared<cAlertViewer>());
    return displays;
}

short cSharer::Major() const { return kVersionMajor; }
short cSharer::Minor() const { return kVersionMinor; }
short cSharer::Revision() const { return kVersionRevision; }

} // namespace LWViewManager
