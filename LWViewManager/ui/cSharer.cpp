/*
 * Offers the host the "View Manager" component's parts: one alert-checking process, one settings
 * page and two displays, the auctions window and the alert viewer. Terminate closes the view
 * manager's open windows. Each Get call builds new objects.
 */
#include "LWViewManager/ui/cSharer.h"

#include "LWTypeLibrary/IConfiguration.h"
#include "LWTypeLibrary/IDisplay.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWViewManager/Version.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/cAlertChecker.h"
#include "LWViewManager/ui/OpenWindows.h"
#include "LWViewManager/ui/cAlertViewer.h"
#include "LWViewManager/ui/cAuctionWindow.h"
#include "LWViewManager/ui/cConfigurations.h"

namespace LWViewManager {

cSharer::cSharer() : cSharerBase(QStringLiteral("View Manager"), kVersion, &mMain::Context()) {}

void cSharer::Terminate() { CloseAllWindows(); }

LWTypeLibrary::Collection<LWTypeLibrary::IProcess> cSharer::GetProcesses() {
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> processes;
    // The checker gets a factory, not a viewer, so a cAlertViewer is made only when the checker
    // calls it.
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
    // A new instance on each call does no harm here, since every auctions display acts on the one
    // window.
    displays.Add(std::make_shared<cAuctionWindow>());
    displays.Add(std::make_shared<cAlertViewer>());
    return displays;
}

} // namespace LWViewManager
